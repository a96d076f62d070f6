#pragma once
// The global UI service: the single entry for popups (message, error-code and loading boxes,
// built from their templates and put on the overlay stack), the back action of the whole client
// with its stack of backable views and its back callbacks, and the UI fonts with the language
// change.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/app/IMessageBoxes.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Font.h"
#include "net/CPurchaseManager_CPurchasedItem.h"
#include "player/CPlayerInfo_CInventory.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_AnnouncementBox.h"
#include "ui/popups/CUI_ContentBox.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_TextBox.h"
#include "ui/popups/CUI_TutorialBox.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/IBackable.h"

class CItemData;
namespace engine {
class ObjectTemplate;
}

class CUI_Tooltip;

class CUI_Utility : public engine::MonoBehaviour, public IMessageBoxes {
 public:
  using Font = std::shared_ptr<const engine::Font>;
  // A box template: builds one box (inactive) under the given parent.
  template <class Box>
  using Template = std::function<Box*(engine::Transform*)>;
  // Where fonts come from by id (the built-in resources until fonts move to bundles).
  using FontSource = std::function<Font(const std::string& fontId)>;

  CUI_Utility();

  // Set-up: starts the language change and loads the loading-box and message-box templates.
  engine::IEnumerator Setup();
  bool IsMessageBoxReady() const { return static_cast<bool>(MessageBoxPerfab); }
  // Readies the content-box and cost-box templates before the login enters the game; IsReadyEnter
  // is false until it has run.
  engine::IEnumerator LoadBeforeEnter();
  bool IsReadyEnter() const { return isReadyEnter_; }

  // Boxes. Each returns the box it shows (none where noted).
  CUI_MessageBox* MessageBox(const std::string& text, CUI_MessageBox::MessageBoxType type,
                             CUI_MessageBox::Callback callback);
  CUI_MessageBox* MessageBox(const std::string& text, CUI_MessageBox::MessageBoxType type,
                             const CUI_MessageBox::CUI_MessageBoxParam& param, CUI_MessageBox::Callback callback);
  CUI_MessageBox* MessageBoxWithItemConsume(const std::string& text, CUI_MessageBox::MessageBoxType type,
                                            const std::optional<CUI_MessageBox::ItemConsume>& itemConsume,
                                            CUI_MessageBox::Callback callback);
  // An OK box that dismisses itself on any answer, then calls the callback.
  CUI_MessageBox* MessageBoxOk(const std::string& text,
                               const std::optional<CUI_MessageBox::ItemConsume>& itemConsume = std::nullopt,
                               CUI_MessageBox::Callback callback = nullptr);
  CUI_MessageBox* MessageBoxLocalizationKey(const std::string& key,
                                            const std::optional<CUI_MessageBox::ItemConsume>& itemConsume = std::nullopt,
                                            CUI_MessageBox::Callback callback = nullptr,
                                            const std::vector<std::string>& args = {});
  // None for the codes of the ignore list.
  CUI_MessageBox* MessageBoxErrorCode(const std::string& errorCode,
                                      const std::optional<CUI_MessageBox::ItemConsume>& itemConsume = std::nullopt,
                                      CUI_MessageBox::Callback callback = nullptr, bool ignoreErrorCodePrefix = false);
  std::vector<std::string> _ignoreList{"BundleVersionExpire", "VersionExpire", "LoginExpire"};
  // The same boxes as the rooms below the interface ask for them (IMessageBoxes).
  engine::Ref<engine::Object> Ask(const std::string& text, EMessageBoxType type, Answer onAnswer) override;
  engine::Ref<engine::Object> Tell(const std::string& text, Closed onClosed = nullptr) override;
  engine::Ref<engine::Object> TellLocalizationKey(const std::string& key, Closed onClosed = nullptr,
                                                  const std::vector<std::string>& args = {}) override;
  engine::Ref<engine::Object> TellErrorCode(const std::string& errorCode, Closed onClosed = nullptr,
                                            bool ignoreErrorCodePrefix = false) override;
  bool IsShowing(const engine::Ref<engine::Object>& box) const override;
  // The message boxes shown and not yet dismissed, oldest first.
  std::vector<CUI_MessageBox*> OpenBoxes() const;

  // The cost box for a trade; the caller dismisses it from its callback. A product to buy, when
  // given, is offered for magic bars when the player confirms more than they can afford.
  CUI_CostBox* CostBox(const std::string& text, const std::vector<CUI_CostBox::ItemConsume>& itemConsumeList,
                       CUI_CostBox::Callback callback, int32_t maxTradeAmount = 1, const std::string& title = "",
                       bool showSummary = false,
                       const std::optional<std::vector<CUI_CostBox::ItemConsume>>& itemGainList = std::nullopt,
                       bool showGain = false, const std::optional<std::string>& productToBuyIfInsufficient = std::nullopt,
                       const std::optional<std::string>& itemToBuy = std::nullopt);
  CUI_CostBox* CostBox2(const std::string& text, const std::vector<CUI_CostBox::ItemConsume>& itemConsumeList,
                        CUI_CostBox::Callback callback, int32_t maxTradeAmount = 1, const std::string& title = "",
                        bool showSummary = false,
                        const std::optional<std::vector<CUI_CostBox::ItemConsume>>& itemGainList = std::nullopt,
                        bool showGain = false,
                        const std::optional<std::string>& productToBuyIfInsufficient = std::nullopt,
                        const std::optional<std::string>& itemToBuy = std::nullopt) {
    return CostBox(text, itemConsumeList, std::move(callback), maxTradeAmount, title, showSummary, itemGainList,
                   showGain, productToBuyIfInsufficient, itemToBuy);
  }

  // A titled panel of longer text; the caller dismisses it from the callback.
  CUI_ContentBox* ContentBox(const std::string& title, const std::string& content, CUI_ContentBox::Callback callback);
  // A text input box: TextBox loads its template first and shows the box once it is there;
  // TextBox2 shows it from the loaded template at once (none before the template is loaded).
  void TextBox(const std::string& text, const std::string& placeholder, const std::string& defaultValue,
               CUI_TextBox::MessageBoxType type, CUI_TextBox::Callback callback);
  CUI_TextBox* TextBox2(const std::string& text, const std::string& placeholder, const std::string& defaultValue,
                        CUI_TextBox::MessageBoxType type, CUI_TextBox::Callback callback);

  // Loads the announcement-box template, then shows the box with the text; the callback hears the
  // player close it. loopCount: ticker passes before it closes by itself, -1 never.
  void AnnouncementBox(const std::string& text, CUI_AnnouncementBox::Callback callback, int32_t loopCount);
  // Loads the tutorial-box template, then shows the box with the pages; the callback hears it close.
  // The box shown, or null when none could be made (then the callback never comes).
  CUI_TutorialBox* TutorialBox(std::vector<CUI_TutorialBox::TutorialPageData> pages, CUI_TutorialBox::Callback callback);
  // Shows the box from the loaded template at once (none before the template is loaded).
  CUI_TutorialBox* TutorialBox2(std::vector<CUI_TutorialBox::TutorialPageData> pages, CUI_TutorialBox::Callback callback);
  // The one item detail popup, made on first use: shown with the item, where it drops when
  // showDropPanel, and the callback run before it jumps to a stage. The popup is the lobby item
  // inventory's, which stands above the utility: its opener is installed at start-up, and until
  // then nothing opens.
  void ItemDetail(std::shared_ptr<CItemData> item, bool showDropPanel, std::function<void()> stageGotoCallback);
  using ItemDetailOpener =
      std::function<void(std::shared_ptr<CItemData> item, bool showDropPanel, std::function<void()> stageGotoCallback)>;
  static void SetItemDetailOpener(ItemDetailOpener opener);
  // The publisher kit's feedback screen.
  void OnBtnCustomerService();

  // A box made from its template under the boxes' parent, active and on the overlay stack; none
  // without a template or when the template makes nothing. The caller fills it. The rooms above
  // show their own boxes with it (the store's).
  template <class Box>
  Box* ShowFromTemplate(const Template<Box>& from) {
    if (!from) return nullptr;
    Box* box = from(BoxParent());
    if (!box) return nullptr;
    box->gameObject()->SetActive(true);
    PutOnOverlay(box);
    return box;
  }
  // Where boxes are made: the overlay's root, else the utility's own object.
  engine::Transform* BoxParent();
  // Puts a shown box on the overlay stack (when there is one).
  void PutOnOverlay(CUI_OverlayItem* box);

  // Loading box: one shared box for every open request id.
  std::optional<int32_t> ShowLoadingBox(CUI_LoadingBox::EMode mode, CUI_LoadingBox::ClickCallback onClick = nullptr) override;
  void DismissLoadingBox(std::optional<int32_t> id) override;
  void DismissAllLoadingBox() override;
  void PauseAllLoadingBox();
  void ResumeAllLoadingBox();
  bool IsLoadingBoxShown() const { return static_cast<bool>(LoadingBox); }
  std::vector<int32_t> LoadingBoxIdList;
  int32_t LoadingBoxId = 0;
  engine::Ref<CUI_LoadingBox> LoadingBox;

  // Back handling.
  void PushToBackableStack(IBackable* backable);
  IBackable* PopFromBackableStack(IBackable* backable);
  IBackable* PopFromBackableStack();
  void ClearBackableStack() { _backableStack.clear(); }
  // The same callback may be added twice; the target names it for removal.
  void AddBackCallback(std::function<void()> callback, const void* target = nullptr);
  // Removes the first callback registered for the target.
  void RemoveBackCallback(const void* target);
  void ClearBackCallback() { _onBackCallback.clear(); }
  size_t BackCallbackCount() const { return _onBackCallback.size(); }
  void Back();

  // Fonts and language.
  static Font FontDefault();
  static void GetLanguageFont(const std::string& lang, std::string& black, std::string& bold, std::string& medium);
  void InitDefFont();
  engine::IEnumerator LoadFont(std::string fontId, std::function<void(Font)> callback);
  engine::IEnumerator ChangeLanguage(std::string lang);
  void RunChangeLanguage(const std::string& lang);
  void StopChangeLangCoroutine();
  bool FontUseBundle() const { return fontUseBundle_; }
  void FontUseBundle(bool value) { fontUseBundle_ = value; }
  void SetFontSource(FontSource source) { fontSource_ = std::move(source); }

  Font _fontDefault;
  Font FontBlack, FontBold, FontMedium;
  engine::Event<const std::string&> OnLanguageChanged;
  std::unordered_map<std::string, Font> fontMap;

  // A localised text with "{0}", "{1}" … filled by the composite formatter; an item it cannot
  // fill stays as written.
  static std::string FormatText(const std::string& format, const std::vector<std::string>& args);

  // What the acquisition presentations show of one received thing.
  struct CItemGetDisplay_ItemShow {
    using EItemType = CPlayerInfo::CInventory::EItemType;
    std::string ItemId;
    EItemType Type = EItemType::item;
    int32_t Quantity = 1;
    bool IsNew = false;
    int32_t Unit_BreakLevelFrom = 0;
    int32_t Unit_BreakLevelTo = 0;
    int32_t Weapon_Quality = 0;

    // A type text that names no kind (exact case) reads as a flag.
    static CItemGetDisplay_ItemShow From(const CGameServer::CGeneralServerItem& item);
    // A purchase record carries no weapon quality: a weapon shows the quality of the player's
    // newest weapon of that kind, as the reply's weapon section stored it.
    static CItemGetDisplay_ItemShow From(const CPurchaseManager_CPurchasedItem& item);
  };
  using ItemGetDisplayCallback = std::function<void(bool anyKnownShown)>;
  // Plays the new-item, new-unit and new-blueprint presentations for what the player received,
  // one after the other, as a step task of the utility; returns at once. With `stack`, equal
  // items are merged and the list is ordered by type (items, units, weapons, flags). The callback
  // hears whether any item or unit known to its table was shown (weapons do not count).
  void ShowItemGetDisplay(std::vector<CItemGetDisplay_ItemShow> items, bool stack,
                          ItemGetDisplayCallback onFinish = nullptr);
  void ShowItemGetDisplay(const std::vector<CPurchaseManager_CPurchasedItem>& items, bool stack,
                          ItemGetDisplayCallback onFinish = nullptr);
  void ShowItemGetDisplay(const std::vector<CGameServer::CGeneralServerItem>& items, bool stack,
                          ItemGetDisplayCallback onFinish = nullptr);
  // The merge and order of a stacked list: equal items add up, everything else keeps its place
  // among its type, and types follow one another as the enumeration orders them.
  static std::vector<CItemGetDisplay_ItemShow> StackItems(const std::vector<CItemGetDisplay_ItemShow>& items);

  // Templates: the fallback message box is there from the start, the others after set-up.
  Template<CUI_MessageBox> MessageBoxPerfab2;
  Template<CUI_MessageBox> MessageBoxPerfab;
  Template<CUI_LoadingBox> LoadingBoxPerfab;
  Template<CUI_CostBox> CostBoxPerfab;
  Template<CUI_ContentBox> ContentBoxPerfab;
  // Where the text box's template comes from, and the template once loaded.
  Template<CUI_TextBox> TextBoxPerfabProxy;
  Template<CUI_TextBox> TextBoxPerfab;
  // Each builds one tooltip panel (hidden); set-up creates the two shared ones from them.
  Template<CUI_AnnouncementBox> AnnouncementBoxPerfabProxy;
  Template<CUI_AnnouncementBox> AnnouncementBoxPerfab;
  Template<CUI_TutorialBox> TutorialBoxPerfabProxy;
  Template<CUI_TutorialBox> TutorialBoxPerfab;
  Template<CUI_Tooltip> TooltipProxy;
  Template<CUI_Tooltip> TooltipSmallProxy;
  // The shared tooltips, there after set-up; buttons and item views take them from here.
  engine::Ref<CUI_Tooltip> Tooltip;
  engine::Ref<CUI_Tooltip> TooltipSmall;

 protected:
  void Update() override;

 private:
  engine::IEnumerator ItemGetDisplaySequence(std::vector<CItemGetDisplay_ItemShow> items, bool stack,
                                             ItemGetDisplayCallback onFinish);
  bool isReadyEnter_ = false;
  CUI_MessageBox* Open(const Template<CUI_MessageBox>& from, const std::string& text,
                       CUI_MessageBox::MessageBoxType type, const std::optional<CUI_MessageBox::ItemConsume>& itemConsume,
                       const CUI_MessageBox::CUI_MessageBoxParam* param, CUI_MessageBox::Callback callback);
  // The loaded template, or the fallback with a warning when set-up has not loaded it yet.
  const Template<CUI_MessageBox>& MessageTemplate(const char* opener);

  struct BackableEntry {
    IBackable* backable = nullptr;
    engine::Ref<engine::Object> life;  // for backables that are engine objects
    bool isObject = false;
    bool Gone() const { return !backable || (isObject && !life); }
  };
  struct BackCallback {
    const void* target;
    std::function<void()> callback;
  };
  std::deque<BackableEntry> _backableStack;  // back() is the top
  std::vector<BackCallback> _onBackCallback;
  std::vector<engine::Ref<CUI_MessageBox>> boxes_;

  bool fontUseBundle_ = false;
  // Shared with running loads, which clear their mark even when they are stopped.
  std::shared_ptr<std::unordered_set<std::string>> _loadingFont = std::make_shared<std::unordered_set<std::string>>();
  engine::Coroutine _changeLangCoroutine;
  FontSource fontSource_;
};

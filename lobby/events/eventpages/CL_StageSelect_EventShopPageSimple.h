/*
 * Declares the page together with the records its chapter parameter is read into. CShopData is the
 * root: it holds the box settings and, for each tab, a title and a list of characters with their
 * lines. Each record names its members in a hand-written Fields() list, so a new member has to be
 * added there too. The page has such a list for its widgets and settings, while its running state
 * stays private and out of it. That state is filled in step by step: the shop record on first use,
 * the characters on the first tab change, the bingo board when its overlay arrives.
 */
#pragma once
// The shop of a one-layer map event, opened from the event map as its "EventShop" sub page.
// Tab 0 draws from the event's treasure box and opens the box's contents; tab 1 trades the
// store's products of this event for items. Everything event-specific (the box, the banner,
// the titles, the characters and their lines, the top menu's resources) comes from the host
// chapter's "EventShop" parameter, so one page template serves every such event.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/events/eventpages/CL_StageSelect_EventBingoSimple.h"
#include "lobby/events/eventpages/CL_StageSelect_EventShopPageGeneral.h"
#include "lobby/events/pages/CL_StageSelect_EventShopCharItem.h"
#include "lobby/events/pages/CL_StageSelect_EventShopList.h"
#include "lobby/events/pages/CL_StageSelect_EventTreasureBox.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/widgets/CUI_Dialog.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_EventShopPageSimple : public CL_StageSelect_EventShopPageGeneral {
 public:
  static constexpr const char* URL = "EventShop";
  // The most draws or trades one request asks for when nothing says otherwise.
  static constexpr int32_t kMaxCount = 50;

  CL_StageSelect_EventShopPageSimple() : CL_StageSelect_EventShopPageGeneral(kMaxCount) {}

  // Both names and numbers matter: the name is matched against the TreasureBoxType text, and the
  // number picks the entry in P1_IconImageId.
  enum class ETreasureBoxType : int32_t { Default = 0, Bingo = 1 };

  struct CTreasureBoxUI {
    // Title and content are localization keys, looked up when the info button is pressed.
    std::string InfoTitle;
    std::string InfoContent;
    std::string Banner;  // sprite id; {0} is the current language code
    // Localization key of the text handed to the draw.
    std::string GachaMess;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CTreasureBoxUI, InfoTitle), CLIENT_FIELD(CTreasureBoxUI, InfoContent),
                               CLIENT_FIELD(CTreasureBoxUI, Banner), CLIENT_FIELD(CTreasureBoxUI, GachaMess)};
    }
  };
  // One character who can stand on the draw tab. UnitId chooses the figure, while UnitName and the
  // lines are localization keys.
  struct CTreasurePageUnit {
    std::string UnitId;
    std::string UnitName;
    std::vector<std::string> IdleDialog;
    // After a draw one line is picked from here if the draw counts as rare, otherwise from
    // NormalDialog. An empty list means nothing is said.
    std::vector<std::string> RareDialog;
    std::vector<std::string> NormalDialog;
    static constexpr auto Fields() {
      using U = CTreasurePageUnit;
      return record::FieldList{CLIENT_FIELD(U, UnitId), CLIENT_FIELD(U, UnitName), CLIENT_FIELD(U, IdleDialog),
                               CLIENT_FIELD(U, RareDialog), CLIENT_FIELD(U, NormalDialog)};
    }
  };
  struct CTreasurePageData {
    std::string PageTitle;
    std::vector<CTreasurePageUnit> Units;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CTreasurePageData, PageTitle), CLIENT_FIELD(CTreasurePageData, Units)};
    }
  };
  // The trade tab's character has idle lines only, because trades trigger no speech here.
  struct CShopPageUnit {
    std::string UnitId;
    std::string UnitName;
    std::vector<std::string> IdleDialog;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CShopPageUnit, UnitId), CLIENT_FIELD(CShopPageUnit, UnitName),
                               CLIENT_FIELD(CShopPageUnit, IdleDialog)};
    }
  };
  struct CShopPageData {
    std::string PageTitle;
    std::vector<CShopPageUnit> Units;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CShopPageData, PageTitle), CLIENT_FIELD(CShopPageData, Units)};
    }
  };
  // Default values are what the page works with when the chapter or its parameter is missing, so
  // code using this record has to cope with empty fields.
  struct CShopData {
    std::vector<std::string> TopMenuResources;
    std::string TreasureBox;
    // The name of an ETreasureBoxType value. Empty keeps Default quietly; an unknown name keeps it
    // too, with a warning.
    std::string TreasureBoxType;
    // Empty means no overlay is loaded, and a bingo box then has no board to open.
    std::string TreasureBoxPrefabId;
    CTreasureBoxUI TreasureBoxUI;
    CTreasurePageData TreasurePage;
    CShopPageData ShopPage;
    static constexpr auto Fields() {
      using D = CShopData;
      return record::FieldList{CLIENT_FIELD(D, TopMenuResources), CLIENT_FIELD(D, TreasureBox),
                               CLIENT_FIELD(D, TreasureBoxType),  CLIENT_FIELD(D, TreasureBoxPrefabId),
                               CLIENT_FIELD(D, TreasureBoxUI),    CLIENT_FIELD(D, TreasurePage),
                               CLIENT_FIELD(D, ShopPage)};
    }
  };

  // What the opening URL can pass. Animated applies to both the page's transition and the top
  // menu.
  struct URLParam {
    bool Animated = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated)}; }
  };

  // The widget refs may be unset; the code checks each one before use and skips that part of the
  // page.
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CUI_Tab> Tab;
  engine::Ref<CL_StageSelect_EventShopCharItem> CharItem;
  engine::Ref<IUI_Button> BtnLeft;
  engine::Ref<IUI_Button> BtnRight;
  // Parent for the loaded overlay; the page's own transform serves if this is unset.
  engine::Ref<engine::Transform> OverlayTransform;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> P1_BannerAssigner;
  engine::Ref<IUI_Button> P1_MainButton;
  engine::Ref<IUI_Button> P1_InfoButton;
  engine::Ref<IUI_Button> P1_ListButton;
  // Icons of the item a draw costs, hidden until that item's sprite has loaded.
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> P1_GachaItemIcon;
  engine::Ref<CL_StageSelect_EventTreasureBox> TreasureBox;
  // All of these images get the same sprite name, the P1_IconImageId entry for the box type.
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> P1_IconImages;
  std::vector<std::string> P1_IconImageId;
  engine::Ref<CL_StageSelect_EventShopList> P2_EventShopList;
  // Seconds between idle lines, counted from when the last one appeared and not from when it
  // vanished. Keep it above DialogStayTime if the bubble should close between lines.
  float DialogWaitTime = 6.0f;
  float DialogStayTime = 4.0f;
  engine::Ref<IUI_Button> PlayDialogBtn;
  engine::Ref<CUI_Dialog> Dialog;
  // The chapter that the shop record and the products are read from. The record is cached while
  // the products look the chapter up each time, so changing this later would mix two events.
  std::string HostChpaterId;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventShopPageSimple;
    return record::FieldList{CLIENT_FIELD(C, Transition),       CLIENT_FIELD(C, Tab),
                             CLIENT_FIELD(C, CharItem),         CLIENT_FIELD(C, BtnLeft),
                             CLIENT_FIELD(C, BtnRight),         CLIENT_FIELD(C, OverlayTransform),
                             CLIENT_FIELD(C, P1_BannerAssigner),
                             CLIENT_FIELD(C, P1_MainButton),    CLIENT_FIELD(C, P1_InfoButton),
                             CLIENT_FIELD(C, P1_ListButton),    CLIENT_FIELD(C, P1_GachaItemIcon),
                             CLIENT_FIELD(C, TreasureBox),      CLIENT_FIELD(C, P1_IconImages),
                             CLIENT_FIELD(C, P1_IconImageId),   CLIENT_FIELD(C, P2_EventShopList),
                             CLIENT_FIELD(C, DialogWaitTime),   CLIENT_FIELD(C, DialogStayTime),
                             CLIENT_FIELD(C, PlayDialogBtn),    CLIENT_FIELD(C, Dialog),
                             CLIENT_FIELD(C, HostChpaterId)};
  }

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool anim) override;

  // Also serves as the tab widget's change handler, hence the bool; it returns true for every
  // index.
  bool ChangeTab(int32_t index);
  void IdleDialog();
  void GachaDialog(bool rare);
  // An endless loop: start it through RestartDialog, which makes sure only one runs.
  engine::IEnumerator AutoDialog(bool showFirstDialog);
  engine::IEnumerator ReceiveTreasureBoxItem();
  void ShowTopMenu(bool anim);

  // The host chapter's shop description, read on first use and kept.
  const CShopData& ShopData();
  // The host chapter's "EventShop" parameter as a record; empty when the chapter is unknown.
  static CShopData ReadShopData(const std::string& chapterId);
  // The event's products: category "Event" whose "Event" parameter equals the host chapter's.
  static std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> EventProducts(const std::string& chapterId);

  ETreasureBoxType TreasureBoxKind() const { return _treasureBoxType; }
  // Null until a character has been picked, or if the tab's list is empty. The pointer leads into
  // the page and must not be kept beyond it.
  const CTreasurePageUnit* CurrentTreasureUnit() const { return _currentTreasureUnit ? &*_currentTreasureUnit : nullptr; }
  const CShopPageUnit* CurrentShopUnit() const { return _currentShopUnit ? &*_currentShopUnit : nullptr; }
  // True only once SetUp has run to its end; the overlay may still be loading then.
  bool IsSetUpDone() const { return setUpDone_; }
  // Null unless the box type is Bingo and its overlay has arrived with a board on it.
  CL_StageSelect_EventBingoSimple* BingoPage() const { return _bingoPage.Get(); }

 protected:
  void OnDestroy() override;
  // Reads the database afresh on each call, so a list reload after a trade works from current
  // product data.
  std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> PageProducts() const override { return EventProducts(HostChpaterId); }
  CL_StageSelect_EventShopList* ProductList() const override { return P2_EventShopList.Get(); }

 private:
  void PickUnits();
  void ShowShell(bool show);
  void RestartDialog(bool showFirstDialog);
  engine::IEnumerator LoadOverlay(std::string prefabId);

  URLParam _param;
  // The running speech loop, kept so that it can be stopped before another starts.
  engine::Coroutine dialogTask_;
  ETreasureBoxType _treasureBoxType = ETreasureBoxType::Default;
  engine::Ref<CL_StageSelect_EventBingoSimple> _bingoPage;
  // Empty until ShopData() first runs; references it hands out point in here and last only as long
  // as the page.
  std::optional<CShopData> __shopData;
  // Copies of the picked entries, so they don't depend on the lists in the shop record.
  std::optional<CTreasurePageUnit> _currentTreasureUnit;
  std::optional<CShopPageUnit> _currentShopUnit;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> bannerLoader_;
  // -1 while no tab handler is connected; OnDestroy goes by this.
  int32_t tabHandler_ = -1;
  bool setUpDone_ = false;
};
// Lists the names that text can be matched to, so a new box type has to be added here as well as
// to the enum.
CLIENT_ENUM(CL_StageSelect_EventShopPageSimple::ETreasureBoxType, Default, Bingo);

/*
 * Opens the game's popup boxes, keeps one shared loading box, routes the back key, loads the fonts
 * of the current language and plays the pages that present received items. A box is made by
 * ShowFromTemplate from a template member and then filled through its Set. The constructor and
 * Setup provide templates, while some boxes take theirs from a proxy on first use. Work that spans
 * frames runs as coroutines: Setup starts the language change without waiting for it, and the item
 * display awaits each of its pages in turn. Openers return null when no box could be made, and the
 * caller's callback then does not run.
 */
#include "ui/popups/CUI_Utility.h"

#include "engine/app/CrashReportHandler.h"

#include <algorithm>
#include <chrono>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/text/CompositeFormat.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CLog.h"
#include "core/device/CInputManager.h"
#include "data/CDatabase.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ResetRegistry.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "publish/kits/DVSDKHelper.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/presentations/CL_GetNewBlueprintPage.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/presentations/CL_GetNewUnitPage.h"
#include "ui/widgets/CUI_Tooltip.h"

namespace {

std::string NameOf(const CUI_Utility::Font& f) { return f ? f->name() : "null"; }

// Kept as a static inside the function, so it is constructed on first use, whatever order the
// static objects of the program are initialised in.
CUI_Utility::ItemDetailOpener& DetailOpener() {
  static CUI_Utility::ItemDetailOpener opener;
  return opener;
}
// The opener is shared by the whole process, so it is cleared on a reset. Until one is set again,
// ItemDetail does nothing.
const engine::ResetRegistry::Registration kReset_CUI_Utility_ItemDetail{"CUI_Utility.ItemDetailOpener",
                                                                        [] { DetailOpener() = nullptr; }};

}  // namespace

// Boxes hang under the overlay's root, or under this object while there is no overlay.
engine::Transform* CUI_Utility::BoxParent() {
  if (CUI_OverlayManager* overlay = CGlobalManager::UIOverlay()) return overlay->Root();
  return transform();
}

// Without an overlay the box is not registered anywhere and simply stays under the parent it was
// made with.
void CUI_Utility::PutOnOverlay(CUI_OverlayItem* box) {
  if (CUI_OverlayManager* overlay = CGlobalManager::UIOverlay()) overlay->AddOverlayItem(box);
}

// Sets the templates and proxies that need no loading. MessageBoxPerfab and LoadingBoxPerfab are
// left to Setup: before it, message boxes use MessageBoxPerfab2, and ShowLoadingBox gives no id
// while its template is empty.
CUI_Utility::CUI_Utility() {
  MessageBoxPerfab2 = &CUI_BuiltinBoxes::NewMessageBox;
  CostBoxPerfab = &CUI_BuiltinBoxes::NewCostBox;
  ContentBoxPerfab = &CUI_BuiltinBoxes::NewContentBox;
  TextBoxPerfabProxy = &CUI_BuiltinBoxes::NewTextBox;
  AnnouncementBoxPerfabProxy = &CUI_BuiltinBoxes::NewAnnouncementBox;
  TutorialBoxPerfabProxy = &CUI_BuiltinBoxes::NewTutorialBox;
  TooltipProxy = [](engine::Transform* parent) { return CUI_BuiltinBoxes::NewTooltip(parent, false); };
  TooltipSmallProxy = [](engine::Transform* parent) { return CUI_BuiltinBoxes::NewTooltip(parent, true); };
  fontSource_ = [](const std::string& id) -> Font { return engine::Resources::Load<engine::Font>(id); };
}

engine::IEnumerator CUI_Utility::Setup() {
  // The language manager's choice wins over the stored setting, which only serves while there is
  // no manager.
  std::string lang = CPlayerSetting::Language();
  if (CLanguageManager* lm = CGlobalManager::Language()) lang = lm->CurrentLanguage();
  // Two language changes running side by side would both write the font slots, so an earlier one
  // is stopped first. The new one is not awaited: its fonts may arrive after Setup has ended.
  StopChangeLangCoroutine();
  _changeLangCoroutine = StartCoroutine(ChangeLanguage(lang));
  // The built-in templates are there at once; stored templates will load here.
  LoadingBoxPerfab = &CUI_BuiltinBoxes::NewLoadingBox;
  MessageBoxPerfab = &CUI_BuiltinBoxes::NewMessageBox;
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  // Makes a tooltip only if none exists yet, so running Setup again keeps the present ones. The
  // proxy may be empty or give null, and the slot then stays empty.
  auto create = [&](const Template<CUI_Tooltip>& proxy, engine::Ref<CUI_Tooltip>& into) {
    if (into || !proxy) return;
    CUI_Tooltip* tip = proxy(BoxParent());
    if (!tip) return;
    into = tip;
    if (overlay) tip->uiCamera = overlay->reanderCamera;
  };
  create(TooltipProxy, Tooltip);
  create(TooltipSmallProxy, TooltipSmall);
  co_return;
}

// The ready flag is false from the start of this coroutine until it is resumed after the yield, so
// it cannot turn true within the same step. Templates that are already set are kept.
engine::IEnumerator CUI_Utility::LoadBeforeEnter() {
  isReadyEnter_ = false;
  // The built-in templates are there at once; stored ones would load here.
  if (!ContentBoxPerfab) ContentBoxPerfab = &CUI_BuiltinBoxes::NewContentBox;
  if (!CostBoxPerfab) CostBoxPerfab = &CUI_BuiltinBoxes::NewCostBox;
  co_yield nullptr;
  isReadyEnter_ = true;
}

// ---- message boxes --------------------------------------------------------------------------

CUI_MessageBox* CUI_Utility::Open(const Template<CUI_MessageBox>& from, const std::string& text,
                                  CUI_MessageBox::MessageBoxType type,
                                  const std::optional<CUI_MessageBox::ItemConsume>& itemConsume,
                                  const CUI_MessageBox::CUI_MessageBoxParam* param, CUI_MessageBox::Callback callback) {
  // On failure the callback is dropped without being called, so a caller that waits for an answer
  // has to check for null.
  CUI_MessageBox* box = ShowFromTemplate(from);
  if (!box) return nullptr;
  box->Set(text, type, itemConsume, param, std::move(callback));
  // Removes destroyed and dismissed boxes whenever a new one opens, which keeps the list from
  // growing over a long session.
  std::erase_if(boxes_, [](const engine::Ref<CUI_MessageBox>& b) { return !b || b->isDismissed(); });
  boxes_.emplace_back(box);
  return box;
}

CUI_CostBox* CUI_Utility::CostBox(const std::string& text, const std::vector<CUI_CostBox::ItemConsume>& itemConsumeList,
                                  CUI_CostBox::Callback callback, int32_t maxTradeAmount, const std::string& title,
                                  bool showSummary,
                                  const std::optional<std::vector<CUI_CostBox::ItemConsume>>& itemGainList,
                                  bool showGain, const std::optional<std::string>& productToBuyIfInsufficient,
                                  const std::optional<std::string>& itemToBuy) {
  // The same pattern as the other openers: null if no box could be made, and the callback is then
  // never run.
  CUI_CostBox* box = ShowFromTemplate(CostBoxPerfab);
  if (!box) return nullptr;
  box->Set(text, itemConsumeList, std::move(callback), maxTradeAmount, title, showSummary, itemGainList, showGain,
           productToBuyIfInsufficient, itemToBuy);
  return box;
}

CUI_ContentBox* CUI_Utility::ContentBox(const std::string& title, const std::string& content,
                                        CUI_ContentBox::Callback callback) {
  CUI_ContentBox* box = ShowFromTemplate(ContentBoxPerfab);
  if (!box) return nullptr;
  box->Set(title, content, std::move(callback));
  return box;
}

// Sets the template on first use and opens the box through TextBox2. It returns nothing, so a
// caller that needs the box itself has to call TextBox2.
void CUI_Utility::TextBox(const std::string& text, const std::string& placeholder, const std::string& defaultValue,
                          CUI_TextBox::MessageBoxType type, CUI_TextBox::Callback callback) {
  // The built-in template is there at once; a stored one would be loaded here first.
  if (!TextBoxPerfab) TextBoxPerfab = TextBoxPerfabProxy;
  TextBox2(text, placeholder, defaultValue, type, std::move(callback));
}

CUI_TextBox* CUI_Utility::TextBox2(const std::string& text, const std::string& placeholder,
                                   const std::string& defaultValue, CUI_TextBox::MessageBoxType type,
                                   CUI_TextBox::Callback callback) {
  // TextBox2 does not fetch the template itself. Before the first TextBox, or another assignment
  // of TextBoxPerfab, it only warns.
  if (!TextBoxPerfab) {
    CLog::Warn("TextBox2 before the text-box template was loaded", "TextBox");
    return nullptr;
  }
  CUI_TextBox* box = ShowFromTemplate(TextBoxPerfab);
  if (!box) return nullptr;
  box->Set(text, placeholder, defaultValue, type, std::move(callback));
  return box;
}

// Chooses the main template, or the fallback along with a warning that names the calling method.
// It returns a reference to the member, so the template is not copied.
const CUI_Utility::Template<CUI_MessageBox>& CUI_Utility::MessageTemplate(const char* opener) {
  if (MessageBoxPerfab) return MessageBoxPerfab;
  // Before set-up the box still shows, from the fallback template, so no message is lost.
  CLog::Warn(std::string(opener) + " before the message-box template was loaded: the fallback template is used",
             "MessageBox");
  return MessageBoxPerfab2;
}

// Passes the callback on unchanged, unlike MessageBoxOk, which wraps it so that the box is
// dismissed first. The fallback template is used here without a warning.
CUI_MessageBox* CUI_Utility::MessageBox(const std::string& text, CUI_MessageBox::MessageBoxType type,
                                        CUI_MessageBox::Callback callback) {
  return Open(MessageBoxPerfab ? MessageBoxPerfab : MessageBoxPerfab2, text, type, std::nullopt, nullptr,
              std::move(callback));
}

CUI_MessageBox* CUI_Utility::MessageBox(const std::string& text, CUI_MessageBox::MessageBoxType type,
                                        const CUI_MessageBox::CUI_MessageBoxParam& param,
                                        CUI_MessageBox::Callback callback) {
  return Open(MessageBoxPerfab ? MessageBoxPerfab : MessageBoxPerfab2, text, type, std::nullopt, &param,
              std::move(callback));
}

CUI_MessageBox* CUI_Utility::MessageBoxWithItemConsume(const std::string& text, CUI_MessageBox::MessageBoxType type,
                                                       const std::optional<CUI_MessageBox::ItemConsume>& itemConsume,
                                                       CUI_MessageBox::Callback callback) {
  return Open(MessageTemplate("MessageBoxWithItemConsume"), text, type, itemConsume, nullptr, std::move(callback));
}

namespace {
// A box's answer as the rooms below the interface hear it: the answer, then the box goes.
CUI_MessageBox::Callback AnswerThenDismiss(IMessageBoxes::Answer onAnswer) {
  // The answer is delivered while the box is still up, so a box opened by onAnswer appears before
  // this one goes. An empty onAnswer still leads to the dismissal.
  return [onAnswer = std::move(onAnswer)](CUI_MessageBox* box, CUI_MessageBox::Result result) {
    if (onAnswer) onAnswer(result);
    if (box) box->Dismiss();
  };
}
CUI_MessageBox::Callback ThenClosed(IMessageBoxes::Closed onClosed) {
  // An empty function must stay empty. Wrapped in the lambda it would look like a callback to
  // MessageBoxOk, and calling it would throw.
  if (!onClosed) return nullptr;
  return [onClosed = std::move(onClosed)](CUI_MessageBox*, CUI_MessageBox::Result) { onClosed(); };
}
}  // namespace

// The returned reference is null if no box was made, and IsShowing then answers false.
engine::Ref<engine::Object> CUI_Utility::Ask(const std::string& text, EMessageBoxType type, Answer onAnswer) {
  return engine::Ref<engine::Object>(MessageBox(text, type, AnswerThenDismiss(std::move(onAnswer))));
}

// Goes through MessageBoxOk, so the box is dismissed before onClosed runs. With Ask the order is
// the other way round.
engine::Ref<engine::Object> CUI_Utility::Tell(const std::string& text, Closed onClosed) {
  return engine::Ref<engine::Object>(MessageBoxOk(text, std::nullopt, ThenClosed(std::move(onClosed))));
}

engine::Ref<engine::Object> CUI_Utility::TellLocalizationKey(const std::string& key, Closed onClosed,
                                                             const std::vector<std::string>& args) {
  return engine::Ref<engine::Object>(MessageBoxLocalizationKey(key, std::nullopt, ThenClosed(std::move(onClosed)), args));
}

// For a code on the ignore list no box opens: the reference is null and onClosed never runs.
engine::Ref<engine::Object> CUI_Utility::TellErrorCode(const std::string& errorCode, Closed onClosed,
                                                       bool ignoreErrorCodePrefix) {
  return engine::Ref<engine::Object>(
      MessageBoxErrorCode(errorCode, std::nullopt, ThenClosed(std::move(onClosed)), ignoreErrorCodePrefix));
}

// The cast gives null for an empty reference and for an object of another kind, so both count as
// not showing, as does a dismissed box that still exists.
bool CUI_Utility::IsShowing(const engine::Ref<engine::Object>& box) const {
  auto* shown = dynamic_cast<CUI_MessageBox*>(box.Get());
  return shown && !shown->isDismissed();
}

CUI_MessageBox* CUI_Utility::MessageBoxOk(const std::string& text,
                                          const std::optional<CUI_MessageBox::ItemConsume>& itemConsume,
                                          CUI_MessageBox::Callback callback) {
  return Open(MessageTemplate("MessageBoxOk"), text, CUI_MessageBox::MessageBoxType::OK, itemConsume, nullptr,
              [callback](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                // Dismissed before the callback, so a callback that opens the next box does not
                // find this one still active. The callback may be empty.
                box->Dismiss();
                if (callback) callback(box, result);
              });
}

CUI_MessageBox* CUI_Utility::MessageBoxLocalizationKey(const std::string& key,
                                                       const std::optional<CUI_MessageBox::ItemConsume>& itemConsume,
                                                       CUI_MessageBox::Callback callback,
                                                       const std::vector<std::string>& args) {
  std::string text = CLocalizationManager::GetString(std::string_view(key));
  // A key without a text is shown as it is, so the player still gets a box. The arguments are not
  // filled in then, as the key has no placeholders to rely on.
  if (text.empty()) {
    CLog::Warn("Localization Key not found: " + key);
    text = key;
  } else if (!args.empty()) {
    text = FormatText(text, args);
  }
  return MessageBoxOk(text, itemConsume, std::move(callback));
}

CUI_MessageBox* CUI_Utility::MessageBoxErrorCode(const std::string& errorCode,
                                                 const std::optional<CUI_MessageBox::ItemConsume>& itemConsume,
                                                 CUI_MessageBox::Callback callback, bool ignoreErrorCodePrefix) {
  // Ignored codes open nothing, and the callback does not run either.
  if (std::find(_ignoreList.begin(), _ignoreList.end(), errorCode) != _ignoreList.end()) return nullptr;
  std::string text = CLocalizationManager::GetString(std::vector<std::string>{"_ErrorCode", errorCode});
  // A code without a text still gets a box. If the text for ERROR_UNKNOWN were "Unknown error",
  // the code E7 would show as "Unknown error", a line break and " E7". With ignoreErrorCodePrefix
  // only "E7" is shown.
  if (text.empty()) {
    CLog::Error("Error code not found:" + errorCode);
    text = errorCode;
    if (!ignoreErrorCodePrefix)
      text = CLocalizationManager::GetString(std::vector<std::string>{"_ErrorCode", "ERROR_UNKNOWN"}) + "\n " + errorCode;
  }
  return MessageBoxOk(text, itemConsume, std::move(callback));
}

// Lists the boxes in the order they were opened. It filters again because boxes_ is pruned only
// when a new box opens, so closed ones may still be in it. The pointers do not keep the boxes
// alive.
std::vector<CUI_MessageBox*> CUI_Utility::OpenBoxes() const {
  std::vector<CUI_MessageBox*> out;
  for (auto& b : boxes_)
    if (b && !b->isDismissed()) out.push_back(b.Get());
  return out;
}

// The arguments fill the placeholders by position: "{0} of {1}" with "2" and "5" gives "2 of 5".
std::string CUI_Utility::FormatText(const std::string& format, const std::vector<std::string>& args) {
  std::vector<CompositeFormat::Value> values(args.begin(), args.end());
  return CompositeFormat::FormatLenient(format, values);
}

// ---- announcement box ---------------------------------------------------------------------

void CUI_Utility::AnnouncementBox(const std::string& text, CUI_AnnouncementBox::Callback callback, int32_t loopCount) {
  // The built-in template is there at once: loading it is taking it from its proxy.
  AnnouncementBoxPerfab = AnnouncementBoxPerfabProxy;
  // The template was just taken from the proxy again, as on each call, so a changed proxy takes
  // effect with the next announcement. The text and tutorial boxes keep the template they took
  // first.
  CUI_AnnouncementBox* box = ShowFromTemplate(AnnouncementBoxPerfab);
  if (!box) return;
  box->Set(text, std::move(callback), loopCount);
}

// ---- tutorial box -------------------------------------------------------------------------

CUI_TutorialBox* CUI_Utility::TutorialBox(std::vector<CUI_TutorialBox::TutorialPageData> pages,
                                          CUI_TutorialBox::Callback callback) {
  // The built-in template is there at once: loading it is taking it from its proxy.
  if (!TutorialBoxPerfab) TutorialBoxPerfab = TutorialBoxPerfabProxy;
  // The template is set by now if the proxy holds one. TutorialBox2 does the rest, including the
  // warning if it is still empty.
  return TutorialBox2(std::move(pages), std::move(callback));
}

// Without an opener the request is dropped silently, and stageGotoCallback is not run.
void CUI_Utility::ItemDetail(std::shared_ptr<CItemData> item, bool showDropPanel, std::function<void()> stageGotoCallback) {
  if (const ItemDetailOpener& open = DetailOpener()) open(std::move(item), showDropPanel, std::move(stageGotoCallback));
}

// Replaces the opener for the whole process, not just for this object. An empty function turns
// item details off.
void CUI_Utility::SetItemDetailOpener(ItemDetailOpener opener) { DetailOpener() = std::move(opener); }

void CUI_Utility::OnBtnCustomerService() {
  DVSDKHelper::GetInstance().SDKFeedback();
}

CUI_TutorialBox* CUI_Utility::TutorialBox2(std::vector<CUI_TutorialBox::TutorialPageData> pages,
                                           CUI_TutorialBox::Callback callback) {
  // The template is not fetched here. TutorialBox does that on its first call, so calling this
  // method earlier only logs a warning.
  if (!TutorialBoxPerfab) {
    CLog::Warn("TutorialBox2 before the tutorial-box template was loaded", "TutorialBox");
    return nullptr;
  }
  CUI_TutorialBox* box = ShowFromTemplate(TutorialBoxPerfab);
  if (!box) return nullptr;
  box->Set(std::move(pages), std::move(callback));
  return box;
}

// ---- loading box ----------------------------------------------------------------------------

std::optional<int32_t> CUI_Utility::ShowLoadingBox(CUI_LoadingBox::EMode mode, CUI_LoadingBox::ClickCallback onClick) {
  // No id is given without a template. DismissLoadingBox accepts the empty value, so callers can
  // pass the result on without testing it.
  if (!LoadingBoxPerfab) return std::nullopt;
  // Each request gets its own id, and the one box stays until all of them are dismissed. With
  // requests 7 and 8 open, dismissing 7 leaves 8 in the list and the box up; dismissing 8 closes
  // it.
  ++LoadingBoxId;
  LoadingBoxIdList.push_back(LoadingBoxId);
  // Only the request that creates the box sets its mode and click handler. Those of requests made
  // while it is up are ignored. If creation fails, the id stays listed and the next request tries
  // again.
  if (!LoadingBox) {
    if (CUI_LoadingBox* box = ShowFromTemplate(LoadingBoxPerfab)) {
      box->Set(mode);
      box->OnClick(std::move(onClick));
      LoadingBox = box;
    }
  }
  return LoadingBoxId;
}

void CUI_Utility::DismissLoadingBox(std::optional<int32_t> id) {
  if (!id) return;
  auto it = std::find(LoadingBoxIdList.begin(), LoadingBoxIdList.end(), *id);
  // An unknown id or one dismissed twice removes nothing. Ids only count upwards in
  // ShowLoadingBox, so a late dismissal cannot end a newer request.
  if (it != LoadingBoxIdList.end()) LoadingBoxIdList.erase(it);
  if (LoadingBoxIdList.empty() && LoadingBox) {
    LoadingBox->Dismiss();
    // Drops the reference at once, so the next request makes a new box even if the old one is
    // still on its way out.
    LoadingBox.Reset();
  }
}

// Closes the box for all requests together. Their owners may still dismiss their ids afterwards;
// those are no longer in the list and change nothing there.
void CUI_Utility::DismissAllLoadingBox() {
  LoadingBoxIdList.clear();
  if (LoadingBox) {
    LoadingBox->Dismiss();
    LoadingBox.Reset();
  }
}

// Only hides the object: the ids and the box are kept. A request made during the pause is listed
// but shows nothing, because the hidden box still counts as present.
void CUI_Utility::PauseAllLoadingBox() {
  if (LoadingBox) LoadingBox->gameObject()->SetActive(false);
}
void CUI_Utility::ResumeAllLoadingBox() {
  // Shows the box again only if it survived the pause. If the last request was dismissed
  // meanwhile, there is nothing to show.
  if (LoadingBox) LoadingBox->gameObject()->SetActive(true);
}

// ---- back -----------------------------------------------------------------------------------

void CUI_Utility::PushToBackableStack(IBackable* backable) {
  BackableEntry e;
  e.backable = backable;
  // An engine object is also held through a reference, so its destruction can be noticed later. A
  // backable of another kind has no such link and has to be popped before it is destroyed.
  if (auto* obj = dynamic_cast<engine::Object*>(backable)) {
    e.isObject = true;
    e.life = obj;
  }
  _backableStack.push_back(std::move(e));
}

// Takes the backable off only if it is on top. One that lies deeper stays on the stack and null is
// returned, so panels have to be popped in the reverse order of their pushing.
IBackable* CUI_Utility::PopFromBackableStack(IBackable* backable) {
  if (_backableStack.empty() || _backableStack.back().Gone() || _backableStack.back().backable != backable)
    return nullptr;
  _backableStack.pop_back();
  return backable;
}

// Removes the top entry even if its object is gone and gives null in that case. Null therefore
// does not mean that the stack was empty.
IBackable* CUI_Utility::PopFromBackableStack() {
  if (_backableStack.empty()) return nullptr;
  BackableEntry top = _backableStack.back();
  _backableStack.pop_back();
  return top.Gone() ? nullptr : top.backable;
}

// The same target may be added more than once, and each entry then needs its own removal.
void CUI_Utility::AddBackCallback(std::function<void()> callback, const void* target) {
  _onBackCallback.push_back(BackCallback{target, std::move(callback)});
}

// Removes the oldest entry with this target and leaves any others. The pointer is only compared,
// never followed.
void CUI_Utility::RemoveBackCallback(const void* target) {
  auto it = std::find_if(_onBackCallback.begin(), _onBackCallback.end(),
                         [target](const BackCallback& c) { return c.target == target; });
  if (it != _onBackCallback.end()) _onBackCallback.erase(it);
}

void CUI_Utility::Back() {
  while (!_backableStack.empty() && _backableStack.back().Gone()) _backableStack.pop_back();
  // A backable is a panel of a page, drawn under the popup layer: a popup up on the stack stands
  // over it, whenever it came, and takes the back key first.
  CUI_OverlayManager* popups = CGlobalManager::UIOverlay();
  const bool popupUp = popups && popups->GetLastItem() != nullptr;
  // The top panel alone gets the press, and it is not popped here. While a popup is up, the press
  // falls through to the callbacks below. The loading screen is not looked at on this path.
  if (!_backableStack.empty() && !popupUp) {
    _backableStack.back().backable->Back();
    return;
  }
  CLoadingScreen* loading = CGlobalManager::Loading();
  const bool loadingShown = loading && loading->IsShowing();
  // With no callback registered, back leaves the game, unless a popup or the loading screen is up;
  // the press then has no effect.
  if (_onBackCallback.empty()) {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    if ((overlay && overlay->HasOverlayItem()) || loadingShown) return;
    if (CGlobalManager* gm = CGlobalManager::Instance()) gm->Exit(nullptr);
    return;
  }
  // The loading screen swallows the press, so no callback acts while the next scene is being
  // prepared.
  if (loadingShown) return;
  // Callbacks may add or remove entries while they run, which would invalidate a loop over the
  // member itself. With the copy, a callback that an earlier one has just removed still runs for
  // this press, and a newly added one waits for the next.
  auto callbacks = _onBackCallback;
  // A callback may destroy the overlay manager. The reference shows this, and EndBackPress is then
  // left out.
  engine::Ref<CUI_OverlayManager> pressed(popups);
  if (popups) popups->BeginBackPress();
  for (auto& c : callbacks)
    if (c.callback) c.callback();
  if (CUI_OverlayManager* m = pressed.Get()) m->EndBackPress();
}

void CUI_Utility::Update() {
  CInputManager* input = CGlobalManager::InputManager();
  // Asks for presses made in this very frame, so a key that is held down does not lead to a Back
  // on each frame.
  if (input && input->IsActionPerformedThisFrame("Back")) Back();
}

// ---- fonts and language ---------------------------------------------------------------------

CUI_Utility::Font CUI_Utility::FontDefault() {
  // The existence test comes first, so asking for a font never goes further without a manager. The
  // result is also null until ChangeLanguage has loaded the placeholder font.
  if (!CGlobalManager::IsInstanceExist()) return nullptr;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->_fontDefault : nullptr;
}

// Languages without fonts of their own share the zh-tw set: "en" gives "en_Black", "en_Bold" and
// "en_Medium", while "ko" gives "zh-tw_Black" and so on.
void CUI_Utility::GetLanguageFont(const std::string& lang, std::string& black, std::string& bold, std::string& medium) {
  std::string prefix = (lang == "zh-cn" || lang == "ja-jp" || lang == "en") ? lang : "zh-tw";
  black = prefix + "_Black";
  bold = prefix + "_Bold";
  medium = prefix + "_Medium";
}

// Fills the font slots at once, within this call, where ChangeLanguage spreads the work over
// frames. Slots that already hold a font are left alone, so it does not undo an earlier language
// change.
void CUI_Utility::InitDefFont() {
  auto start = std::chrono::steady_clock::now();
  std::string lang = CPlayerSetting::Language();
  if (CLanguageManager* lm = CGlobalManager::Language()) lang = lm->CurrentLanguage();
  std::string black, bold, medium;
  GetLanguageFont(lang, black, bold, medium);
  // This name goes into the log line only; the fonts are found by their own ids.
  std::string abName = lang == "zh-cn" ? "font/zhcn" : "font/zhtw";
  engine::Debug::Log("[InitDefFont] abName:" + abName + ", fontBlackId:" + black + ", fontBoldId:" + bold +
                     ", fontMediumId:" + medium + ",");
  // The local font bundle's fonts: read from the built-in fonts until fonts ship in bundles.
  auto load = [this](Font& slot, const std::string& id) {
    if (!slot && fontSource_) slot = fontSource_(id);
  };
  load(FontBlack, black);
  load(FontBold, bold);
  load(FontMedium, medium);
  // Texts without a font of their own draw with the language's medium font.
  engine::Font::Default(FontMedium);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine::Debug::Log("[InitDefFont] Over " + std::to_string(elapsed) + ", " + NameOf(FontBlack) + ", " +
                     NameOf(FontBold) + ", " + NameOf(FontMedium) + ",");
}

namespace {
// Clears a font id's loading mark when the load ends, also when its task is stopped.
struct LoadingMark {
  // Shared ownership keeps the set alive for a coroutine that is torn down after the object that
  // started it.
  std::shared_ptr<std::unordered_set<std::string>> set;
  std::string id;
  // After Release another load may have set a mark for the same id. The flag keeps the destructor
  // from erasing that one.
  bool held = true;
  void Release() {
    if (held) set->erase(id);
    held = false;
  }
  ~LoadingMark() { Release(); }
};
}  // namespace

// Loads a font id once and hands the result to the callback. A second load of the same id waits
// for the first and then finds the font in fontMap. A font that was not found is stored as null,
// so it is not searched for again.
engine::IEnumerator CUI_Utility::LoadFont(std::string fontId, std::function<void(Font)> callback) {
  while (_loadingFont->count(fontId)) co_yield nullptr;
  // There is no yield between the end of the wait and this line, so two waiting tasks cannot both
  // go on with the same id.
  _loadingFont->insert(fontId);
  LoadingMark mark{_loadingFont, fontId};
  if (!fontMap.count(fontId)) {
    // A load completes on a later frame, as a loader's does.
    co_yield nullptr;
    fontMap[fontId] = fontSource_ ? fontSource_(fontId) : nullptr;
  }
  // Released before the callback, so a load of the same id that the callback sets off does not
  // have to wait for this one.
  mark.Release();
  if (callback) callback(fontMap[fontId]);
}

// Switches the stored language and the three fonts, tells the listeners, and then lets go of the
// old fonts. If it is stopped between two weights, the slots already done hold new fonts and the
// rest still hold the old ones.
engine::IEnumerator CUI_Utility::ChangeLanguage(std::string lang) {
  CPlayerSetting::Language(lang);
  // A crash report then tells which language's texts and fonts were on screen.
  engine::CrashReportHandler::SetUserMetadata("Language", lang);
  std::string blackId, boldId, mediumId;
  GetLanguageFont(lang, blackId, boldId, mediumId);
  // These copies keep the old fonts alive during the loading and are compared with the new ones
  // afterwards.
  std::vector<Font> oldFonts{FontBlack, FontMedium, FontBold};
  // Fonts that come from bundles cannot be loaded before the bundle manager is ready, so this
  // checks once a frame until it is.
  if (fontUseBundle_) {
    for (;;) {
      CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
      if (abm && abm->IsInitialized()) break;
      co_yield nullptr;
    }
  }
  // Loaded once and kept across language changes. It has to come before the loop, which falls back
  // on it through FontDefault.
  if (!_fontDefault && fontSource_) {
    if (Font placeholder = fontSource_("EditorFontPlaceHolder")) _fontDefault = placeholder;
  }
  // Holds references, so writing to slot changes the member FontBlack, FontBold or FontMedium
  // itself.
  struct Weight {
    const std::string& id;
    Font& slot;
    const char* name;
  };
  Weight weights[] = {{blackId, FontBlack, "FontBlack"}, {boldId, FontBold, "FontBold"}, {mediumId, FontMedium, "FontMedium"}};
  for (Weight& w : weights) {
    Font loaded;
    // The callback writes into a local variable by reference. This works because the coroutine
    // stays suspended here, with its locals alive, until LoadFont has ended.
    co_yield LoadFont(w.id, [&loaded](Font f) { loaded = std::move(f); });
    w.slot = loaded;
    CLog::Debug(std::string(w.name) + ": " + NameOf(w.slot));
    // A weight whose font is missing gets the placeholder, so texts still have something to draw
    // with. The slot stays null only if the placeholder could not be loaded either.
    if (!w.slot) {
      w.slot = FontDefault();
      CLog::Debug(std::string(w.name) + " = FontDefault: " + NameOf(w.slot));
    }
  }
  // Set before the event, so listeners that rebuild their texts already get the new default font.
  engine::Font::Default(FontMedium);
  OnLanguageChanged.Invoke(lang);
  for (Font& old : oldFonts) {
    // A font that is still in a slot is not dropped. Changing from "ko" to "fr" keeps the zh-tw
    // fonts, so nothing is removed.
    if (!old || old == FontBlack || old == FontBold || old == FontMedium) continue;
    CLog::Debug("Unloading old Font: " + NameOf(old));
    // One font may be stored under several ids, and each entry would keep it in use. erase returns
    // the next iterator, so the loop only advances when it keeps an entry.
    for (auto it = fontMap.begin(); it != fontMap.end();) {
      if (it->second == old)
        it = fontMap.erase(it);
      else
        ++it;
    }
  }
  // The copies would still count as uses of the old fonts, so they have to go before the unused
  // assets are unloaded.
  oldFonts.clear();
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
}

// Restarts the change, so that the last language asked for wins.
void CUI_Utility::RunChangeLanguage(const std::string& lang) {
  StopChangeLangCoroutine();
  _changeLangCoroutine = StartCoroutine(ChangeLanguage(lang));
}

// A change stopped in the middle of a font load clears its loading mark through LoadingMark;
// otherwise later loads of that id would wait for ever. The handle is emptied, so a second stop
// does nothing.
void CUI_Utility::StopChangeLangCoroutine() {
  if (_changeLangCoroutine) StopCoroutine(_changeLangCoroutine);
  _changeLangCoroutine = engine::Coroutine();
}

// ---- item acquisition display ----

namespace {

using ItemShow = CUI_Utility::CItemGetDisplay_ItemShow;
using EItemType = CPlayerInfo::CInventory::EItemType;

// An unknown type text becomes flag, a type that ItemGetDisplaySequence passes over without
// showing anything.
EItemType ItemTypeOf(const std::string& text) {
  return enumnames::Parse<EItemType>(text).value_or(EItemType::flag);
}

// The quality of the player's newest weapon of the action; a weapon the player does not hold
// (yet) shows the standard quality.
int32_t HeldWeaponQuality(const std::string& actionId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (info != nullptr)
    if (const auto& weapons = info->WeaponInventory()) {
      auto held = weapons->GetWeaponByActionId(actionId);
      // The last entry is taken as the newest. If it is null, the standard quality below is used
      // rather than an older weapon's.
      if (!held.empty() && held.back()) return static_cast<int32_t>(held.back()->WeaponQuality);
    }
  return static_cast<int32_t>(EWeaponQuality::NORMAL);
}

// Plays the new-unit page for one unit and waits for its callback; a page that could not be made
// leaves the unit unshown (its template load has logged why).
engine::IEnumerator PlayOnUnitPage(ItemShow unit, std::shared_ptr<bool> done) {
  CL_GetNewUnitPage* page = CL_GetNewUnitPage::Instance();
  if (page == nullptr) {
    engine::Debug::LogError("ShowItemGetDisplay: no new-unit page; unit " + unit.ItemId + " is not shown");
    // Ends without touching the flag, so the sequence goes on with the next entry instead of
    // waiting for a callback that will not come.
    co_return;
  }
  *done = false;
  // Holds the shared flag by value, so a callback that arrives after this coroutine was stopped
  // still writes to valid memory. The flag is lowered before Play, so a page that calls back at
  // once ends the wait too.
  std::function<void()> markDone = [done] { *done = true; };
  page->Play(unit.ItemId, unit.Unit_BreakLevelFrom, unit.Unit_BreakLevelTo, markDone);
  while (!*done) co_yield nullptr;
}

// Plays a list on the new-item page and waits for its end; a page that could not be made leaves
// the list unshown (its template load has logged why).
engine::IEnumerator PlayOnItemPage(std::vector<ItemShow> list, std::shared_ptr<bool> done) {
  // Takes its list by value because the coroutine outlives the expression that starts it; the
  // caller's batch is emptied in the meantime.
  CL_GetNewItemPage* page = CL_GetNewItemPage::Instance();
  if (page == nullptr) {
    engine::Debug::LogError("ShowItemGetDisplay: no new-item page; " + std::to_string(list.size()) +
                            " received things are not shown");
    co_return;
  }
  *done = false;
  std::function<void()> markDone = [done] { *done = true; };
  page->Play(list, markDone);
  while (!*done) co_yield nullptr;
}

}  // namespace

// The weapon quality comes with the server item, so the player's inventory is not needed here.
ItemShow ItemShow::From(const CGameServer::CGeneralServerItem& item) {
  ItemShow show;
  show.ItemId = item.itemId;
  show.Type = ItemTypeOf(item.type);
  show.Quantity = item.quantity;
  show.IsNew = item.isNew;
  show.Unit_BreakLevelFrom = item.fromBreakLevel;
  show.Unit_BreakLevelTo = item.toBreakLevel;
  show.Weapon_Quality = item.quality;
  return show;
}

ItemShow ItemShow::From(const CPurchaseManager_CPurchasedItem& item) {
  ItemShow show;
  show.ItemId = item.itemId;
  show.Type = ItemTypeOf(item.type);
  show.Quantity = item.quantity;
  show.IsNew = item.isNew;
  show.Unit_BreakLevelFrom = item.fromBreakLevel;
  show.Unit_BreakLevelTo = item.toBreakLevel;
  // The quality is looked up among the weapons the player holds, so the purchase should already be
  // in the inventory when this runs; otherwise the standard quality is shown. Other types get 0.
  show.Weapon_Quality = show.Type == EItemType::weapon ? HeldWeaponQuality(item.itemId) : 0;
  return show;
}

// Merges entries of type item with the same id and sorts by type. Item A x2, weapon W and item A
// x3 become A x5 and W. The merged entry keeps the other fields of the first one, IsNew included.
std::vector<ItemShow> CUI_Utility::StackItems(const std::vector<ItemShow>& items) {
  std::vector<ItemShow> out;
  out.reserve(items.size());
  for (const ItemShow& item : items) {
    // Weapons and units are never merged, since each may have its own quality or break levels.
    auto same = item.Type != EItemType::item
                    ? out.end()
                    : std::find_if(out.begin(), out.end(), [&item](const ItemShow& o) {
                        return o.Type == EItemType::item && o.ItemId == item.ItemId;
                      });
    if (same != out.end())
      same->Quantity += item.Quantity;
    else
      out.push_back(item);
  }
  // Sorts by the order of the enum values. The sort is stable, so entries of one type keep the
  // order in which they were received.
  std::stable_sort(out.begin(), out.end(),
                   [](const ItemShow& a, const ItemShow& b) { return a.Type < b.Type; });
  return out;
}

// Returns at once; the pages play over the following frames and onFinish runs at the end.
void CUI_Utility::ShowItemGetDisplay(std::vector<ItemShow> items, bool stack, ItemGetDisplayCallback onFinish) {
  StartCoroutine(ItemGetDisplaySequence(std::move(items), stack, std::move(onFinish)));
}

// Converts all entries before the sequence starts, so the weapon qualities are those held at the
// time of this call.
void CUI_Utility::ShowItemGetDisplay(const std::vector<CPurchaseManager_CPurchasedItem>& items, bool stack,
                                     ItemGetDisplayCallback onFinish) {
  std::vector<ItemShow> shows;
  shows.reserve(items.size());
  for (const auto& item : items) shows.push_back(ItemShow::From(item));
  ShowItemGetDisplay(std::move(shows), stack, std::move(onFinish));
}

void CUI_Utility::ShowItemGetDisplay(const std::vector<CGameServer::CGeneralServerItem>& items, bool stack,
                                     ItemGetDisplayCallback onFinish) {
  std::vector<ItemShow> shows;
  shows.reserve(items.size());
  for (const auto& item : items) shows.push_back(ItemShow::From(item));
  ShowItemGetDisplay(std::move(shows), stack, std::move(onFinish));
}

// Plays items in batches, each unit by itself, then all weapons together and last the recipes.
// Unstacked, the list item A, unit U, weapon W, item B plays as A, U, B, W. Entries of type flag
// are passed over.
engine::IEnumerator CUI_Utility::ItemGetDisplaySequence(std::vector<ItemShow> items, bool stack,
                                                        ItemGetDisplayCallback onFinish) {
  if (stack) items = StackItems(items);

  // Recipes of newly obtained blueprints, each announced once, in the order first met.
  std::vector<std::string> recipes;
  for (const ItemShow& item : items) {
    // With stacking on, the check sees the merged entries, so it goes by the IsNew of the first
    // entry of each item.
    if (item.Type != EItemType::item || !item.IsNew) continue;
    auto row = CDatabase::Item().GetData(item.ItemId);
    if (!row || row->m_type != "Blueprint") continue;
    if (auto recipe = CDatabase::Recipe().GetByItemId(item.ItemId))
      if (std::find(recipes.begin(), recipes.end(), recipe->m_id) == recipes.end()) recipes.push_back(recipe->m_id.str());
  }

  // Each page is made at most once per display, even when its template cannot be loaded.
  const std::optional<int32_t> box = ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  // A failed creation leaves no instance, so without these flags each further item or unit would
  // try, and wait, again.
  bool itemPageTried = false, unitPageTried = false;
  for (const ItemShow& item : items) {
    const bool needsItemPage = item.Type == EItemType::item || item.Type == EItemType::weapon;
    if (needsItemPage && !itemPageTried && !CL_GetNewItemPage::IsInstanceExist()) {
      itemPageTried = true;
      co_yield CL_GetNewItemPage::CreateInstance();
    }
    if (item.Type == EItemType::unit && !unitPageTried && !CL_GetNewUnitPage::IsInstanceExist()) {
      unitPageTried = true;
      co_yield CL_GetNewUnitPage::CreateInstance();
    }
  }
  if (!recipes.empty() && !CL_GetNewBlueprintPage::IsInstanceExist())
    co_yield CL_GetNewBlueprintPage::CreateInstance();
  // All pages needed are made by now, so the loading box goes before the first one plays and none
  // has to be loaded between two pages.
  DismissLoadingBox(box);

  int32_t shown = 0;
  std::vector<ItemShow> batch;
  std::vector<ItemShow> weapons;
  // One flag serves all pages, because they play strictly one after the other and it is lowered
  // before each.
  auto done = std::make_shared<bool>(false);
  std::function<void()> markDone = [done] { *done = true; };
  for (const ItemShow& item : items) {
    switch (item.Type) {
      case EItemType::item:
        batch.push_back(item);
        if (CDatabase::Item().GetData(item.ItemId)) ++shown;
        break;
      case EItemType::weapon:
        // A weapon without an action row is left out; the others are collected for one showing
        // after the loop.
        if (CDatabase::Action().GetData(item.ItemId)) weapons.push_back(item);
        break;
      case EItemType::unit: {
        // Shows the items received before this unit first, so that the order of the list is kept.
        if (!batch.empty()) {
          co_yield PlayOnItemPage(std::move(batch), done);
          // A moved-from vector is valid but its content is not specified, so it is cleared before
          // it collects the next batch.
          batch.clear();
        }
        co_yield PlayOnUnitPage(item, done);
        if (CDatabase::Unit().GetData(item.ItemId)) ++shown;
        break;
      }
      case EItemType::flag:
        break;
    }
  }
  // Items that follow the last unit, or all of them if there was no unit, are still waiting here.
  if (!batch.empty()) co_yield PlayOnItemPage(std::move(batch), done);
  if (!weapons.empty()) co_yield PlayOnItemPage(std::move(weapons), done);

  for (const std::string& recipeId : recipes) {
    CL_GetNewBlueprintPage* page = CL_GetNewBlueprintPage::Instance();
    if (page == nullptr) {
      engine::Debug::LogError("ShowItemGetDisplay: no new-blueprint page; recipe " + recipeId + " is not shown");
      // A missing page skips only this recipe, so the sequence still reaches onFinish.
      continue;
    }
    *done = false;
    page->Play(recipeId, markDone);
    while (!*done) co_yield nullptr;
  }

  // Runs after the last page and also for an empty list, which gives false.
  if (onFinish) onFinish(shown > 0);
}

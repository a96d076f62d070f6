/*
 * Shows the login events as a run of reward pages and leaves the lobby page when the presentation
 * ends. Go stores the parameters and calls Show, which starts ShowUI; that coroutine either
 * submits today's login or, when the bonus was already received, goes into review, then fetches
 * the events and builds one page for each. A driver chosen by the event type answers what differs
 * between types: the current slot, the received slots and the texts. Awake wires the presentation
 * from named template objects beforehand, and each way out of ShowUI runs through OnPlayFinish.
 */
#include "lobby/scene3d/CL_LoginEventPage.h"

#include <limits>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/presentations/Qv_DailyLoginAnimBookRenderer.h"
#include "lobby/presentations/Qv_DailyLoginCharAndDialogManager.h"
#include "lobby/presentations/Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer.h"
#include "lobby/presentations/Qv_DailyLoginPrefabFrameRenderer.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/presentations/Qv_DailyLoginSingleItemRenderer.h"
#include "lobby/presentations/Qv_DailyLoginSingleUnitRenderer.h"
#include "lobby/presentations/Qv_DailyLoginStampRenderer.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/widgets/CUI_Dialog.h"
#include "net/CGameServer.h"
#include "net/CGameServer_LoginEvent.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CB_LocalizationData.h"
#include "data/CLocalizationManager.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_LoginEventPage);

namespace {

using Page = CL_LoginEventPage;
using Master = Qv_DailyLoginPrefabMasterController;
using Inventory = CPlayerInfo::CInventory;

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// Progress is kept as flag items whose quantity is the count; a flag the player does not hold
// counts as 0. The period selects which inventory is searched.
int32_t FlagQuantity(const std::string& id, Inventory::EInventoryType period) {
  auto item = CPlayerInfo::CurrentInventory().GetAItemByItemId(id, Inventory::EItemType::flag, period);
  return item ? item->Quantity : 0;
}

std::string FormatText(const std::vector<std::string>& path, std::span<const CompositeFormat::Value> args) {
  return CompositeFormat::FormatLenient(CLocalizationManager::GetString(path), args);
}

// A missing parameter object and a missing key both give an empty text, so callers need no check
// of their own.
std::string ParamText(const CSON::CSONPtr& param, std::string_view key) {
  return param ? param->GetString(key, "") : std::string();
}

// One line of a text record's lines, at random; none when the record does not exist, an empty
// list when it has no lines.
std::optional<std::vector<std::string>> Lines(const std::vector<std::string>& path) {
  const CLocalizationPackageRecord* record = CLocalizationManager::GetLocalizationPackageRecord(path);
  if (!record) return std::nullopt;
  std::vector<std::string> lines;
  // A sub-record without a value becomes an empty line, which still counts and can be picked.
  for (const CLocalizationPackageRecord& sub : record->Subvalues) lines.push_back(sub.Value.value_or(""));
  return lines;
}
// The list must not be empty, since the drawn index is used unchecked; the callers test for that
// first.
std::string Pick(const std::vector<std::string>& lines) {
  return lines[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(lines.size())))];
}

// Turns a reward into the record of one slot. Only the first item is shown, and a reward without
// items gives null. The item type decides between a unit record and an item record with a
// quantity; the fields after that are common to both.
std::shared_ptr<Master::SingleRewardObjectData> RewardRecord(const CPlayerInfo::CLoginEvent::Reward& reward,
                                                             std::string text, bool received) {
  if (reward.items.empty()) return nullptr;
  const CPlayerInfo::CLoginEvent::Item& item = reward.items.front();
  std::shared_ptr<Master::SingleRewardObjectData> out;
  if (item.Type == "unit") {
    auto unit = std::make_shared<Master::SingleUnitRewardData>();
    unit->unitID = item.ItemId;
    // A unit also has an item id, made from a fixed prefix: unit "12" becomes "_Item12".
    unit->unitItemID = "_Item" + item.ItemId;
    out = unit;
  } else {
    auto other = std::make_shared<Master::SingleItemRewardData>();
    other->itemID = item.ItemId;
    other->itemCount = item.Quantity;
    out = other;
  }
  out->dayNumOrGetBonusMessageString = std::move(text);
  out->isReceivedAlready = received;
  out->isImportantRewardFor28SlotMode = item.IsImportant;
  return out;
}

// A null record, as an empty reward yields, is not a unit: the cast of a null pointer gives null.
bool IsUnit(const std::shared_ptr<Master::SingleRewardObjectData>& r) {
  return dynamic_cast<const Master::SingleUnitRewardData*>(r.get()) != nullptr;
}

std::string CurrentLanguage() {
  CLanguageManager* language = CGlobalManager::Language();
  return language ? language->CurrentLanguage() : std::string();
}

void DismissLoadingBox(std::optional<int32_t> box) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(box);
}

template <class T>
engine::Ref<T> RefOn(engine::Transform* root, const std::string& path) {
  return engine::Ref<T>(TemplateViews::On<T>(root, path));
}
engine::Ref<engine::GameObject> ObjectOn(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root->Find(path);
  return engine::Ref<engine::GameObject>(t ? t->gameObject() : nullptr);
}
engine::Ref<IUI_Button> ButtonOn(engine::Transform* root, const std::string& path) {
  return engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
}
// An item slot view with its item view and stamp mark.
engine::Ref<Qv_DailyLoginSingleItemRenderer> ItemRendererOn(engine::Transform* root, const std::string& path) {
  auto* r = TemplateViews::On<Qv_DailyLoginSingleItemRenderer>(root, path);
  if (r) {
    // References that are already set win; only empty ones are filled from the child objects.
    if (!r->itemViewPrefab) r->itemViewPrefab = RefOn<CItemView>(root, path + "/View");
    if (!r->stampImageRenderer) r->stampImageRenderer = RefOn<engine::Image>(root, path + "/Stamp");
  }
  return engine::Ref<Qv_DailyLoginSingleItemRenderer>(r);
}

}  // namespace

// ---- the drivers ----

void Page::LoginEvent::SetUp(const LoginEventInfo& loginEvent, bool review) {
  _loginEvent = loginEvent;
  _review = review;
}

// Picks the character and its lines for an event. The event lists names of display sets, the game
// constants hold the sets, and one is drawn from those the player may see. Missing data on the
// way, or a set whose text record has no lines, gives empty texts, and the page is still built.
Page::DisplayTexts Page::LoginEvent::GetRandomUnitDisplaySet() const {
  const DisplayTexts none;
  CSON::CSONPtr names = _loginEvent.Param ? _loginEvent.Param->GetArray("displaySet") : nullptr;
  if (!names) return none;
  auto settings = CGameSetting::Get();
  CSON::CSONPtr sets = settings && settings->GameConstant ? settings->GameConstant->GetObject("LoginEventDisplaySet") : nullptr;
  if (!sets) return none;
  std::vector<CSON::CSONPtr> candidates;
  for (int32_t i = 0; i < names->Count(); ++i) {
    auto element = names->Item(i);
    std::optional<std::string> name = element ? element->String() : std::nullopt;
    // Names that the game constants do not know are passed over, so one bad entry does not spoil
    // the others.
    if (!name || !sets->ContainsKey(*name)) continue;
    CSON::CSONPtr set = sets->GetObject(*name);
    if (!set) continue;
    // A set that names a unit takes part only when the player owns that unit; a set without this
    // key is open to everyone.
    if (std::optional<std::string> unit = set->GetString("UnlockByUnit"))
      if (!CPlayerInfo::CurrentUnitInventory().GetUnitByUnitId(*unit, false)) continue;
    candidates.push_back(set);
  }
  if (candidates.empty()) return none;
  const CSON::CSONPtr& set = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
  const std::string group = set->GetString("TextSet", "");
  DisplayTexts out;
  // A missing record and an empty one differ: without a record the dialog stays empty and the set
  // is still used, while a record with no lines gives up the whole set.
  if (auto lines = Lines({"LoginEventDialog", group, "Dialog"})) {
    if (lines->empty()) return none;
    out.dialog = Pick(*lines);
  }
  if (auto lines = Lines({"LoginEventDialog", group, "DialogGetUnit"})) {
    if (lines->empty()) return none;
    out.dialogGetUnit = Pick(*lines);
  } else {
    // Without lines of its own for receiving a unit, the character says the line already drawn.
    out.dialogGetUnit = out.dialog;
  }
  out.spriteAssetId = set->GetString("SpriteAssetId", "");
  out.name = CLocalizationManager::GetString(std::vector<std::string>{"LoginEventDialog", group, "Name"});
  return out;
}

void Page::LoginEvent_Times::SetUp(const LoginEventInfo& loginEvent, bool review) {
  // The base call stores the event and the review flag, which the queries of this driver read
  // later.
  LoginEvent::SetUp(loginEvent, review);
  // The quantity of the flag named after the event is the number of slots received; it is read
  // once here and not again for each slot.
  slotGet = FlagQuantity(loginEvent.EventId, Inventory::EInventoryType::REGULAR);
}

// Slots count from 0 in code and from 1 on screen, so index 0 is formatted as 1.
std::string Page::LoginEvent_Times::GetSlotText(int32_t index) const {
  const CompositeFormat::Value args[] = {CompositeFormat::Value(index + 1)};
  return FormatText({"LoginEvent", "TIMES", "SlotText"}, args);
}

// Outside review the current slot counts as open although its flag is already held, so that the
// presentation can still hand it out. With slotGet 3 and CurrentIndex() 3, indices 0 and 1 are
// received and index 2 is open; in review all three are received.
bool Page::LoginEvent_Times::IsSlotGet(int32_t index) const {
  if (!_review && index + 1 == CurrentIndex()) return false;
  return index < slotGet;
}

// The day of the event, counted from 1 at its start. 30 hours after the start is one whole day, so
// the result is 2; one hour before the start rounds down to day -1 and gives 0, which matches no
// slot.
int32_t Page::LoginEvent_WeekDays::CurrentIndex() const {
  const int64_t ms = (CGameServer::ServerTime() - _loginEvent.TimeStart).count();
  // Whole days, rounded down also before the start.
  const int64_t days = ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
  const int64_t index = days + 1;
  // Limited before the cast, since a start time very far away would not fit into 32 bits.
  if (index > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (index < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(index);
}

// Each day has its own weekly flag, named by the event's prefix and the slot counted from 0:
// prefix "day" and slot 2 make "day2".
bool Page::LoginEvent_WeekDays::HoldsDayFlag(int32_t index) const {
  return FlagQuantity(ParamText(_loginEvent.Param, "flagPrefix") + std::to_string(index), Inventory::EInventoryType::WEEKLY) > 0;
}

// Days are looked up one by one, so a missed day stays open between received ones. As with the
// counted logins, today's slot counts as open outside review.
bool Page::LoginEvent_WeekDays::IsSlotGet(int32_t index) const {
  if (!_review && index + 1 == CurrentIndex()) return false;
  return HoldsDayFlag(index);
}

// Asks the flags directly and not IsSlotGet, which hides today's slot outside review; otherwise
// the bonus could not show as complete on the day it is earned. An event without rewards counts as
// complete.
bool Page::LoginEvent_WeekDays::IsBonusGet() const {
  for (size_t i = 0; i < _loginEvent.Rewards.size(); ++i)
    if (!HoldsDayFlag(static_cast<int32_t>(i))) return false;
  return true;
}

// The slot number is part of the text key here and starts at 0, so each day has a text of its own
// instead of a formatted number.
std::string Page::LoginEvent_WeekDays::GetSlotText(int32_t index) const {
  return CLocalizationManager::GetString(std::vector<std::string>{"LoginEvent", "WEEKDAYS", "SlotText", std::to_string(index)});
}

std::string Page::LoginEvent_WeekDays::GetBonusText() const { return FormatText({"LoginEvent", "WEEKDAYS", "BonusText"}, {}); }

// Gives null for a type it does not know; BuildPage logs that and leaves the event out.
std::unique_ptr<Page::LoginEvent> Page::MakeDriver(const std::string& eventType) {
  if (eventType == "TIMES") return std::make_unique<LoginEvent_Times>();
  if (eventType == "WEEKDAYS") return std::make_unique<LoginEvent_WeekDays>();
  return nullptr;
}

// Gathers all that the presentation needs for one event, so that playing it asks neither the
// driver nor the inventory again. The driver must be set up before the first question, since its
// answers depend on the event and the review flag.
std::optional<Master::SinglePageData> Page::BuildPage(const LoginEventInfo& loginEvent, bool review) {
  std::unique_ptr<LoginEvent> driver = MakeDriver(loginEvent.EventType);
  if (!driver) {
    engine::Debug::LogError("loginEventDriver == null, loginEvent.EventType = " + loginEvent.EventType);
    return std::nullopt;
  }
  driver->SetUp(loginEvent, review);
  const std::string title = CLocalizationManager::GetString(ParamText(loginEvent.Param, "titleLzKey"));
  const std::string subtitle = CLocalizationManager::GetString(ParamText(loginEvent.Param, "subtitleLzKey"));

  Master::SinglePageData page;
  const int32_t current = driver->CurrentIndex();
  bool todayIsUnit = false;
  for (size_t i = 0; i < loginEvent.Rewards.size(); ++i) {
    const int32_t slot = static_cast<int32_t>(i);
    auto record = RewardRecord(loginEvent.Rewards[i], driver->GetSlotText(slot), driver->IsSlotGet(slot));
    // CurrentIndex() counts from 1 and the slots from 0, so day 3 looks at slot 2. With a current
    // day outside the rewards no slot matches, and the character uses the ordinary line.
    if (slot == current - 1) todayIsUnit = IsUnit(record);
    // A null record is added as well, which keeps each slot at the index of its reward.
    page.perDayRewardObjectsArray.push_back(std::move(record));
  }
  if (loginEvent.BonusRewards)
    page.optionalBonusRewardObject = RewardRecord(*loginEvent.BonusRewards, driver->GetBonusText(), driver->IsBonusGet());
  const DisplayTexts character = driver->GetRandomUnitDisplaySet();

  // Banners exist per language: id "banner_" and language "en" give "banner_en". An empty id stays
  // empty, so that the language alone is never taken for an image id.
  page.bannerImageID = loginEvent.BannerId.empty() ? std::string() : loginEvent.BannerId + CurrentLanguage();
  page.optionalTextUnderBanner = title;
  page.BannerTextFor28SlotMode = title;
  page.optionalTextUnderBannerTextFor28SlotMode = subtitle;
  page.onRewardGet_CharNameText = character.name;
  // The line for receiving a unit is used only when today's slot holds one; the bonus below
  // decides this separately from its own reward.
  page.onRewardGet_CharDialogText = todayIsUnit ? character.dialogGetUnit : character.dialog;
  page.onRewardGet_charSpriteAssetID = character.spriteAssetId;
  page.onBonusRewardGet_CharNameText = character.name;
  page.onBonusRewardGet_CharDialogText = IsUnit(page.optionalBonusRewardObject) ? character.dialogGetUnit : character.dialog;
  page.onBonusRewardGet_charSpriteAssetID = character.spriteAssetId;
  // Unlike the array above, this position counts from 1, which leaves 0 free to mean that no slot
  // is stamped.
  page.stampAtSlotIndex = current;
  // Logins counted beyond the event's last slot have no slot to stamp.
  if (loginEvent.EventType == "TIMES" && current > static_cast<int32_t>(loginEvent.Rewards.size())) {
    // With 7 slots and a count of 8 the page is still shown, but its stamp position goes back to
    // 0.
    engine::Debug::LogWarning("Login event " + loginEvent.EventId + ": login count " + std::to_string(current) +
                              " is past its last slot; no slot is stamped");
    page.stampAtSlotIndex = 0;
  }
  page.shouldPlayStampAtBonusRewardAnim = driver->IsBonusGet();
  engine::Debug::Log(std::string("bonus get? ") + (page.shouldPlayStampAtBonusRewardAnim ? "True" : "False"));
  return page;
}

// ---- the page ----

engine::IEnumerator Page::PreSetUp() { co_return; }

// Neither set-up step has anything to wait for: the wiring is done in Awake and the data is loaded
// in ShowUI.
engine::IEnumerator Page::SetUp() { co_return; }

// Fills in only what is not set yet, so references given to the page beforehand are kept.
void Page::Awake() {
  engine::Transform* root = transform();
  if (!BGtransition)
    if (auto* bg = TemplateViews::On<CUI_Transition>(root, "Background")) {
      BGtransition = engine::Ref<CUI_Transition>(bg);
      // A background without transitions of its own gets a fade of its canvas group over 0.3
      // seconds, and is then put into the hidden state that ShowUI later starts from.
      if (bg->TransitionData.empty()) {
        CUI_Transition::CTransitionData fade;
        fade.TransitionType = CUI_Transition::ETransitionType::CANVAS_GROUP_ALPHA;
        fade.CanvasGroupForTransistion = engine::Ref<engine::CanvasGroup>(TemplateViews::On<engine::CanvasGroup>(root, "Background"));
        fade.Time = 0.3f;
        bg->TransitionData.push_back(fade);
        bg->Show(false, false);
      }
    }
  if (!LoginEventController) BuildPresentation();
}

void Page::OnDestroy() {
  // The handler captures this page, so it has to be off the controller's list before the page
  // goes.
  if (Master* m = LoginEventController.Get()) m->OnFinish.Remove(finishHandle_);
  finishHandle_ = 0;
}

// The presentation's parts sit on the template's named objects, which stay asleep until every
// reference is set: the controller makes its slot views from them when it wakes.
void Page::BuildPresentation() {
  engine::Transform* root = transform();
  engine::Transform* show = root->Find("DailyLogin");
  // Without this object the controller reference stays empty, and ShowUI then finishes without
  // playing anything.
  if (!show) return;

  // The path "." names the show object itself, so the controller sits on the root of the
  // presentation.
  Master* m = TemplateViews::On<Master>(show, ".");
  if (!m) return;
  m->camera = RefOn<engine::Camera>(show, "Camera");
  // The presentation's camera draws its canvas over the lobby's picture: it clears only depth.
  if (engine::Camera* cam = m->camera.Get()) cam->clearFlags(engine::CameraClearFlags::Depth);
  m->allRoot = ObjectOn(show, "All");
  m->allUGUICanvausGroup = RefOn<engine::CanvasGroup>(show, "All");
  m->itemsRoot = engine::Ref<engine::Transform>(show->Find("All/Items"));
  m->bonusRewardRoot = engine::Ref<engine::Transform>(show->Find("All/Bonus"));
  if (auto* side = TemplateViews::On<Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer>(show, "All/Side")) {
    // Each part gets its own references first and is handed to the controller afterwards; a part
    // missing from the template leaves just its own reference empty.
    side->conditionText = RefOn<engine::Text>(show, "All/Side/Condition");
    m->bonusSideGraphicsRenderer = engine::Ref<Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer>(side);
  }
  m->bannerImageRenderer = RefOn<engine::Image>(show, "All/Banner");
  m->bannerTextRenderer = RefOn<engine::Text>(show, "All/BannerText");
  m->bgImageRendererFor28SlotMode = RefOn<engine::Image>(show, "All/Bg28");
  m->bannerTextRendererFor28SlotMode = RefOn<engine::Text>(show, "All/Banner28");
  m->optionalTextRendererUnderBannerTextFor28SlotMode = RefOn<engine::Text>(show, "All/Under28");
  m->beforeStampFocusParticleRoot_UnderItem = RefOn<engine::CanvasGroup>(show, "All/FocusUnder");
  m->beforeStampFocusParticleRoot_OverItem = RefOn<engine::CanvasGroup>(show, "All/FocusOver");
  m->bottomJustDarkenGraphics = RefOn<engine::Image>(show, "Darken");
  m->invisibleClickableInCheckingMode = ButtonOn(show, "All/Page");

  // Objects under Templates are the patterns for the slot views. One frame holds both looks, the
  // normal one and the 28-day one, each below a root of its own.
  if (auto* f = TemplateViews::On<Qv_DailyLoginPrefabFrameRenderer>(show, "Templates/Frame")) {
    f->ModeNormalRoot = ObjectOn(show, "Templates/Frame/Normal");
    f->Mode28DayRoot = ObjectOn(show, "Templates/Frame/Day28");
    f->frameText = RefOn<engine::Text>(show, "Templates/Frame/Normal/Caption");
    f->frameTextFor28DayMode = RefOn<engine::Text>(show, "Templates/Frame/Day28/Day");
    f->frameImageFor28DayMode = RefOn<engine::Image>(show, "Templates/Frame/Day28/Plain");
    f->frameImageFor28DayModeForImportantItem = RefOn<engine::Image>(show, "Templates/Frame/Day28/Gold");
    m->singleFrameRendererTemplate = engine::Ref<Qv_DailyLoginPrefabFrameRenderer>(f);
  }
  m->singleItemRendererTemplate = ItemRendererOn(show, "Templates/Item");
  if (auto* u = TemplateViews::On<Qv_DailyLoginSingleUnitRenderer>(show, "Templates/Unit")) {
    u->unitViewPrefab = RefOn<CUnitThumbView>(show, "Templates/Unit/Thumb");
    u->DarkenImageRenderer = RefOn<engine::Image>(show, "Templates/Unit/Dark");
    u->stampImageRenderer = RefOn<engine::Image>(show, "Templates/Unit/Stamp");
    u->invisibleButton = ButtonOn(show, "Templates/Unit/Press");
    m->singleUnitRendererTemplate = engine::Ref<Qv_DailyLoginSingleUnitRenderer>(u);
  }

  if (auto* book = TemplateViews::On<Qv_DailyLoginAnimBookRenderer>(show, "All/Book")) {
    book->bookRenderer = RefOn<engine::MeshFilter>(show, "All/Book");
    // The control points are taken in the order of the children, so moving a child in the template
    // changes the order of the curve's points.
    if (engine::Transform* curve = show->Find("All/Book/Curve"))
      for (int32_t i = 0; i < curve->childCount(); ++i) book->curveControlPoints.emplace_back(curve->GetChild(i));
    m->bookRenderer = engine::Ref<Qv_DailyLoginAnimBookRenderer>(book);
  }
  if (auto* stamp = TemplateViews::On<Qv_DailyLoginStampRenderer>(show, "All/Stamp")) {
    // The object Mark serves twice: as the thing shown and as the transform by which the hit
    // position is adjusted.
    stamp->stampGO = ObjectOn(show, "All/Stamp/Mark");
    stamp->hitPosAdjust = engine::Ref<engine::Transform>(show->Find("All/Stamp/Mark"));
    stamp->vfxOnStamp = ObjectOn(show, "All/Stamp/Hit");
    m->stampRenderer = engine::Ref<Qv_DailyLoginStampRenderer>(stamp);
  }
  if (auto* close = TemplateViews::On<Qv_DailyLoginShowJustReceivedItem>(show, "CloseUp")) {
    close->canvasGroup = RefOn<engine::CanvasGroup>(show, "CloseUp");
    close->darkenButton = ButtonOn(show, "CloseUp/Darken");
    close->darkenImage = RefOn<engine::Image>(show, "CloseUp/Darken");
    close->singleItemViewSpawnRoot = engine::Ref<engine::Transform>(show->Find("CloseUp/Spawn"));
    close->scanLineGO = engine::Ref<engine::Transform>(show->Find("CloseUp/ScanLine"));
    close->singleItemRenderer = ItemRendererOn(show, "Templates/CloseItem");
    // The close-up shares the unit template of the slots, so this has to run after that template
    // was set above; for items it has a template of its own.
    close->singleUnitRenderer = m->singleUnitRendererTemplate;
    m->showJustReceivedItemScript = engine::Ref<Qv_DailyLoginShowJustReceivedItem>(close);
  }
  if (auto* character = TemplateViews::On<Qv_DailyLoginCharAndDialogManager>(show, "Character")) {
    character->charImageRenderer = RefOn<engine::Image>(show, "Character/Image");
    character->dialogPrefab = RefOn<CUI_Dialog>(show, "Character/Dialog");
    m->charAndDialogManager = engine::Ref<Qv_DailyLoginCharAndDialogManager>(character);
  }
  // Set last, because the rest of the page takes a filled controller reference to mean that the
  // wiring is complete.
  LoginEventController = engine::Ref<Master>(m);
  show->gameObject()->SetActive(true);
}

void Page::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  // Cleared first, so that a visit without parameters does not inherit those of the visit before.
  _param.reset();
  if (cson) {
    URLParam param;
    CSON::ToObject(*cson, param);
    _param = param;
  }
  // Show does nothing until this is set, so the page cannot start before it was visited with its
  // parameters in place.
  goneTo_ = true;
  Show(true, _param ? _param->Animated : false);
}

void Page::Show(bool show, bool) {
  // Requests to hide are ignored, and so is a second request while the page is running; the run
  // ends through OnPlayFinish.
  if (showing || !show || !goneTo_) return;
  // Set before the coroutine starts, so that another Show during the loading cannot submit a
  // second time.
  showing = true;
  // A coroutine needs an active object to run on, so the page is switched on first.
  gameObject()->SetActive(true);
  StartCoroutine(ShowUI());
}

// The common end of a run, reached from the presentation's finish event as well as from the early
// exits of ShowUI. Clearing showing lets a later visit play again, and the handler is taken off so
// that it does not stay for the next run.
void Page::OnPlayFinish() {
  showing = false;
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->UrlBack();
  if (Master* m = LoginEventController.Get()) m->OnFinish.Remove(finishHandle_);
  finishHandle_ = 0;
  if (CUI_Transition* bg = BGtransition.Get()) bg->Show(false, true);
}

// Runs one visit from the loading box to the start of the presentation. An early exit has to
// dismiss the box and call OnPlayFinish itself, because co_return skips the common ending below.
engine::IEnumerator Page::ShowUI() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  CGameServer* server = CGlobalManager::GameServer();
  if (!player || !server) {
    engine::Debug::LogError("The login events need the player state and the game server");
    DismissLoadingBox(box);
    OnPlayFinish();
    co_return;
  }
  // Asked once before the submit and kept for the whole run, so a submit that changes the answer
  // cannot turn this visit into a review halfway through.
  const bool review = player->LoginEvent()->IsTodayLoginBonusGet();
  std::vector<LoginEventInfo> events;
  if (!review) {
    auto submit = server->LoginEvent()->API_Submit();
    co_yield server->StartCoroutine(submit->Request());
    // An error and an answer without content are treated alike: the page closes and no reward is
    // shown.
    if (!submit->err.empty() || !submit->Respond) {
      DismissLoadingBox(box);
      OnPlayFinish();
      co_return;
    }
    std::vector<std::optional<std::string>> ids;
    // Only the events named in the submit's answer are played, so an event that paid nothing today
    // gets no page.
    for (const auto& paid : submit->Respond->loginEvent) ids.emplace_back(paid.eventId);
    events = player->LoginEvent()->GetEvents(ids);
    if (events.empty()) {
      DismissLoadingBox(box);
      OnPlayFinish();
      co_return;
    }
  }
  // Both modes wait for the fetch, but review takes its events only afterwards, because it shows
  // the whole list; the other mode already has its events from the submit.
  co_yield player->LoginEvent()->FetchLoginEvent(_param && _param->ForceFetch);
  if (review) events = player->LoginEvent()->GetAllEvents();

  std::vector<Master::SinglePageData> pages;
  // Events without a known driver give no page; if that leaves none, the run ends below as if
  // there were no events.
  for (const LoginEventInfo& e : events)
    if (auto page = BuildPage(e, review)) pages.push_back(std::move(*page));

  Master* presentation = LoginEventController.Get();
  if (pages.empty() || !presentation) {
    engine::Debug::Log("No Login Event!");
    OnPlayFinish();
  } else {
    // Takes off a handler left from an earlier run, so that one finish cannot call OnPlayFinish
    // twice.
    presentation->OnFinish.Remove(finishHandle_);
    auto finish = [this] { OnPlayFinish(); };
    finishHandle_ = presentation->OnFinish.Add(finish);
    // The presentation is made active before PlayNow, so that it is awake when it receives its
    // pages.
    presentation->gameObject()->SetActive(true);
    if (CUI_Transition* bg = BGtransition.Get()) bg->Show(true, true);
    presentation->PlayNow(std::move(pages), review ? Master::Mode::CheckingMode : Master::Mode::GetRewardFullAnimationMode);
  }
  // Reached with or without pages, and only after the presentation was started, so the box covers
  // the whole preparation.
  DismissLoadingBox(box);
}

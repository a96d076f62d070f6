/*
 * Drives the battle's top bar with its pause menu, stage information page, drop counter and speed
 * button. The bar starts with placeholder texts and button handlers, and a coroutine fills in the
 * stage and the menu entries once the battle is set up. Opening the menu remembers the current UI
 * state, asks the manager for the Menu state and registers the bar as an overlay; closing it
 * undoes this in turn. The information and settings pages lie over the open menu and return to it
 * through a back action. Parts are looked up by path, and a part the template lacks is skipped.
 */
#include "battle/hud/CBUI_MenuBar.h"

#include <algorithm>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/targets/IStageTarget.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/hud/IBUI_SettingPanel.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBUI_MenuBar);
CLIENT_REGISTER_COMPONENT(CBUI_MenuBtn);
CLIENT_REGISTER_COMPONENT(CBUI_StageInfo);

namespace {

using GameSetting = CPlayerSetting::GameSetting;

engine::Text* TextUnder(const engine::Component* owner, const std::string& path) {
  return CBUI_Utility::Part<engine::Text>(owner, path);
}

// Accepts a missing text, so callers can pass a lookup straight in, and leaves an equal text alone
// to spare the element a needless change.
void SetText(engine::Text* text, const std::string& value) {
  if (text && text->text() != value) text->text(value);
}

std::string Localized(const std::vector<std::string>& path) { return CLocalizationManager::GetString(path); }

// The localised format of the key path filled with the arguments; the plain arguments joined
// when the text is missing or cannot be formatted.
template <class... A>
std::string LocalizedFormat(const std::vector<std::string>& path, const A&... args) {
  const std::string format = Localized(path);
  const CompositeFormat::Value values[] = {CompositeFormat::Value(args)...};
  if (!format.empty())
    if (auto text = CompositeFormat::TryFormat(format, values)) return *text;
  // With no usable format, the arguments "3" and "Dawn" give "3 Dawn", so the player still sees
  // the values.
  std::string joined;
  for (const auto& v : values) joined += (joined.empty() ? "" : " ") + CompositeFormat::FormatValue(v, "");
  return joined;
}

// Any missing link, from the global manager to the account, counts as having no card, which leaves
// the lower speed limit in force.
bool HasMonthBattleCard() {
  if (!CGlobalManager::IsInstanceExist()) return false;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto account = player ? player->AccountInfo() : nullptr;
  return account && account->IsMonthBattleCard();
}

bool IsEventChapter(const std::shared_ptr<CB_ChapterStageData>& stage) {
  auto chapter = stage ? stage->ChapterData() : nullptr;
  return chapter && chapter->m_type.view() == "Event";
}

}  // namespace

// ---- menu entry

void CBUI_MenuBtn::Start() { Wire(); }

CUI_UGUIButton* CBUI_MenuBtn::Button() const {
  if (!gameObject()) return nullptr;
  CUI_UGUIButton* button = GetComponent<CUI_UGUIButton>();
  return button ? button : gameObject()->AddComponent<CUI_UGUIButton>();
}

// Both Start and Set come here, in either order, and the handle makes sure that one press runs the
// action once. The handler reads the action at the time of the press, so a later Set replaces it
// without new wiring.
void CBUI_MenuBtn::Wire() {
  CUI_UGUIButton* button = Button();
  if (!button || m_handle) return;
  m_handle = button->OnPressed.Add([this](IUI_Button*) {
    if (_OnPressed) _OnPressed();
  });
}

void CBUI_MenuBtn::Set(std::vector<std::string> localizationIds, std::function<void()> onPressed) {
  _localizationIds = std::move(localizationIds);
  _OnPressed = std::move(onPressed);
  Wire();
  RefreshCaption();
}

void CBUI_MenuBtn::RefreshCaption() {
  std::string caption = Localized(_localizationIds);
  // A missing translation falls back to the last part of the id, so {"MenuCaption", "GiveUp"}
  // reads "GiveUp" and the entry is not left blank.
  if (caption.empty() && !_localizationIds.empty()) caption = _localizationIds.back();
  for (engine::Text* text : gameObject()->GetComponentsInChildren<engine::Text>(true)) SetText(text, caption);
}

// ---- stage information

void CBUI_StageInfo::Start() {
  if (m_wired) return;
  m_wired = true;
  engine::GameObject* exitPart = CBUI_Utility::Part<engine::GameObject>(this, "Exit");
  CUI_UGUIButton* exit = exitPart ? exitPart->GetComponent<CUI_UGUIButton>() : nullptr;
  if (exitPart && !exit) exit = exitPart->AddComponent<CUI_UGUIButton>();
  if (exit)
    exit->OnPressed.Add([this](IUI_Button*) {
      // The action is looked up at the press, since the bar assigns it each time it opens the
      // page, long after this wiring.
      if (OnBack) OnBack();
    });
}

void CBUI_StageInfo::OnDestroy() {
  // The manager was given a plain pointer to this page, so the page must take it back before it
  // goes.
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->UnregisterOverlayItem(this);
}

engine::Text* CBUI_StageInfo::TextAt(const std::string& path) const { return TextUnder(this, path); }

engine::GameObject* CBUI_StageInfo::ObjectAt(const std::string& path) const {
  return CBUI_Utility::Part<engine::GameObject>(this, path);
}

// Brings the page back to a neutral state before it is filled. The subtitle is switched on again
// here because an event chapter hides it, and the lines are blanked because a shorter goal list
// would leave old texts behind.
void CBUI_StageInfo::ResetData() {
  CBUI_Utility::SetActive(ObjectAt("SubTitle"), true);
  SetText(TextAt("SubTitle/Text"), "");
  SetText(TextAt("Title"), "");
  SetText(TextAt("Wave"), "");
  for (const char* group : {"Win", "Lose", "Extra"})
    for (int32_t i = 0; i < kLines; ++i) SetText(TextAt(std::string(group) + std::to_string(i)), "");
  for (int32_t i = 0; i < kLines; ++i) CBUI_Utility::SetActive(ObjectAt("Slot" + std::to_string(i) + "/Star"), false);
}

void CBUI_StageInfo::SetUp() {
  ResetData();
  CB_Manager* manager = CB_Manager::Instance();
  auto stage = manager ? manager->chapterStageData() : nullptr;
  // Without a stage the page stays blank, as the reset left it.
  if (!stage) return;
  if (IsEventChapter(stage)) CBUI_Utility::SetActive(ObjectAt("SubTitle"), false);
  auto chapter = stage->ChapterData();
  SetText(TextAt("SubTitle/Text"), chapter ? chapter->ChapterNumber() : std::string());
  const std::string name = stage->Name();
  const std::string number(stage->m_stageNumber.view());
  // A stage without a number shows its bare name, since the format needs both values.
  SetText(TextAt("Title"), number.empty() ? name : LocalizedFormat({"MenuCaption", "LevelName"}, number, name));

  auto targets = manager->StageTarget;
  if (!targets) return;
  auto fill = [this](const char* group, const CB_Manager::CB_Manager_StageTarget::TargetList& list) {
    // Goals beyond the page's lines are dropped. The number shown is the position plus one, so an
    // empty entry leaves its line blank and the goal after it keeps its own number: the second
    // goal stays 2.
    for (size_t i = 0; i < list.size() && i < static_cast<size_t>(kLines); ++i)
      if (list[i])
        SetText(TextAt(std::string(group) + std::to_string(i)),
                LocalizedFormat({"Lobby", "StageSelect", "GoalIndexFormat"}, static_cast<int32_t>(i + 1), list[i]->GetText()));
  };
  fill("Win", targets->Win);
  fill("Lose", targets->Lose);
  fill("Extra", targets->ExtraTargets);
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto inventory = player ? player->Inventory() : nullptr;
  const auto& extras = targets->ExtraTargets;
  for (size_t i = 0; i < extras.size() && i < static_cast<size_t>(kLines); ++i) {
    const std::string slot = "Slot" + std::to_string(i);
    if (!extras[i]) continue;
    // A goal that cannot count as an extra target loses its star slot, while its text line stays.
    if (!extras[i]->CanBeExtraTarget()) {
      CBUI_Utility::SetActive(ObjectAt(slot), false);
      continue;
    }
    // The flag's id is built from the stage id and a count from one: the first extra goal of a
    // stage looks for the id ending in "_Star1". The star lights if that flag is held or if the
    // goal is already finished in this battle.
    const bool owned = inventory && inventory->ItemExist(stage->m_id + "_Star" + std::to_string(i + 1),
                                                         CPlayerInfo::CInventory::EItemType::flag,
                                                         CPlayerInfo::CInventory::EInventoryType::REGULAR);
    if (owned || extras[i]->Finished()) {
      CBUI_Utility::SetActive(ObjectAt(slot), true);
      CBUI_Utility::SetActive(ObjectAt(slot + "/Star"), true);
    }
  }
  // Slots without a goal are hidden: with two extra goals, Slot2 and those after it go.
  for (size_t i = extras.size(); i < static_cast<size_t>(kLines); ++i)
    CBUI_Utility::SetActive(ObjectAt("Slot" + std::to_string(i)), false);
}

void CBUI_StageInfo::SetWave(int32_t current, int32_t total) {
  // The pair is joined first and passed as a single argument, so wave 2 of 5 reads "2 / 5" inside
  // the localised text, and also by itself when that text is missing.
  const std::string both = CompositeFormat::Format("{0} / {1}", current, total);
  SetText(TextAt("Wave"), LocalizedFormat({"MenuCaption", "Wave"}, both));
}

void CBUI_StageInfo::Show(bool show, bool anim) {
  m_shown = show;
  CBUI_Utility::FadeGroup(this, show, anim);
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!manager) return;
  // While registered, the page masks the battle's controls and receives the back press.
  // Registration follows the visibility, so the two must change together.
  if (show) manager->RegisterOverlayItem(this);
  else manager->UnregisterOverlayItem(this);
}

bool CBUI_StageInfo::Dismiss() {
  // The back action set by the bar already hides the page and unregisters it. The manager must
  // therefore cope with the item being gone when it gets the true answer.
  if (OnBack) OnBack();
  return true;
}

std::string CBUI_StageInfo::TitleText() const {
  engine::Text* t = TextAt("Title");
  return t ? t->text() : std::string();
}
std::string CBUI_StageInfo::SubTitleText() const {
  engine::Text* t = TextAt("SubTitle/Text");
  return t ? t->text() : std::string();
}
bool CBUI_StageInfo::SubTitleShown() const {
  engine::GameObject* o = ObjectAt("SubTitle");
  return o && o->activeSelf();
}
std::string CBUI_StageInfo::WaveText() const {
  engine::Text* t = TextAt("Wave");
  return t ? t->text() : std::string();
}
std::vector<std::string> CBUI_StageInfo::Lines(const char* group) const {
  std::vector<std::string> lines;
  // Gives one entry for each line, empty where the text part is missing, so that an index in the
  // result matches the line on the page.
  for (int32_t i = 0; i < kLines; ++i) {
    engine::Text* t = TextAt(std::string(group) + std::to_string(i));
    lines.push_back(t ? t->text() : std::string());
  }
  return lines;
}
bool CBUI_StageInfo::SlotShown(int32_t i) const {
  engine::GameObject* o = ObjectAt("Slot" + std::to_string(i));
  return o && o->activeSelf();
}
bool CBUI_StageInfo::StarShown(int32_t i) const {
  engine::GameObject* o = ObjectAt("Slot" + std::to_string(i) + "/Star");
  // The star keeps its own active flag under a hidden slot, so the slot has to be checked as well.
  return o && o->activeSelf() && SlotShown(i);
}

// ---- the bar

engine::Text* CBUI_MenuBar::TextAt(const std::string& path) const { return TextUnder(this, path); }

engine::GameObject* CBUI_MenuBar::ObjectAt(const std::string& path) const {
  return CBUI_Utility::Part<engine::GameObject>(this, path);
}

CUI_UGUIButton* CBUI_MenuBar::ButtonAt(const std::string& path) const {
  // The template gives the button's look; the button itself is made here.
  engine::GameObject* part = ObjectAt(path);
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}

// The month card opens step 4; without it step 3 is the highest.
int32_t CBUI_MenuBar::MaxSpeed() { return HasMonthBattleCard() ? 4 : 3; }

void CBUI_MenuBar::Start() {
  CBUI_Component_Genernal::Start();
  if (m_started) return;
  m_started = true;
  // Placeholders go only into empty texts, so a wave or drop count set before the start is kept.
  if (engine::Text* wave = TextAt("Bar/Wave"); wave && wave->text().empty()) wave->text("1s1");
  if (engine::Text* tick = TextAt("Bar/Tick"); tick && tick->text().empty()) tick->text("0");
  if (engine::Text* drops = TextAt("Bar/Drops/Number"); drops && drops->text().empty()) drops->text("0");
  // Each handler is stored with its button, because the handlers capture the bar and OnDestroy has
  // to remove them.
  auto wire = [this](const char* path, std::function<void()> fn) {
    if (CUI_UGUIButton* button = ButtonAt(path))
      m_handles.emplace_back(button, button->OnPressed.Add([fn = std::move(fn)](IUI_Button*) { fn(); }));
  };
  wire("Bar/MenuBtn", [this] { ShowMenu(!_menuShow, true); });
  wire("Bar/SpeedBtn", [this] { ToggleSpeed(); });
  wire("Bar/RewardBtn", [] {
    if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->ShowDropList();
  });
  int32_t speed = GameSetting::GameSpeed();
  // A stored step 4 from a time with the card is lowered to 3 and saved, so the later steps begin
  // from a value the player may use.
  if (speed == 4 && !HasMonthBattleCard()) {
    speed = 3;
    GameSetting::GameSpeed(speed);
  }
  SetGameSpeedDisplay(speed);
  ShowMenuPart(false);
  if (CBUI_Manager* manager = CBUI_Manager::Instance())
    m_listener = manager->AddUIStateListener([this](IB_BattleUI::EUIState state, bool) { return OnUIStateRequested(state); });
  CBUI_Utility::SetActive(ObjectAt("Bar/PCControl"), false);
  // A new language re-captions the menu and keeps the keyboard hint hidden.
  if (CGlobalManager::IsInstanceExist())
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      m_languageListener = ui->OnLanguageChanged.Add([this](const std::string&) { OnLanguageChanged(); });
  StartCoroutine(SetUpTask());
}

void CBUI_MenuBar::OnLanguageChanged() {
  CBUI_Utility::SetActive(ObjectAt("Bar/PCControl"), false);
  for (CBUI_MenuBtn* btn : m_menuBtns)
    if (engine::Ref<CBUI_MenuBtn>(btn)) btn->RefreshCaption();
}

// Every listener added at the start captures this bar, so each must go before the bar does. The
// global manager is checked first, as it may already be gone when the game shuts down; a handle of
// 0 means that nothing was added.
void CBUI_MenuBar::OnDestroy() {
  for (auto& [button, handle] : m_handles)
    if (engine::Ref<CUI_UGUIButton>(button)) button->OnPressed.Remove(handle);
  m_handles.clear();
  if (m_languageListener && CGlobalManager::IsInstanceExist())
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->OnLanguageChanged.Remove(m_languageListener);
  m_languageListener = 0;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    if (m_listener) manager->RemoveUIStateListener(m_listener);
    manager->UnregisterOverlayItem(this);
  }
}

IBUI_SettingPanel* CBUI_MenuBar::SettingPage() const {
  // The HUD's template holds the panel; a bare part still gets a working panel (without controls).
  engine::GameObject* part = ObjectAt("GameSetting");
  if (!part) return nullptr;
  IBUI_SettingPanel* page = part->GetComponent<IBUI_SettingPanel>();
  return page ? page : IBUI_SettingPanel::Make(part);
}

void CBUI_MenuBar::Update() {
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!manager) return;
  // The keyboard's speed keys, read while the battle's controls are not masked.
  if (CInputManager* input = CGlobalManager::InputManager()) {
    if (input->IsActionPerformedThisFrame("SpeedUp")) SpeedUp(1);
    if (input->IsActionPerformedThisFrame("SlowDown")) SpeedUp(-1);
  }
  // The checks below touch parts that the set-up task prepares, so they wait until it has
  // finished.
  if (!m_setUpDone) return;
  // The bar compares the manager's values each frame and acts on a difference. Each setter stores
  // the new value, so one change is handled once and the tick animation is not restarted every
  // frame.
  if (manager->shownTick != _lastTick) SetTick(manager->shownTick);
  if (manager->MenuButtonEnabled() != _menuBtnEnable) SetMenuBtnEnable(manager->MenuButtonEnabled());
  if (!manager->MenuBarShown() && _show) Show(false, false);
}

engine::IEnumerator CBUI_MenuBar::SetUpTask() {
  // The battle's set-up gives the stage; a bar without a battle waits with it (bounded by the scene).
  while (!CB_Manager::Instance() || !CB_Manager::SetUpEnded()) co_yield nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  engine::GameObject* info = ObjectAt("StageInfo");
  m_stageInfo = engine::Ref<CBUI_StageInfo>(info ? info->GetComponent<CBUI_StageInfo>() : nullptr);
  if (CBUI_StageInfo* stageInfo = m_stageInfo.Get()) stageInfo->SetUp();
  engine::GameObject* menu = ObjectAt("Menu");
  // Only direct children of the menu count as entries, and their order decides which action each
  // one gets.
  m_menuBtns.clear();
  if (menu)
    for (int32_t i = 0; i < menu->transform()->childCount(); ++i)
      if (auto* btn = menu->transform()->GetChild(i)->gameObject()->GetComponent<CBUI_MenuBtn>()) m_menuBtns.push_back(btn);
  // A template with one entry gets three copies of it to make four. A menu with no entry has
  // nothing to copy and stays empty, and a failed copy ends the loop.
  while (!m_menuBtns.empty() && m_menuBtns.size() < 4) {
    engine::GameObject* first = m_menuBtns.front()->gameObject();
    engine::GameObject* copy = engine::Object::Instantiate(first, first->transform()->parent());
    if (!copy) break;
    copy->transform()->localPosition(engine::Vector3());
    copy->transform()->localRotation(engine::Quaternion::identity());
    copy->transform()->localScale(engine::Vector3::one());
    auto* btn = copy->GetComponent<CBUI_MenuBtn>();
    if (!btn) btn = copy->AddComponent<CBUI_MenuBtn>();
    m_menuBtns.push_back(btn);
  }
  const std::vector<std::pair<std::vector<std::string>, std::function<void()>>> entries{
      {{"MenuCaption", "StageInfo"}, [this] { OpenStageInfo(); }},
      {{"MenuCaption", "Setting"}, [this] { OpenSetting(); }},
      {{"MenuCaption", "GiveUp"}, [this] { GiveUp(); }},
      {{"MenuCaption", "Back"}, [this] { ShowMenu(false, true); }}};
  // Set gives every entry its own caption and action, including the copies. The entries are then
  // placed 150 apart, at 0, -150, -300 and -450.
  for (size_t i = 0; i < entries.size() && i < m_menuBtns.size(); ++i) m_menuBtns[i]->Set(entries[i].first, entries[i].second);
  // The entries stand in a column, the first at the top.
  for (size_t i = 0; i < m_menuBtns.size(); ++i)
    if (auto* rt = dynamic_cast<engine::RectTransform*>(m_menuBtns[i]->transform()))
      rt->anchoredPosition(engine::Vector2(0.0f, -150.0f * static_cast<float>(i)));
  auto stage = manager ? manager->chapterStageData() : nullptr;
  auto level = manager ? manager->levelData() : nullptr;
  // The stage's name comes first, then the level's, and with neither the text is blank.
  SetText(TextAt("Bar/StageName"), stage ? stage->Name() : level ? level->m_name() : std::string());
  auto chapter = stage ? stage->ChapterData() : nullptr;
  // A bare chapter number over the stage's name reads as a stray figure: it is written as the
  // stage lists write a chapter.
  SetText(TextAt("Bar/ChapterName"),
          chapter ? CLocalizationManager::GetFormattedString("Lobby.StageSelect.ChapterNumber", {chapter->ChapterNumber()})
                  : std::string());
  CBUI_Utility::SetActive(ObjectAt("Bar/ChapterName"), stage && !IsEventChapter(stage));
  CBUI_Utility::SetActive(ObjectAt("MenuBlock"), false);
  // The page was filled above and is switched off now; opening it from the menu switches it on
  // again.
  CBUI_Utility::SetActive(info, false);
  // Drops that fell before the bar was ready are counted here, as DropsIncrement only adds to the
  // stored number.
  if (manager && manager->DropBox) CurrentDropsNumber(static_cast<int32_t>(manager->DropBox->Dropped.size()));
  // Set last, since Update takes this as the sign that the parts are ready.
  m_setUpDone = true;
}

// While the menu is open, any state but Menu is refused and remembered in place of the state saved
// at opening. If the enemy's turn begins meanwhile, closing the menu goes to EnemyTurn and not
// back to the old state.
bool CBUI_MenuBar::OnUIStateRequested(IB_BattleUI::EUIState state) {
  if (_menuShow && state != IB_BattleUI::EUIState::Menu) {
    _state = state;
    return false;
  }
  return true;
}

void CBUI_MenuBar::Show(bool show, bool anim) {
  _show = show;
  ShowBarPart(show, anim);
  // Hiding the bar also closes what hangs from it, the menu entries and the settings page. It does
  // not end the menu mode itself, which is left to ShowMenu.
  if (!show) {
    ShowMenuPart(false);
    if (IBUI_SettingPanel* setting = SettingPage()) setting->Show(false, anim);
  }
}

void CBUI_MenuBar::OnUIState(IB_BattleUI::EUIState state, bool anim) {
  using S = IB_BattleUI::EUIState;
  switch (state) {
    // None leaves the bar as it is, while states without a case, such as PlayerTurn_CardControl,
    // hide it.
    case S::None:
      break;
    case S::PlayerTurn:
    case S::NoUnitTurn:
    case S::EnemyTurn:
    case S::Menu: {
      // A level may hide the bar for the whole battle.
      CBUI_Manager* manager = CBUI_Manager::Instance();
      Show(!manager || manager->MenuBarShown(), anim);
      break;
    }
    default:
      Show(false, anim);
      break;
  }
}

void CBUI_MenuBar::ShowBarPart(bool show, bool anim) {
  if (engine::GameObject* bar = ObjectAt("Bar")) {
    // The bar's object stays active in both directions; hiding works through the group's opacity
    // and its blocking of clicks.
    CBUI_Utility::SetActive(bar, true);
    if (auto* group = bar->GetComponent<engine::CanvasGroup>()) {
      // A fade still running would pull the opacity the other way, so it is stopped first.
      engine::TweenManager::Kill(group);
      if (anim) engine::DOFade(group, show ? 1.0f : 0.0f, 0.2f)->SetUpdate(true);
      else group->alpha(show ? 1.0f : 0.0f);
      // Changes at once and not at the end of the fade, so a bar that is fading out takes no more
      // presses.
      group->blocksRaycasts(show);
    }
  }
}

void CBUI_MenuBar::ShowMenuPart(bool show) { CBUI_Utility::SetActive(ObjectAt("Menu"), show); }

void CBUI_MenuBar::ShowMenu(bool show, bool anim) {
  (void)anim;
  // Must be set before the state is requested below. On closing, OnUIStateRequested would
  // otherwise still see an open menu and refuse the return to the saved state.
  _menuShow = show;
  ShowMenuPart(show);
  CBUI_Utility::SetActive(ObjectAt("MenuBlock"), show);
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!manager) return;
  manager->MenuOpen = show;
  if (show) {
    // Read before Menu is requested; afterwards the current state would be Menu itself and the way
    // back would be lost.
    _state = manager->CurrentUIState();
    manager->SetUIState(IB_BattleUI::EUIState::Menu, true, 0.0f);
    manager->RegisterOverlayItem(this);
  } else {
    manager->UnregisterOverlayItem(this);
    manager->SetUIState(_state, true, 0.0f);
  }
}

// The manager's back press arrives here while the menu is open, and closing it is accepted every
// time.
bool CBUI_MenuBar::Dismiss() {
  ShowMenu(false, true);
  return true;
}

void CBUI_MenuBar::OpenStageInfo() {
  CBUI_StageInfo* info = m_stageInfo.Get();
  if (!info) return;
  // Filled anew at each opening, so a goal finished since the last visit shows its star.
  info->SetUp();
  ShowBarPart(false, true);
  ShowMenuPart(false);
  CBUI_Utility::SetActive(info->gameObject(), true);
  // Assigned before the page is shown, because from then on both its exit button and the back
  // press run this action. Menu mode stays on throughout, so leaving the page lands in the open
  // menu.
  info->OnBack = [this, info] {
    ShowBarPart(true, true);
    ShowMenuPart(true);
    info->Show(false, true);
    CBUI_Utility::SetActive(info->gameObject(), false);
  };
  info->Show(true, true);
}

void CBUI_MenuBar::OpenSetting() {
  IBUI_SettingPanel* setting = SettingPage();
  if (!setting) return;
  // The panel is a component of the settings part.
  auto* component = dynamic_cast<engine::Component*>(setting);
  ShowBarPart(false, true);
  ShowMenuPart(false);
  CBUI_Utility::SetActive(component ? component->gameObject() : nullptr, true);
  // The panel's back button, its dimmed background and the back key close it and bring the bar back.
  engine::Ref<engine::Component> ref(component);
  // The action holds the panel by reference and looks it up when it runs, so if the panel is gone
  // only the bar and the menu entries come back.
  setting->SetBackAction([this, ref] {
    ShowBarPart(true, true);
    ShowMenuPart(true);
    if (auto* s = dynamic_cast<IBUI_SettingPanel*>(ref.Get())) s->Show(false, true);
  });
  setting->Show(true, true);
}

void CBUI_MenuBar::GiveUp() {
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!manager) return;
  // The answer comes through the callback. A refusal closes the whole menu and restores the saved
  // state; on giving up, the menu mode is left as it is.
  manager->ShowGiveUp([this](bool gaveUp) {
    if (!gaveUp) ShowMenu(false, true);
  });
  // Hides the entries while the question is open, leaving the block behind them in place.
  ShowMenuPart(false);
}

void CBUI_MenuBar::SetTick(int32_t tickNumber) {
  if (tickNumber == _lastTick) return;
  _lastTick = tickNumber;
  engine::Text* tick = TextAt("Bar/Tick");
  SetText(tick, std::to_string(tickNumber));
  ++m_tickPops;
  // The digits pop and the notice flashes, at their own pace whatever the game speed.
  if (tick) {
    engine::Transform* t = tick->transform();
    // Stops a pop still running, so that quick ticks each start again from 1.5 and settle at 1
    // within half a second.
    engine::TweenManager::Kill(t);
    t->localScale(engine::Vector3(1.5f, 1.5f, 1.5f));
    engine::DOScale(t, engine::Vector3::one(), 0.5f)->SetUpdate(true);
  }
  if (auto* notice = CBUI_Utility::Part<engine::Image>(this, "Bar/TickNotice")) {
    engine::TweenManager::Kill(notice);
    // Starts fully opaque for each tick, then only the opacity runs down to 0.
    notice->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    engine::DOColor(notice, engine::Color(1.0f, 1.0f, 1.0f, 0.0f), 0.5f)->SetUpdate(true);
  }
}

void CBUI_MenuBar::SetWave(int32_t waveNumber, int32_t totalWaveNumber) {
  // The stored page exists only after the set-up task, so an earlier call looks the part up
  // directly and the wave is not lost.
  if (CBUI_StageInfo* info = m_stageInfo.Get()) info->SetWave(waveNumber, totalWaveNumber);
  else if (auto* stageInfo = CBUI_Utility::Part<CBUI_StageInfo>(this, "StageInfo")) stageInfo->SetWave(waveNumber, totalWaveNumber);
  SetText(TextAt("Bar/Wave"), std::to_string(waveNumber) + " " + std::to_string(totalWaveNumber));
}

void CBUI_MenuBar::CurrentDropsNumber(int32_t value) {
  // Kept as a number so that DropsIncrement can add to it without reading the text back.
  _CurrentDropsNumber = value;
  SetText(TextAt("Bar/Drops/Number"), std::to_string(value));
}

void CBUI_MenuBar::DropsIncrement() {
  CurrentDropsNumber(_CurrentDropsNumber + 1);
  if (engine::GameObject* icon = ObjectAt("Bar/Drops/Icon")) {
    engine::Transform* t = icon->transform();
    t->localScale(engine::Vector3(0.8f, 0.8f, 0.8f));
    engine::TweenManager::Kill(t);
    engine::DOScale(t, engine::Vector3::one(), 0.3f)->SetEase(engine::Ease::OutBack).SetUpdate(true);
  }
}

// The one place where a player's choice of speed takes effect: the step is saved, its factor
// becomes the battle's time scale, and the display follows. The step is not the factor, hence the
// conversion.
void CBUI_MenuBar::ApplySpeed(int32_t speed) {
  GameSetting::GameSpeed(speed);
  CB_Manager::GameTime::gameTimeScale(GameSetting::GameSpeedFactor(speed));
  SetGameSpeedDisplay(speed);
}

// Goes round the steps: 1, 2, 3, 4 and back to 1 with the month card, or 1, 2, 3 and back to 1
// without it. A stored value outside 1 to 4 is left alone.
void CBUI_MenuBar::ToggleSpeed() {
  int32_t speed = GameSetting::GameSpeed();
  if (speed < 1 || speed > 4) return;
  if (speed == 4) speed = 1;
  else if (speed == 3) speed = MaxSpeed() >= 4 ? 4 : 1;
  else ++speed;
  ApplySpeed(speed);
}

// Unlike the button, the keys stop at the ends: without the card, speeding up from 3 stays at 3,
// and slowing down from 1 stays at 1.
void CBUI_MenuBar::SpeedUp(int32_t amount) {
  ApplySpeed(std::clamp(GameSetting::GameSpeed() + amount, 1, MaxSpeed()));
}

void CBUI_MenuBar::SetGameSpeedDisplay(int32_t speed) {
  m_shownSpeed = speed;
  // Exactly one of the four marks is on for a step from 1 to 4; step 2 shows Speed2 and hides the
  // others.
  for (int32_t s = 1; s <= 4; ++s) CBUI_Utility::SetActive(ObjectAt("Bar/SpeedBtn/Speed" + std::to_string(s)), s == speed);
}

void CBUI_MenuBar::SetMenuBtnEnable(bool enable) {
  // Stored so that the comparison in Update matches from the next frame on. The button and its
  // disabled look are two objects, and one replaces the other.
  _menuBtnEnable = enable;
  CBUI_Utility::SetActive(ObjectAt("Bar/MenuBtn"), enable);
  CBUI_Utility::SetActive(ObjectAt("Bar/MenuDisable"), !enable);
}

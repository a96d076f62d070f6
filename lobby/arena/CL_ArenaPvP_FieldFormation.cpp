/*
 * Runs the page where the player lays out the arena defence: it loads the season and the saved
 * defence, takes edits to units, decks and stronghold, and hands the result to be saved on
 * leaving. The control holds the working formation; SyncHouse copies it into _house, and Refresh
 * redraws the page from both, while the battle field reads the control through a callback. Go
 * routes the field's own address and its sub pages, whose coroutines wait until LoadField has set
 * loaded_. Coroutines that touch the page after a wait hold a Ref and look the page up again,
 * because it can be destroyed meanwhile. Leaving is vetoed once by PrePageChange and then carried
 * out by LeaveAndSave.
 */
#include "lobby/arena/CL_ArenaPvP_FieldFormation.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "data/CB_LevelData.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/anim/Animator.h"
#include "core/app/CLoadingScreen.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "data/CB_Database_UnitData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "battle/hud/CBUI_Manager.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormation_UnitMarker.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CTeamSelectPage.h"
#include "data/CUnitLevel.h"
#include "engine/base/EnumNames.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_FieldFormation);

engine::Ref<CL_ArenaPvP_FieldFormation> CL_ArenaPvP_FieldFormation::_instance;

void CL_ArenaPvP_FieldFormation::Awake() {
  _instance = engine::Ref<CL_ArenaPvP_FieldFormation>(this);
  Bind();
}

// Awake and SetUp both call this, so it does not matter which runs first. The flag is set before
// the search, so a missing child is not searched for again.
void CL_ArenaPvP_FieldFormation::Bind() {
  if (bound_) return;
  bound_ = true;
  if (engine::Transform* t = transform()->Find(kTeamFormationUrl))
    TeamFormationPage = engine::Ref<CLobbyPageBase>(t->gameObject()->GetComponent<CL_TeamFormationPage>());
}

namespace {

// Null means that no battle field stands at the moment; callers then skip its part and go on with
// the page alone.
CL_ArenaPvP_FieldFormationManager* ArenaBattleField() {
  return CL_ArenaPvP_FieldFormationManager::IsInstanceExist() ? CL_ArenaPvP_FieldFormationManager::Instance() : nullptr;
}

}  // namespace

// Putting away the panels and the field happens on each call, but the blur and the HUD change only
// on the first one. Going from one sub page straight to another therefore pauses once and needs a
// single Resume.
void CL_ArenaPvP_FieldFormation::Pause(bool animated) {
  ShowPanel("", animated);
  if (CL_ArenaPvP_FieldFormationManager* field = ArenaBattleField()) field->Show(false, animated);
  if (_paused) return;
  _paused = true;
  // The team formation may already hold the picture blurred; a second freeze would blur the blur.
  if (!QvCameraPauseBlurManager::isBlurring()) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  // The units' HUDs would stand sharp over the blurred field.
  if (ArenaBattleField())
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->ShowFieldUI(false);
}

// The counterpart of Pause. The field comes back only outside the practice's team formation, and
// the blur and HUD are touched only if Pause had really run, so calling this on a field that was
// never paused does no harm to them.
void CL_ArenaPvP_FieldFormation::Resume(bool animated) {
  ShowPanel("", animated);
  if (CL_ArenaPvP_FieldFormationManager* field = ArenaBattleField(); field && field->Shown() && !_inTeamFormation)
    field->Show(true, animated);
  if (!_paused) return;
  _paused = false;
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.3f);
  if (ArenaBattleField())
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->ShowFieldUI(true);
}

// Does nothing when the loading screen is not up, so any path that ends an entry may call it. The
// fade belongs to the loading screen's own object and does not depend on this page staying active.
void CL_ArenaPvP_FieldFormation::FadeOutLoading() {
  if (CLoadingScreen* loading = CGlobalManager::Loading(); loading && loading->gameObject()->activeInHierarchy())
    loading->StartCoroutine(loading->FadeOut());
}

// The practice starts on the global manager because it changes the page on its way, and a
// coroutine owned by this page would be tied to an object that gets hidden.
void CL_ArenaPvP_FieldFormation::OnTestPlay() {
  if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
    global->StartCoroutine(PlayPractice(_latestSeasonId));
}

// Adding, changing and editing go through an address instead of opening their list directly. Go
// then does the opening, and stepping back in the history closes the sub page and returns to the
// field.
void CL_ArenaPvP_FieldFormation::OnAddUnit() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(kAddUnitUrl, cson);
}

// The panel closes even for an empty id. The unit's id travels in the CSON under "UnitInvId", the
// key Go reads back for both the change and the edit page.
void CL_ArenaPvP_FieldFormation::OnChangeUnit(const std::string& unitInvId) {
  ShowPanel("");
  if (unitInvId.empty()) return;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("UnitInvId", unitInvId);
  GoToSubPage(kUnitChangeUrl, cson);
}

void CL_ArenaPvP_FieldFormation::OnEditUnit(const std::string& unitInvId) {
  ShowPanel("");
  if (unitInvId.empty()) return;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("UnitInvId", unitInvId);
  GoToSubPage(kUnitEditUrl, cson);
}

// Needs no sub page, so the removal happens at once and the field stays in view.
void CL_ArenaPvP_FieldFormation::OnRemoveUnit(const std::string& unitInvId) {
  ShowPanel("");
  if (!unitInvId.empty()) RemoveUnit(unitInvId);
}

void CL_ArenaPvP_FieldFormation::ShowPanel(const std::string& unitInvId, bool animated) {
  // One panel stands over the field at a time: whatever puts the unit panel away or opens it
  // puts the stronghold's away too.
  CL_ArenaPvP_FieldFormationManager* field = ArenaBattleField();
  // An empty id is the request to close. The control and the field each keep a note of the open
  // panel, so both are told.
  if (unitInvId.empty()) {
    if (_control) _control->ClosePanel();
    if (field) {
      field->CloseUnitPanel(animated);
      field->CloseStrongholdPanel(animated);
    }
    return;
  }
  // When no field stands or it cannot open the panel, the control's note is cleared, or it would
  // go on naming a unit whose panel is not on the screen.
  if (!field || !field->OpenUnitPanel(unitInvId)) {
    if (_control) _control->ClosePanel();
  }
}

// The battle field's answer, not the control's; empty when no field stands.
std::string CL_ArenaPvP_FieldFormation::PanelUnit() const {
  const CL_ArenaPvP_FieldFormationManager* field = ArenaBattleField();
  return field ? field->PanelUnit() : std::string();
}

// Before LoadField has made its copy of the defence there is no stronghold to show, so the request
// is dropped.
void CL_ArenaPvP_FieldFormation::OpenStrongholdPanel() {
  if (!_house) return;
  if (CL_ArenaPvP_FieldFormationManager* field = ArenaBattleField()) field->OpenStrongholdPanel();
}

void CL_ArenaPvP_FieldFormation::CloseStrongholdPanel() {
  if (CL_ArenaPvP_FieldFormationManager* field = ArenaBattleField()) field->CloseStrongholdPanel(true);
}

bool CL_ArenaPvP_FieldFormation::StrongholdPanelShown() const {
  const CL_ArenaPvP_FieldFormationManager* field = ArenaBattleField();
  return field && field->StrongholdPanelShown();
}

// Loads the seasons, arms the team formation with the season's stage and then opens it. The battle
// itself starts later, from the callback that ArmPractice sets.
engine::IEnumerator CL_ArenaPvP_FieldFormation::PlayPractice(std::string seasonId) {
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  co_yield manager->LoadAllSeasons();
  // The wait may have outlived the page or the manager, so both are looked up again before use.
  if (!self || !(manager = CGlobalManager::PVPManager())) co_return;
  // An empty season id, as before the first load, skips the cache and ends in the same error box
  // as an unknown season.
  auto season = seasonId.empty() ? nullptr : manager->SeasonCache.Get(seasonId, true);
  if (!season) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_PVP_SEASON_NOT_FOUND");
    co_return;
  }
  // Armed before the page change: Go arms the formation only when it has no callback yet, so one
  // left by an earlier practice would otherwise stay, with that practice's stage.
  self->ArmPractice(season->ChapterStageId.value_or(""));
  CLog::Info("Arena: a practice against the player's own defence", "Arena");
  auto cson = std::make_shared<CSON>();
  cson->SetString("LevelId", season->LevelId.value_or(""));
  cson->SetString("ChapterStageId", season->ChapterStageId.value_or(""));
  cson->SetBoolean("Animated", true);
  cson->SetBoolean("PracticeMode", true);
  cson->SetString("GameMode", "PVP");
  // The page change hands the field's record to be saved before the formation opens.
  self->GoToSubPage(kTeamFormationUrl, cson);
}

// Puts the practice's entry in place of whatever the formation did with a chosen team. The stage
// id is copied into the callback, since the season object need not live until the player picks a
// team.
void CL_ArenaPvP_FieldFormation::ArmPractice(const std::string& chapterStageId) {
  auto* teams = dynamic_cast<CL_TeamFormationPage*>(TeamFormationPage.Get());
  if (!teams) return;
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  teams->OnSelectTeamCallback = [self, chapterStageId](int32_t teamIndex, const std::string&, int32_t,
                                                       CL_TeamFormationPage::FriendSupportClass,
                                                       std::function<void(bool)> done) {
    CL_ArenaPvP_FieldFormation* page = self.Get();
    CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr;
    if (page && global) global->StartCoroutine(page->EnterBattle(chapterStageId, teamIndex));
    // True tells the formation that the entry was started, not that the battle began; a refusal is
    // handled inside EnterBattle.
    if (done) done(page && global);
  };
}

// Hides the team list, loads the defence, enters the stage and waits for the answer. A refused
// entry shows the list again, so the player can choose once more.
engine::IEnumerator CL_ArenaPvP_FieldFormation::EnterBattle(std::string chapterStageId, int32_t teamIndex) {
  if (CTeamSelectPage::IsInstanceExist()) CTeamSelectPage::Instance()->Show(false, true);
  auto param = std::make_shared<CSON>();
  if (CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr) {
    auto load = manager->LoadDefense();
    co_yield load;
    // The practice is fought against the defence the manager holds after loading, not against the
    // page's working copy. When none could be had, the entry goes on with a parameter that has no
    // "ArenaPVP" part.
    if ((manager = CGlobalManager::PVPManager()) && manager->MyDefense())
      FillPracticeTeam(*param, manager->MyDefense()->DefenseHouse);
  }
  CL_StageSelect_StageEntry::EnterWithUIParam entry;
  entry.ChapterStageId = chapterStageId;
  entry.TeamIndex = teamIndex;
  entry.Param = param;
  entry.ArenaEntry = true;
  entry.TrialMode = true;
  // Shared between this coroutine and the callback, so the callback has a valid place to write
  // whenever it comes. No value means not answered yet, which is different from false, a refusal.
  auto answer = std::make_shared<std::optional<bool>>();
  CL_StageSelect_StageEntry::EnterStageWithUI(entry, [answer](bool ok) { *answer = ok; });
  // The entry answers every call, refused ones at once.
  while (!answer->has_value()) co_yield nullptr;
  CLog::Info(std::string("Arena: the practice's entry ") + (**answer ? "began" : "was refused"), "Arena");
  if (**answer) {
    // After the battle the lobby comes back to the field, not to the practice's formation.
    if (auto* history = CLobbyManager::History(); history && !history->Urls.empty()) history->RemoveLast();
  } else if (CTeamSelectPage::IsInstanceExist()) {
    CTeamSelectPage::Instance()->Show(true, true);
  }
}

// Turns the defence into the data an arena battle takes for an opponent, with the player standing
// in as that opponent. Levels, accessories and weapons are read from the inventory as they are
// now, since the defence itself only names ids.
void CL_ArenaPvP_FieldFormation::FillPracticeTeam(CSON& param, const PVP::PVPDefenseHouse& house) {
  using Json = nlohmann::ordered_json;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  const auto& units = CPlayerInfo::CurrentUnitInventory();
  Json list = Json::array();
  for (const auto& placed : house.Units) {
    auto unit = units.GetUnitByInvId(placed.InvId);
    // A unit the player no longer holds has no levels to read and is left out, so the list can be
    // shorter than the defence.
    if (!unit) continue;
    const CUnitLevel level = unit->GetLevel();
    Json cards = Json::array();
    for (const auto& card : placed.Cards) {
      // The skill card carries no weapon, so its type is all that is written.
      if (card.Type == PVP::PVPDefenseHouse_UnitCardType::SKILL) {
        cards.push_back({{"Type", "SKILL"}});
        continue;
      }
      auto weapon = player && player->WeaponInventory() ? player->WeaponInventory()->GetWeaponByInvId(card.InvId, false)
                                                        : nullptr;
      if (!weapon) {
        CLog::Warn("The practice leaves out the card of the missing weapon " + card.InvId, "Arena");
        continue;
      }
      // A quality without a known name is written as "NONE" instead of being left out, so each
      // weapon card has the same three fields.
      const auto quality = enumnames::NameOf(weapon->WeaponQuality);
      cards.push_back({{"Type", "WEAPON"},
                       {"ActionId", weapon->ActionId},
                       {"Quality", quality ? std::string(*quality) : std::string("NONE")}});
    }
    list.push_back({{"Id", unit->UnitId},
                    {"Level", level.UnitLevel()},
                    {"SkillLevel", level.SkillLevel()},
                    {"Passive1Level", level.Passive1Level()},
                    {"Passive2Level", level.Passive2Level()},
                    {"LevelBreak", level.LevelBreak},
                    {"DefenseLevel", level.m_DefenseLevel},
                    {"ExtraStarLevel", level.m_ExtraStarLevel},
                    {"XOffset", placed.XOffset},
                    {"YOffset", placed.YOffset},
                    {"AccessoryIds", unit->AccessoryIds},
                    {"Cards", std::move(cards)}});
  }
  const auto account = player ? player->AccountInfo() : nullptr;
  Json strongHold = Json::object();
  // Without a stronghold id the object stays empty. Otherwise it takes the player's own level, or
  // 1 when no account is at hand.
  if (!house.StrongHold.Id.empty())
    strongHold = {{"Id", house.StrongHold.Id}, {"Level", account ? account->PlayerLevel() : 1}};
  Json arena{{"Units", std::move(list)},
             {"StrongHold", std::move(strongHold)},
             {"OpponentId", account ? account->PlayerId : std::string()},
             {"IsNpc", false},
             {"PracticeMode", true}};
  param.SetObject("ArenaPVP", CSON::FromJSON(arena));
}

// The control makes the exchange and the next call takes over its result.
void CL_ArenaPvP_FieldFormation::SwitchStrongHold() {
  if (!_house || !_control) return;
  _control->ExchangeStronghold();
  OnChangeStringHold();
}

// Expects the stronghold to be exchanged in the control already, since it only copies, marks and
// redraws. The battle field calls it through its parameter, the page through SwitchStrongHold.
void CL_ArenaPvP_FieldFormation::OnChangeStringHold() {
  if (!_house || !_control) return;
  SyncHouse();
  changed_ = true;
  CLog::Info("Arena: defence field: the stronghold is now " + _house->StrongHold.Id, "Arena");
  Refresh();
}

void CL_ArenaPvP_FieldFormation::OnDestroy() {
  // The lobby keeps the callback until it is removed, so the page takes it back before it goes.
  RemovePageChangeHook();
  if (CL_ArenaPvP_FieldFormationManager* field = CL_ArenaPvP_FieldFormationManager::Instance()) field->EndFormation();
  // Cleared only while it still names this page: a newer page may have put itself there in its
  // Awake.
  if (_instance.Get() == this) _instance = {};
}

engine::IEnumerator CL_ArenaPvP_FieldFormation::SetUp() {
  Bind();
  // The team formation is a child page of this one, so its set-up is run from here and waited for.
  if (CLobbyPageBase* teams = TeamFormationPage.Get()) co_yield teams->SetUp();
}

// Builds a unit with a starting position and deck. The weapons follow the order of the unit's own
// list, and the skill card comes last.
PVP::PVPDefenseHouse_Unit CL_ArenaPvP_FieldFormation::DefenseUnitFor(const std::string& unitInvId, size_t place) {
  PVP::PVPDefenseHouse_Unit unit;
  unit.InvId = unitInvId;
  // Two grid units apart, front to back.
  unit.XOffset = 0;
  // Place 0 stands at 0, place 1 at 2 and place 3 at 6.
  unit.YOffset = static_cast<int32_t>(place) * 2;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto owned = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(unitInvId);
  if (owned && player && player->WeaponInventory())
    for (const std::string& weapon : owned->WeaponInvIds) {
      // One card is kept free for the skill: with a limit of six, five weapons go in and the skill
      // makes the sixth.
      if (unit.Cards.size() + 1 >= kMaxCards) break;
      // A deck card whose weapon has gone is left out.
      if (player->WeaponInventory()->GetWeaponByInvId(weapon, true))
        unit.Cards.push_back({PVP::PVPDefenseHouse_UnitCardType::WEAPON, weapon});
    }
  unit.Cards.push_back({PVP::PVPDefenseHouse_UnitCardType::SKILL, ""});
  return unit;
}

// Returns false, with the defence unchanged, when the field is not loaded, the unit is not held,
// the defence is full or the control refuses the unit.
bool CL_ArenaPvP_FieldFormation::PlaceUnit(const std::string& unitInvId) {
  if (!_house || !_control || !CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(unitInvId)) return false;
  if (static_cast<size_t>(_control->GetDefenseUnitCount()) >= kMaxUnits) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->MessageBoxOk(CLocalizationManager::GetString("Battle.PvP.Mess.DefenseCharOverLimit"));
    return false;
  }
  // The control chooses where the new unit stands, so the entry is read back from it afterwards.
  if (!_control->AddDefenseUnitObject(unitInvId)) return false;
  // A new unit's deck: its own weapons and the skill card.
  PVP::PVPDefenseHouse_Unit entry = *_control->GetDefenseUnit(unitInvId);
  // Only the cards are taken from DefenseUnitFor. Its position for place 0 is dropped, or the new
  // unit would lose the place the control gave it.
  entry.Cards = DefenseUnitFor(unitInvId, 0).Cards;
  _control->SetDefenseUnit(entry);
  return AfterChange("placed " + unitInvId);
}

// A refusal by the control returns before AfterChange, so a request that did nothing neither marks
// the defence as changed nor redraws it.
bool CL_ArenaPvP_FieldFormation::RemoveUnit(const std::string& unitInvId) {
  if (!_house || !_control || !_control->RemoveDefenseUnitObject(unitInvId)) return false;
  return AfterChange("took out " + unitInvId);
}

// The old unit's place goes to the new one, and its deck follows through the rules LoadField gave
// the control.
bool CL_ArenaPvP_FieldFormation::ReplaceUnit(const std::string& oldInvId, const std::string& newInvId) {
  if (!_house || !_control || !_control->ReplaceDefenseUnitObject(oldInvId, newInvId)) return false;
  return AfterChange("put " + newInvId + " in the place of " + oldInvId);
}

// The shared end of placing, removing and replacing. _house is synced first because both the log
// line and Refresh read it; the constant true lets the callers return this call directly.
bool CL_ArenaPvP_FieldFormation::AfterChange(const std::string& what) {
  SyncHouse();
  changed_ = true;
  CLog::Info("Arena: defence field: " + what + ", " + std::to_string(_house->Units.size()) + " unit(s) placed", "Arena");
  Refresh();
  return true;
}

void CL_ArenaPvP_FieldFormation::Show(bool show, bool) {
  // The lobby hides the page on every move, also into its deck editor and back out: while the
  // address stays on the field the field goes on as it stands.
  const bool inside = !show && StillOnField();
  gameObject()->SetActive(show);
  if (inside) return;
  if (!show) {
    // The sub pages close before Leave, while the page still has its control and record. Each
    // close does nothing if its sub page is not open.
    CloseUnitEdit();
    CloseUnitSelect();
    ShowPanel("");
    if (_inTeamFormation) {
      _inTeamFormation = false;
      if (CLobbyPageBase* teams = TeamFormationPage.Get()) teams->Show(false, false);
      if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(true);
    }
  }
  if (!show) {
    // Leaving the field from a sub page: the picture comes back with the next page.
    Resume(false);
    if (CL_ArenaPvP_FieldFormationManager* field = ArenaBattleField()) field->Show(false, false);
  }
  // Leave runs only on the step from shown to hidden, so hiding a page that is already hidden
  // saves nothing again.
  if (shown_ && !show) Leave();
  shown_ = show;
}

// True for the page's own address and for addresses below it.
bool CL_ArenaPvP_FieldFormation::StillOnField() const {
  auto* history = CLobbyManager::History();
  const std::string& self = ParentUrl();
  if (!history || self.empty()) return false;
  const std::string current = history->CurrentUrl().url;
  // The character after the prefix must be a slash or the end. With "Arena/Field" as the page,
  // "Arena/Field/Edit" counts as inside, while "Arena/Fields" does not.
  return current.rfind(self, 0) == 0 && (current.size() == self.size() || current[self.size()] == '/');
}

// Handles three kinds of address: the practice's team formation, which returns early, the field
// itself, and the sub pages for editing, adding and changing a unit. A move between them keeps the
// loaded field; only a fresh entry starts LoadField.
void CL_ArenaPvP_FieldFormation::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  // From here on the CSON can be read and written without asking for null; the base class above
  // still gets what the caller passed.
  if (!cson) cson = std::make_shared<CSON>();
  const auto [segment, below] = CUI_URL::UrlSeparateFirst(url);
  if (segment == kTeamFormationUrl) {
    // The practice's team formation: the field stays as it stands behind it.
    _inTeamFormation = true;
    Pause(cson->GetBoolean("Animated", false));
    // The lobby may have hidden the page on the move. The formation is a child of this object, so
    // the object has to be active and only the frame is hidden.
    gameObject()->SetActive(true);
    if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(false);
    ShowPanel("");
    if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(false, false);
    // Opened straight from an address (or again after a battle): the formation's stage is its own.
    if (auto* formation = dynamic_cast<CL_TeamFormationPage*>(TeamFormationPage.Get());
        formation && !formation->OnSelectTeamCallback)
      ArmPractice(cson->GetString("ChapterStageId", ""));
    if (CLobbyPageBase* teams = TeamFormationPage.Get()) {
      teams->Show(true, cson->GetBoolean("Animated", false));
      // This page's segment moves from the address to the parent, so the formation sees only the
      // part of the address meant for itself.
      teams->Go(CUI_URL::CombineUrl(parent, segment), below, cson);
    }
    return;
  }
  // While the field is going away the page is being left: it is not entered again meanwhile.
  if (_leaving) return;
  // Coming back from the team formation: it is closed and the frame returns before the rest is
  // decided.
  if (_inTeamFormation) {
    _inTeamFormation = false;
    if (CLobbyPageBase* teams = TeamFormationPage.Get()) teams->Show(false, false);
    if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(true);
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.ArenaPvP.DefenseTitle"});
  // Has to be read before Show sets shown_ and before the closing calls below clear the editor's
  // and the list's state. On a first entry shown_ is false and the field is loaded; back from the
  // deck editor, shown_ and loaded_ are both true and the field simply goes on.
  const bool resumed = shown_ && (loaded_ || !_editingUnit.empty() || _selecting);
  Show(true, false);
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  // The field and its sub pages have the screen's foot to themselves.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(false, false);
  const std::string first = CUI_URL::UrlSeparateFirst(url).first;
  const bool editing = first == kUnitEditUrl;
  const bool adding = first == kAddUnitUrl;
  const bool changing = first == kUnitChangeUrl;
  const std::string unitInvId = cson ? cson->GetString("UnitInvId", "") : std::string();
  const bool animated = cson && cson->GetBoolean("Animated", false);
  // Back from a sub page the field goes on as it stands; only a fresh entry loads it.
  if (!editing) CloseUnitEdit();
  if (!adding && !changing) CloseUnitSelect();
  ShowPanel("");
  if (editing || adding || changing) {
    Pause(animated);
  } else {
    // Entered straight at the field, the lobby leaves its loading screen up until the field stands.
    cson->SetBoolean("LobbyEntryFadeOutLoading", false);
    Resume(animated);
  }
  // LoadField does not run on a resumed entry, so the loading screen is lowered here instead.
  if (!resumed) StartCoroutine(LoadField());
  else if (!editing && !adding && !changing) FadeOutLoading();
  // A handle below zero means that no hook is set. It is added once, at the field itself, and
  // stays while sub pages are opened and closed.
  if (!editing && !adding && !changing && _prePageChangeHandle < 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) {
      engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
      _prePageChangeHandle = lobby->AddPrePageChangeCallback([self](const std::string& target, const std::shared_ptr<CSON>& c) {
        CL_ArenaPvP_FieldFormation* page = self.Get();
        // A page that is gone answers true, so its leftover callback cannot block the lobby's page
        // changes.
        return page ? page->PrePageChange(target, c) : true;
      });
    }
  if (editing) {
    // Cleared so that EnterUnitEdit can tell whether the editor was opened: OpenUnitEdit sets the
    // id again only when it succeeds.
    _editingUnit.clear();
    StartCoroutine(EnterUnitEdit(unitInvId, animated));
  } else if (adding || changing) {
    // Set now and not when the list opens, because EnterUnitSelect may first wait for the field.
    // Clearing the flag in the meantime cancels that wait.
    _selecting = true;
    _changingUnit = changing ? unitInvId : std::string();
    if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(false);
    StartCoroutine(EnterUnitSelect(adding, unitInvId, animated));
  }
}

// Loads the seasons and the defence, builds the control with its rules and spawn area, draws the
// page and last asks for the battle field. The page is usable from the moment loaded_ is set,
// before the battle units stand.
engine::IEnumerator CL_ArenaPvP_FieldFormation::LoadField() {
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  // While this is false the sub page coroutines wait and Leave does nothing, so a half-loaded
  // defence is never handed over to be saved.
  loaded_ = false;
  changed_ = false;
  CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) {
    FadeOutLoading();
    co_return;
  }
  co_yield manager->LoadAllSeasons();
  if (!self || !(manager = CGlobalManager::PVPManager())) co_return;
  auto season = manager->LatestSeasonId() ? manager->SeasonCache.Get(*manager->LatestSeasonId(), true) : nullptr;
  // Without a season there are no bans and no level to lay out, so the player is told and sent
  // back.
  if (!season) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_PVP_SEASON_NOT_FOUND");
    FadeOutLoading();
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    co_return;
  }
  co_yield manager->LoadDefense();
  if (!self || !(manager = CGlobalManager::PVPManager())) co_return;
  _unitBanList = season->GetDefenseBanList();
  _latestSeasonId = *manager->LatestSeasonId();
  const std::vector<std::string>& banned = _unitBanList;
  const auto& units = CPlayerInfo::CurrentUnitInventory();
  // The season's banned units leave the cached own defence itself, so their removal is no change
  // of the player's to save. A unit no longer held stays here; the control leaves it out, and that
  // is a change.
  if (const auto& own = manager->MyDefense())
    std::erase_if(own->DefenseHouse.Units, [&](const PVP::PVPDefenseHouse_Unit& u) {
      auto unit = units.GetUnitByInvId(u.InvId);
      return unit && std::find(banned.begin(), banned.end(), unit->UnitId) != banned.end();
    });
  // A copy: the saved defence changes only when the server has taken the new one.
  _house = manager->MyDefense() ? manager->MyDefense()->DefenseHouse.Clone() : PVP::PVPDefenseHouse{};
  // Any id other than the two known strongholds, also an empty one, is replaced by the default
  // stronghold.
  if (_house->StrongHold.Id != kStrongHolds[0] && _house->StrongHold.Id != kStrongHolds[1])
    _house->StrongHold = PVP::PVPDefenseHouse_StrongHold{};
  // Keeps the first units up to the limit and drops the rest.
  if (_house->Units.size() > kMaxUnits) _house->Units.resize(kMaxUnits);
  // The deck rules of the player's inventory: a weapon card fits while its weapon is held, its
  // action is known, the unit's classes take it and, for a character weapon, the unit is its owner.
  // A unit put in another's place takes over that deck through these rules.
  CL_ArenaPvP_FieldFormationControl::DeckRules rules;
  rules.OwnsUnit = [](const std::string& invId) { return CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(invId) != nullptr; };
  rules.CardFits = [](const std::string& unitInvId, const std::string& weaponInvId) {
    CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
    auto weapon = player && player->WeaponInventory() ? player->WeaponInventory()->GetWeaponByInvId(weaponInvId, true) : nullptr;
    auto unit = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(unitInvId);
    auto action = weapon ? CDatabase::Action().GetData(weapon->ActionId) : nullptr;
    auto row = unit ? CDatabase::Unit().GetData(unit->UnitId) : nullptr;
    // A weapon, action or unit that cannot be found makes the card unfit, so the later lines can
    // use all three.
    if (!action || !action->m_desc || !row) return false;
    const auto& classes = action->m_desc->m_unitClass;
    if (!row->ContainClass(classes)) return false;
    // A character weapon without an owner reads as an empty id, which matches no unit, so it is
    // refused.
    return action->m_desc->m_type != CB_ActionDescriptor::EType::CHAR_WEAPON ||
           action->m_param()->GetString("OwnerUnitId", "") == unit->UnitId;
  };
  // The unit's default weapons, in the order "DefWeapons" lists them: per action, the first weapon
  // of that action the player holds. An action the player holds no weapon of gives none.
  rules.DefaultWeapons = [](const std::string& unitInvId) {
    std::vector<std::string> weapons;
    CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
    auto unit = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(unitInvId);
    auto row = unit ? CDatabase::Unit().GetData(unit->UnitId) : nullptr;
    if (!player || !player->WeaponInventory() || !row) return weapons;
    // Entries that are not strings are passed over, so one odd value does not cost the unit its
    // other default weapons.
    for (const auto& e : row->m_param()->GetArray("DefWeapons")->Elements()) {
      if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
      auto owned = player->WeaponInventory()->GetWeaponByActionId(e->RawString());
      if (!owned.empty() && owned.front()) weapons.push_back(owned.front()->InvId());
    }
    return weapons;
  };
  // Replaces any control of an earlier entry, together with its drag and panel state.
  _control.emplace(std::move(rules));
  CL_ArenaPvP_FieldFormationControl::SpawnArea area{CGridVector{}, CGridUnit(kFieldHalfHeight), CGridUnit(kFieldHalfWidth)};
  std::vector<CGridVector> points;
  // Both ends are included, so half sizes of 2 and 1 would give x from -2 to 2 and y from -1 to 1:
  // five columns of three points, 15 in all.
  for (float x = -kFieldHalfWidth; x <= kFieldHalfWidth; x += 1.0f)
    for (float y = -kFieldHalfHeight; y <= kFieldHalfHeight; y += 1.0f) points.emplace_back(x, y);
  // The state before the control takes over. Comparing with it afterwards shows whether the
  // control itself altered anything, such as leaving out a unit no longer held.
  const PVP::PVPDefenseHouse loaded = *_house;
  _control->StartFormation(loaded, area, std::move(points));
  SyncHouse();
  changed_ = !(*_house == loaded);
  // Releases the coroutines waiting to open a sub page. The control and _house must both be
  // complete by this point.
  loaded_ = true;
  Refresh();
  // The defence also stands as battle units on the season level's formation field, which lives
  // while the page does and follows every change of the control.
  std::string formationLevel;
  if (auto level = season->LevelId ? CDatabase::Level().GetData(*season->LevelId) : nullptr)
    formationLevel = level->m_param()->GetString("FormationLevel", "");
  // The missing level costs only the battle units; the page keeps working with its markers and
  // slots.
  if (formationLevel.empty()) {
    CLog::Warn("The season's level names no formation level: the defence stands on the page only", "Arena");
    FadeOutLoading();
    co_return;
  }
  // A field left from an earlier entry is ended before the new one is set up.
  if (CL_ArenaPvP_FieldFormationManager* field = CL_ArenaPvP_FieldFormationManager::Instance()) field->EndFormation();
  // The field asks for the control each time instead of keeping a pointer, because a reload
  // replaces the control and the page can be destroyed. It has to cope with null.
  CL_ArenaPvP_FieldFormationManager::ControlSource source = [self]() -> CL_ArenaPvP_FieldFormationControl* {
    CL_ArenaPvP_FieldFormation* page = self.Get();
    return page ? page->Control() : nullptr;
  };
  // The field's menu and panels answer through the page, which keeps the record.
  CL_ArenaPvP_FieldFormationManager::Param param;
  param.OnAddUnit = [self] {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnAddUnit();
  };
  param.OnChangeUnit = [self](const std::string& invId) {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnChangeUnit(invId);
  };
  param.OnEditUnit = [self](const std::string& invId) {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnEditUnit(invId);
  };
  param.OnRemoveUnit = [self](const std::string& invId) {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnRemoveUnit(invId);
  };
  param.OnChangeStringHold = [self] {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnChangeStringHold();
  };
  param.OnTestPlay = [self] {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnTestPlay();
  };
  // Set up on the lobby and not on the page, since the lobby hides the page's object on its moves.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(CL_ArenaPvP_FieldFormationManager::SetUp(formationLevel, std::move(source), std::move(param)));
}

// Starts a press that may become a tap or a drag. It is refused while a sub page covers the field,
// and false means that the control did not take the unit up.
bool CL_ArenaPvP_FieldFormation::PressUnit(const std::string& invId, engine::Vector2 screen) {
  if (!_control || _paused) return false;
  if (!_control->PointerDown(invId, screen, engine::Time::realtimeSinceStartupAsDouble(), 1)) return false;
  // The unit's place at the press is kept because DragUnit measures the whole drag from it.
  pressGrid_ = _control->GetUnitPosition(invId).value_or(CGridVector{});
  // A unit picked up again closes the panel of the one tapped before.
  if (!PanelUnit().empty() || StrongholdPanelShown()) ShowPanel("");
  return true;
}

// For callers that already know the point on the field; DragUnit is for those that have only
// screen positions. Neither does anything without a press in progress.
void CL_ArenaPvP_FieldFormation::DragUnitTo(CGridVector fieldPoint) {
  if (!_control || _control->Dragging().empty()) return;
  _control->DragTo(fieldPoint);
  // Only the field is redrawn while dragging. _house takes over the new place on release, so a
  // drag in progress is not yet a change.
  RefreshField();
}

void CL_ArenaPvP_FieldFormation::ShowFieldMap(bool show) {
  if (engine::Transform* map = transform()->Find("Frame/Field")) map->gameObject()->SetActive(show);
}

// Moves the pressed unit by the pointer's way since the press, in cells. Pressed at (1, 2) and
// moved 120 pixels to the right with 40 pixels a cell, the unit goes to (4, 2). Measuring from the
// press and not from the last frame keeps small errors from adding up. The check for a positive
// cell size guards the division.
void CL_ArenaPvP_FieldFormation::DragUnit(engine::Vector2 screen, engine::Vector2 pressScreen, float cellPixels) {
  if (!_control || _control->Dragging().empty() || cellPixels <= 0.0f) return;
  const engine::Vector2 moved = (screen - pressScreen) / cellPixels;
  _control->DragTo(pressGrid_ + CGridVector(moved.x, moved.y));
  RefreshField();
}

// Ends the press, and the control decides from position, time and touches what it was. A tap opens
// the panel and returns without a redraw; a drop is taken into the record.
void CL_ArenaPvP_FieldFormation::ReleaseUnit(engine::Vector2 screen, int32_t touches) {
  if (!_control || _control->Dragging().empty()) return;
  const auto result = _control->PointerUp(screen, engine::Time::realtimeSinceStartupAsDouble(), touches);
  if (result == CL_ArenaPvP_FieldFormationControl::EPointerResult::Tap && !_control->PanelUnit().empty()) {
    // A tap on a placed unit opens its panel.
    ShowPanel(_control->PanelUnit());
    return;
  }
  if (result == CL_ArenaPvP_FieldFormationControl::EPointerResult::Dropped) {
    const PVP::PVPDefenseHouse before = *_house;
    SyncHouse();
    // A unit dropped back on its old place leaves the record equal, and so does not count as a
    // change.
    if (!(*_house == before)) changed_ = true;
  }
  // Runs for the remaining results too, so the markers always end at the places the control holds.
  Refresh();
}

// Redraws the markers from the control and has the battle field follow. It reads the control
// directly and not _house, so it is also right in the middle of a drag.
void CL_ArenaPvP_FieldFormation::RefreshField() {
  engine::Transform* field = transform()->Find("Frame/Field/Markers");
  if (!field || !_control) return;
  const auto& units = CPlayerInfo::CurrentUnitInventory();
  std::vector<std::string> names;
  for (const auto& entry : _control->DefenseUnits) {
    auto unit = units.GetUnitByInvId(entry.InvId);
    // A unit missing from the inventory is shown by its id, which keeps the names in step with the
    // units by index.
    names.push_back(unit ? CB_Database_UnitData::GetUnitName(unit->UnitId) : entry.InvId);
  }
  ArenaRows::Fill(field, names);
  // The rows are markers: each stands at its unit's place, the field's centre its origin.
  for (int32_t i = 0; i < field->childCount(); ++i) {
    auto* rect = dynamic_cast<engine::RectTransform*>(field->GetChild(i));
    // Row i belongs to unit i; children beyond the number of units are skipped, as there is no
    // unit to index.
    if (!rect || static_cast<size_t>(i) >= _control->DefenseUnits.size()) continue;
    const std::string& invId = _control->DefenseUnits[static_cast<size_t>(i)].InvId;
    auto* marker = rect->gameObject()->GetComponent<CL_ArenaPvP_FieldFormation_UnitMarker>();
    // The marker is added on the first use of a row and kept afterwards. Its id is written each
    // time, because after a removal the same row can stand for another unit.
    if (!marker) marker = rect->gameObject()->AddComponent<CL_ArenaPvP_FieldFormation_UnitMarker>();
    marker->InvId = invId;
    const CGridVector at = _control->GetUnitPosition(invId).value_or(CGridVector{});
    // With 40 pixels a cell, a unit at (2, -1) is drawn 80 to the right of the centre and 40 below
    // it.
    rect->anchoredPosition(engine::Vector2(at.x.unit * marker->CellPixels, at.y.unit * marker->CellPixels));
  }
  if (CL_ArenaPvP_FieldFormationManager* battleField = CL_ArenaPvP_FieldFormationManager::Instance())
    battleField->SyncUnits();
}

// The copy goes one way, from the control to _house. An edit made only in _house would be lost at
// the next sync, so changes belong in the control.
void CL_ArenaPvP_FieldFormation::SyncHouse() {
  if (_control) _house = _control->GetCurrentFormation();
}

// Redraws markers, slots and stronghold line. Callers sync first, since the slots and the
// stronghold come from _house and the markers from the control.
void CL_ArenaPvP_FieldFormation::Refresh() {
  RefreshField();
  engine::Transform* root = transform();
  const auto& units = CPlayerInfo::CurrentUnitInventory();
  auto nameOf = [&](const std::string& invId) {
    auto unit = units.GetUnitByInvId(invId);
    return unit ? CB_Database_UnitData::GetUnitName(unit->UnitId) : std::string("--");
  };
  // Each place by the name of the unit on it: where it stands shows on the field, its deck in the
  // unit's deck editor.
  std::vector<std::string> slots;
  // The list has a row for each possible place, filled or not: two units under a limit of five
  // give two names and three empty places.
  for (size_t i = 0; i < kMaxUnits; ++i)
    slots.push_back(_house && i < _house->Units.size() ? nameOf(_house->Units[i].InvId)
                                                       : CLocalizationManager::GetString("Lobby.ArenaPvP.EmptySlot"));
  ArenaRows::Fill(root->Find("Frame/Slots"), slots);
  if (_house)
    ArenaRows::SetText(root, "Frame/StrongHold",
                       CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.StrongHold"),
                                               CB_Database_UnitData::GetUnitName(_house->StrongHold.Id).empty()
                                                   ? _house->StrongHold.Id
                                                   : CB_Database_UnitData::GetUnitName(_house->StrongHold.Id)));
}

// Ends the field and hands its record over for saving. Show and LeaveAndSave can both get here for
// the same departure, and clearing loaded_ makes the second call do nothing.
void CL_ArenaPvP_FieldFormation::Leave() {
  if (!loaded_ || !_house) return;
  // Takes the last state from the control before the field is ended.
  SyncHouse();
  loaded_ = false;
  if (CL_ArenaPvP_FieldFormationManager* field = CL_ArenaPvP_FieldFormationManager::Instance()) field->EndFormation();
  CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) return;
  // changed_ only picks the wording here; the record goes to UpdateDefense in either case.
  CLog::Info("Arena: the defence field is left: " + std::to_string(_house->Units.size()) + " unit(s)" +
                 (changed_ ? ", saved" : ", unchanged"),
             "Arena");
  // On the global manager: the save goes on while the lobby shows the ranking page.
  CGlobalManager::Instance()->StartCoroutine(manager->UpdateDefense(_house));
}

// ---- the deck editor of a placed unit ----

namespace {

// Runs work for the sub pages on an object that stays active while this page is hidden. The task
// is moved, so it can be started in one place only: the lobby if there is one, otherwise the
// global manager.
void StartOnLobby(engine::IEnumerator task) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->StartCoroutine(std::move(task));
    return;
  }
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(std::move(task));
}

void LimitBox(const char* textId, int32_t limit) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  ui->MessageBox(CompositeFormat::Format(CLocalizationManager::GetString(std::string_view(textId)), limit),
                 CUI_MessageBox::MessageBoxType::OK, [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                   if (box) box->Dismiss();
                 });
}

// The weapon a card names while the player still holds it.
std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon> HeldWeapon(const PVP::PVPDefenseHouse_UnitCard& card) {
  if (card.Type != PVP::PVPDefenseHouse_UnitCardType::WEAPON || card.InvId.empty()) return nullptr;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  if (!player || !player->WeaponInventory()) return nullptr;
  return player->WeaponInventory()->GetWeaponByInvId(card.InvId, true);
}

// A null action is no skill, which lets callers pass a lookup's result unchecked.
bool IsSkill(const std::shared_ptr<CB_ActionData>& action) {
  return action && action->m_category == EActionCategory::SKILL;
}

}  // namespace

// Gathers what the deck editor needs: the cards the unit may use with their counts, the deck slot
// by slot, and the callbacks. No value means that the unit is not held, not placed or has no data,
// and then nothing is opened.
std::optional<CL_ArenaPvP_FieldFormation::SetUpParam> CL_ArenaPvP_FieldFormation::BuildUnitEdit(const std::string& unitInvId) {
  if (unitInvId.empty()) {
    CLog::Error("unitInvId is null or empty!");
    return std::nullopt;
  }
  auto invUnit = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(unitInvId);
  if (!invUnit) {
    CLog::Error("invUnit is null");
    return std::nullopt;
  }
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  if (!player || !player->WeaponInventory() || !_control || !_control->GetDefenseUnit(unitInvId)) {
    CLog::Error("The defence holds no unit " + unitInvId + " to edit");
    return std::nullopt;
  }
  const CUnitLevel level = invUnit->GetLevel();
  auto unitData = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(invUnit->UnitId, invUnit.get(), &level, false, false);
  if (!unitData) return std::nullopt;

  // The deck is edited at its full six cards.
  PVP::PVPDefenseHouse_Unit entry = *_control->GetDefenseUnit(unitInvId);
  _control->FillDefaultCardsIfNeed(entry.Cards, unitInvId);
  // The filled deck goes back into the control before the editor sees it. The editor's slot
  // numbers are used later as indexes into the control's deck, so both need the same cards.
  _control->SetDefenseUnit(entry);
  const PVP::PVPDefenseHouse record = _control->GetCurrentFormation();

  SetUpParam param;
  // Stays -1 until the loop finds the unit, and then is its index in the defence.
  param.WeaponDeckUnitTeamIndex = -1;
  // The weapons in use anywhere in the defence, this unit's own deck included. The formation was
  // read after the deck was filled, so the default cards count as well.
  std::unordered_set<std::string> taken;
  for (size_t i = 0; i < record.Units.size(); ++i) {
    if (record.Units[i].InvId == unitInvId) param.WeaponDeckUnitTeamIndex = static_cast<int32_t>(i);
    for (const auto& card : record.Units[i].Cards)
      if (!card.InvId.empty()) taken.insert(card.InvId);
  }
  const auto& weapons = *player->WeaponInventory();
  for (const auto& row : CDatabase::Action().GetAllData()) {
    if (!row || !row->m_desc) continue;
    const auto& classes = row->m_desc->m_unitClass;
    // An action without classes is not offered at all, nor is one that the unit's classes do not
    // take.
    if (classes.empty() || !unitData->ContainClass(classes)) continue;
    const bool unlimited = CActionReader::ReadWeaponData(*row).UnlimitedStock;
    for (const auto& w : weapons.GetWeaponByActionId(row->m_desc->m_id)) {
      if (!w) continue;
      // A weapon counts 1 while free and 0 once a deck of the defence holds it. One with unlimited
      // stock keeps its special count even when used.
      const int32_t count = unlimited ? CWeaponSelectPage::kUnlimitedCount : (taken.contains(w->InvId()) ? 0 : 1);
      param.Weapons.push_back(WeaponData{w->InvId(), row, w->WeaponQuality, count});
    }
  }
  // The skill card: the unit's first skill of the skill kind.
  auto statUnit = std::make_shared<CB_UnitObject>(unitData);
  std::shared_ptr<CB_ActionData> skill;
  for (const auto& s : statUnit->m_skill)
    if (s)
      if (auto action = CDatabase::Action().GetData(s->Actionid); IsSkill(action)) {
        skill = action;
        break;
      }
  const bool deckHasSkill = std::any_of(entry.Cards.begin(), entry.Cards.end(), [](const auto& c) {
    return c.Type == PVP::PVPDefenseHouse_UnitCardType::SKILL;
  });
  // Offered with count 0 when the deck already holds it, so that it is listed but not free to add.
  // A unit without such a skill gets no skill entry.
  if (skill) param.Weapons.push_back(WeaponData{"", skill, EWeaponQuality::NONE, deckHasSkill ? 0 : 1});
  // One editor slot a card, so the slots' numbers are the deck's: a card that resolves to nothing
  // is an empty slot.
  for (const auto& card : entry.Cards) {
    // When the unit has no skill, a skill card falls through to HeldWeapon, which answers null for
    // it, and so ends as an empty slot.
    if (card.Type == PVP::PVPDefenseHouse_UnitCardType::SKILL && skill) {
      param.WeaponDeck.push_back(WeaponData{"", skill, EWeaponQuality::NONE, 1});
    } else if (auto w = HeldWeapon(card)) {
      param.WeaponDeck.push_back(WeaponData{card.InvId, CDatabase::Action().GetData(w->ActionId), w->WeaponQuality, 1});
    } else {
      param.WeaponDeck.push_back(WeaponData{"", nullptr, EWeaponQuality::NONE, 0});
    }
  }
  param.StatUnitData = unitData;
  param.UnitLevel = level;
  param.WeaponDeckEditMode = true;
  param.IsWeaponInventory = false;
  param.IsArenaPVPMode = true;
  param.WeaponDeckUnitTeam = 0;
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  param.OnDeckEditCallback = [self](const SetUpParam& p, const std::optional<WeaponData>& w, int32_t slot) {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnDeckEdit(p, w, slot);
  };
  param.OnDeckSwapCardCallback = [self](const SetUpParam& p, int32_t src, int32_t target) {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnDeckSwapCard(p, src, target);
  };
  return param;
}

// The id is stored only after the parameters could be built. EnterUnitEdit relies on that to
// notice a unit that cannot be edited.
void CL_ArenaPvP_FieldFormation::OpenUnitEdit(bool animated, const std::string& unitInvId) {
  auto param = BuildUnitEdit(unitInvId);
  if (!param) return;
  _editingUnit = unitInvId;
  StartOnLobby(SetUpWeaponSelectPage(std::move(*param), animated));
}

engine::IEnumerator CL_ArenaPvP_FieldFormation::SetUpWeaponSelectPage(SetUpParam param, bool animated) {
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  // Only the first use has to create the editor, with a loading box over the wait; later openings
  // reuse the instance.
  if (!CWeaponSelectPage::IsInstanceExist()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    co_yield engine::WaitForSeconds(0.15f);
    auto create = CWeaponSelectPage::CreateInstance();
    co_yield create;
    co_yield engine::WaitForSeconds(0.15f);
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  }
  CWeaponSelectPage* editor = CWeaponSelectPage::Instance();
  if (!editor || !self) co_return;
  auto setUp = editor->SetUp(std::move(param));
  co_yield setUp;
  co_yield nullptr;
  CL_ArenaPvP_FieldFormation* page = self.Get();
  // The player may have gone back during the set-up. CloseUnitEdit then has cleared the id, and
  // the editor must not appear over the field.
  if (!(editor = CWeaponSelectPage::Instance()) || !page || page->_editingUnit.empty()) co_return;
  engine::Transform* center = page->transform()->Find("UnitSelectCenter");
  editor->transform()->position((center ? center : page->transform())->position());
  editor->Show(true, animated, true);
}

// Puts a chosen card into a slot, or the unit's own weapon when the choice cannot be used, subject
// to the skill and limit rules. An accepted card goes into the control and the record; accepted or
// refused, the editor is then opened again on the present deck.
void CL_ArenaPvP_FieldFormation::OnDeckEdit(const SetUpParam& param, const std::optional<WeaponData>& weapon,
                                            int32_t slot) {
  if (!_control || _editingUnit.empty() || !_control->GetDefenseUnit(_editingUnit)) return;
  PVP::PVPDefenseHouse_Unit entry = *_control->GetDefenseUnit(_editingUnit);
  // A slot just past the end is allowed and appends: with four cards, slot 4 adds a fifth and slot
  // 5 is refused.
  if (slot < 0 || slot >= static_cast<int32_t>(kMaxCards) || slot > static_cast<int32_t>(entry.Cards.size())) {
    CLog::Error("The defence deck has no slot " + std::to_string(slot));
    return;
  }
  const std::string unitInvId = _editingUnit;
  const auto at = static_cast<size_t>(slot);
  const PVP::PVPDefenseHouse record = _control->GetCurrentFormation();
  // No weapon, or one with count 0, is not a usable choice from the list.
  const bool fromList = weapon && weapon->Count > 0;
  std::optional<WeaponData> chosen;
  if (fromList) {
    chosen = weapon;
  } else {
    // Taken elsewhere or cleared: the slot gets the unit's own weapon for it back.
    auto invUnit = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(unitInvId);
    // The unit's own weapons are matched by position, so a slot beyond that list gives an empty
    // id, and the method ends without a change.
    const std::string id = invUnit && at < invUnit->WeaponInvIds.size() ? invUnit->WeaponInvIds[at] : std::string();
    for (const auto& w : param.Weapons)
      if (!id.empty() && w.InvId == id) {
        chosen = w;
        break;
      }
    if (!chosen) {
      CLog::Error("Failed to find default weapon data: " + id);
      return;
    }
  }
  // Null for the appending slot, which has no card to compare with. It points into the entry, so
  // it is used only before the cards are altered.
  const PVP::PVPDefenseHouse_UnitCard* current = at < entry.Cards.size() ? &entry.Cards[at] : nullptr;
  bool install = false;
  if (IsSkill(chosen->ActionData)) {
    const bool deckHasSkill = std::any_of(entry.Cards.begin(), entry.Cards.end(), [](const auto& c) {
      return c.Type == PVP::PVPDefenseHouse_UnitCardType::SKILL;
    });
    // A deck holds one skill card. It may be put in when there is none yet, or onto the slot that
    // already has it.
    install = !deckHasSkill || (current && current->Type == PVP::PVPDefenseHouse_UnitCardType::SKILL);
  } else if (auto held = HeldWeapon({PVP::PVPDefenseHouse_UnitCardType::WEAPON, chosen->InvId})) {
    auto row = CDatabase::Action().GetData(held->ActionId);
    const auto limits = row ? CActionReader::ReadWeaponData(*row) : CActionReader::WeaponData{};
    // Counts by action and not by inventory id, so two pieces of the same weapon count together
    // towards the limits.
    auto countOf = [&](const std::vector<PVP::PVPDefenseHouse_UnitCard>& cards) {
      return static_cast<int32_t>(std::count_if(cards.begin(), cards.end(), [&](const auto& c) {
        auto w = HeldWeapon(c);
        return w && w->ActionId == held->ActionId;
      }));
    };
    const int32_t deckCount = countOf(entry.Cards);
    int32_t defenceCount = 0;
    // This unit's deck is part of the formation, so its cards are in the team's count too.
    for (const auto& u : record.Units) defenceCount += countOf(u.Cards);
    auto slotWeapon = current ? HeldWeapon(*current) : nullptr;
    const bool likeForLike = slotWeapon && slotWeapon->ActionId == held->ActionId;
    // Swapping a weapon for another piece of the same action leaves the count as it was. With a
    // deck limit of 2 and two pieces in the deck, a third is refused in any other slot, but may
    // replace one of those two.
    const bool deckOk = deckCount < limits.DeckLimit || likeForLike;
    if (!deckOk) LimitBox("WeaponSelect.DeckLimitExceed", limits.DeckLimit);
    // The team's limit is tested even when the deck's has failed, so both boxes can come up. The
    // card goes in only when both limits allow it.
    if (defenceCount >= limits.TeamLimit && !likeForLike)
      LimitBox("WeaponSelect.TeamLimitExceed", limits.TeamLimit);
    else
      install = deckOk;
  }
  if (install) {
    PVP::PVPDefenseHouse_UnitCard card{IsSkill(chosen->ActionData) ? PVP::PVPDefenseHouse_UnitCardType::SKILL
                                                                     : PVP::PVPDefenseHouse_UnitCardType::WEAPON,
                                       IsSkill(chosen->ActionData) ? std::string() : chosen->InvId};
    if (at < entry.Cards.size())
      entry.Cards[at] = std::move(card);
    else
      entry.Cards.push_back(std::move(card));
    _control->SetDefenseUnit(entry);
    const PVP::PVPDefenseHouse before = _house ? *_house : PVP::PVPDefenseHouse{};
    SyncHouse();
    // Putting in the card that is already there leaves the record equal, and so does not count as
    // a change.
    if (!(*_house == before)) changed_ = true;
    Refresh();
  }
  OpenUnitEdit(false, unitInvId);
  // The effect plays for a card picked from the list, not for a default weapon put back.
  if (install && fromList)
    if (CWeaponSelectPage* editor = CWeaponSelectPage::Instance())
      if (auto* item = editor->GetDeckItem(slot)) item->VFX_OnCardInstall();
}

// Exchanges two cards of the edited deck. No limit has to be tested, since the deck holds the same
// cards afterwards.
void CL_ArenaPvP_FieldFormation::OnDeckSwapCard(const SetUpParam&, int32_t srcSlot, int32_t targetSlot) {
  if (!_control || _editingUnit.empty() || !_control->GetDefenseUnit(_editingUnit)) return;
  PVP::PVPDefenseHouse_Unit entry = *_control->GetDefenseUnit(_editingUnit);
  const auto size = static_cast<int32_t>(entry.Cards.size());
  // Both slots must already hold a card entry; unlike OnDeckEdit, this accepts no slot past the
  // end.
  if (srcSlot < 0 || targetSlot < 0 || srcSlot >= size || targetSlot >= size) return;
  std::swap(entry.Cards[static_cast<size_t>(srcSlot)], entry.Cards[static_cast<size_t>(targetSlot)]);
  _control->SetDefenseUnit(entry);
  const PVP::PVPDefenseHouse before = _house ? *_house : PVP::PVPDefenseHouse{};
  SyncHouse();
  if (!(*_house == before)) changed_ = true;
  OpenUnitEdit(false, _editingUnit);
  if (CWeaponSelectPage* editor = CWeaponSelectPage::Instance())
    for (int32_t i : {srcSlot, targetSlot})
      if (auto* item = editor->GetDeckItem(i)) item->VFX_OnCardSwapped();
}

// Opens the editor once the field is loaded, hiding the frame first. When the editor could not be
// opened, the frame returns and the address steps back.
engine::IEnumerator CL_ArenaPvP_FieldFormation::EnterUnitEdit(std::string unitInvId, bool animated) {
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  // Opened straight from an address: the field loads first.
  while (self && !self->loaded_) co_yield nullptr;
  CL_ArenaPvP_FieldFormation* page = self.Get();
  if (!page) co_return;
  if (engine::Transform* frame = page->transform()->Find("Frame")) frame->gameObject()->SetActive(false);
  page->OpenUnitEdit(animated, unitInvId);
  if (page->_editingUnit != unitInvId) {
    // Nothing to edit: back to the field.
    if (engine::Transform* frame = page->transform()->Find("Frame")) frame->gameObject()->SetActive(true);
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  }
}

// The id is cleared before the editor is hidden, which also stops a set-up still under way from
// showing it later.
void CL_ArenaPvP_FieldFormation::CloseUnitEdit() {
  if (_editingUnit.empty()) return;
  _editingUnit.clear();
  if (CWeaponSelectPage* editor = CWeaponSelectPage::Instance()) editor->Show(false, false, true);
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(true);
}

// ---- the unit list for adding and changing a unit ----

namespace {

// The defence as the unit list sees a team: the inventory ids of its units.
class DefenceAsTeam : public IUnitSelectTeam {
 public:
  // Holds its own copy of the ids, so the list may keep it while the control goes on changing.
  explicit DefenceAsTeam(std::vector<std::string> ids) : ids_(std::move(ids)) {}
  std::vector<std::string> GetUnitInvIds() const override { return ids_; }

 private:
  std::vector<std::string> ids_;
};

}  // namespace

// Matches by inventory id, so it asks about this very unit. An entry without inventory data cannot
// be placed and answers false.
bool CL_ArenaPvP_FieldFormation::IsUnitInDefenses(const ListedUnit& unit) {
  if (!_control || !unit.HasUnitInvData()) return false;
  const std::string invId = unit.InvId();
  return std::any_of(_control->DefenseUnits.begin(), _control->DefenseUnits.end(),
                     [&](const PVP::PVPDefenseHouse_Unit& u) { return u.InvId == invId; });
}

// The ban is by unit id and so covers every piece of that unit, unlike the test for being placed.
bool CL_ArenaPvP_FieldFormation::IsUnitValid(const ListedUnit& unit) {
  if (IsUnitInDefenses(unit)) return false;
  return std::find(_unitBanList.begin(), _unitBanList.end(), unit.UnitId()) == _unitBanList.end();
}

// Only the ban has a text here; for a unit already placed the answer is empty, and OnUnitSelected
// has a box of its own.
std::string CL_ArenaPvP_FieldFormation::UnitDisabledMessage(const ListedUnit& unit) const {
  if (std::find(_unitBanList.begin(), _unitBanList.end(), unit.UnitId()) != _unitBanList.end())
    return CLocalizationManager::GetString("Lobby.UnitSelect.UnitBannedInPVPSeason");
  return std::string();
}

// Sets up the unit list for both uses. Its callbacks reach the page through a Ref and, with the
// page gone, enable nothing, mark nothing and select nothing.
CUnitSelectPage::SetUpParam CL_ArenaPvP_FieldFormation::BuildUnitSelect(bool adding) {
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  CUnitSelectPage::SetUpParam param;
  param.showEmpty = false;
  param.blockInput = true;
  // When changing, team 0 is the defence, supplied by the team function below; when adding, there
  // is no team and -1 says so.
  param.teamIndex = adding ? -1 : 0;
  param.UnitEnableFunc = [self](const ListedUnit& unit) {
    CL_ArenaPvP_FieldFormation* page = self.Get();
    return page && page->IsUnitValid(unit);
  };
  param.UnitShouldShowInTeamFlagFunc = [self](int32_t, const ListedUnit& unit) {
    CL_ArenaPvP_FieldFormation* page = self.Get();
    return page && page->IsUnitInDefenses(unit);
  };
  param.UnitDisabledMessageFunc = [self](const ListedUnit& unit) {
    CL_ArenaPvP_FieldFormation* page = self.Get();
    return page ? page->UnitDisabledMessage(unit) : std::string();
  };
  param.OverrideSortingByType = CUnitSelectPage::SortingByType::Usable;
  param.onUnitSelectItemSelected = [self, adding](CUnitSelectPage*, std::shared_ptr<CB_UnitData> unit) {
    if (CL_ArenaPvP_FieldFormation* page = self.Get()) page->OnUnitSelected(unit, adding);
  };
  if (!adding)
    param.OverrideGetTeamFunc = [self](int32_t) -> std::shared_ptr<IUnitSelectTeam> {
      CL_ArenaPvP_FieldFormation* page = self.Get();
      if (!page || !page->_control) return nullptr;
      std::vector<std::string> ids;
      for (const auto& unit : page->_control->GetCurrentFormation().Units) ids.push_back(unit.InvId);
      return std::make_shared<DefenceAsTeam>(std::move(ids));
    };
  return param;
}

// Sets the flag itself, so the list also opens when this is called without going through Go.
void CL_ArenaPvP_FieldFormation::OpenAddUnit(bool animated) {
  _selecting = true;
  _changingUnit.clear();
  StartOnLobby(SetUpUnitSelectPage(BuildUnitSelect(true), animated));
}

void CL_ArenaPvP_FieldFormation::OpenUnitChange(bool animated, const std::string& unitInvId) {
  _selecting = true;
  _changingUnit = unitInvId;
  StartOnLobby(SetUpUnitSelectPage(BuildUnitSelect(false), animated));
}

// Waits for the field like EnterUnitEdit, but also gives up when _selecting is cleared, since the
// player may go back before the load ends.
engine::IEnumerator CL_ArenaPvP_FieldFormation::EnterUnitSelect(bool adding, std::string unitInvId, bool animated) {
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  // Opened straight from an address: the field loads first.
  while (self && !self->loaded_ && self->_selecting) co_yield nullptr;
  CL_ArenaPvP_FieldFormation* page = self.Get();
  if (!page || !page->_selecting) co_return;
  if (adding)
    page->OpenAddUnit(animated);
  else
    page->OpenUnitChange(animated, unitInvId);
}

engine::IEnumerator CL_ArenaPvP_FieldFormation::SetUpUnitSelectPage(CUnitSelectPage::SetUpParam param, bool animated) {
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  if (!CUnitSelectPage::IsInstanceExist()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    co_yield engine::WaitForSeconds(0.15f);
    auto create = CUnitSelectPage::CreateInstance();
    co_yield create;
    co_yield engine::WaitForSeconds(0.15f);
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  }
  CUnitSelectPage* list = CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr;
  // Tested before the set-up and again after it, because the list can be closed during each wait;
  // without the second test it would appear over a field already in use.
  if (!list || !self || !self->_selecting) co_return;
  auto setUp = list->SetUp(std::move(param));
  co_yield setUp;
  co_yield nullptr;
  list = CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr;
  CL_ArenaPvP_FieldFormation* page = self.Get();
  if (!list || !page || !page->_selecting) co_return;
  engine::Transform* center = page->transform()->Find("UnitSelectCenter");
  list->transform()->position((center ? center : page->transform())->position());
  list->Show(true, animated);
}

// Takes the player's choice, refuses a unit that is placed or banned with a box while the list
// stays open, and otherwise places or replaces and goes back.
void CL_ArenaPvP_FieldFormation::OnUnitSelected(const std::shared_ptr<CB_UnitData>& unit, bool adding) {
  // A choice that arrives after the list was closed is ignored.
  if (!_selecting) return;
  auto owned = unit ? CPlayerInfo::CurrentUnitInventory().GetUnitByUnitId(unit->m_id, true) : nullptr;
  auto back = [] {
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  };
  if (!owned) {
    back();
    return;
  }
  const ListedUnit listed(CDatabase::Unit().GetData(owned->UnitId), owned);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // Asked before IsUnitValid, which is also false for a placed unit and would lead to the wrong
  // message.
  if (IsUnitInDefenses(listed)) {
    if (ui) ui->MessageBoxOk(CLocalizationManager::GetString("Lobby.UnitSelect.UnitInDefenses"));
    return;
  }
  if (!IsUnitValid(listed)) {
    if (ui)
      ui->MessageBoxOk(CLocalizationManager::GetString(adding ? "Lobby.UnitSelect.UnitBannedInPVPSeason"
                                                              : "Lobby.UnitSelect.DisabledMessage"));
    return;
  }
  if (_control) {
    if (adding)
      PlaceUnit(owned->InvId());
    else
      ReplaceUnit(_changingUnit, owned->InvId());
  }
  back();
}

// Clearing the flag first cancels an opening still under way. Going back from the list reaches
// this through Go.
void CL_ArenaPvP_FieldFormation::CloseUnitSelect() {
  if (!_selecting) return;
  _selecting = false;
  _changingUnit.clear();
  if (CUnitSelectPage* list = CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr)
    list->Show(false, false);
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(true);
}

// ---- leaving the field ----

void CL_ArenaPvP_FieldFormation::RemovePageChangeHook() {
  if (_prePageChangeHandle < 0) return;
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(_prePageChangeHandle);
  _prePageChangeHandle = -1;
}

// The lobby asks this before each page change, and false vetoes it. Addresses inside the field
// pass; those outside it are held back until LeaveAndSave has finished.
bool CL_ArenaPvP_FieldFormation::PrePageChange(const std::string& url, const std::shared_ptr<CSON>& cson) {
  if (url.find(URL) == std::string::npos) {
    // Away from the field: the leave task saves first, then carries the change out itself.
    if (!_leaving) {
      _leaving = true;
      StartOnLobby(LeaveAndSave(url, cson));
    }
    // Also vetoes further changes while the field is being left, so the first address asked for is
    // the one carried out.
    return false;
  }
  if (url.find("TeamFormation") != std::string::npos) {
    // The practice's team formation: the defence is saved, the field stays.
    if (loaded_ && _control)
      if (CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr)
        CGlobalManager::Instance()->StartCoroutine(manager->UpdateDefense(_control->GetCurrentFormation()));
    // With the hook gone, the way on from the formation into the battle is not held back. Go sets
    // it again when the player returns to the field.
    RemovePageChangeHook();
  }
  return true;
}

// Saves, waits for the battle field to go, closes the page and then makes the page change that was
// vetoed. It runs on the lobby or the global manager, because the page switches itself off on the
// way.
engine::IEnumerator CL_ArenaPvP_FieldFormation::LeaveAndSave(std::string url, std::shared_ptr<CSON> cson) {
  engine::Ref<CL_ArenaPvP_FieldFormation> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
  // Ends the field and hands its record to be saved (nothing is sent when it is unchanged).
  Leave();
  if (CL_ArenaPvP_FieldFormationManager* field = CL_ArenaPvP_FieldFormationManager::Instance()) field->EndFormation();
  // The page changes once the field is gone: its take-down restores the lobby's camera, graphics
  // and music, which the next page would otherwise find still put aside.
  // The change asked for is vetoed first: it is carried out from a later frame.
  co_yield nullptr;
  // Waits frame by frame until the manager's instance is gone, but only up to the limit, so a
  // field that hangs cannot hold the player on the page.
  for (int32_t frame = 0; CL_ArenaPvP_FieldFormationManager::IsInstanceExist(); ++frame) {
    if (frame >= CL_ArenaPvP_FieldFormationManager::kSetupWaitFrames) {
      CLog::Error("The defence field did not go away; the page changes without waiting for it", "Arena");
      break;
    }
    co_yield nullptr;
  }
  if (CL_ArenaPvP_FieldFormation* page = self.Get()) {
    // The hook has to be off before the address changes below, or PrePageChange would veto that
    // change again and start another leave.
    page->RemovePageChangeHook();
    // While this is set, Go turns away an entry to the field, so it is reset before the lobby
    // moves on.
    page->_leaving = false;
    // The page's own panel goes with the field, whatever the player goes to: a window such as the
    // news leaves the pages under it shown, and this one has nothing left to show.
    page->shown_ = false;
    page->gameObject()->SetActive(false);
  }
  auto* history = CLobbyManager::History();
  // When the target is the address the player came from, the history steps back instead of growing
  // by a new entry: ranking, field and back to ranking ends with the ranking page once.
  if (history && history->LastUrl().url == url) {
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  } else {
    CUI_URL::Go(url, cson);
  }
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
}

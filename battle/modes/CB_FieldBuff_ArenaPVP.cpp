/*
 * Runs an arena match against a stored defence, from the level's parameters to the way back to the
 * lobby. Setup turns the parameters into unit data, the spawn phase places the stronghold and the
 * defenders, and unit events keep a list of who is still alive. An ending event leads to one
 * queued result, held back while an action is in play; that result opens the page, sends the stage
 * result, offers retries and plays the reward. Code that waits over frames holds the buff's data
 * record and looks the buff up again, because the battle may be gone by then.
 */
#include "battle/modes/CB_FieldBuff_ArenaPVP.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "player/CB_TeamData.h"
#include "data/CB_UnitData.h"
#include "battle/core/IB_BattleUI.h"
#include "battle/modes/CB_BattleRecorder.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "battle/modes/IB_ArenaSeason.h"
#include "battle/modes/IB_ModePresentation.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "engine/loop/Time.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "data/CLocalizationManager.h"
#include "ui/LobbyLoginEventFlag.h"

// Runs another routine to its end inside the calling coroutine, passing its yields on. It expands
// to a single for statement, so it can stand as the body of an if without braces, and it works
// only inside a coroutine because of the co_yield.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {

// The element under the key without inserting one, or null.
const CSON::Element* ElementOf(const CSON& from, std::string_view key) {
  // An absent key shows as a negative index. The key of the element found is compared once more
  // below, so a caller gets the element asked for or null.
  const int32_t index = from.IndexOfKey(key);
  if (index < 0 || index >= from.Count()) return nullptr;
  const auto& e = from.Elements()[static_cast<size_t>(index)];
  return e && e->Key() == key ? e.get() : nullptr;
}

bool IsArray(const CSON& from, std::string_view key) {
  const auto* e = ElementOf(from, key);
  return e && e->ElementType() == CSON::Element::EElementType::ARRAY;
}

// Without a manager or battle parameters the match counts as a real one, not a trial.
bool Trial() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->battleParam() && manager->battleParam()->trialMode;
}

// The arena's way out after its result (or a trial's) is the lobby itself. It asks for no progress
// flag as the general mode's return does: a match is no step of the progress script, and its
// stage is recorded by the stage result alone (the server rightly refuses the stage's id as a
// flag).
void ArenaReturnToLobby() {
  // The phase and the destination are set even when there is no global manager; only the scene
  // change needs one.
  if (CB_Manager* manager = CB_Manager::Instance()) {
    manager->SetGamePhase(CB_Manager::EGamePhase::ENDED);
    manager->leftTo = "Lobby";
  }
  if (!CGlobalManager::IsInstanceExist()) return;
  // Set before the load starts, so the flag is already in place when the lobby comes up.
  LobbyLoginEventFlag::ShouldShow = true;
  if (auto* lobby = CGlobalManager::Lobby()) lobby->load(false);
}

// The type is checked before GetObject is called, so a key holding a number or an array reads the
// same as a missing key: null.
std::shared_ptr<CSON> ObjectOrNull(const CSON& from, const char* key) {
  const auto* e = ElementOf(from, key);
  if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) return nullptr;
  return from.GetObject(key);
}

// One tracked unit as an object, for example id 7 and alive false for a fallen unit 7. TrackedFrom
// reads the same two keys back, so the names must stay equal in both.
std::shared_ptr<CSON> TrackedState(const CB_FieldBuff_ArenaPVP::Tracked& unit) {
  auto o = CSON::New();
  o->SetInt("id", unit.first);
  o->SetBoolean("alive", unit.second);
  return o;
}

// An entry without an id becomes -1 and one without a state counts as dead.
CB_FieldBuff_ArenaPVP::Tracked TrackedFrom(const CSON& o) { return {o.GetInt("id", -1), o.GetBoolean("alive", false)}; }

// A missing key or one that is no array gives an empty list, and array entries that are not
// objects are passed over.
std::vector<CB_FieldBuff_ArenaPVP::Tracked> TrackedList(const CSON& param, const char* key) {
  std::vector<CB_FieldBuff_ArenaPVP::Tracked> out;
  if (!IsArray(param, key)) return out;
  auto list = param.GetArray(key);
  for (const auto& item : list->Elements())
    if (item && item->ElementType() == CSON::Element::EElementType::OBJECT) out.push_back(TrackedFrom(*item->Object()));
  return out;
}

}  // namespace

// The keys a defence unit may set for itself. Side and place are not among them, so LocationId and
// Team can come only from the level's template.
const std::vector<std::string>& CB_FieldBuff_ArenaPVP::AllowedUnitKeys() {
  static const std::vector<std::string> keys{"Id",           "Level",          "SkillLevel", "Passive1Level",
                                             "Passive2Level", "LevelBreak",    "DefenseLevel", "ExtraStarLevel",
                                             "XOffset",      "YOffset",        "AccessoryIds", "Cards"};
  return keys;
}

// Copies the permitted keys into a new object and leaves the given unit unchanged. A unit with Id,
// Level and Team comes out with Id and Level, and a warning names Team.
std::shared_ptr<CSON> CB_FieldBuff_ArenaPVP::AllowedUnit(const CSON& unit) {
  auto out = CSON::New();
  const auto& allowed = AllowedUnitKeys();
  for (const auto& e : unit.Elements()) {
    if (!e) continue;
    if (std::find(allowed.begin(), allowed.end(), e->Key()) == allowed.end()) {
      engine::Debug::LogWarning("[ArenaPVP] a defence unit's key is not taken: " + e->Key());
      continue;
    }
    // A clone, so that the new object shares no element with the parameters it was read from.
    out->Item(e->Key(), e->Clone());
  }
  return out;
}

// Builds the level's data from the mode's parameters: plain fields first, then the template, then
// the stronghold and the units, which both need the template. Parameters without an arena object
// give an empty default result.
CB_FieldBuff_ArenaPVP::CLevelInfo CB_FieldBuff_ArenaPVP::LoadData(const CSON& param) {
  CLevelInfo info;
  auto arena = ObjectOrNull(param, "ArenaPVP");
  if (!arena) return info;
  CArenaPVPData& data = info.ArenaPVP;
  // Fills the plain fields; the nested objects are then set by hand, since the units must be
  // merged and filtered before use.
  CSON::ToObject(*arena, data);
  data.UnitTemplate = ObjectOrNull(*arena, "UnitTemplate");
  if (auto stronghold = ObjectOrNull(*arena, "StrongHold")) {
    // The allowed keys leave the stronghold no side or place of its own: it stands where the
    // level's template puts the defence, and keeps the behaviour of its own row.
    auto placed = CSON::New();
    if (data.UnitTemplate)
      for (const char* key : {"LocationId", "Team"})
        if (const auto* e = ElementOf(*data.UnitTemplate, key)) placed->Item(key, e->Clone());
    // Laid over the template's place and side. The filtered unit can hold neither of these two
    // keys, so they survive the merge.
    placed->RepaceElement(*AllowedUnit(*stronghold));
    data.StrongHold = placed;
  }
  if (IsArray(*arena, "Units")) {
    for (const auto& item : arena->GetArray("Units")->Elements()) {
      if (!item || item->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      // The level's own template first, the owner's allowed keys over it.
      auto merged = data.UnitTemplate ? data.UnitTemplate->Clone() : CSON::New();
      auto own = AllowedUnit(*item->Object());
      // The order decides who wins: with Level 10 in the template and Level 40 in the owner's unit
      // the result has 40, while a key found only in the template stays.
      merged->RepaceElement(*own);
      data.Units.push_back(merged);
      // Added in step with Units, so the same index means the same defender in both lists. The
      // unit info gets its own clone of the merged object.
      data.UnitsUnitInfo.push_back(UnitInfo::FromCSON(merged->Clone()));
    }
  }
  data.StrongHoldUnitInfo = UnitInfo::FromCSON(data.StrongHold->Clone());
  return info;
}

CB_FieldBuff_ArenaPVP::CB_FieldBuff_ArenaPVP() = default;
CB_FieldBuff_ArenaPVP::~CB_FieldBuff_ArenaPVP() = default;

// Checks the parameters before a battle is built on them and leaves the reason for a refusal in
// error. What it demands is what LoadData relies on, above all the stronghold.
bool CB_FieldBuff_ArenaPVP::CheckParam(const CSON& param, std::string& error) {
  auto arena = ObjectOrNull(param, "ArenaPVP");
  if (!arena) {
    error = "the arena mode has no \"ArenaPVP\" object";
    return false;
  }
  // The template is required only when there are defenders; a stronghold standing alone passes
  // without one.
  if (IsArray(*arena, "Units") && arena->GetArray("Units")->Count() > 0 && !ObjectOrNull(*arena, "UnitTemplate")) {
    error = "the arena mode's defence units need a \"UnitTemplate\"";
    return false;
  }
  // The right side runs only when the object exists, so reading its Id is possible there.
  if (!ObjectOrNull(*arena, "StrongHold") || arena->GetObject("StrongHold")->GetString("Id", "").empty()) {
    error = "the arena mode needs a \"StrongHold\" unit";
    return false;
  }
  return true;
}

// The level data must be loaded before the later steps, since spawning, the asset list and the
// time limit read LevelInfo.
void CB_FieldBuff_ArenaPVP::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  LevelInfo = LoadData(*m_param());
  BattleRecorder = std::make_shared<CB_BattleRecorder>();
  CB_BattleRecorder::CParam recorder;
  recorder.recordHeal = false;
  recorder.uploadByTick = 10;
  recorder.fieldBuffName = BuffClassName;
  BattleRecorder->SetParam(recorder);
  // A view id that is empty or finds no template is logged and skipped, and the battle goes on
  // without that view.
  for (const auto& id : LevelInfo.ArenaPVP.FieldBuffView) {
    auto tpl = id.empty() ? nullptr : CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    if (!tpl) {
      engine::Debug::LogWarning("[ArenaPVP] no view template " + id);
      continue;
    }
    if (engine::GameObject* object = tpl->Instantiate())
      if (auto* view = object->GetComponent<CB_FieldBuffView>()) AddFieldBuffView(view);
  }
}

// Spawns the defending side and notes the returned ids as alive. Later deaths are matched by these
// ids alone. The list is emptied first, so running the phase again does not leave old ids in it.
void CB_FieldBuff_ArenaPVP::OnPhaseSpawnUnit() {
  HomeUnitId = {SpawnAUnit(LevelInfo.ArenaPVP.StrongHoldUnitInfo, nullptr, false), true};
  EnemyId.clear();
  for (const auto& unit : LevelInfo.ArenaPVP.UnitsUnitInfo) EnemyId.emplace_back(SpawnAUnit(unit, nullptr, false), true);
  // Triggered once, after the stronghold and the defenders stand, not after each spawn.
  if (CB_Manager* manager = CB_Manager::Instance()) manager->TriggerSpawnEvent(nullptr);
}

// Collects the player's members as they appear. Only a unit of Player1 whose TeamMember status is
// a true boolean counts, so another unit on that side does not raise the number of surviving
// allies.
void CB_FieldBuff_ArenaPVP::OnUnitSpawn(const UnitPtr& unit) {
  CB_FieldBuff_General::OnUnitSpawn(unit);
  if (!unit || unit->m_team != EB_Team::Player1) return;
  auto member = unit->GetStatus("TeamMember");
  if (member && member->ElementType() == CSON::Element::EElementType::BOOLEAN && member->Boolean())
    AllyId.emplace_back(unit->m_id, true);
}

// A fallen unit stays in its list with its flag turned off. The lists therefore keep their length,
// and the survivors are counted from the flags at the end.
void CB_FieldBuff_ArenaPVP::OnUnitDead(const UnitPtr& unit) {
  CB_FieldBuff_General::OnUnitDead(unit);
  if (!unit) return;
  if (unit->m_id == HomeUnitId.first) HomeUnitId.second = false;
  // Returns whether the id was found, so the allies are searched only when the unit is no
  // defender.
  auto mark = [&](std::vector<Tracked>& list) {
    for (auto& entry : list)
      if (entry.first == unit->m_id) {
        entry.second = false;
        return true;
      }
    return false;
  };
  if (!mark(EnemyId)) mark(AllyId);
}

engine::IEnumerator CB_FieldBuff_ArenaPVP::OnTick() {
  CB_INLINE(CB_FieldBuff_General::OnTick());
  // A trial is not recorded, neither its ticks here nor its events in HandleEvent.
  if (BattleRecorder && !Trial()) BattleRecorder->OnFieldBuffTick();
}

engine::IEnumerator CB_FieldBuff_ArenaPVP::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  // The event name and data arrive by reference, but HandleEvent takes them by value. Its
  // coroutine may be resumed after the caller's variables have gone, and the copies in its frame
  // stay valid.
  return HandleEvent(eventName, param);
}

// Sends the end time to the views as an event, in a coroutine of its own, so the calling event
// does not wait for it.
void CB_FieldBuff_ArenaPVP::SendTimeLimit() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  auto payload = CSON::New();
  payload->SetString("TimeEnd", LevelInfo.ArenaPVP.TimeEnd);
  CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(EVENT_ARENA_PVP_UI, payload));
}

// Lets the general mode and the recorder hear the event first, then handles the start, the
// formation, the ending and the end of the time limit. Without a manager it stops after those two.
engine::IEnumerator CB_FieldBuff_ArenaPVP::HandleEvent(std::string eventName, std::shared_ptr<CSON> param) {
  CB_INLINE(CB_FieldBuff_General::OnCustomEvent(eventName, param));
  if (BattleRecorder && !Trial()) BattleRecorder->OnFieldBuffCustomEvent(eventName, param);
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) co_return;
  // A resumed battle keeps its end time: the view hears it again.
  if (eventName == CB_Manager::EVENT_GAME_START || eventName == CB_Manager::EVENT_GAME_RESUMED) {
    SendTimeLimit();
  } else if (eventName == CB_Manager::EVENT_FORMATION_START) {
    // The versus banner names both sides before the attacker places the team.
    if (IB_ModePresentation* presentation = IB_ModePresentation::Current()) CB_INLINE(presentation->PlayPvPStart(*this));
  } else if (eventName == CB_Manager::EVENT_GAME_WIN || eventName == CB_Manager::EVENT_GAME_LOSE ||
             eventName == CB_Manager::EVENT_GAME_GIVE_UP) {
    // Set before the check for a queued result, so a repeated ending event is marked as well. The
    // giving up is likewise noted before that check.
    if (param) param->SetBoolean("OverrideDefaultAction", true);
    if (eventName == CB_Manager::EVENT_GAME_GIVE_UP) giveup = true;
    if (resultQueued_) co_return;
    // Set before the first wait. The times-up screen below can take many frames, and a second
    // ending event in that time would otherwise queue a second result.
    resultQueued_ = true;
    if ((manager->IsTimesUp() || pvpTimesUp) && manager->BattleUI) {
      // Shared with the callback, which may still be called after this coroutine has stopped
      // waiting and ended.
      auto closed = std::make_shared<bool>(false);
      manager->BattleUI->ShowTimesUp([closed](IB_BattleUI::HideAction hide) {
        if (hide) hide();
        *closed = true;
      });
      // A times-up screen that never calls back frees the battle after a bound.
      for (int frame = 0; frame < 600 && !*closed; ++frame) co_yield nullptr;
    }
    // The result waits behind every step of the action that ended the battle, its closing hooks'
    // among them, so the last blow is seen before it: an action still under way queues it as it ends.
    if (actionsInPlay_ > 0) {
      resultPending_ = true;
      // Started beside the pending flag: whichever comes first, the action's end or the time
      // bound, clears the flag and queues the result.
      CB_Coroutine::StartNewCoroutine(QueueResultAfterBound(fieldBuffData()));
    } else {
      QueueResult();
    }
  } else if (eventName == EVENT_PVP_TIME_END) {
    if (pvpTimesUp) co_return;
    // Noted at once, even when the loss itself has to wait. From here on the end status reads as a
    // loss, also if the stronghold falls during the rest of the action.
    pvpTimesUp = true;
    // The limit comes from the server's clock, at any frame: an action under way still ends as
    // it would, so the battle ends between actions, where a resumed battle can end it too.
    if (actionsInPlay_ > 0) timeEndPending_ = true;
    else LoseByTime();
  }
}

void CB_FieldBuff_ArenaPVP::LoseByTime() {
  timeEndPending_ = false;
  CB_Manager* manager = CB_Manager::Instance();
  // The battle may have ended by itself while the loss was waiting for the action; then it is not
  // ended again.
  if (manager && manager->gamePhase() != CB_Manager::EGamePhase::ENDED) manager->Lose();
}

namespace {
bool InTrueWorld() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->WorldMode() == CB_Manager::EWorldMode::TRUE;
}
}  // namespace

engine::IEnumerator CB_FieldBuff_ArenaPVP::OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  // Counted before the general mode's hooks run, and taken off after its closing hooks, so both
  // lie inside the action. Actions in another world mode are not counted.
  if (InTrueWorld()) ++actionsInPlay_;
  CB_INLINE(CB_FieldBuff_General::OnBeforeAnyUnitAction(unit, node));
}

engine::IEnumerator CB_FieldBuff_ArenaPVP::OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  CB_INLINE(CB_FieldBuff_General::OnAfterAnyUnitAction(unit, node));
  // The check for 0 keeps a closing hook without a counted start from taking the number below
  // zero.
  if (!InTrueWorld() || actionsInPlay_ == 0) co_return;
  // Actions can nest: the count goes 1, 2, 1, 0, and only the outermost end, at 0, carries out
  // what was put off.
  if (--actionsInPlay_ != 0) co_return;
  if (timeEndPending_) LoseByTime();
  if (resultPending_) QueueResult();
}

// The one place that starts the result flow. Clearing the pending flag first is what stops the
// other waiting path from queueing it again.
void CB_FieldBuff_ArenaPVP::QueueResult() {
  resultPending_ = false;
  // The screen takes no taps until the result flow shows its page.
  std::optional<int32_t> loading;
  // Stays empty when there is no UI. The handle travels with ShowResult, which closes the box
  // before the page opens.
  if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
    loading = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient);
  if (IB_ModePresentation* presentation = IB_ModePresentation::Current()) presentation->BlockAllScreenInput(true);
  // Raised only for the one Next call and lowered right after it. The two lines belong together:
  // without the second, later work would be queued under the raised number.
  CB_Coroutine_Utility::ActionNumber += RESULT_ACTION_OFFSET;
  CB_Coroutine_Utility::Next(ShowResult(fieldBuffData(), loading));
  CB_Coroutine_Utility::ActionNumber -= RESULT_ACTION_OFFSET;
}

// Holds the data record and not the buff, so the wait stays valid when the battle is torn down in
// the meantime.
engine::IEnumerator CB_FieldBuff_ArenaPVP::QueueResultAfterBound(std::shared_ptr<CB_FieldBuffData> record) {
  // An action that never reaches its end (bad content) still lets the battle end.
  const float until = engine::Time::realtimeSinceStartup() + 10.0f;
  while (engine::Time::realtimeSinceStartup() <= until) {
    // Looked up anew in every frame. The wait ends quietly when the buff is gone or the action's
    // end has already queued the result.
    auto* arena = record ? dynamic_cast<CB_FieldBuff_ArenaPVP*>(record->m_buff().get()) : nullptr;
    if (!arena || !arena->resultPending_) co_return;
    co_yield nullptr;
  }
  if (auto* arena = record ? dynamic_cast<CB_FieldBuff_ArenaPVP*>(record->m_buff().get()) : nullptr; arena && arena->resultPending_) {
    CLog::Warn("[ArenaPVP] the action that ended the battle did not end; the result follows");
    arena->QueueResult();
  }
}

namespace {
// A page nobody confirms lets the battle end after this much real time; a reply that never comes
// ends the wait for it after this much.
constexpr float kArenaPageLimit = 300.0f;
constexpr float kArenaReplyLimit = 60.0f;

// Null for a missing record, for a record without a buff and for a buff of another mode. The
// pointer keeps nothing alive, so it has to be fetched again after a wait.
CB_FieldBuff_ArenaPVP* ArenaOf(const std::shared_ptr<CB_FieldBuffData>& record) {
  return record ? dynamic_cast<CB_FieldBuff_ArenaPVP*>(record->m_buff().get()) : nullptr;
}

// Empty as long as no season runs or the player's own rank has not been loaded.
std::optional<PVP::PvpMedal> OwnMedal() {
  IB_ArenaSeason* season = IB_ArenaSeason::Current();
  auto rank = season ? season->MyRank() : nullptr;
  if (!rank) return std::nullopt;
  return rank->Medal;
}

// Waits for the result page in real time. It ends when the page is closed, when there is no
// presentation that could show one, or when the limit is reached, which is logged.
engine::IEnumerator WaitArenaPage(float limit) {
  const float until = engine::Time::realtimeSinceStartup() + limit;
  while (engine::Time::realtimeSinceStartup() <= until) {
    IB_ModePresentation* presentation = IB_ModePresentation::Current();
    if (!presentation || presentation->PvPResultClosed()) co_return;
    co_yield nullptr;
  }
  CLog::Warn("[ArenaPVP] the result page was not confirmed; the battle ends");
}

// One sending of the stage result; done is set when the server has answered (or cannot be asked).
engine::IEnumerator SendArenaResult(std::shared_ptr<CGlobalManager::CBattleScene::CStageResult> result,
                                    CB_Manager::CStageResultRequest request, std::shared_ptr<bool> done) {
  // Without a result object nothing can be asked, yet done is still set, so the caller goes on at
  // once and treats the null result as a network error.
  if (result) {
    // The request is this coroutine's own copy, so moving it away leaves the caller's request
    // whole for a retry.
    engine::IEnumerator send = result->Request(std::move(request));
    while (send.MoveNext()) co_yield send.Current();
  }
  *done = true;
}

// The server's error box and then the retry question; answer hears true for yes. Without boxes the
// answer is no.
engine::IEnumerator AskArenaRetry(std::string error, std::shared_ptr<bool> retry) {
  *retry = false;
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  // Leaves retry at false, which the caller takes as a no and ends its loop.
  if (!ui || !ui->IsMessageBoxReady()) co_return;
  auto closed = std::make_shared<bool>(false);
  CUI_MessageBox* box = ui->MessageBoxErrorCode(error, std::nullopt, [closed](CUI_MessageBox* b, CUI_MessageBox::Result) {
    if (b) b->Dismiss();
    *closed = true;
  });
  while (box && !*closed) co_yield nullptr;
  // The optional tells two things apart: empty means not answered yet, and a value holds which
  // button was pressed.
  auto answer = std::make_shared<std::optional<CUI_MessageBox::Result>>();
  CUI_MessageBox* ask = ui->MessageBox(CLocalizationManager::GetString(std::vector<std::string>{"_ErrorCode", "ERROR_UNKNOWN_RETRY"}),
                                       CUI_MessageBox::MessageBoxType::YES_NO,
                                       [answer](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                                         if (b) b->Dismiss();
                                         *answer = r;
                                       });
  if (!ask) co_return;
  while (!answer->has_value()) co_yield nullptr;
  *retry = **answer == CUI_MessageBox::Result::YES;
}
}  // namespace

// Takes the player's state before the result is sent, to compare with the state after it. The
// level and experience lists run beside teamUnits: index 2 in each of them belongs to the third
// unit of the team.
CB_FieldBuff_ArenaPVP::CPvpReward CB_FieldBuff_ArenaPVP::RewardBefore() {
  CPvpReward reward;
  CB_Manager* manager = CB_Manager::Instance();
  if (manager && manager->TrueWorldData())
    if (auto team = manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1)->teamData) reward.teamUnits = team->m_unit;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  const auto& inventory = player ? player->UnitInventory() : nullptr;
  for (const auto& unit : reward.teamUnits) {
    // A team unit with an empty id, or one the inventory does not hold, gets level 1 and
    // experience 0, so the lists stay equally long.
    auto held = inventory && !unit.m_unitId.empty() ? inventory->GetUnitByUnitId(unit.m_unitId, false) : nullptr;
    const int32_t exp = held ? held->TotalExp() : 0;
    const int32_t favour = held ? held->Favorability() : 0;
    reward.unitLevelBefore.push_back(held ? CPlayerInfo::GetUnitLevelFromTotalExp(exp) : 1);
    reward.unitExpBefore.push_back(exp);
    reward.unitFavLevelBefore.push_back(held ? CPlayerInfo::GetFavorabilityLevelFromFavorability(favour) : 1);
    reward.unitFavExpBefore.push_back(favour);
  }
  reward.playerExpBefore = player && player->AccountInfo() ? player->AccountInfo()->PlayerExp() : 0;
  // The values after the match start as those before it, so without an answer from the server the
  // reward shows no change.
  reward.playerExpAfter = reward.playerExpBefore;
  reward.medalBefore = OwnMedal();
  reward.medalAfter = reward.medalBefore;
  return reward;
}

// Adds the server's answer to the values that RewardBefore took. Item and unit rewards end up in
// one list, items first.
void CB_FieldBuff_ArenaPVP::RewardAfter(CPvpReward& reward, const CGameServer::CStage::FieldBuffResult& result,
                                        const std::vector<CGameServer::CStage::CAPI_Result::RewardItem>& items,
                                        const std::vector<CGameServer::CStage::CAPI_Result::Unit>& units) {
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  if (player && player->AccountInfo()) reward.playerExpAfter = player->AccountInfo()->PlayerExp();
  // An answer without an arena part leaves the scores and the win streak as they were.
  if (result.ArenaPVP) {
    const auto& arena = *result.ArenaPVP;
    reward.oldScore = arena.oldScore;
    reward.newScore = arena.newScore;
    reward.attackWinStreak = arena.attackWinStreak;
    if (!arena.selfPvpData.empty()) {
      std::string error;
      if (auto own = PVP::ReadReply<PVP::PvpPlayerData>(arena.selfPvpData, &error)) {
        // With a season the new record is stored there, and the medal is read back from it further
        // down. Without one the medal goes straight into the reward.
        if (IB_ArenaSeason* season = IB_ArenaSeason::Current())
          season->MyRank(std::make_shared<PVP::PvpPlayerData>(std::move(*own)));
        else
          reward.medalAfter = own->Medal;
      } else {
        CLog::Warn("[ArenaPVP] the result's own arena record is not read: " + error);
      }
    }
  }
  if (IB_ArenaSeason* season = IB_ArenaSeason::Current(); season && season->MyRank()) reward.medalAfter = season->MyRank()->Medal;
  reward.rewardList.clear();
  for (const auto& item : items) {
    CPvpReward::RewardItem entry;
    entry.count = item.quantity;
    entry.newItem = item.newItem;
    entry.itemId = item.itemId;
    entry.firstTimeReward = item.rewardType == "firstTime";
    reward.rewardList.push_back(std::move(entry));
  }
  // A unit counts as one piece and carries its break levels from before and after instead of an
  // item id.
  for (const auto& unit : units) {
    CPvpReward::RewardItem entry;
    entry.count = 1;
    entry.unitId = unit.unitId;
    entry.fromBreakLevel = unit.fromBreakLevel;
    entry.toBreakLevel = unit.toBreakLevel;
    entry.firstTimeReward = unit.rewardType == "firstTime";
    reward.rewardList.push_back(std::move(entry));
  }
}

// The result flow from the ending to the lobby. The order matters: the medal and the player's
// state are taken first, then the page opens, and the result is sent while it is being read. Both
// parameters are held by value, because the flow lasts many frames.
engine::IEnumerator CB_FieldBuff_ArenaPVP::ShowResult(std::shared_ptr<CB_FieldBuffData> record,
                                                      std::optional<int32_t> loadingBox) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) co_return;
  // The own record gives the medal before the match.
  if (IB_ArenaSeason* season = IB_ArenaSeason::Current(); season && !season->MyRank()) {
    const float until = engine::Time::realtimeSinceStartup() + kArenaReplyLimit;
    engine::IEnumerator load = season->LoadMyCurrentRank();
    while (engine::Time::realtimeSinceStartup() <= until && load.MoveNext()) co_yield load.Current();
  }
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (ui) ui->DismissLoadingBox(loadingBox);
  // Fetched again because loading the rank may have taken up to a minute, and the battle could
  // have ended in between.
  if ((manager = CB_Manager::Instance()) && manager->BattleUI)
    manager->BattleUI->SetUIState(IB_BattleUI::EUIState::GameEnd, false);
  // Still blocked since the ending (blocking again would refresh the HUD behind this step).
  if (IB_ModePresentation* presentation = IB_ModePresentation::Current(); presentation && !presentation->ScreenInputBlocked())
    presentation->BlockAllScreenInput(true);
  CB_Manager::GameTime::ResetAll();
  CB_Manager::GameTime::LockTimeScale = true;
  CB_Manager::GameTime::trueTimeScale(1.0f);
  CB_FieldBuff_ArenaPVP* arena = ArenaOf(record);
  if (!arena || !(manager = CB_Manager::Instance())) co_return;
  const bool trial = Trial();
  // Must come before the sending below: RewardAfter reads the same account again, and a later
  // snapshot could already hold the new experience.
  if (!trial) arena->PvpReward = RewardBefore();
  if (IB_ModePresentation* presentation = IB_ModePresentation::Current()) CB_INLINE(presentation->OpenPvPResult(*arena));
  if (trial) {
    // A trial sends no result: its end leads back to the lobby.
    CB_INLINE(WaitArenaPage(kArenaPageLimit));
    ArenaReturnToLobby();
    co_return;
  }
  // The stage result goes out while the player reads the page.
  CGlobalManager::CBattleScene* battle = CGlobalManager::IsInstanceExist() ? CGlobalManager::Battle() : nullptr;
  // Made once and kept unchanged, so a retry sends the same request and the same one is stored if
  // the server never accepts it.
  const CB_Manager::CStageResultRequest request = manager->MakeStageResult();
  auto result = battle ? battle->StageResult() : nullptr;
  auto answered = std::make_shared<bool>(false);
  CB_Coroutine::StartNewCoroutine(SendArenaResult(result, request, answered));
  CB_INLINE(WaitArenaPage(kArenaPageLimit));
  bool granted = false;
  // One round for each sending: wait for the answer, leave on success, otherwise ask the player.
  // With no reply the round lasts up to 60 seconds, shows the network error and then asks; a no
  // leaves the loop with granted still false.
  for (;;) {
    if (!*answered) {
      std::optional<int32_t> waiting;
      if ((ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr))
        waiting = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
      const float until = engine::Time::realtimeSinceStartup() + kArenaReplyLimit;
      while (!*answered && engine::Time::realtimeSinceStartup() <= until) co_yield nullptr;
      if ((ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)) ui->DismissLoadingBox(waiting);
      // Gives the unanswered sending an error text, which the refusal below logs and shows.
      if (!*answered && result) result->err = "ERROR_NETWORK";
    }
    if (result && !result->isError()) {
      granted = true;
      break;
    }
    const std::string error = result ? result->err : std::string("ERROR_NETWORK");
    CLog::Warn("[ArenaPVP] the arena's result was refused: " + error);
    auto retry = std::make_shared<bool>(false);
    CB_INLINE(AskArenaRetry(error, retry));
    if (!*retry) break;
    battle = CGlobalManager::IsInstanceExist() ? CGlobalManager::Battle() : nullptr;
    // A retry works on a newly requested result object, so the error of the last round is not
    // carried over by this variable.
    result = battle ? battle->StageResult() : nullptr;
    *answered = false;
    CB_Coroutine::StartNewCoroutine(SendArenaResult(result, request, answered));
  }
  // The page and the retries may have taken minutes, so the buff is looked up again before its
  // reward is written.
  if (granted && (arena = ArenaOf(record))) {
    RewardAfter(arena->PvpReward, result->FieldBuffResult, result->Items, result->Units);
    const auto& reward = arena->PvpReward;
    CLog::Log("[ArenaPVP] the match's reward: score " + std::to_string(reward.oldScore) + " to " +
              std::to_string(reward.newScore) + ", win streak " + std::to_string(reward.attackWinStreak) + ", medal " +
              (reward.medalAfter ? reward.medalAfter->Medal : std::string("none")) + ", " +
              std::to_string(reward.rewardList.size()) + " reward(s)");
    if (IB_ModePresentation* presentation = IB_ModePresentation::Current()) CB_INLINE(presentation->PlayPvPReward(*arena));
  }
  if (!granted && result && !trial) {
    // The match is not lost to a refusal: its result is kept and sent again at the next start.
    CGlobalManager::CBattleScene::CGameState::PendingResult pending;
    pending.LevelId = result->LevelId();
    pending.ChapterStageId = result->ChapterStageId();
    pending.StagePass = result->StagePass();
    pending.Request = request;
    CGlobalManager::CBattleScene::CGameState::SavePendingResult(pending);
    CLog::Warn("[ArenaPVP] the arena's result of stage " + pending.ChapterStageId + " is kept and sent again at the next start");
  }
  // Comes after the pending result is saved, so there is no moment at which a refused match has
  // left neither record behind.
  if ((battle = CGlobalManager::IsInstanceExist() ? CGlobalManager::Battle() : nullptr)) battle->ClearSavedGameState();
  ArenaReturnToLobby();
}

// Answers only the request for the give-up message; for other names the element stays as it was
// passed in.
void CB_FieldBuff_ArenaPVP::OnGetCustomParam(const std::string& eventName, CSON::Element& ele) {
  if (eventName == "STRING_GIVE_UP_MESS") ele.String(CLocalizationManager::GetString({"Battle", "ArenaPVP", "GiveUpMess"}));
}

// The match in numbers. The player wins only by felling the stronghold before the time limit has
// struck. With three allies of whom one fell, SurviveAlly is 2, but after giving up it is 0 and
// EndTick is the fixed give-up value.
std::shared_ptr<CSON> CB_FieldBuff_ArenaPVP::EndGameBattleStatus() {
  auto status = CSON::New();
  const bool won = !HomeUnitId.second && !pvpTimesUp;
  status->SetString("Status", won ? "Win" : "Lose");
  int32_t tick = 0;
  if (CB_Manager* manager = CB_Manager::Instance())
    if (manager->TrueWorldData()) tick = manager->TrueWorldData()->TimeTick();
  status->SetInt("EndTick", giveup ? GIVE_UP_TICK : tick);
  const auto alive = [](const std::vector<Tracked>& list) {
    return static_cast<int32_t>(std::count_if(list.begin(), list.end(), [](const Tracked& t) { return t.second; }));
  };
  status->SetInt("SurviveAlly", giveup ? 0 : alive(AllyId));
  status->SetInt("SurviveEnemy", alive(EnemyId));
  return status;
}

// Writes the running state into the mode's own parameters under keys with a leading underscore.
// OnResumeState reads the same keys, so a spelling changed here must change there too.
void CB_FieldBuff_ArenaPVP::OnGetState() {
  auto param = m_param();
  if (BattleRecorder) param->SetObject("_battleRecordr", BattleRecorder->GetState());
  param->SetObject("_homeUnit", TrackedState(HomeUnitId));
  auto enemies = CSON::New();
  for (const auto& e : EnemyId) enemies->PushObject(TrackedState(e));
  param->SetArray("_enemyUnit", enemies);
  auto allies = CSON::New();
  for (const auto& a : AllyId) allies->PushObject(TrackedState(a));
  param->SetArray("_allyUnit", allies);
  // The end time goes with the battle, so a resumed attack keeps its limit.
  param->SetString("_timeEnd", LevelInfo.ArenaPVP.TimeEnd);
}

// The reverse of OnGetState. It has to run after OnSetup, which creates the recorder and would
// replace the saved end time with the level's.
void CB_FieldBuff_ArenaPVP::OnResumeState() {
  auto param = m_param();
  if (BattleRecorder)
    if (auto saved = ObjectOrNull(*param, "_battleRecordr")) BattleRecorder->ResumeState(*saved);
  if (auto home = ObjectOrNull(*param, "_homeUnit")) HomeUnitId = TrackedFrom(*home);
  // The saved list replaces the present one as a whole; a state without the key leaves it empty.
  EnemyId = TrackedList(*param, "_enemyUnit");
  AllyId = TrackedList(*param, "_allyUnit");
  if (param->ContainsKey("_timeEnd")) LevelInfo.ArenaPVP.TimeEnd = param->GetString("_timeEnd", "");
}

// Gathers the assets of the player's team from the battle parameters and those of the defenders
// from the loaded level. An empty id or one without a database row adds nothing.
void CB_FieldBuff_ArenaPVP::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  auto add = [&](const std::string& unitId) {
    if (unitId.empty()) return;
    if (auto unit = CDatabase::Unit().GetData(unitId)) unit->GetAssetIds(mode, ids);
  };
  if (CB_Manager* manager = CB_Manager::Instance())
    if (manager->battleParam())
      for (const auto& team : manager->battleParam()->teamData)
        if (team && team->m_teamName == EB_Team::Player1)
          for (const auto& unit : team->m_unit) add(unit.m_unitId);
  for (const auto& unit : LevelInfo.ArenaPVP.UnitsUnitInfo) add(unit.info.Id);
}

std::optional<std::vector<CDatabaseRow>> CB_FieldBuff_ArenaPVP::GetSubDatabaseRowIds() {
  // A set, so a unit or action used several times is named once. The order of the returned list is
  // therefore not fixed.
  std::unordered_set<CDatabaseRow> rows;
  if (CB_Manager* manager = CB_Manager::Instance())
    if (manager->battleParam())
      for (const auto& team : manager->battleParam()->teamData)
        if (team && team->m_teamName == EB_Team::Player1)
          for (const auto& unit : team->m_unit) {
            rows.insert(CDatabaseRow{EDatabaseType::UNIT, unit.m_unitId});
            // The player's cards name their action directly, and one without an action id adds no
            // row.
            for (const auto& card : unit.m_card)
              if (!card.ActionId.empty()) rows.insert(CDatabaseRow{EDatabaseType::ACTION, card.ActionId});
          }
  for (const auto& unit : LevelInfo.ArenaPVP.UnitsUnitInfo) {
    GetDatabaseRowFromUnit(rows, unit);
    if (IsArray(*unit.Param, "Cards"))
      for (const auto& card : unit.Param->GetArray("Cards")->Elements())
        if (card && card->ElementType() == CSON::Element::EElementType::OBJECT) {
          auto c = card->Object();
          // Only weapon cards (type 0) name an action row of their own.
          if (c->GetInt("Type", 0) == 0 && !c->GetString("ActionId", "").empty())
            rows.insert(CDatabaseRow{EDatabaseType::ACTION, c->GetString("ActionId", "")});
        }
  }
  // The stronghold is kept apart from the list of defenders, so its rows have to be added
  // separately.
  GetDatabaseRowFromUnit(rows, LevelInfo.ArenaPVP.StrongHoldUnitInfo);
  return std::vector<CDatabaseRow>(rows.begin(), rows.end());
}

// The end of a battle: the stage's win and lose targets, the win, lose and give-up flows that
// field buffs and unit buffs may take over, the revival offer after a loss, and the move to the
// result scene or back to the lobby.
#include <algorithm>
#include <chrono>

#include "assets/CAssetLoader.h"
#include "battle/core/CAssetPreloader.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "core/math/CB_Setting.h"
#include "player/CB_TeamData.h"
#include "data/CB_UnitData.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/base/CLog.h"
#include "core/device/CPlayerPrefs.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_LevelData.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Stage.h"
#include "player/CPlayerInfo.h"
#include "services/analytics/CAnalyticsManager.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

// Runs another coroutine to its end inside the current one and passes on each value it yields. It
// expands to a single for statement containing co_yield, so it works only in a coroutine body, may
// follow an if without braces, and can be used repeatedly in one function.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
std::string BattleText(const std::string& id) { return CLocalizationManager::GetString({"_Battle_Mess", id}); }

// A lost or given-up battle is over for good: its saved record goes at once, and the store is
// written, so that neither a save still on its way nor a closed client brings it back as an offer.
void ClearSavedBattleOfEnded() {
  // With no battle scene to ask, the stored record is cleared through the static call instead.
  CGlobalManager::CBattleScene* battle = CGlobalManager::IsInstanceExist() ? CGlobalManager::Battle() : nullptr;
  if (battle) battle->ClearSavedGameState();
  else CGlobalManager::CBattleScene::CGameState::Clear();
  CPlayerPrefs::WriteToDisk();
}
}  // namespace

std::shared_ptr<CSON> CB_Manager::LevelParam() const {
  if (_levelData)
    if (const auto& param = _levelData->m_param()) return param;
  // Gives callers an object even when the level has no parameters, so they read it without a null
  // check. The empty object is shared, and is cleared on each call so that nothing written into it
  // by one caller reaches the next.
  static const std::shared_ptr<CSON> none = std::make_shared<CSON>();
  none->Clear();
  return none;
}

// One finished target is enough to end the battle. Win targets are looked at first, so if a win
// and a lose target finish together the battle is won. forceCheck lifts only the SETUP and
// FORMATION guard; an ended battle still just repeats its result.
CB_Manager::EEndGameResult CB_Manager::CheckEndGame(bool forceCheck) {
  const EGamePhase phase = gamePhase();
  if (phase == EGamePhase::ENDED) return _gameResult;
  if (!forceCheck && (phase == EGamePhase::SETUP || phase == EGamePhase::FORMATION)) return _gameResult;
  if (!StageTarget) return EEndGameResult::NOT_END;
  for (const auto& target : CB_Manager_StageTarget::TargetList(StageTarget->Win))
    if (target && target->Finished()) {
      Win();
      return EEndGameResult::WIN;
    }
  for (const auto& target : CB_Manager_StageTarget::TargetList(StageTarget->Lose))
    if (target && target->Finished()) {
      Lose();
      return EEndGameResult::LOSE;
    }
  return EEndGameResult::NOT_END;
}

// Here every target has to be finished, unlike the win targets, where one is enough. Null entries
// are skipped, and an empty list counts as clear.
bool CB_Manager::IsGameClear() const {
  if (!StageTarget) return true;
  for (const auto& target : StageTarget->ClearTargets)
    if (target && !target->Finished()) return false;
  return true;
}

// A level without TickLimit has no limit. The comparison is strict: with a limit of 100, tick 100
// is still in time and tick 101 is not.
bool CB_Manager::IsTimesUp() {
  auto param = LevelParam();
  if (!param->ContainsKey("TickLimit")) return false;
  CB_WorldData* world = WorldData();
  return world && world->TimeTick() > param->GetInt("TickLimit", 9999999);
}

// The first result stands: the phase becomes ENDED before the flow starts, so a later Win, Lose or
// GiveUpAndLose returns at the guard. The duration is also set beforehand, because the flows pass
// it to the analytics event or the result scene.
void CB_Manager::EndBattle(EEndGameResult result, engine::IEnumerator (CB_Manager::*flow)()) {
  if (gamePhase() == EGamePhase::ENDED) return;
  _gameResult = result;
  _gamePhase(EGamePhase::ENDED);
  _endTimetamp = NowSeconds();
  _battleDuration = _endTimetamp - _startTimetamp;
  StartCoroutine((this->*flow)());
}

void CB_Manager::Win() { EndBattle(EEndGameResult::WIN, &CB_Manager::WinFlow); }
void CB_Manager::Lose() { EndBattle(EEndGameResult::LOSE, &CB_Manager::LoseFlow); }
void CB_Manager::GiveUpAndLose() { EndBattle(EEndGameResult::LOSE, &CB_Manager::GiveUpFlow); }

// Both parts are needed to play on. Leaving ENDED lets EndBattle work again, and CheckEndGame
// returns _gameResult unexamined during SETUP, so an old LOSE would be reported there.
void CB_Manager::ResetGamePhase() {
  SetGamePhase(EGamePhase::SETUP);
  _gameResult = EEndGameResult::NOT_END;
}

// leftTo is set even when there is no global manager to load the lobby.
void CB_Manager::LeaveToLobby() {
  leftTo = "Lobby";
  if (CGlobalManager::IsInstanceExist())
    if (auto* lobby = CGlobalManager::Lobby()) lobby->load(false);
}

engine::IEnumerator CB_Manager::WinFlow() {
  auto param = std::make_shared<CSON>();
  // The object travels with the event. A handler that sets the flag to true takes over the ending,
  // and the flow stops after the event has run through, without the win screen or the result.
  param->SetBoolean("OverrideDefaultAction", false);
  CB_INLINE(SendCustomMessage(EVENT_GAME_WIN, param));
  if (param->GetBoolean("OverrideDefaultAction", false)) co_return;
  auto ui = BattleUI;
  if (IsTimesUp() && ui) {
    // The flag is shared with the callback, and the flow yields until the callback sets it, so the
    // win screen cannot come up over the time-up display.
    auto done = std::make_shared<bool>(false);
    ui->ShowTimesUp([done](IB_BattleUI::HideAction hide) {
      if (hide) hide();
      *done = true;
    });
    while (!*done) co_yield nullptr;
  }
  if (ui) ui->ShowWin([this] { GoToResult(); });
  else GoToResult();
}

engine::IEnumerator CB_Manager::LoseFlow() {
  auto param = std::make_shared<CSON>();
  param->SetBoolean("OverrideDefaultAction", false);
  CB_INLINE(SendCustomMessage(EVENT_GAME_LOSE, param));
  if (param->GetBoolean("OverrideDefaultAction", false)) co_return;
  // The lose screen is hidden only after the revival question is settled, whichever way it went.
  // hide is null when there is no battle UI.
  auto afterLose = [this](IB_BattleUI::HideAction hide) {
    StartCoroutine(AskAndRevival([this, hide](bool revived) {
      // Only a declined or failed revival gives up the battle and its saved record. A revived
      // battle keeps the record, since it goes on.
      if (!revived) {
        LogStageFail();
        LeaveToLobby();
        ClearSavedBattleOfEnded();
      }
      if (hide) hide();
    }));
  };
  // Without a battle UI there is no lose screen to leave: the offer comes at once.
  if (BattleUI) BattleUI->ShowLose(afterLose);
  else afterLose(nullptr);
}

// Unlike a loss, giving up shows no lose screen and offers no revival.
engine::IEnumerator CB_Manager::GiveUpFlow() {
  auto param = std::make_shared<CSON>();
  param->SetBoolean("OverrideDefaultAction", false);
  CB_INLINE(SendCustomMessage(EVENT_GAME_GIVE_UP, param));
  if (param->GetBoolean("OverrideDefaultAction", false)) co_return;
  LogStageFail();
  LeaveToLobby();
  ClearSavedBattleOfEnded();
}

// Settles whether the battle goes on and reports it through onRevival, once on each path that runs
// to its end. Revival follows either an acknowledged free offer or an accepted cost box with a
// successful request; the other paths report false.
engine::IEnumerator CB_Manager::AskAndRevival(std::function<void(bool)> onRevival) {
  auto param = LevelParam();
  const std::string action = param->GetString("RevivalAction", "REVIVAL");
  // Trial battles revive for free whatever the level says. A level that does not set Revival
  // counts as PAID.
  const bool free = (_BattleParam && _BattleParam->trialMode) || param->GetString("Revival", "PAID") == "FREE";
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  // Boxes that are not ready are treated like a missing UI, so the code below needs only one null
  // test.
  if (ui && !ui->IsMessageBoxReady()) ui = nullptr;

  // One OK box; without the UI toolkit's boxes the answer comes at once.
  auto okBox = [ui](const std::string& textId) -> std::shared_ptr<bool> {
    auto answered = std::make_shared<bool>(false);
    CUI_MessageBox* box = ui ? ui->MessageBoxOk(BattleText(textId), std::nullopt,
                                                [answered](CUI_MessageBox*, CUI_MessageBox::Result) { *answered = true; })
                             : nullptr;
    // With no box nobody would ever set the flag, and the loops waiting on it would not end.
    if (!box) *answered = true;
    return answered;
  };

  // Both actions end without a revival and differ only in the text shown.
  if (action == "AUTO_RETRY" || action == "NO_REVIVAL") {
    auto answered = okBox(action == "AUTO_RETRY" ? "LoseAndRetryAuto" : "Lose");
    while (!*answered) co_yield nullptr;
    if (onRevival) onRevival(false);
    co_return;
  }
  if (!free) {
    // An empty optional means that no answer has come yet, which keeps waiting apart from an
    // answer of NO.
    auto answer = std::make_shared<std::optional<CUI_CostBox::Result>>();
    CUI_CostBox* box = nullptr;
    if (ui) {
      auto* inventory = CGlobalManager::PlayerInfo() ? CGlobalManager::PlayerInfo()->Inventory().get() : nullptr;
      auto bar = inventory ? inventory->GetMagicBar() : nullptr;
      std::vector<CUI_CostBox::ItemConsume> cost{CUI_CostBox::ItemConsume::FromInvItem(bar.get(), 50, "_Item_Bar_MagicAny")};
      box = ui->CostBox(BattleText("LoseAndRetry"), cost,
                        [answer](CUI_CostBox*, CUI_CostBox::Result result, int32_t) { *answer = result; });
    }
    // Without a cost box the player cannot pay: the offer is declined.
    if (!box) *answer = CUI_CostBox::Result::NO;
    while (!answer->has_value()) co_yield nullptr;
    if (**answer != CUI_CostBox::Result::YES) {
      auto answered = okBox("Lose");
      while (!*answered) co_yield nullptr;
      if (onRevival) onRevival(false);
      co_return;
    }
    CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
    // Starts as a failure, so a missing server or stage service is handled like a failed request.
    // Only an empty error, read after the request has finished, lets the revival go on.
    std::string error = "ERROR_NETWORK";
    if (server && server->Stage()) {
      auto request = server->Stage()->API_Revival();
      CB_INLINE(request->Request(_BattleParam ? _BattleParam->stagePass : std::string()));
      error = request->err;
    }
    if (!error.empty()) {
      // A failed request shows its error and then goes on to the defeat, so the player is never
      // left on an ended battle.
      CLog::Warn("The revival request failed: " + error);
      auto answered = std::make_shared<bool>(false);
      CUI_MessageBox* errorBox =
          ui ? ui->MessageBoxErrorCode(error, std::nullopt, [answered](CUI_MessageBox*, CUI_MessageBox::Result) { *answered = true; })
             : nullptr;
      if (!errorBox) *answered = true;
      while (!*answered) co_yield nullptr;
      if (onRevival) onRevival(false);
      co_return;
    }
  } else {
    auto answered = okBox("LoseAndRetryFree");
    while (!*answered) co_yield nullptr;
  }
  // Started as a task of its own, not inlined: RevivalCor ends by running the game loop, and
  // waiting for that would hold back onRevival, which takes the lose screen away.
  StartTask(RevivalCor());
  if (onRevival) onRevival(true);
}

// Brings the ended battle back into play in the same world: unit delays, field buffs, cards and
// start buffs first, then the phase and the queue, and the game loop last.
engine::IEnumerator CB_Manager::RevivalCor() {
  // Loops over a copy of the ids, so the loop stays valid even if the queue changes while delays
  // are moved.
  for (int32_t id : std::vector<int32_t>(_trueWorldData->m_unitQueueId()))
    if (auto unit = _trueWorldData->GetUnitObject(id)) unit->m_delay.AtlerDelayToTail(12);
  const auto fieldBuffs = _trueWorldData->m_fieldBuffs();
  for (const auto& record : fieldBuffs)
    if (auto buff = record ? record->m_buff() : nullptr) buff->BaseRevivalUnitPhase();
  // The hands are filled before the start buffs are added below, so that cards drawn here receive
  // them too.
  FillGauge(EB_Team::Player1, CB_Setting::CARD_GAUGE_TO_START(), false);
  FillGauge(EB_Team::Player2, CB_Setting::CARD_GAUGE_TO_START(), false);
  auto player = _trueWorldData->GetTeamStatus(EB_Team::Player1);
  for (int32_t id : std::vector<int32_t>(player->m_cardInDeck)) AddGameStartBuff(id);
  for (int32_t id : std::vector<int32_t>(player->m_cardInHand)) AddGameStartBuff(id);
  AddGameStartFromLevel();
  // Has to come before the game loop: as long as the phase is ENDED, CheckEndGame keeps returning
  // the old result and EndBattle does nothing.
  ResetGamePhase();
  if (BattleUI) BattleUI->GameAutoMode(IB_BattleUI::EAutoMode::NON_AUTO);
  UnitList queue;
  _trueWorldData->GetUnitQueue(queue);
  ProcessUnitQueue(queue, true);
  // The turn goes to the head of the processed queue. An empty queue leaves the current unit as it
  // was.
  if (!queue.empty()) _trueWorldData->m_currentUnitId = queue.front()->m_id;
  CB_INLINE(SendCustomMessage(EVENT_REVIVAL, nullptr));
  CB_INLINE(GameLoop());
}

void CB_Manager::GoToResult() {
  // The win screen's callback may fire more than once; only the first call starts the move to the
  // result.
  if (goingToResult) return;
  goingToResult = true;
  StartCoroutine(GoToResultCor());
}

engine::IEnumerator CB_Manager::GoToResultCor() {
  // The battle's warmed-up assets leave the cache before the result scene takes its own.
  if (gameObject())
    if (CAssetPreloader* preloader = gameObject()->GetComponent<CAssetPreloader>()) CB_INLINE(preloader->Clean());
  // A trial battle has no result scene and builds no stage result.
  if (_BattleParam && _BattleParam->trialMode) {
    LeaveToLobby();
    co_return;
  }
  CGlobalManager::CBattleResultScene::Param result;
  if (_BattleParam) {
    result.LevelId = _BattleParam->levelId;
    result.ChapterStageId = _BattleParam->chapterStageId;
  }
  // Sets MVPUnit as well as the id, so it must run before MVPUnit is copied on the next line.
  ChooseFeaturedUnit(result.UnitId);
  result.MVPUnit = MVPUnit;
  result.StageResultRequest = MakeStageResult();
  result.Stars = result.StageResultRequest.Stars;
  if (auto team = _trueWorldData->GetTeamStatus(EB_Team::Player1)->teamData) result.TeamUnits = team->m_unit;
  // The sprite atlases the result shows are in before it loads.
  for (const std::string& atlas : std::vector<std::string>(atlasNames)) CB_INLINE(CAssetLoader::LoadOnCache(atlas));
  result.BattleDuration = _battleDuration;
  leftTo = "BattleResult";
  if (CGlobalManager::IsInstanceExist())
    if (auto* scene = CGlobalManager::BattleResult()) {
      scene->param = result;
      scene->load();
    }
}

// Stars holds one entry per extra target, in their order. A null target counts as not earned
// instead of being skipped, so positions are kept: finished, null, unfinished gives true, false,
// false.
CB_Manager::CStageResultRequest CB_Manager::MakeStageResult() {
  CStageResultRequest request;
  if (StageTarget)
    for (const auto& target : StageTarget->ExtraTargets) request.Stars.push_back(target && target->Finished());
  request.GameClear = IsGameClear();
  for (const auto& record : _trueWorldData->m_fieldBuffs()) {
    auto buff = record ? record->m_buff() : nullptr;
    if (!buff) continue;
    auto status = buff->EndGameBattleStatus();
    // Buffs with nothing to report are left out; the others are stored under their class name.
    if (status && status->Count() > 0) request.BattleStatus->SetObject(buff->GetBuffClassName(), status);
  }
  return request;
}

// The duration comes from EndBattle, in seconds, and is sent as text.
void CB_Manager::LogStageFail() {
  if (!CGlobalManager::IsInstanceExist()) return;
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    auto params = CSON::New();
    params->SetString("level_id", _BattleParam ? _BattleParam->levelId : std::string());
    params->SetInt("score", 0);
    params->SetString("game_time", std::to_string(_battleDuration));
    analytics->OnEvent(CAnalyticsEventType::LevelFail, params);
  }
}

// Picks the unit the result scene shows. The acting unit comes first if it is on Player1's side
// and its parameters allow it; otherwise one of the team's own units is drawn at random. Both
// outputs are cleared first, so a battle without a fitting unit leaves them empty.
void CB_Manager::ChooseFeaturedUnit(std::string& unitId) {
  MVPUnit.reset();
  unitId.clear();
  CB_WorldData* world = WorldData();
  if (!world) return;
  auto current = world->m_currentUnit();
  if (current && current->m_team == EB_Team::Player1 && current->unitData) {
    const auto& param = current->unitData->m_param;
    if (param && param->GetBoolean("InvUnit", false)) {
      MVPUnit = current->Clone(EUnitCloneMode::NORMAL);
      unitId = current->unitData->m_id;
    }
    // Checked after InvUnit and so overrides it: the unit recorded as Spawner is shown, under the
    // id given by MVPUnitId.
    if (param && param->ContainsKey("MVPUnitId")) {
      MVPUnit = world->GetUnitObject(current->m_status->GetInt("Spawner", -1));
      if (MVPUnit) unitId = param->GetString("MVPUnitId", "");
    }
  }
  if (!unitId.empty()) return;
  std::vector<std::string> teamIds;
  if (auto team = _trueWorldData->GetTeamStatus(EB_Team::Player1)->teamData)
    for (const auto& unit : team->m_unit)
      if (!unit.m_unitId.empty()) teamIds.push_back(unit.m_unitId);
  // Only units whose id is in the team record qualify, so others that joined Player1's side during
  // the battle are passed over. The draw excludes its upper bound: three candidates give an index
  // from 0 to 2.
  UnitList all, candidates;
  for (const auto& unit : world->GetAllUnits(all))
    if (unit && unit->m_team == EB_Team::Player1 && unit->unitData &&
        std::find(teamIds.begin(), teamIds.end(), unit->unitData->m_id) != teamIds.end())
      candidates.push_back(unit);
  // A battle whose team left no unit on the field has no featured unit.
  if (candidates.empty()) return;
  // The battle's seeded random draws it, so that a battle and its result are a function of its seed.
  const auto& chosen = candidates[random->NextInteger(0, static_cast<int32_t>(candidates.size()))];
  MVPUnit = chosen->Clone(EUnitCloneMode::NORMAL);
  unitId = chosen->unitData->m_id;
}

// Setting a battle up from its parameters (the level and stage rows, the teams, the field buffs,
// the system unit, the stage targets, the queue and the starting cards), the game flow that runs
// the formation and then the turn loop, the buffs given at game start, and the battle's
// resources: pre-loading, music and clean-up.
#include <algorithm>
#include <chrono>
#include <set>
#include <unordered_set>

#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CAssetPreloader.h"
#include "battle/core/CB_Manager.h"
#include "services/audio/CAudioManager.h"
#include "data/CAssetDependencyUtility.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/loop/Time.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager_DropBox.h"
#include "battle/core/CB_Manager_State.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/targets/CStageTargets.h"
#include "battle/core/CB_ObjectPool.h"
#include "core/math/CB_Setting.h"
#include "player/CB_TeamData.h"
#include "data/CB_UnitData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/modes/CB_FieldBuff_Wave.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CB_ChapterData.h"
#include "data/CB_Database_UnitData.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/assets/Asset.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "net/CGameServer.h"
#include "net/CUserGameSession.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "services/audio/CB_BGMControl.h"
#include "battle/modes/IB_ModePresentation.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
CB_Manager::CB_Manager_StageTarget::ParamList Params(const ParamList& list) {
  CB_Manager::CB_Manager_StageTarget::ParamList out;
  for (const auto& kept : list) out.push_back(kept.Object() ? kept.Object() : std::make_shared<CSON>());
  return out;
}
// Why a stage won by killing every enemy cannot be played on its level, or empty: that target
// reads the enemy count from the field buffs, and a level whose field buffs count none would give
// it nothing to wait for.
std::string UncountedEnemyWinOf(CB_Manager& manager, const std::string& stageId, const std::string& levelId,
                                const CB_Manager::CB_Manager_StageTarget::ParamList& win) {
  const bool killsAll = std::any_of(win.begin(), win.end(), [](const std::shared_ptr<CSON>& param) {
    return param && IStageTarget::KnownKey(*param) == KillAllEnemy::Key;
  });
  if (!killsAll) return std::string();
  CSON counted;
  manager.GetFieldBuffStatus("", counted);
  if (counted.ContainsKey(KillAllEnemy().TypeOfUnitToCount())) return std::string();
  return "The stage row " + stageId + " is won by killing every enemy, but no field buff of its level " + levelId +
         " counts the enemies";
}
// Raises the scheduler's action number (and, when asked, the sub-action counter) for one call.
template <class F>
void WithRaisedKey(bool subAction, F&& call) {
  CB_Coroutine_Utility::ActionNumber += 999;
  if (subAction) CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 999);
  call();
  if (subAction) CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() - 999);
  CB_Coroutine_Utility::ActionNumber -= 999;
}
}  // namespace

engine::IEnumerator CB_Manager::WaitUntilSetup() {
  // The battle's scheduler outlives the manager: a refused set-up leaves for the lobby and the
  // manager goes while this still waits, so it ends with a refusal and never reads a manager gone.
  const engine::Ref<CB_Manager> self(this);
  for (CB_Manager* manager = self.Get(); manager && !manager->setupend && !manager->setupFailed_; manager = self.Get())
    co_yield engine::WaitForEndOfFrame();
}

bool CB_Manager::ValidateRows(std::string& error) {
  const std::string levelId = _BattleParam ? _BattleParam->levelId : std::string();
  if (!_levelData) {
    error = "The battle's level row is missing: " + levelId;
    return false;
  }
  {
    std::vector<std::string> types(_levelData->m_type.begin(), _levelData->m_type.end());
    auto param = LevelParam()->Clone();
    if (_BattleParam && _BattleParam->param) param->RepaceElement(*_BattleParam->param);
    if (!CB_FieldBuff::CheckLevel(levelId, types, *param, error)) return false;
  }
  if (_chapterStageData) {
    const auto& stage = *_chapterStageData;
    if (!CB_Manager_StageTarget::CheckTargets(stage.m_id, Params(stage.m_win), Params(stage.m_lose),
                                              Params(stage.m_extraTarget), Params(stage.m_clearTarget)))
      return false;  // the check logged the row
    if (const auto& param = stage.m_param.Object(); param && param->ContainsKey("BonusChars")) {
      auto bonus = param->GetArray("BonusChars");
      for (int32_t i = 0; bonus && i < bonus->Count(); ++i) {
        auto entry = bonus->Item(i);
        auto object = entry ? entry->Object() : nullptr;
        const std::string unitId = object ? object->GetString("UnitId", "") : std::string();
        if (!unitId.empty() && !CDatabase::Unit().GetData(unitId)) {
          error = "The stage row " + stage.m_id + " gives bonus buffs to an unknown unit: " + unitId;
          return false;
        }
      }
    }
  }
  if (_BattleParam)
    for (const auto& team : _BattleParam->teamData) {
      if (!team) continue;
      for (const auto& unit : team->m_unit) {
        if (unit.m_unitId.empty()) continue;
        if (!CDatabase::Unit().GetData(unit.m_unitId)) {
          error = "The team of " + enumnames::Text(team->m_teamName) + " names an unknown unit: " + unit.m_unitId;
          return false;
        }
      }
      if (CBS_Manager* scene = CBS_Manager::Instance())
        if (auto set = scene->GetFormationSet(enumnames::Text(team->m_teamName)))
          for (size_t i = 0; i < team->m_unit.size(); ++i)
            if (!team->m_unit[i].m_unitId.empty() && !set->GetLocation(static_cast<int32_t>(i))) {
              error = "The team of " + enumnames::Text(team->m_teamName) + " has more units than the field has places";
              return false;
            }
    }
  return true;
}

engine::IEnumerator CB_Manager::Setup(std::shared_ptr<CBattleParam> battleParam) {
  CB_INLINE(CleanResources());

  setupend = false;
  setupFailed_ = false;
  _BattleParam = battleParam ? battleParam : std::make_shared<CBattleParam>();
  _trueWorldData = std::make_shared<CB_WorldData_True>();
  _mockWorld.reset();
  _worldMode = EWorldMode::TRUE;
  _SystemUnitEventSubscriber.reset();
  m_currentTurnDataTrue.reset();
  Collision = std::make_shared<CB_Manager_Collision>([this]() -> const ICB_CollisionWorld* { return WorldData(); });
  DropBox = std::make_shared<CB_Manager_DropBox>();
  StageTarget = std::make_shared<CB_Manager_StageTarget>(this);
  co_yield nullptr;

  bool monthCard = monthBattleCard;
  if (CGlobalManager::IsInstanceExist())
    if (CPlayerInfo* player = CGlobalManager::PlayerInfo(); player && player->AccountInfo())
      monthCard = monthCard || player->AccountInfo()->IsMonthBattleCard();
  if (!monthCard && gameSpeed == EGameSpeed::S4) gameSpeed = EGameSpeed::S3;
  GameTime::ResetAll(gameSpeed);

  if (CB_Coroutine::Instance()) CB_Coroutine_Utility::Next(WaitUntilSetup());
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);

  const bool resume = _BattleParam->resume;
  const bool canSave = _BattleParam->canSave;
  _gamePhase(EGamePhase::SETUP);
  if (BattleUI) BattleUI->SetUIState(IB_BattleUI::EUIState::Setup, false);

  // A saved battle that cannot be read or applied is cleared and the player goes back to the
  // lobby with the error box, rather than into a battle that would hang.
  std::string refusal;
  std::shared_ptr<State> saved;
  // The wave mode records the battle's hits, except in the battles that report their own. A resumed
  // battle rebuilds its field buffs from its state, so this is decided before it does: otherwise a
  // new process resumed a battle that reported nothing, and the server refused its win.
  if (auto level = CDatabase::Level().GetData(_BattleParam->levelId))
    CB_FieldBuff_Wave::GenBattleRecord = std::none_of(level->m_type.begin(), level->m_type.end(), [](const CompactString& type) {
      return type == "ArenaPVP" || type == "WantedBoss";
    });
  if (resume) {
    saved = LoadGameState();
    std::string reason;
    if (!saved) {
      refusal = "No saved battle can be resumed: " + _BattleParam->levelId;
    } else if (!saved->ResumeState(*this, reason)) {
      refusal = "The saved battle is cleared: " + reason;
      CGlobalManager::CBattleScene::CGameState::Clear();
      saved.reset();
    } else {
      _BattleParam->canSave = canSave;
    }
  }

  _levelData = CDatabase::Level().GetData(_BattleParam->levelId);
  _chapterStageData = _BattleParam->chapterStageId.empty()
                          ? nullptr
                          : CDatabase::Chapter().GetChapterStageData(_BattleParam->chapterStageId);
  if (!_chapterStageData && !_BattleParam->levelId.empty())
    _chapterStageData = CDatabase::Chapter().GetChapterStageDataByLevelId(_BattleParam->levelId);

  // A bad level, stage or team row is refused before anything of the battle starts: one line
  // naming the row, and the player back in the lobby with the error box.
  const bool rowsValid = refusal.empty() && ValidateRows(refusal);
  // (The stage row's target lists are checked with the rows; that check logs its own line.)
  const auto refuse = [this](const std::string& why) {
    if (!why.empty()) CLog::Error(why);
    setupFailed_ = true;
    _gamePhase(EGamePhase::ENDED);
    if (CGlobalManager::IsInstanceExist())
      if (CUI_Utility* ui = CGlobalManager::UIUtility(); ui && ui->IsMessageBoxReady()) ui->MessageBoxErrorCode("ERROR_UNKNOWN");
    LeaveToLobby();
  };
  if (!refusal.empty() || !rowsValid) {
    refuse(refusal);
    co_return;
  }

  // A fresh battle: the teams, then the level's field buffs. A resumed one has them already.
  const bool fresh = gamePhase() < EGamePhase::FORMATION;
  if (fresh) {
    for (const auto& team : _BattleParam->teamData)
      if (team) _trueWorldData->GetTeamStatus(team->m_teamName)->teamData = team;
    for (const auto& type : _levelData->m_type) {
      auto param = LevelParam()->Clone();
      if (_BattleParam->param) param->RepaceElement(*_BattleParam->param);
      _trueWorldData->AttachFieldBuff(type.str(), param);
    }
    // Killing every enemy is counted by the field buffs (the wave mode counts its waves): a level
    // whose field buffs count none would be won at its first check, before a blow is struck.
    if (std::string why = _chapterStageData ? UncountedEnemyWinOf(*this, _chapterStageData->m_id, _levelData->m_id,
                                                                   Params(_chapterStageData->m_win))
                                            : std::string();
        !why.empty()) {
      refuse(why);
      co_return;
    }
  }

  if (_BattleParam->loadscene) {
    const auto fieldBuffs = _trueWorldData->m_fieldBuffs();
    for (const auto& record : fieldBuffs)
      if (auto buff = record ? record->m_buff() : nullptr) CB_INLINE(buff->BaseLoadScenePhase());
    for (const auto& record : fieldBuffs)
      if (auto buff = record ? record->m_buff() : nullptr) CB_INLINE(buff->BaseOnAfterLoadScene());
  }

  CB_INLINE(PreloadAssetDependency());

  if (saved) saved->PostResumeState(*this);

  if (fresh) {
    SpawnUnitParameter system;
    system.unitId = SYSTEM_UNIT;
    system.team = EB_Team::World;
    SystemUnitId = SpawnUnit(system, true);
    if (SystemUnitId < 0) CLog::Error(std::string("The system unit's row is missing: ") + SYSTEM_UNIT);
    if (_chapterStageData)
      StageTarget->SetTarget(Params(_chapterStageData->m_win), Params(_chapterStageData->m_lose),
                             Params(_chapterStageData->m_extraTarget), Params(_chapterStageData->m_clearTarget));
    {
      const auto fieldBuffs = _trueWorldData->m_fieldBuffs();
      for (const auto& record : fieldBuffs)
        if (auto buff = record ? record->m_buff() : nullptr) buff->OnPhaseSpawnUnit();
    }
    {
      std::set<std::string> classes;
      if (auto team = _trueWorldData->GetTeamStatus(EB_Team::Player1)->teamData)
        for (const auto& unit : team->m_unit) {
          if (unit.m_unitId.empty()) continue;
          auto row = CDatabase::Unit().GetData(unit.m_unitId);
          if (row && !row->m_class.empty()) classes.insert(row->m_class.front().str());
        }
      _trueWorldData->GetTeamStatus(EB_Team::Player1)->m_teamDiversity = static_cast<int32_t>(classes.size());
    }
  }

  // The field marker caches where a unit of each radius may stand.
  if (CBS_Manager* scene = CBS_Manager::Instance())
    if (CBS_FieldMarker* marker = scene->m_fieldMarker.Get()) {
      UnitList all;
      std::vector<float> radii;
      for (const auto& unit : WorldData()->GetAllUnits(all))
        if (unit && std::find(radii.begin(), radii.end(), unit->m_radius.unit) == radii.end()) {
          radii.push_back(unit->m_radius.unit);
          marker->CacheLocationAvaliableForAllPoints(unit->m_radius);
        }
    }

  if (fresh) {
    {
      UnitList queue;
      _trueWorldData->GetUnitQueue(queue);
      ProcessUnitQueue(queue, true);
      _trueWorldData->m_currentUnitId = queue.empty() ? SystemUnitId : queue.front()->m_id;
    }
    co_yield engine::WaitForEndOfFrame();
    FillGauge(EB_Team::Player1, CB_Setting::CARD_GAUGE_TO_START(), false);
    FillGauge(EB_Team::Player2, CB_Setting::CARD_GAUGE_TO_START(), false);
    {
      auto player = _trueWorldData->GetTeamStatus(EB_Team::Player1);
      for (int32_t id : std::vector<int32_t>(player->m_cardInDeck)) AddGameStartBuff(id);
      for (int32_t id : std::vector<int32_t>(player->m_cardInHand)) AddGameStartBuff(id);
    }
    AddGameStartFromLevel();
    if (_chapterStageData) StageTarget->GameStart();
  }

  if (auto current = _trueWorldData->m_currentUnit(); current && BattleUI)
    BattleUI->SetCardUI(current, GetCardsInHand(current), false);
  if (BattleUI) BattleUI->SetLevelUI(_levelData);

  // The game-session heartbeat, for as long as the battle's object lives.
  if (CGlobalManager::IsInstanceExist())
    if (CGameServer* server = CGlobalManager::GameServer())
      if (auto* sessions = server->UserSession())
        StartCoroutine(sessions->API_session()->Sync(engine::Ref<engine::GameObject>(gameObject()),
                                                     CGameServer::CUserGameSession::kInterval, true));

  // A level may keep the loading screen up for its own opening (a field buff then fades it).
  if (_BattleParam->fadeOutLoading && LevelParam()->GetBoolean("FadeOutLoading", true)) {
    co_yield nullptr;
    if (CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr)
      screen->StartCoroutine(screen->FadeOut());
    co_yield nullptr;
  }

  _startTimetamp = NowSeconds();
  if (saved) {
    // A resumed battle shows its units as they were saved, and looks at the unit whose turn it is.
    if (CB_Coroutine::Instance()) {
      UnitList all;
      _trueWorldData->GetAllUnits(all);
      WithRaisedKey(false, [this, all] { CB_Coroutine_Utility::Next(ResetUnitHud(all)); });
    }
    CB_INLINE(SendCustomMessage(EVENT_GAME_RESUMED, nullptr));
    auto current = _trueWorldData->m_currentUnit();
    auto view = current ? UnitView(current->m_id) : nullptr;
    engine::GameObject* viewObject = view ? view->ViewObject() : nullptr;
    if (viewObject && gamePhase() >= EGamePhase::ON_TICK && CB_Coroutine::Instance()) {
      const engine::Vector3 at = viewObject->transform()->position();
      WithRaisedKey(true, [at] {
        CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([at] {
          if (CB_Camera* camera = CB_Camera::IsInstanceExist() ? CB_Camera::Instance() : nullptr)
            camera->FocusCenterPoint(at, 6.0f, 0.1f);
        }));
      });
    }
  }
  StartCoroutine(Game());
  // The atlases the battle's screens draw from, then what the set-up no longer uses goes.
  for (const std::string& atlas : std::vector<std::string>(atlasNamesForSetup)) CB_INLINE(CAssetLoader::LoadOnCache(atlas));
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
}

engine::IEnumerator CB_Manager::Game() {
  _gameMode = LevelParam()->GetEnum<EGameMode>("GameMode", EGameMode::GAME);
  if (gamePhase() == EGamePhase::SETUP) CB_INLINE(SendCustomMessage(EVENT_GAME_START, nullptr));
  if (CB_BGMControl* music = CB_BGMControl::Instance(); music && !music->IsPlaying() && CB_Coroutine::Instance())
    WithRaisedKey(true, [] { CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([] {
                        if (CB_BGMControl* m = CB_BGMControl::Instance()) m->Play();
                      })); });
  setupend = true;
  CheckEndGame(true);
  if (gamePhase() < EGamePhase::ON_TICK || gamePhase() == EGamePhase::NEXT) {
    if (gamePhase() < EGamePhase::ON_TICK) {
      _gamePhase(EGamePhase::FORMATION);
      SaveGameState(false);
      _gamePhase(EGamePhase::SETUP);
      CB_INLINE(SendCustomMessage(EVENT_FORMATION_START, nullptr));
      CB_INLINE(Formation());
      if (!m_currentTurnDataTrue) m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(0);
      CB_INLINE(SendCustomMessage(EVENT_FORMATION_END, nullptr));
      _gamePhase(EGamePhase::NEXT);
      SaveGameState(false);
    }
  }
  // Whatever the set-up left over the field (loading boxes, popups) goes before the first turn.
  if (CGlobalManager::IsInstanceExist()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissAllLoadingBox();
    if (CUI_OverlayManager* overlay = CGlobalManager::UIOverlay()) overlay->RemoveAllOverlayItem();
  }
  if (_gameMode == EGameMode::GAME) {
    CB_INLINE(GameLoop());
  } else if (IB_ModePresentation* presentation = IB_ModePresentation::Current()) {
    // A simulation has no turns to play: the player looks around the field instead.
    presentation->ViewControlEnabled(true);
  }
}

engine::IEnumerator CB_Manager::Formation() {
  enum class EMode : int32_t { FORMATION = 0, GAME = 1, NONE = 2 };
  const std::string modeName = LevelParam()->GetString("FormationMode", "GAME");
  const EMode mode = modeName == "FORMATION" ? EMode::FORMATION : modeName == "NONE" ? EMode::NONE : EMode::GAME;
  if (mode == EMode::NONE || gamePhase() > EGamePhase::SETUP) co_return;
  _gamePhase(EGamePhase::FORMATION);
  {
    UnitList queue;
    _trueWorldData->GetUnitQueue(queue);
    ProcessUnitQueue(queue, true);
  }
  auto ui = BattleUI;
  if (ui) CB_INLINE(ui->SetWorldQueue(_trueWorldData.get()));
  auto chosen = std::make_shared<std::optional<std::vector<CGridVector>>>();
  if (ui) {
    ui->SetUIState(IB_BattleUI::EUIState::Formation, true);
    ui->StartFormationSetting(static_cast<int32_t>(mode),
                              [chosen](std::vector<CGridVector> positions) { *chosen = std::move(positions); });
  } else {
    // Without a formation UI the units keep the places they were spawned at.
    *chosen = std::vector<CGridVector>();
  }
  while (!chosen->has_value()) co_yield nullptr;
  _gamePhase(EGamePhase::SETUP);
  TriggerSpawnEvent(nullptr);
  if (ui) ui->SetUIState(IB_BattleUI::EUIState::Setup, true);
  // A formation callback that refuses the places keeps the battle from starting (the lobby's
  // formation pages edit a formation this way); it ends with the battle's object.
  if (_BattleParam && _BattleParam->formationCallback && !_BattleParam->formationCallback(**chosen))
    while (true) co_yield nullptr;
}

void CB_Manager::AddGameStartBuff(int32_t containerId) {
  auto container = GetContainer(containerId);
  if (!container) return;
  CB_WorldData* world = WorldData();
  if (!world) return;
  const auto team = container->m_ownerTeam;
  auto status = world->GetTeamStatus(team);
  if (container->m_ownerTeamUnitIndex < 0 || container->m_ownerTeamUnitIndex >= static_cast<int32_t>(status->m_units.size()))
    return;
  if (auto unit = world->GetTeamUnit(team, container->m_ownerTeamUnitIndex)) AddGameStartBuff(container, unit);
}

void CB_Manager::AddGameStartBuff(const ContainerPtr& container, const UnitPtr& target) {
  if (!container || !container->m_actionData || !target) return;
  const auto& param = container->m_actionData->m_param();
  if (!param || !param->ContainsKey("Buff")) return;
  auto buffs = param->GetArray("Buff");
  for (int32_t i = 0; buffs && i < buffs->Count(); ++i) {
    auto entry = buffs->Item(i);
    auto object = entry ? entry->Object() : nullptr;
    if (!object) continue;
    CBuffDescData desc = CActionReader::ReadBuffDescData(*object);
    if (desc.time != CBuffDescData::BuffTiming::GAME_START) continue;
    if (desc.target != CBuffDescData::Target::SELF && desc.target != CBuffDescData::Target::TARGET) continue;
    if (!desc.type || desc.type->empty()) continue;
    target->AttachBuff(target, *desc.type, desc.param);
  }
}

void CB_Manager::AddGameStartFromLevel() {
  if (!_chapterStageData) return;
  const auto& param = _chapterStageData->m_param.Object();
  if (!param || !param->ContainsKey("BonusChars")) return;
  auto bonus = param->GetArray("BonusChars");
  UnitList all;
  _trueWorldData->GetAllUnits(all);
  for (int32_t i = 0; bonus && i < bonus->Count(); ++i) {
    auto entry = bonus->Item(i);
    auto object = entry ? entry->Object() : nullptr;
    if (!object) continue;
    const std::string unitId = object->GetString("UnitId", "");
    auto buffs = object->GetArray("Buff");
    for (const auto& unit : all) {
      if (!unit || !unit->unitData || unit->unitData->m_id != unitId) continue;
      for (int32_t b = 0; buffs && b < buffs->Count(); ++b) {
        auto buffEntry = buffs->Item(b);
        auto buffObject = buffEntry ? buffEntry->Object() : nullptr;
        if (!buffObject) continue;
        CBuffDescData desc = CActionReader::ReadBuffDescData(*buffObject);
        if (desc.type && !desc.type->empty()) unit->AttachBuff(unit, *desc.type, desc.param);
      }
    }
  }
}

// ---- Resources ----

void CB_Manager::GetBattleAssetId(std::vector<std::string>& list) {
  auto param = LevelParam();
  if (param->ContainsKey("BGM"))
    if (auto bgm = param->GetArray("BGM"))
      for (int32_t i = 0; i < bgm->Count(); ++i)
        if (auto e = bgm->Item(i); e && e->ElementType() == CSON::Element::EElementType::STRING)
          if (auto text = e->String()) list.push_back(*text);
  // The stage row's own needs: its bonus characters' buffs and what they name.
  if (_chapterStageData) {
    std::unordered_set<std::string> needed;
    CAssetDependencyUtility::GetAllAssetIds(*_chapterStageData, EDependencyMode::BATTLE, needed);
    std::vector<std::string> sorted(needed.begin(), needed.end());
    std::sort(sorted.begin(), sorted.end());
    list.insert(list.end(), sorted.begin(), sorted.end());
  }
}

engine::IEnumerator CB_Manager::RemoveGO(std::vector<engine::Ref<engine::GameObject>> list) {
  for (auto& object : list)
    if (engine::GameObject* go = object.Get()) engine::Object::Destroy(go);
  co_return;
}

engine::IEnumerator CB_Manager::PreloadObj(std::vector<std::string> loadListArr) {
  // Waits for the battle camera, with an end: a battle that never makes one warms nothing up.
  constexpr int32_t kCameraWaitFrames = 600;
  int32_t waited = 0;
  while (!CB_Camera::IsInstanceExist()) {
    if (++waited > kCameraWaitFrames) {
      CLog::Warn("PreloadObj: no battle camera after " + std::to_string(kCameraWaitFrames) + " frames; nothing warmed up");
      co_return;
    }
    co_yield nullptr;
  }
  const engine::Vector3 at = CB_Camera::Instance()->transform()->position();
  const int32_t rate = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
  const double budgetMs = 1000.0 / (2.0 * rate);
  double noted = engine::Time::realtimeSinceStartupAsDouble();
  // At the 10th, 30th, 50th ... item, a frame is given back once the budget is spent.
  auto overBudget = [&](size_t index) {
    if (index % 20 != 9) return false;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if ((now - noted) * 1000.0 <= budgetMs) return false;
    noted = now;
    return true;
  };
  std::vector<engine::Ref<engine::GameObject>> made;
  for (size_t i = 0; i < loadListArr.size(); ++i) {
    const std::string& id = loadListArr[i];
    if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id)) {
      if (engine::GameObject* copy = tpl->Instantiate()) {
        copy->transform()->position(at);
        made.emplace_back(copy);
      }
    } else {
      // Sprites need no upload here: loading them into the cache is the warm-up.
      (void)CAssetLoader::GetAsset(id, engine::AssetKind::Sprite);
    }
    if (overBudget(i)) co_yield nullptr;
  }
  // Each sequence with the object that carries it: one destroyed meanwhile took its callbacks along.
  std::vector<std::pair<engine::Ref<engine::GameObject>, CAssetPreloader::Preloader*>> sequences;
  for (size_t i = 0; i < made.size(); ++i) {
    if (engine::GameObject* go = made[i].Get())
      for (CAssetPreloader::Preloader* sequence : go->GetComponentsInChildren<CAssetPreloader::Preloader>(true)) {
        auto* component = dynamic_cast<engine::Component*>(sequence);
        sequences.emplace_back(component ? component->gameObject() : go, sequence);
        sequence->OnPreLoadStart();
      }
    if (overBudget(i)) co_yield nullptr;
  }
  co_yield nullptr;
  for (auto& [owner, sequence] : sequences)
    if (owner) sequence->OnPreLoadEnd();
  for (auto& object : made)
    if (engine::GameObject* go = object.Get()) engine::Object::Destroy(go);
  co_yield nullptr;
}

engine::IEnumerator CB_Manager::PreloadAssetDependency() {
  // Nothing sounds while the battle's assets load; the music set-up below ends the mute.
  engine::Ref<CAudioManager> audio(CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr);
  if (audio) audio->MuteSFX(true);
  if (CAssetPreloader* preloader = gameObject() ? gameObject()->GetComponent<CAssetPreloader>() : nullptr)
    CB_INLINE(preloader->Load());
  std::vector<std::string> ids;
  // The field buffs' assets come from the bundles. Without a started bundle front end (a battle
  // run without the content network) they come from the built-in resources when first used, and
  // waiting here for bundles that never come would hold the set-up for minutes.
  CAssetBundleManager* bundles = CGlobalManager::IsInstanceExist() ? CGlobalManager::AssetBundleManager() : nullptr;
  if (_trueWorldData && bundles && bundles->IsInitialized()) {
    const auto fieldBuffs = _trueWorldData->m_fieldBuffs();
    for (const auto& record : fieldBuffs)
      if (auto buff = record ? record->m_buff() : nullptr) {
        std::unordered_set<std::string> needed;
        CAssetDependencyUtility::GetAllAssetIds(*buff, EDependencyMode::BATTLE, needed);
        std::vector<std::string> sorted(needed.begin(), needed.end());
        std::sort(sorted.begin(), sorted.end());
        ids.insert(ids.end(), sorted.begin(), sorted.end());
      }
  }
  GetBattleAssetId(ids);
  std::vector<std::string> unique;
  for (const auto& id : ids)
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  // A unit's drops name their items and the items' icons: an item is a row of the item table, not
  // an asset, and its icon is a sprite of the shared item atlas, which the icon's loader takes from
  // that atlas. Neither is loaded as an asset of its own.
  std::unordered_set<std::string> items;
  for (const auto& row : CDatabase::Item().GetAllData())
    if (row) items.insert(std::string(row->RowId()));
  const auto& atlases = SpriteAtlasExManager::Instance();
  std::erase_if(unique, [&items, &atlases](const std::string& id) {
    return items.count(id) != 0 || (atlases && atlases->IsItemSprite(id));
  });
  if (CGlobalManager::IsInstanceExist())
    if (CDownloadManager* download = CGlobalManager::Download()) download->SetDownloadList(unique);
  if (!unique.empty()) CB_INLINE(CAssetLoader::LoadAssetsOnCache(unique, 64));
  if (CB_ObjectPool* pool = gameObject() ? gameObject()->GetComponent<CB_ObjectPool>() : nullptr) pool->SpawnPool();
  CB_INLINE(SetUpBGM());
  if (audio) audio->MuteSFX(false);
}

engine::IEnumerator CB_Manager::SetUpBGM() {
  CB_BGMControl* music = CB_BGMControl::Instance();
  auto param = LevelParam();
  if (!music || !param->ContainsKey("BGM")) co_return;
  auto list = param->GetArray("BGM");
  std::vector<std::string> loaded;
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  for (int32_t i = 0; list && i < list->Count(); ++i) {
    auto e = list->Item(i);
    if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
    const std::string id = e->String().value_or("");
    CB_INLINE(CAssetLoader::LoadOnCache(id));
    auto asset = std::dynamic_pointer_cast<engine::AudioClipAsset>(CAssetLoader::GetAsset(id, engine::AssetKind::AudioClip));
    // A clip that does not load is left out of the playlist.
    if (!asset || !asset->clip()) continue;
    loaded.push_back(id);
    clips.push_back(asset->clip());
  }
  bgm_ = loaded;
  music->SetBGM(clips);
}

engine::IEnumerator CB_Manager::CleanUp() {
  auto ran = std::make_shared<bool>(false);
  if (CB_Coroutine::Instance()) {
    CB_Coroutine_Utility::WaitQueue([ran] { *ran = true; });
    while (!*ran) co_yield nullptr;
  }
  CB_INLINE(CleanResources());
  *ran = false;
  if (CB_Coroutine::Instance()) {
    CB_Coroutine_Utility::WaitQueue([ran] { *ran = true; });
    while (!*ran) co_yield nullptr;
  }
}

engine::IEnumerator CB_Manager::CleanResources() {
  if (_trueWorldData) {
    UnitList all;
    _trueWorldData->GetAllUnits(all);
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (const auto& unit : all) {
      if (!unit) continue;
      CB_Buff::LoopBuffData(unit->m_buff, [&unit](const CB_UnitObject::BuffDataPtr& record) { unit->DetachBuff(record); });
      auto view = m_unitView.find(unit->m_id);
      if (view == m_unitView.end() || !view->second) continue;
      if (engine::GameObject* object = view->second->ViewObject()) {
        object->SetActive(false);
        objects.emplace_back(object);
      }
    }
    // Behind every battle step already queued, so a step still showing a unit finds it.
    if (!objects.empty() && CB_Coroutine::Instance()) {
      const int32_t actionNumber = CB_Coroutine_Utility::ActionNumber;
      CB_Coroutine_Utility::ActionNumber += 9999;
      CB_Coroutine_Utility::Next(RemoveGO(std::move(objects)));
      CB_Coroutine_Utility::ActionNumber = actionNumber;
    } else if (!objects.empty()) {
      engine::IEnumerator now = RemoveGO(std::move(objects));
      while (now.MoveNext()) {
      }
    }
    m_actionContainers.clear();
    m_unitView.clear();
  }
  CAssetLoader::CleanCache();
  co_yield nullptr;
}

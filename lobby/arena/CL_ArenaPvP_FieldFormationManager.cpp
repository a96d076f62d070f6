#include "lobby/arena/CL_ArenaPvP_FieldFormationManager.h"

#include <algorithm>
#include <vector>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamData.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CPerSceneCache.h"
#include "core/base/CLog.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/scene/SceneManager.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "services/audio/CB_BGMControl.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_FieldFormationManager);

namespace {

constexpr const char* kArenaFieldLog = "CL_ArenaPvP_FieldFormationManager";

void ArenaFieldReleaseUnused() {
  if (CPerSceneCache* cache = CPerSceneCache::Instance()) cache->ClearCache();
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
}

}  // namespace

void CL_ArenaPvP_FieldFormationManager::Awake() { CSingleton<CL_ArenaPvP_FieldFormationManager>::Awake(); }

void CL_ArenaPvP_FieldFormationManager::OnDestroy() {
  // Destroyed in the middle (the lobby torn down): the lobby's camera control is not left off.
  Restore();
  CSingleton<CL_ArenaPvP_FieldFormationManager>::OnDestroy();
}

CB_Manager* CL_ArenaPvP_FieldFormationManager::Manager() {
  // The battle manager's carrier is a child of the field's object; its manager comes with it once
  // the child has woken.
  if (!CbManager)
    if (engine::Transform* child = transform()->Find("BattleSystem")) {
      child->gameObject()->SetActive(true);
      CbManager = engine::Ref<CB_Manager>(child->gameObject()->GetComponent<CB_Manager>());
    }
  return CbManager.Get();
}

engine::IEnumerator CL_ArenaPvP_FieldFormationManager::SetUp(std::string formationLevelId, ControlSource control) {
  ArenaFieldReleaseUnused();
  co_yield nullptr;
  if (!IsInstanceExist()) {
    CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
    co_yield loader.GetAsset(kTemplateId, true);
    if (loader.obj) {
      loader.obj->Instantiate();
      co_yield engine::WaitForEndOfFrame();
    }
  }
  engine::Ref<CL_ArenaPvP_FieldFormationManager> field(Instance());
  if (!field) {
    // The page keeps its own markers; only the battle field is missing.
    CLog::Error(std::string("The defence field could not be made from its template ") + kTemplateId, kArenaFieldLog);
    co_return;
  }
  co_yield field->SetUpAndShow(std::move(formationLevelId), std::move(control));
}

CGridVector CL_ArenaPvP_FieldFormationManager::FieldPoint(CGridVector controlPoint) const {
  return controlPoint + CGridVector(fieldOrigin.x, fieldOrigin.y);
}

int32_t CL_ArenaPvP_FieldFormationManager::BattleUnitOf(const std::string& unitInvId) const {
  auto it = _units.find(unitInvId);
  return it == _units.end() ? -1 : it->second;
}

int32_t CL_ArenaPvP_FieldFormationManager::SpawnDefender(const std::string& unitId, const std::string& name,
                                                         CGridVector at) {
  CB_Manager* manager = CbManager.Get();
  if (!manager) return -1;
  CB_Manager::SpawnUnitParameter sud;
  sud.unitId = unitId;
  sud.name = name;
  sud.position = at;
  sud.team = EB_Team::Player1;
  sud.behaviour = IB_UnitView::EBehaviourType::NONE;
  sud.Ownership = CPlayerInfo::EOwnership::SELF;
  if (auto unit = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(name)) {
    sud.level = unit->GetLevel();
    sud.accessoryIds = unit->AccessoryIds;
  } else if (CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr) {
    // The stronghold stands at the player's level, as the attack meets it.
    if (auto account = player->AccountInfo()) sud.level = CUnitLevel(account->PlayerLevel());
  }
  const int32_t id = manager->SpawnUnit(sud, false);
  if (id < 0) CLog::Warn("The defence field could not stand the unit " + unitId, kArenaFieldLog);
  return id;
}

void CL_ArenaPvP_FieldFormationManager::TakeOff(int32_t unitId) {
  CB_Manager* manager = CbManager.Get();
  if (!manager || unitId < 0) return;
  manager->KillUnit(unitId);
  manager->CleanUpUnit(unitId);
}

void CL_ArenaPvP_FieldFormationManager::SyncUnits() {
  CB_Manager* manager = CbManager.Get();
  const CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr;
  if (!_shown || !manager || !control || !manager->TrueWorldData()) return;
  // The stronghold: the other of the two stands in its place once it is swapped.
  if (_strongHold.first != control->StrongHoldId()) {
    TakeOff(_strongHold.second);
    _strongHold = {control->StrongHoldId(), SpawnDefender(control->StrongHoldId(), std::string(), FieldPoint(CGridVector{}))};
  }
  // Units no longer placed leave first, so a newcomer may take a freed place.
  for (auto it = _units.begin(); it != _units.end();) {
    if (!control->GetDefenseUnit(it->first)) {
      TakeOff(it->second);
      it = _units.erase(it);
    } else {
      ++it;
    }
  }
  const auto& units = CPlayerInfo::CurrentUnitInventory();
  for (const auto& entry : control->DefenseUnits) {
    const CGridVector at = FieldPoint(control->GetUnitPosition(entry.InvId).value_or(CGridVector{}));
    auto it = _units.find(entry.InvId);
    if (it == _units.end()) {
      auto unit = units.GetUnitByInvId(entry.InvId);
      if (!unit) continue;
      const int32_t id = SpawnDefender(unit->UnitId, entry.InvId, at);
      if (id >= 0) _units.emplace(entry.InvId, id);
      continue;
    }
    if (auto object = manager->TrueWorldData()->GetUnitObject(it->second)) object->m_position = at;
  }
}

engine::IEnumerator CL_ArenaPvP_FieldFormationManager::SetUpAndShow(std::string formationLevelId, ControlSource control) {
  engine::Ref<CL_ArenaPvP_FieldFormationManager> self(this);
  engine::Ref<CB_BGMControl> music(CB_BGMControl::Instance());
  _control = std::move(control);
  waitForamtionEnded = false;
  _shown = false;
  _units.clear();
  _strongHold = {std::string(), -1};

  auto level = formationLevelId.empty() ? nullptr : CDatabase::Level().GetData(formationLevelId);
  if (!level) {
    CLog::Error("The defence field has no formation level to stand on: " + formationLevelId, kArenaFieldLog);
    engine::Object::Destroy(gameObject());
    co_return;
  }
  const std::string fieldScene(level->m_sceneName.view());

  // The stage map's 3D view would stand in front of the field; its page shows it again itself.
  if (CL_StageSelectPage* select = CL_StageSelectPage::Instance()) select->ShowStageSelect3D(false, false);
  if (CL_Tarnwick_CameraControl* lobbyCamera = CL_Tarnwick_CameraControl::Instance()) lobbyCamera->enabled(false);
  CB_Manager* manager = Manager();
  if (manager) {
    manager->gameObject()->SetActive(true);
    manager->SetAsMainInstance();
  }
  if (CB_Camera* camera = CB_Camera::Instance()) {
    _battleCamera = engine::Ref<CB_Camera>(camera);
    camera->GetCameraSetting(_cameraSetting);
    _cameraSaved = true;
    CB_Camera::CCameraSetting placing = _cameraSetting.Clone();
    placing.cameraTrsPos = engine::Vector3(kCameraX, kCameraY, kCameraZ);
    placing.offsetTrsPos = cameraOffsetPos;
    placing.offsetTrsRot = cameraOffsetRot;
    placing.shouldUpdate = true;
    camera->SetCameraSetting(placing, false);
  }
  if (CB_CameraPerSceneSetting* perScene = CB_CameraPerSceneSetting::Instance()) perScene->CameraBound = cameraBound;
  CB_UnitView::InstallViewFactory();

  // The battle with no team of its own; its formation step hands back and the battle stays idle.
  auto param = std::make_shared<CB_Manager::CBattleParam>();
  param->levelId = formationLevelId;
  param->canSave = false;
  param->fadeOutLoading = false;
  auto emptyTeam = std::make_shared<CB_TeamData>();
  emptyTeam->m_teamName = EB_Team::Player1;
  param->teamData.push_back(std::move(emptyTeam));
  auto readyFlag = std::make_shared<bool>(false);
  param->formationCallback = [readyFlag](const std::vector<CGridVector>&) {
    *readyFlag = true;
    return false;
  };
  if (manager) {
    manager->StartCoroutine(manager->Setup(param));
    for (int32_t frame = 0; self && !*readyFlag && !waitForamtionEnded; ++frame) {
      manager = CbManager.Get();
      if (!manager || manager->setupFailed()) break;
      if (frame >= kSetupWaitFrames) {
        CLog::Error("The defence field's battle did not reach its formation", kArenaFieldLog);
        break;
      }
      co_yield nullptr;
    }
  } else {
    CLog::Error("The defence field has no battle manager", kArenaFieldLog);
  }
  if (!self) co_return;
  const bool ready = *readyFlag && CbManager.Get() && !CbManager.Get()->setupFailed();
  if (ready) {
    _shown = true;
    SyncUnits();
    CLog::Info("Defence field: " + std::to_string(_units.size()) + " unit(s) stand on the field", kArenaFieldLog);
    while (self && !waitForamtionEnded) co_yield nullptr;
    if (!self) co_return;
  }
  _shown = false;

  if ((manager = CbManager.Get())) co_yield manager->CleanUp();
  if (!self) co_return;
  if (!fieldScene.empty() && engine::SceneManager::GetSceneByName(fieldScene).isLoaded())
    if (auto op = engine::SceneManager::UnloadSceneAsync(fieldScene))
      for (int32_t frame = 0; !op->isDone() && frame < kSetupWaitFrames; ++frame) co_yield nullptr;
  if (!self) co_return;
  ArenaFieldReleaseUnused();
  Restore();
  if ((manager = CbManager.Get())) manager->gameObject()->SetActive(false);
  if (CB_BGMControl* m = music.Get()) m->SetAsMainInstance();
  _units.clear();
  _strongHold = {std::string(), -1};
  engine::Object::Destroy(gameObject());
}

void CL_ArenaPvP_FieldFormationManager::Restore() {
  if (CL_Tarnwick_CameraControl* lobbyCamera = CL_Tarnwick_CameraControl::Instance()) lobbyCamera->enabled(true);
  if (CB_Camera* camera = _battleCamera.Get(); camera && _cameraSaved) {
    camera->SetCameraSetting(_cameraSetting, false);
    camera->SetUIReduceWrapPos(false);
  }
  _cameraSaved = false;
}

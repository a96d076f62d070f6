/*
 * Scrolls a camera along a stack of pooled floors and keeps only those near it spawned. Drags, the
 * wheel and the snap tasks write a wanted position to _cameraBuffer; Update carries it to the
 * camera rig, whose setter holds it inside the reachable height. UpdateTowerIndex reads the rig
 * back as a floor index, and a change makes SpawnTower renew the window of floors. Pointer events
 * enter through the detector button, pass to the floor they hit and return as that floor's
 * callbacks. Setup has to store the chapter and fill the pool before floors are spawned.
 */
#include "lobby/stages/CL_StageSelect_TowerPage_TowerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "battle/units/CB_UnitSpawner.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/render/RenderPipeline.h"
#include "engine/tween/TweenManager.h"
#include "graphics/QvCameraWorldToScreenPointDynamicResolutionSolution.h"
#include "lobby/stages/CL_StageSelect_TowerPage_LayerManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "services/CPlayerSetting_PlayerPreference.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_TowerPage_TowerManager);

namespace {
constexpr const char* kTeamSelectingKey = "_team_selecting";
constexpr const char* kGroundFloorId = "Layer04";
constexpr const char* kDefaultFloorId = "Layer01";

engine::Vector3 TowerLerp(engine::Vector3 a, engine::Vector3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

void SetLayerOnTree(engine::Transform* t, int32_t layer) {
  if (!t) return;
  t->gameObject()->layer(layer);
  for (int32_t i = 0; i < t->childCount(); ++i) SetLayerOnTree(t->GetChild(i), layer);
}
}  // namespace

void CL_StageSelect_TowerPage_TowerManager::Awake() {
  if (!towerPool) {
    CB_ObjectPool* pool = gameObject()->GetComponent<CB_ObjectPool>();
    if (!pool) pool = gameObject()->AddComponent<CB_ObjectPool>();
    towerPool = engine::Ref<CB_ObjectPool>(pool);
  }
  Bind();
}

void CL_StageSelect_TowerPage_TowerManager::Bind() {
  // Both Awake and Setup call this, whichever comes first; the guard keeps the handlers from being
  // added twice.
  if (bound_) return;
  bound_ = true;
  // The camera draws only while the view is shown.
  if (engine::Camera* c = Camera.Get()) c->enabled(isShow_);
  if (engine::Camera* c = Camera.Get(); c && ViewImage) {
    const int32_t w = std::max(1, engine::Screen::width()), h = std::max(1, engine::Screen::height());
    viewTarget_ = std::make_shared<engine::RenderTexture>(w, h);
    viewPicture_ = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGBA32, false);
    c->targetTexture(viewTarget_.get());
    ViewImage->texture(viewPicture_);
    engine::Ref<CL_StageSelect_TowerPage_TowerManager> self(this);
    // The camera draws off screen: after its pass the pixels are copied from the render texture
    // into viewPicture_, the texture that ViewImage shows. The handler hears of other cameras'
    // passes too, so it skips all but this one.
    postRenderHandle_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* drawn) {
      CL_StageSelect_TowerPage_TowerManager* v = self.Get();
      if (!v || drawn != v->Camera.Get() || !v->viewTarget_ || !v->viewPicture_ || !engine::RenderPipeline::drawingPixels())
        return;
      // ReadPixels takes from the active target, so the view's own is made active for the copy and
      // the former one is put back for whoever draws next.
      engine::RenderTexture* before = engine::RenderTexture::active();
      engine::RenderTexture::active(v->viewTarget_.get());
      v->viewPicture_->ReadPixels(engine::Rect(0.0f, 0.0f, static_cast<float>(v->viewTarget_->width()),
                                               static_cast<float>(v->viewTarget_->height())),
                                  0, 0);
      engine::RenderTexture::active(before);
      v->viewPicture_->Apply();
    });
  }
  if (IUI_Button* b = ScrollViewDetector.Get()) {
    engine::Ref<CL_StageSelect_TowerPage_TowerManager> self(this);
    downHandle_ = b->OnDown.Add([self](IUI_Button*) {
      if (auto* v = self.Get()) v->DetectorDown();
    });
    upHandle_ = b->OnUp.Add([self](IUI_Button*) {
      if (auto* v = self.Get()) v->DetectorUp();
    });
  }
}

void CL_StageSelect_TowerPage_TowerManager::OnEnable() {
  QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance();
  // The flag keeps a second call from storing the tower's own setting as the scene's.
  if (!scene || !setting || keptSceneSetting_) return;
  keptSceneSetting_ = true;
  keptSetting_ = scene->sceneSetting;
  keptFadeOut_ = scene->shouldEnableSceneFadeout;
  scene->sceneSetting = setting;
  scene->shouldEnableSceneFadeout = false;
}

void CL_StageSelect_TowerPage_TowerManager::OnDisable() {
  if (!keptSceneSetting_) return;
  // The scene's own setting comes back even when it had none, so the tower's never stays behind.
  if (QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance()) {
    scene->sceneSetting = keptSetting_;
    scene->shouldEnableSceneFadeout = keptFadeOut_;
  }
  keptSceneSetting_ = false;
  keptSetting_.reset();
}

void CL_StageSelect_TowerPage_TowerManager::OnDestroy() {
  if (IUI_Button* b = ScrollViewDetector.Get()) {
    b->OnDown.Remove(downHandle_);
    b->OnUp.Remove(upHandle_);
  }
  if (hideTween_) hideTween_->Kill();
  if (postRenderHandle_) engine::RenderPipeline::onPostRender().Remove(postRenderHandle_);
  // The texture goes away with this object, so the camera must not keep pointing at it; a target
  // set by someone else stays.
  if (engine::Camera* c = Camera.Get(); c && c->targetTexture() == viewTarget_.get()) c->targetTexture(nullptr);
}

// Chooses the pool id of a floor's object: below the first floor the ground piece, above the last
// one or without stage parameters the default, otherwise the stage's own TowerPrefabID. In a tower
// of five, index -1 gives Layer04 and index 5 gives Layer01.
std::string CL_StageSelect_TowerPage_TowerManager::FloorTemplateId(const CB_ChapterData* chapter, int32_t index) {
  if (index < 0) return kGroundFloorId;
  const size_t count = chapter ? chapter->m_stage.size() : 0;
  if (static_cast<size_t>(index) >= count) return kDefaultFloorId;
  const auto& stage = chapter->m_stage[static_cast<size_t>(index)];
  if (!stage || !stage->m_param) return kDefaultFloorId;
  return stage->m_param->GetString("TowerPrefabID", kDefaultFloorId);
}

bool CL_StageSelect_TowerPage_TowerManager::IsBossTemplate(const std::string& templateId) {
  // The template decides, not the stage: an id that begins with LayerBoss makes the floor a boss
  // room.
  return templateId.starts_with("LayerBoss");
}

engine::IEnumerator CL_StageSelect_TowerPage_TowerManager::Setup(std::shared_ptr<CB_ChapterData> chapterData,
                                                                 Callback callback) {
  engine::Ref<CL_StageSelect_TowerPage_TowerManager> self(this);
  Bind();
  _callback = std::move(callback);
  // The view is a scene of its own that its camera draws: under the page's canvas its floors would
  // be drawn as the canvas's elements, so it stands at the scene's root, at the world origin, and
  // its camera sees only its own layer (not the lobby's scene around the same origin).
  if (!detached_ && transform()->parent() && gameObject()->GetComponentInParent<engine::Canvas>()) {
    transform()->SetParent(nullptr, false);
    detached_ = true;
  }
  // The local position kept from the canvas would otherwise shift the tower away from the origin.
  transform()->position(engine::Vector3::zero());
  // Chapter and floor pool are ready before the first wait, so the view can be moved and its
  // floors spawned while the models load. Without player data or a team the set-up ends early and
  // the tower just has no models.
  _ChapterData = std::move(chapterData);
  if (CB_ObjectPool* pool = towerPool.Get()) pool->SpawnPool();

  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) co_return;
  const int32_t teamIndex = CPlayerSetting_PlayerPreference::GetInt(kTeamSelectingKey, 0);
  std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team = info->TeamFormation()->GetTeam(teamIndex);
  if (!team) co_return;
  // The slot's place in the team also picks the anchor: if slot 1 is empty, the unit of slot 2
  // still stands on unitPos[2].
  for (size_t j = 0; j < team->Units.size(); ++j) {
    const auto& slot = team->Units[j];
    if (!slot || slot->UnitInvId.empty()) continue;
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit = info->UnitInventory()->GetUnitByInvId(slot->UnitInvId);
    if (!invUnit) {
      CLog::Warn("Tower team slot names a unit the player does not own: " + slot->UnitInvId);
      continue;
    }
    std::shared_ptr<CB_UnitData> unit =
        CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(invUnit->UnitId, invUnit.get(), nullptr, false);
    if (!unit) continue;
    CB_UnitSpawner::SpawnParam param;
    param.UnitData = unit;
    param.SpawnWeapon = true;
    param.SpawnAccessory = true;
    param.EnableMeshSize = true;
    param.AnimationMode = CB_UnitSpawner::EAnimationMode::CHARACTER;
    param.AnimatorUpdateMode = CB_UnitSpawner::EAnimatorUpdateMode::Normal;
    param.IgnoreLightProbePercentage = 1.0f;
    param.IgnoreVertexLightPercentage = 1.0f;
    param.WeaponIgnoreLightProbePercentage = 1.0f;
    param.WeaponIgnoreVertexLightPercentage = 1.0f;
    param.ShouldReduceCharFaceAreaEdgeOutlineArtifact = true;
    param.ShouldFixCharOutlineByVertexTextureRead = true;
    param.ShouldForceHighestQualityLOD = true;
    std::shared_ptr<CB_UnitSpawner> spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
    engine::IEnumerator load = spawner->LoadAllAsset();
    co_yield load;
    // Models load one after another, and the view may be gone after each of these waits.
    if (!self) co_return;
    engine::GameObject* model = spawner->Spawn();
    if (!model) continue;
    engine::Transform* anchor = j < unitPos.size() ? unitPos[j].Get() : nullptr;
    if (anchor) {
      model->transform()->SetParent(anchor, false);
      model->transform()->localPosition(engine::Vector3::zero());
      model->transform()->rotation(anchor->rotation());
      model->transform()->localScale(engine::Vector3::one());
      SetLayerOnTree(model->transform(), anchor->gameObject()->layer());
    }
    teamModels_.emplace_back(model);
  }
}

void CL_StageSelect_TowerPage_TowerManager::Show(bool show, bool /*anim*/) {
  // A hide still counting down is called off first, or it would switch off a view that has been
  // shown again.
  if (hideTween_) hideTween_->Kill();
  hideTween_.reset();
  // Changes at once in both directions, so floors refuse presses during the hide delay. It is set
  // before SetActive because Bind, if it runs then, switches the camera by this value.
  isShow_ = show;
  if (show) {
    gameObject()->SetActive(true);
    if (engine::Camera* c = Camera.Get()) c->enabled(true);
    return;
  }
  engine::Ref<CL_StageSelect_TowerPage_TowerManager> self(this);
  auto wait = std::make_shared<float>(0.0f);
  // The tween moves a number that serves no other purpose: it is a timer of kHideDelay, and its
  // completion switches the view off.
  hideTween_ = engine::TweenManager::To<float>([wait] { return *wait; }, [wait](const float& v) { *wait = v; }, 1.0f,
                                               kHideDelay);
  hideTween_->OnComplete([self] {
    CL_StageSelect_TowerPage_TowerManager* v = self.Get();
    if (!v) return;
    v->gameObject()->SetActive(false);
    if (engine::Camera* c = v->Camera.Get()) c->enabled(false);
  });
}

engine::Vector3 CL_StageSelect_TowerPage_TowerManager::GetCameraPosition(int32_t index) const {
  const engine::Vector3 rig = CameraRootPosition();
  // Floor 0 is seen from height 1 and each floor above from one TowerHeight more; x and z stay the
  // rig's own.
  return {rig.x, TowerHeight * static_cast<float>(index) + 1.0f, rig.z};
}

CL_StageSelect_TowerPage_TowerManager::ScrollBounds CL_StageSelect_TowerPage_TowerManager::GetScrollViewBound() {
  // Counting starts at floor 1, as floor 0 is the lower end at height 1. In a tower of five with
  // only floors 1 and 2 available above it and floor 2 not cleared, the top is 1 plus two
  // TowerHeights; with all available and cleared it is 1 plus five, the height of index 5.
  float top = 1.0f;
  bool allCleared = true;
  if (_ChapterData)
    for (size_t i = 1; i < _ChapterData->m_stage.size(); ++i) {
      const auto& stage = _ChapterData->m_stage[i];
      if (!stage) continue;
      if (stage->Available()) top += TowerHeight;
      allCleared = allCleared && stage->IsCleared();
    }
  // Once every floor is cleared the room above the top can be reached.
  if (allCleared) top += TowerHeight;
  _bounds = {{0.0f, 1.0f, 0.0f}, {0.0f, top, 0.0f}};
  return _bounds;
}

engine::Vector3 CL_StageSelect_TowerPage_TowerManager::CameraRootPosition() const {
  const engine::Transform* rig = CameraRoot.Get();
  return rig ? rig->localPosition() : engine::Vector3::zero();
}

void CL_StageSelect_TowerPage_TowerManager::CameraRootPosition(engine::Vector3 value) {
  engine::Transform* rig = CameraRoot.Get();
  if (!rig) return;
  // Worked out anew on each move, so a floor that has become available is reachable right away.
  // Both limits of x and z are 0, which leaves the rig only its height.
  const ScrollBounds b = GetScrollViewBound();
  rig->localPosition({std::clamp(value.x, b.min.x, b.max.x), std::clamp(value.y, b.min.y, b.max.y),
                      std::clamp(value.z, b.min.z, b.max.z)});
}

void CL_StageSelect_TowerPage_TowerManager::TowerIndex(int32_t value) {
  if (value == _towerIndex) return;
  _towerIndex = value;
  SpawnTower();
}

void CL_StageSelect_TowerPage_TowerManager::UpdateTowerIndex() {
  // Inverse of GetCameraPosition: a rig at 1 plus 2.4 TowerHeights gives 2. It reads the clamped
  // rig and not the buffer, so a drag past the top does not count beyond the last reachable floor.
  const float quotient = (CameraRootPosition().y - 1.0f) / TowerHeight;
  // Halves go to the even neighbour: 2.5 is floor 2, 3.5 is floor 4.
  const int32_t i = static_cast<int32_t>(std::nearbyint(quotient));
  if (i == _lastIndex) return;
  _lastIndex = _towerIndex = i;
  SpawnTower();
}

CL_StageSelect_TowerPage_LayerManager* CL_StageSelect_TowerPage_TowerManager::SpawnedFloor(int32_t index) const {
  auto it = _spawnedTower.find(index);
  return it == _spawnedTower.end() ? nullptr : it->second.Get();
}

void CL_StageSelect_TowerPage_TowerManager::SpawnTower() {
  // Floors outside the window go back first, so the pool can hand them out again below. If
  // PreSpawnCount were 2 and _towerIndex went from 5 to 6, floor 3 would be returned, 4 to 7 would
  // only have their darkening updated, and 8 would be requested.
  for (auto it = _spawnedTower.begin(); it != _spawnedTower.end();) {
    CL_StageSelect_TowerPage_LayerManager* floor = it->second.Get();
    if (floor && std::abs(it->first - _towerIndex) <= PreSpawnCount) {
      floor->DarkenUI(it->first != _towerIndex);
      ++it;
      continue;
    }
    if (floor) floor->ReturnToPool();
    it = _spawnedTower.erase(it);
  }
  CB_ObjectPool* pool = towerPool.Get();
  if (!pool) return;
  const int32_t count = _ChapterData ? static_cast<int32_t>(_ChapterData->m_stage.size()) : 0;
  engine::Ref<CL_StageSelect_TowerPage_TowerManager> self(this);
  for (int32_t i = _towerIndex - PreSpawnCount; i <= _towerIndex + PreSpawnCount; ++i) {
    if (_spawnedTower.contains(i)) continue;
    const std::string templateId = FloorTemplateId(_ChapterData.get(), i);
    auto* floor = pool->RequestObjectById<CL_StageSelect_TowerPage_LayerManager>(templateId);
    // A floor the pool could not give is left out of the map, so the next call asks for it again.
    if (!floor) continue;
    floor->transform()->SetParent(content.Get(), false);
    floor->transform()->localScale(engine::Vector3::one());
    // Activated ahead of SetUp, whose digits and marks come from the effect pool that the floor's
    // Awake fills.
    floor->gameObject()->SetActive(true);
    const bool isStage = i >= 0 && i < count;
    const bool cleared = isStage && _ChapterData->m_stage[static_cast<size_t>(i)] &&
                         _ChapterData->m_stage[static_cast<size_t>(i)]->IsCleared();
    // The layer is set after this call so that the objects it adds are covered too.
    floor->SetUp(i, cleared, IsBossTemplate(templateId), _ChapterData, this);
    // The floor, its digits and marks on the view's layer, which its camera draws.
    if (engine::Transform* c = content.Get()) SetLayerOnTree(floor->transform(), c->gameObject()->layer());
    floor->DarkenUI(i != _towerIndex);
    // A pooled floor may have been the locked room before: its lock shows only where it belongs.
    floor->ShowLock(i >= count);
    engine::Ref<CL_StageSelect_TowerPage_LayerManager> floorRef(floor);
    // The stage handed over is ignored: OnFloorTapped takes the floor itself, because the locked
    // room has an index but no stage.
    floor->OnClick = [self, floorRef](std::shared_ptr<CB_ChapterStageData>) {
      if (auto* v = self.Get())
        if (auto* f = floorRef.Get()) v->OnFloorTapped(f);
    };
    floor->OnDown = [self](CL_StageSelect_TowerPage_LayerManager*) {
      if (auto* v = self.Get()) {
        v->_towerDown = true;
        const engine::Vector2 p = v->PointerPosition();
        v->_towerDownPos = {p.x, p.y, 0.0f};
      }
    };
    floor->OnUp = [self](CL_StageSelect_TowerPage_LayerManager*) {
      if (auto* v = self.Get()) v->StopScrollViewControl();
    };
    floor->transform()->localPosition({0.0f, TowerHeight * static_cast<float>(i), 0.0f});
    _spawnedTower[i] = floorRef;
  }
}

void CL_StageSelect_TowerPage_TowerManager::OnFloorTapped(CL_StageSelect_TowerPage_LayerManager* floor) {
  // The release that came just before this tap may have started a snap to the nearest floor, which
  // would work against the message or the move below.
  StopSnap();
  const int32_t count = _ChapterData ? static_cast<int32_t>(_ChapterData->m_stage.size()) : 0;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (floor->GetIndex() >= count) {
    isStageDetail = true;
    engine::Ref<CL_StageSelect_TowerPage_TowerManager> self(this);
    if (ui)
      ui->MessageBoxOk(CLocalizationManager::GetString("Stage.Tower.LockedRoom"), std::nullopt, [self](auto&&...) {
        if (auto* v = self.Get()) v->isStageDetail = false;
      });
    return;
  }
  if (std::shared_ptr<CB_ChapterStageData> stage = floor->ChapterStageData()) {
    if (_callback) _callback(stage);
    MoveToIndex(floor->GetIndex(), true);
    return;
  }
  if (ui) ui->MessageBoxOk(CLocalizationManager::GetString("Stage.Tower.ErrorRoom"));
}

void CL_StageSelect_TowerPage_TowerManager::StopSnap() {
  if (snapCoroutine_) StopCoroutine(snapCoroutine_);
  snapCoroutine_ = engine::Coroutine();
}

void CL_StageSelect_TowerPage_TowerManager::MoveToIndex(int32_t index, bool anim) {
  if (!anim) {
    // Buffer and rig are set together: with an old value in the buffer, the next Update would
    // carry the rig back.
    _cameraBuffer = GetCameraPosition(index);
    CameraRootPosition(_cameraBuffer);
    if (index != _lastIndex) {
      _lastIndex = _towerIndex = index;
      SpawnTower();
    }
    return;
  }
  // One snap at a time, since both tasks write _cameraBuffer.
  StopSnap();
  snapCoroutine_ = StartCoroutine(SnapToTowerIndex(index));
}

engine::IEnumerator CL_StageSelect_TowerPage_TowerManager::SnapToNearestTower() {
  co_yield engine::WaitForSeconds(SnapWaitTime);
  const engine::Vector3 target = GetCameraPosition(_towerIndex);
  float elapsed = 0.0f;
  while (elapsed < SnapDuration) {
    // Each step starts from the buffer already moved, not from the first position. With five equal
    // frames in SnapDuration, s is 0, 0.2, 0.4, 0.6 and 0.8, and the distance left is 1, 0.8,
    // 0.48, 0.192 and about 0.04 of the whole; the line after the loop closes that rest.
    const float s = std::clamp(elapsed / SnapDuration, 0.0f, 1.0f);
    _cameraBuffer = TowerLerp(_cameraBuffer, target, s);
    elapsed += engine::Time::deltaTime();
    co_yield nullptr;
  }
  _cameraBuffer = target;
}

engine::IEnumerator CL_StageSelect_TowerPage_TowerManager::SnapToTowerIndex(int32_t towerIndex) {
  co_yield engine::WaitForSeconds(SnapWaitTime);
  const engine::Vector3 target = GetCameraPosition(towerIndex);
  float elapsed = 0.0f;
  while (elapsed < SnapDuration) {
    const float s = std::clamp(elapsed / SnapDuration, 0.0f, 1.0f);
    _cameraBuffer = TowerLerp(_cameraBuffer, target, s);
    elapsed += engine::Time::deltaTime();
    // This move can pass several floors, so the window follows the camera on the way;
    // SnapToNearestTower aims at the current floor and does without.
    UpdateTowerIndex();
    co_yield nullptr;
  }
  _cameraBuffer = target;
}

engine::Vector2 CL_StageSelect_TowerPage_TowerManager::PointerPosition() const {
  return engine::InputSystem::mouse().position();
}

float CL_StageSelect_TowerPage_TowerManager::WheelAxis() const {
  const engine::InputControl* scroll = engine::InputSystem::mouse().TryGetControl("scroll/y");
  return scroll ? scroll->ReadFloat() : 0.0f;
}

engine::Vector3 CL_StageSelect_TowerPage_TowerManager::GetScrollViewPosition(engine::Vector2 screenPoint) const {
  engine::Camera* c = Camera.Get();
  if (!c) return engine::Vector3::zero();
  const engine::Ray ray = QvCameraWorldToScreenPointDynamicResolutionSolution::ScreenPointToRayUsingRawProjectionMatrix(c, screenPoint);
  // Only the direction counts, not the ray's origin, so the rig's own climb does not disturb the
  // measure. The result has meaning only when compared with an earlier one; it is no place in the
  // world.
  return ray.direction * Sensitivity;
}

void CL_StageSelect_TowerPage_TowerManager::StartScrollViewControl() {
  // A snap still running would go on writing the buffer against the scroll. Pointer and rig are
  // then noted as the zero point that Update measures from.
  StopSnap();
  scrollControlRunning_ = true;
  _scrollViewPos = GetScrollViewPosition(PointerPosition());
  _camStartPos = CameraRootPosition();
}

void CL_StageSelect_TowerPage_TowerManager::StopScrollViewControl() {
  // The index is brought up to date first, because the snap started next aims at it.
  UpdateTowerIndex();
  if (!snapCoroutine_) snapCoroutine_ = StartCoroutine(SnapToNearestTower());
  _isDragging = false;
  _mouseScrolling = false;
  scrollControlRunning_ = false;
  _towerDown = false;
}

CL_StageSelect_TowerPage_LayerManager* CL_StageSelect_TowerPage_TowerManager::FloorUnderPointer() const {
  engine::Camera* c = Camera.Get();
  if (!c) return nullptr;
  const engine::Ray ray = c->ScreenPointToRay(PointerPosition());
  for (const auto& [index, ref] : _spawnedTower)
    if (CL_StageSelect_TowerPage_LayerManager* floor = ref.Get(); floor && floor->HitTest(ray)) return floor;
  return nullptr;
}

void CL_StageSelect_TowerPage_TowerManager::DetectorDown() {
  if (CL_StageSelect_TowerPage_LayerManager* floor = FloorUnderPointer()) {
    // Kept until the release, which goes to this floor even if the pointer has left it by then.
    pressedFloor_ = engine::Ref<CL_StageSelect_TowerPage_LayerManager>(floor);
    floor->PointerPressed(PointerPosition());
    return;
  }
  _scrollViewDown = true;
  _isDragging = true;
  StartScrollViewControl();
}

void CL_StageSelect_TowerPage_TowerManager::DetectorUp() {
  if (CL_StageSelect_TowerPage_LayerManager* floor = pressedFloor_.Get()) {
    pressedFloor_ = engine::Ref<CL_StageSelect_TowerPage_LayerManager>();
    const engine::Vector2 at = PointerPosition();
    // Release comes before tap: the floor's OnUp can start a snap, which the tap then stops. The
    // tap counts only if the same floor is still under the pointer.
    floor->PointerReleased();
    if (FloorUnderPointer() == floor) floor->PointerReleasedOverSelf(at);
    return;
  }
  pressedFloor_ = engine::Ref<CL_StageSelect_TowerPage_LayerManager>();
  _scrollViewDown = false;
  StopScrollViewControl();
}

void CL_StageSelect_TowerPage_TowerManager::Update() {
  const float wheel = WheelAxis();
  // The wheel starts a scroll only when none is running and isStageDetail is off; that scroll ends
  // when the wheel comes to rest.
  if (wheel != 0.0f && !scrollControlRunning_ && !isStageDetail) {
    if (!_mouseScrolling) StartScrollViewControl();
    _mouseScrolling = true;
  } else if (wheel == 0.0f && scrollControlRunning_ && !_isDragging && _mouseScrolling) {
    StopScrollViewControl();
  }
  if (scrollControlRunning_) {
    // Offsets count from the start of the scroll and are taken off the height: from a start at 5,
    // a pointer difference of 2 asks for 3, so the camera goes down as the pointer goes up. The
    // wheel's sign is turned so that, with a positive WheelSensitivity, a positive reading goes
    // up.
    const float delta = _mouseScrolling ? -(wheel * WheelSensitivity)
                                        : GetScrollViewPosition(PointerPosition()).y - _scrollViewPos.y;
    _cameraBuffer = _camStartPos - engine::Vector3(0.0f, delta, 0.0f);
    UpdateTowerIndex();
  }
  const float t = std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
  CameraRootPosition(TowerLerp(_cameraBuffer, CameraRootPosition(), t));
  if (_towerDown) {
    const engine::Vector2 p = PointerPosition();
    const engine::Vector3 d = engine::Vector3(p.x, p.y, 0.0f) - _towerDownPos;
    // A press on a floor becomes a scroll only beyond this distance, so the small shake of a tap
    // leaves the camera still.
    if (d.magnitude() > kFloorDragThreshold) {
      _isDragging = true;
      StartScrollViewControl();
    }
  }
}

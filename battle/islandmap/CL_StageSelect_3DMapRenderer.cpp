/*
 * Draws and drives the island map: it spawns islands and connectors, routes presses, moves the
 * camera rig and converts between coordinate spaces. SetConfig comes first, since grid size and
 * border feed the positions and the camera limits. Spawned objects are kept by id in maps of Refs,
 * which can turn null, so each lookup tests them. Work that finishes later, such as a setting's
 * load, an island's set-up or the delayed hide, holds a Ref to the renderer and checks on return
 * that it is still there and still wanted.
 */
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"

#include "graphics/QvCameraWorldToScreenPointDynamicResolutionSolution.h"

#include <algorithm>
#include <limits>

#include "battle/hud/CBUI_ScreenHelpers.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "graphics/QvCameraWorldToScreenPointDynamicResolutionSolution.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Connector.h"
#include "battle/islandmap/IL_StageSelect_3DMap_IslandRoot.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_3DMapRenderer);

namespace {
constexpr const char* kFocusPositionProperty = "_FocusWorldPosition";
constexpr const char* kAnimSpeedProperty = "_animSpeed";
constexpr const char* kMainTexProperty = "_MainTex";
constexpr const char* kMainTexScaleProperty = "_MainTex_ST_Scale";
constexpr const char* kMainTexOffsetProperty = "_MainTex_ST_Offset";

engine::Vector3 ForwardOf(const engine::Transform* t) { return t->rotation() * engine::Vector3(0.0f, 0.0f, 1.0f); }
}  // namespace

// Text that parses to nothing gives none silently, while an exception from parsing or filling the
// fields is logged and also gives none.
std::optional<CL_StageSelect_3DMapRendererSettingSO> CL_StageSelect_3DMapRendererSettingSO::FromText(
    const std::string& text) {
  try {
    CSON::CSONPtr cson = CSON::FromJSON(text);
    if (!cson) return std::nullopt;
    CL_StageSelect_3DMapRendererSettingSO setting;
    CSON::ToObject(*cson, setting);
    return setting;
  } catch (const std::exception& e) {
    CLog::Error(std::string("3D map setting does not read: ") + e.what());
    return std::nullopt;
  }
}

// Clamps each axis by itself, which needs min <= max on all three. A box from GetMapBound has y 0
// on both sides, so the result's y is 0 too.
engine::Vector3 CL_StageSelect_3DMapRenderer::Bounds::ClosestPoint(engine::Vector3 p) const {
  return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y), std::clamp(p.z, min.z, max.z)};
}

void CL_StageSelect_3DMapRenderer::Start() {
  // The templates are hidden so that only the copies made from them are seen, and the map camera
  // stays off until Show(true).
  if (IL_StageSelect_3DMap_IslandRoot* t = IslandRootPrefab.Get()) t->gameObject()->SetActive(false);
  if (CL_StageSelect_3DMap_Connector* t = ConnectorPrefab.Get()) t->gameObject()->SetActive(false);
  if (engine::Camera* c = cam.Get()) c->enabled(false);
  if (IUI_Button* b = MapCollisionDetector.Get()) {
    // The button's handlers hold a Ref instead of this, so a press that comes after the renderer
    // is gone does nothing.
    engine::Ref<CL_StageSelect_3DMapRenderer> self(this);
    // The detector lies over the whole map and takes every press: a press that the map camera
    // sees on an island goes to that island, any other to the map (to drag it).
    downHandle_ = b->OnDown.Add([self](IUI_Button*) {
      auto* r = self.Get();
      if (!r) return;
      const engine::Vector2 at = engine::InputSystem::mouse().position();
      if (IL_StageSelect_3DMap_IslandRoot* island = r->IslandAtScreenPoint(at)) {
        r->pressedIsland_ = engine::Ref<IL_StageSelect_3DMap_IslandRoot>(island);
        island->PointerPressed(at);
        return;
      }
      r->pressedIsland_ = engine::Ref<IL_StageSelect_3DMap_IslandRoot>();
      if (r->OnMapDown) r->OnMapDown();
    });
    upHandle_ = b->OnUp.Add([self](IUI_Button*) {
      auto* r = self.Get();
      if (!r) return;
      if (IL_StageSelect_3DMap_IslandRoot* island = r->pressedIsland_.Get()) {
        r->pressedIsland_ = engine::Ref<IL_StageSelect_3DMap_IslandRoot>();
        const engine::Vector2 at = engine::InputSystem::mouse().position();
        // PointerReleased may run code that destroys the island, so it is tested again through a
        // Ref. The second call comes only if the pointer is still over the island it went down on;
        // a press dragged off it gets just the plain release.
        engine::Ref<IL_StageSelect_3DMap_IslandRoot> ref(island);
        island->PointerReleased();
        if (ref && r->IslandAtScreenPoint(at) == ref.Get()) ref->PointerReleasedOverSelf(at);
        return;
      }
      if (r->OnMapUp) r->OnMapUp();
    });
  }
}

void CL_StageSelect_3DMapRenderer::OnDestroy() {
  if (IUI_Button* b = MapCollisionDetector.Get()) {
    b->OnDown.Remove(downHandle_);
    b->OnUp.Remove(upHandle_);
  }
  for (auto* t : {&focusingAction, &cameraDepthTween, &onOffSequence})
    if (*t) (*t)->Kill();
}

void CL_StageSelect_3DMapRenderer::OnEnable() {
  // Moves the light nearly all the way at once, so it does not drift in from where it stood when
  // the map was last seen.
  UpdatePointLightPosPerFrame(true);
  QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance();
  // A map without a setting of its own leaves the scene's in place.
  if (!scene || !setting) return;
  originalSetting = scene->sceneSetting;
  originalShouldFadeOut = scene->shouldEnableSceneFadeout;
  scene->sceneSetting = setting;
  scene->shouldEnableSceneFadeout = false;
  scene->ApplyPerSceneSettingToScene();
}

void CL_StageSelect_3DMapRenderer::OnDisable() {
  QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance();
  if (!scene || !originalSetting) return;
  scene->sceneSetting = originalSetting;
  scene->shouldEnableSceneFadeout = originalShouldFadeOut;
  scene->ApplyPerSceneSettingToScene();
  // Marks the swap as undone, so a later disable without a new swap leaves the scene's values
  // alone.
  originalSetting.reset();
}

void CL_StageSelect_3DMapRenderer::LateUpdate() { UpdatePointLightPosPerFrame(false); }

void CL_StageSelect_3DMapRenderer::UpdatePointLightPosPerFrame(bool forceFullComplete) {
  engine::Transform* from = camParent.Get();
  engine::Transform* plane = mapPlane.Get();
  if (!from || !plane) return;
  const engine::Vector3 pos = from->position();
  const engine::Vector3 fwd = ForwardOf(from);
  // A ray parallel to the floor never meets it: the light stays where it is.
  if (std::abs(fwd.y) < 1e-6f) return;
  // The point where the view line meets the plane's height. From height 10 with fwd (0, -0.5,
  // 0.866) and the plane at 0, the factor is -10 / -0.5 = 20, which lands 17.32 ahead of the
  // camera.
  const engine::Vector3 target = pos + fwd * ((plane->position().y - pos.y) / fwd.y);
  // The light covers a share of the remaining way each frame, so it slows as it nears the target:
  // 0.032 of it in a 0.016 s frame. The clamp keeps a frame longer than 0.5 s from carrying it
  // past the target.
  const float share = forceFullComplete ? 0.99f : std::clamp(2.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
  currentLightPos = currentLightPos + (target - currentLightPos) * share;
  if (engine::Renderer* r = MapRenderer.Get())
    if (const auto& m = r->material())
      m->SetVector(kFocusPositionProperty, {currentLightPos.x, currentLightPos.y, currentLightPos.z, 0.0f});
}

void CL_StageSelect_3DMapRenderer::SetMapRendererMaterial(const CL_StageSelect_3DMapRendererSettingSO* setting) {
  engine::Renderer* r = MapRenderer.Get();
  const std::shared_ptr<engine::Material>& m = r ? r->material() : std::shared_ptr<engine::Material>();
  if (!m) return;
  // Read once, before the first overwrite. Reading it again on a later call would take an earlier
  // setting's texture for the floor's own. It also guarantees that the branch without a setting
  // has a value to put back.
  if (!originalMapTexture) originalMapTexture = m->GetTexture(kMainTexProperty);
  if (setting) {
    m->SetTexture(kMainTexProperty, setting->texture);
    m->SetVector(kMainTexScaleProperty, {setting->tiling.x, setting->tiling.y, 0.0f, 0.0f});
    m->SetVector(kMainTexOffsetProperty, {setting->offset.x, setting->offset.y, 0.0f, 0.0f});
    m->SetVector(kAnimSpeedProperty, {setting->animSpeed.x, setting->animSpeed.y, 0.0f, 0.0f});
  } else {
    m->SetTexture(kMainTexProperty, *originalMapTexture);
    m->SetVector(kMainTexScaleProperty, {1.0f, 1.0f, 0.0f, 0.0f});
    m->SetVector(kMainTexOffsetProperty, {0.0f, 0.0f, 0.0f, 0.0f});
    m->SetVector(kAnimSpeedProperty, {0.0f, 0.0f, 0.0f, 0.0f});
  }
}

void CL_StageSelect_3DMapRenderer::SetConfig(CMapConfig config) {
  _Config = std::move(config);
  // Raised before the check for an empty id, so a configuration without a setting also discards a
  // load still running for the one before it.
  const int32_t serial = ++configSerial_;
  if (_Config.MapSettingSOId.empty()) {
    SetMapRendererMaterial(nullptr);
    return;
  }
  engine::Ref<CL_StageSelect_3DMapRenderer> self(this);
  const std::string id = _Config.MapSettingSOId;
  // Until the text arrives, and also when it is missing or does not read, the floor keeps the
  // style it had.
  CPerSceneCacheQueueHelper<engine::TextFile> request(id, [self, serial, id](std::shared_ptr<engine::TextFile> text) {
    CL_StageSelect_3DMapRenderer* r = self.Get();
    if (!r || r->configSerial_ != serial) return;
    if (!text) {
      CLog::Error("3D map setting is missing: " + id);
      return;
    }
    if (auto setting = CL_StageSelect_3DMapRendererSettingSO::FromText(text->text())) r->SetMapRendererMaterial(&*setting);
  });
  request.Load();
}

engine::IEnumerator CL_StageSelect_3DMapRenderer::SpawnIsland(CIslandData islandData) {
  const std::string id = islandData.IslandId;
  if (_Islands.count(id)) co_return;
  engine::Ref<CL_StageSelect_3DMapRenderer> self(this);
  // A second request for an id that is being spawned waits here. It ends once the first has
  // registered its island, and does the work itself if the first gave up or was cleaned up.
  while (_SpawningIsland.count(id)) {
    co_yield nullptr;
    // The renderer can be destroyed while the coroutine is suspended, so self is tested before any
    // member is touched.
    if (!self) co_return;
    if (_Islands.count(id)) co_return;
  }
  IL_StageSelect_3DMap_IslandRoot* prefab = IslandRootPrefab.Get();
  if (!prefab) {
    CLog::Error("3D map has no island template");
    co_return;
  }
  _SpawningIsland.insert(id);
  engine::Ref<IL_StageSelect_3DMap_IslandRoot> made(engine::Object::Instantiate(prefab, transform()));
  if (made) co_yield made->SetUp(this, islandData);
  if (!self) co_return;
  // The id in _SpawningIsland is this spawn's permission to register. CleanUp empties the set, so
  // an island whose set-up ends after that is destroyed instead of appearing on the cleared map.
  if (_SpawningIsland.count(id)) {
    _SpawningIsland.erase(id);
    if (made) {
      _Islands[id] = made;
      // The cached limits do not know the new island, so the next GetMapBound works them out
      // again.
      _mapBound.reset();
    }
  } else if (made) {
    engine::Object::Destroy(made->gameObject());
  }
}

IL_StageSelect_3DMap_IslandRoot* CL_StageSelect_3DMapRenderer::GetIsland(const std::string& islandId) const {
  auto it = _Islands.find(islandId);
  return it == _Islands.end() ? nullptr : it->second.Get();
}

CL_StageSelect_3DMap_Connector* CL_StageSelect_3DMapRenderer::SpawnConnector(CConnectorData connectorData) {
  // An id already in use returns its connector as it is, and the points passed in are ignored. An
  // empty id is never found, so each such request makes a new connector: Connector_0, then
  // Connector_1. An entry whose object has been destroyed counts as not found and is replaced.
  if (CL_StageSelect_3DMap_Connector* found = GetConnector(connectorData.ConnectorId)) return found;
  if (connectorData.ConnectorId.empty()) connectorData.ConnectorId = "Connector_" + std::to_string(_connectorId++);
  CL_StageSelect_3DMap_Connector* prefab = ConnectorPrefab.Get();
  if (!prefab) {
    CLog::Error("3D map has no connector template");
    return nullptr;
  }
  CL_StageSelect_3DMap_Connector* made = engine::Object::Instantiate(prefab, transform());
  if (!made) return nullptr;
  _Connectors[connectorData.ConnectorId] = engine::Ref<CL_StageSelect_3DMap_Connector>(made);
  made->gameObject()->name(connectorData.ConnectorId);
  // The data is moved away here, so the map key and the object's name have to be taken from it
  // before.
  made->SetUp(this, std::move(connectorData));
  made->Show(false, false);
  return made;
}

CL_StageSelect_3DMap_Connector* CL_StageSelect_3DMapRenderer::GetConnector(const std::string& connectorId) const {
  if (connectorId.empty()) return nullptr;
  auto it = _Connectors.find(connectorId);
  return it == _Connectors.end() ? nullptr : it->second.Get();
}

void CL_StageSelect_3DMapRenderer::CleanUp() {
  _connectorId = 0;
  // Tells spawns still running that they are no longer wanted; they destroy their own islands when
  // their set-up returns.
  _SpawningIsland.clear();
  for (auto& [id, island] : _Islands)
    if (island) engine::Object::Destroy(island->gameObject());
  _Islands.clear();
  for (auto& [id, connector] : _Connectors)
    if (connector) engine::Object::Destroy(connector->gameObject());
  _Connectors.clear();
}

// The box is computed once and kept until an island finishes spawning or ResetMapBound is called.
// Only islands shown at that moment count, so one shown or hidden later changes the limits only
// after a reset.
CL_StageSelect_3DMapRenderer::Bounds CL_StageSelect_3DMapRenderer::GetMapBound() {
  if (_mapBound) return *_mapBound;
  // The limits start the wrong way round, so the first shown island sets both sides, also at
  // negative positions.
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  bool any = false;
  for (const auto& [id, ref] : _Islands) {
    IL_StageSelect_3DMap_IslandRoot* island = ref.Get();
    if (!island || !island->IsShow()) continue;
    const CIslandData& d = island->IslandData();
    minX = std::min(minX, d.PosX);
    minY = std::min(minY, d.PosY);
    maxX = std::max(maxX, d.PosX);
    maxY = std::max(maxY, d.PosY);
    any = true;
  }
  const float g = _Config.GridSize, e = _Config.BoundExtend;
  Bounds b;
  if (any) {
    // One grid cell is left free around the outermost islands, then the border is added. With
    // GridSize 2, BoundExtend 1 and islands at x 0 and 3, x runs from (0 - 1) * 2 - 1 = -3 to (3 +
    // 1) * 2 + 1 = 9. The grid's y becomes z.
    b.min = {(minX - 1.0f) * g - e, 0.0f, (minY - 1.0f) * g - e};
    b.max = {(maxX + 1.0f) * g + e, 0.0f, (maxY + 1.0f) * g + e};
  } else {
    // With no island shown, the border is the whole width of the box: a BoundExtend of 4 gives -2
    // to 2 around the origin.
    b.min = {-e / 2.0f, 0.0f, -e / 2.0f};
    b.max = {e / 2.0f, 0.0f, e / 2.0f};
  }
  _mapBound = b;
  return b;
}

engine::Vector3 CL_StageSelect_3DMapRenderer::CameraRootPosition() const {
  const engine::Transform* t = CameraRoot.Get();
  return t ? t->localPosition() : engine::Vector3();
}

void CL_StageSelect_3DMapRenderer::CameraRootPosition(engine::Vector3 value) {
  engine::Transform* t = CameraRoot.Get();
  if (!t) return;
  // The box is flat, so the root's local height always becomes 0, whatever height was passed in.
  t->localPosition(GetMapBound().ClosestPoint(value));
}

engine::Vector3 CL_StageSelect_3DMapRenderer::CameraPosition() const {
  const engine::Camera* c = cam.Get();
  return c ? c->transform()->position() : engine::Vector3();
}

// With an island, the camera root glides to it; with zoom, the camera also moves in and the other
// islands step back as NON_FOCUS. Without zoom, all islands go to MAP and the camera's depth stays
// as it is. With null, all islands go to MAP and the depth returns to 0, but the root is not
// moved. The root's target is the island's own position, not clamped to the map's limits.
void CL_StageSelect_3DMapRenderer::FocusIsland(IL_StageSelect_3DMap_IslandRoot* island, bool zoom) {
  engine::Camera* c = cam.Get();
  auto moveDepth = [this, c](float depth) {
    if (!c) return;
    // Two depth moves at once would pull the same transform to different depths, so the older one
    // ends first. The new one starts from wherever that left the camera and changes only z.
    if (cameraDepthTween) cameraDepthTween->Kill();
    engine::Transform* ct = c->transform();
    const engine::Vector3 p = ct->localPosition();
    cameraDepthTween = engine::DOLocalMove(ct, {p.x, p.y, depth}, kFocusSeconds);
  };
  if (island) {
    if (engine::Transform* root = CameraRoot.Get()) {
      engine::TweenManager::Kill(root);
      focusingAction = engine::DOMove(root, island->transform()->position(), kFocusSeconds);
    }
    for (const auto& [id, ref] : _Islands) {
      IL_StageSelect_3DMap_IslandRoot* other = ref.Get();
      if (!other) continue;
      using M = IL_StageSelect_3DMap_IslandRoot::EFocusMode;
      if (!zoom)
        other->SetMode(M::MAP);
      else
        other->SetMode(other == island ? M::FOCUS : M::NON_FOCUS);
    }
    if (zoom) moveDepth(kZoomDepth);
    return;
  }
  for (const auto& [id, ref] : _Islands)
    if (IL_StageSelect_3DMap_IslandRoot* other = ref.Get()) other->SetMode(IL_StageSelect_3DMap_IslandRoot::EFocusMode::MAP);
  moveDepth(0.0f);
}

// Stops the root where it is at that moment. Island modes and camera depth are left alone;
// FocusIsland with null resets those.
void CL_StageSelect_3DMapRenderer::UnFocusIsland() {
  if (focusingAction) focusingAction->Kill();
  focusingAction.reset();
}

engine::Vector3 CL_StageSelect_3DMapRenderer::ToFloorPosition(float screenX, float screenY) const {
  const engine::Camera* c = cam.Get();
  if (!c) return {};
  const engine::Ray ray = c->ScreenPointToRay({screenX, screenY});
  // A ray parallel to the floor has no floor point: its origin stands for it.
  if (std::abs(ray.direction.y) < 1e-6f) return ray.origin;
  // The floor here is world height 0, not the height of mapPlane. A ray from height 10 with
  // direction y -0.5 is followed for 20 times its direction. For a ray that points upward from
  // above the floor the factor is negative, and the point lies behind the camera.
  return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

IL_StageSelect_3DMap_IslandRoot* CL_StageSelect_3DMapRenderer::IslandAtScreenPoint(engine::Vector2 screen) const {
  const engine::Camera* c = cam.Get();
  // A hidden map has no islands to hit, so the press goes to the map's own handlers.
  if (!c || !IsShow()) return nullptr;
  engine::Ray ray = c->ScreenPointToRay(screen);
  const float length = ray.direction.magnitude();
  if (length <= 0.0f) return nullptr;
  ray.direction = ray.direction * (1.0f / length);
  IL_StageSelect_3DMap_IslandRoot* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const auto& [id, ref] : _Islands) {
    IL_StageSelect_3DMap_IslandRoot* island = ref.Get();
    if (!island) continue;
    const float along = island->TapDistance(ray);
    // A negative distance counts as a miss. On an exact tie the island met first stays, and the
    // map's iteration order decides which that is.
    if (along >= 0.0f && along < best) {
      best = along;
      nearest = island;
    }
  }
  return nearest;
}

namespace {
const engine::Camera* UICamera() {
  CBUI_Camera* ui = CBUI_Camera::Instance();
  return ui ? ui->mainCamera.Get() : nullptr;
}
}  // namespace

// Goes through the screen: the UI camera turns the point into a screen point, and the map camera
// turns that, z included, back into a world point. If either camera is missing, the input comes
// back unchanged, so the result alone does not show a failure.
engine::Vector3 CL_StageSelect_3DMapRenderer::UIPosToMapPos(engine::Vector3 uiWorldPos) const {
  const engine::Camera* ui = UICamera();
  engine::Camera* c = cam.Get();
  if (!ui || !c) return uiWorldPos;
  return QvCameraWorldToScreenPointDynamicResolutionSolution::ScreenToWorldPointUsingRawProjectionMatrix(
      c, ui->WorldToScreenPoint(uiWorldPos));
}

// The same way in reverse, with the same fallback of returning the input.
engine::Vector3 CL_StageSelect_3DMapRenderer::MapPosToUIPos(engine::Vector3 mapPos) const {
  const engine::Camera* ui = UICamera();
  engine::Camera* c = cam.Get();
  if (!ui || !c) return mapPos;
  return ui->ScreenToWorldPoint(QvCameraWorldToScreenPointDynamicResolutionSolution::WorldToScreenPointUsingRawProjectionMatrix(c, mapPos));
}

bool CL_StageSelect_3DMapRenderer::HasUICamera() { return UICamera() != nullptr; }

std::optional<engine::Vector3> CL_StageSelect_3DMapRenderer::MapPosToScreenPoint(engine::Vector3 mapPos) const {
  const engine::Camera* c = cam.Get();
  if (!c) return std::nullopt;
  return c->WorldToScreenPoint(mapPos);
}

engine::Vector3 CL_StageSelect_3DMapRenderer::GridPosToEngineSpace(float x, float y) const {
  // The grid lies flat, so its y becomes the engine's z: with GridSize 2, cell (3, 2) is at (6, 0,
  // 4).
  return {x * _Config.GridSize, 0.0f, y * _Config.GridSize};
}

engine::Quaternion CL_StageSelect_3DMapRenderer::GridRotToEngineSpace(float rot) {
  return engine::Quaternion::Euler(0.0f, rot, 0.0f);
}

bool CL_StageSelect_3DMapRenderer::IsShow() const {
  const engine::Camera* c = cam.Get();
  return c && c->enabled() && gameObject()->activeInHierarchy();
}

void CL_StageSelect_3DMapRenderer::Show(bool show, bool /*anim*/) {
  // A hide still waiting must be stopped first; otherwise Show(false) followed by Show(true) 0.2 s
  // later would still switch the map off.
  if (onOffSequence) onOffSequence->Kill();
  onOffSequence.reset();
  if (show) {
    gameObject()->SetActive(true);
    if (engine::Camera* c = cam.Get()) c->enabled(true);
    return;
  }
  engine::Ref<CL_StageSelect_3DMapRenderer> self(this);
  // The tween serves only as a clock, and the number it moves is not used. The number is shared so
  // that it outlives this call for as long as the tween's two functions need it.
  auto wait = std::make_shared<float>(0.0f);
  onOffSequence = engine::TweenManager::To<float>([wait] { return *wait; }, [wait](const float& v) { *wait = v; }, 1.0f,
                                                 kHideDelay);
  // Until the delay is over, object and camera stay on, so IsShow is still true and islands can
  // still be pressed. Switching the object off then leads to OnDisable, which gives the scene its
  // own setting back.
  onOffSequence->OnComplete([self] {
    CL_StageSelect_3DMapRenderer* r = self.Get();
    if (!r) return;
    r->gameObject()->SetActive(false);
    if (engine::Camera* c = r->cam.Get()) c->enabled(false);
  });
}

/*
 * Loads and places one island, keeps its name plate and pointer over it, and turns presses into
 * callbacks. SetUp is a coroutine: it places the root, waits for the island model, then for an
 * optional unit, and leaves the model hidden for a later Show. After each frame's updates the
 * follow code uses the stored renderer, model and island data to move the plates, through the UI
 * camera if there is one and by screen points otherwise. TapDistance tests a ray against the tap
 * area, and the pointer hooks ignore input while that area is off or the island is hidden.
 */
#include "battle/islandmap/IL_StageSelect_3DMap_IslandRoot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/units/CB_UnitSpawner.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "graphics/characters/Qv_SpringManagerAutoOnOff.h"
#include "graphics/characters/SpringManager.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/input/InputSystem.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Island.h"

CL_StageSelect_3DMap_Island* IL_StageSelect_3DMap_IslandRoot::Island() const { return _Island.Get(); }

void IL_StageSelect_3DMap_IslandRoot::Awake() {
  // The plate and pointer face the map camera whatever the island's own turn.
  const float yaw = transform()->localEulerAngles().y;
  // For a direct child of the root the two turns add up to 180 degrees: a root yaw of 30 gives the
  // child 150.
  for (engine::Transform* t : {UIWrap.Get(), Pointer.Get()})
    if (t) t->localRotation(engine::Quaternion::Euler(0.0f, 180.0f - yaw, 0.0f));
}

engine::IEnumerator IL_StageSelect_3DMap_IslandRoot::SetUp(CL_StageSelect_3DMapRenderer* mapRenderer,
                                                           CL_StageSelect_3DMapRenderer::CIslandData islandData) {
  _MapRenderer = engine::Ref<CL_StageSelect_3DMapRenderer>(mapRenderer);
  _IslandData = islandData;
  const float grid = mapRenderer ? mapRenderer->Config().GridSize : 2.0f;
  gameObject()->name(islandData.IslandId);
  transform()->localPosition({islandData.PosX * grid, 0.0f, islandData.PosY * grid});
  transform()->localRotation(CL_StageSelect_3DMapRenderer::GridRotToEngineSpace(islandData.Rot));

  // The root may be destroyed while the coroutine waits, so this reference is tested after each
  // wait before members are touched.
  engine::Ref<IL_StageSelect_3DMap_IslandRoot> self(this);
  // The answer goes into shared holders captured by value, so the callback can still write to them
  // if this coroutine's frame is gone.
  auto model = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
  auto answered = std::make_shared<bool>(false);
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(islandData.PrefabId,
                                                            [model, answered](std::shared_ptr<engine::ObjectTemplate> t) {
                                                              *model = std::move(t);
                                                              *answered = true;
                                                            });
  request.Load();
  // A request stopped by a scene change ends without an answer: then no model comes.
  while (!*answered && !request.IsLoadEnded()) co_yield nullptr;
  if (!self) co_return;
  if (!*model) {
    // A missing model leaves the island without one: it is registered hidden and never drawn.
    CLog::Error("Island model is missing: " + islandData.PrefabId + " (island " + islandData.IslandId + ")");
    co_return;
  }
  engine::Transform* islandTrs = IslandTrs ? IslandTrs.Get() : transform();
  engine::GameObject* made = (*model)->Instantiate(islandTrs);
  CL_StageSelect_3DMap_Island* island = made ? made->GetComponent<CL_StageSelect_3DMap_Island>() : nullptr;
  if (!island) {
    CLog::Error("Island model has no island component: " + islandData.PrefabId);
    if (made) engine::Object::Destroy(made);
    co_return;
  }
  _Island = engine::Ref<CL_StageSelect_3DMap_Island>(island);
  // Multiplies the scale the transform already has, so the template's own scale is kept as a
  // factor.
  islandTrs->localScale(islandTrs->localScale() * islandData.PrefabSize);
  island->SetUp(this);
  Collider.height = island->ColliderHeight;
  // The radius grows with the model while the height is taken as it is. A radius of 1.7 at size 2
  // becomes 3.4; with a height of 5 the capsule then has no straight part and TapDistance treats
  // it as a sphere.
  Collider.radius = island->ColliderRadius * islandData.PrefabSize;

  if (islandData.UnitPrefabId.empty()) {
    // An island without a unit is complete here; it stays hidden until someone calls Show.
    island->Show(false, false);
    co_return;
  }
  std::shared_ptr<CB_UnitData> unit = CDatabase::Unit().GetUnitDataWithLevel(islandData.UnitPrefabId, nullptr);
  if (!unit) {
    CLog::Error("Island unit is not in the unit table: " + islandData.UnitPrefabId);
    island->Show(false, false);
    co_return;
  }
  CB_UnitSpawner::SpawnParam param;
  param.UnitData = unit;
  param.SpawnWeapon = true;
  param.AnimationMode = CB_UnitSpawner::EAnimationMode::CHARACTER;
  std::shared_ptr<CB_UnitSpawner> spawner = CB_UnitSpawner::GetUnitSpawner(std::move(param));
  co_yield spawner->LoadAllAsset();
  // Both the root and its model may have gone during the asset load, and the code below uses the
  // raw island pointer.
  if (!self || !_Island) co_return;
  engine::GameObject* unitModel = spawner->Spawn();
  if (unitModel) {
    UnitGameObject = engine::Ref<engine::GameObject>(unitModel);
    StillSprings(unitModel);
    engine::Transform* unitTrs = UnitTrs ? UnitTrs.Get() : transform();
    // Passing false keeps the unit's local placement, so it takes its position and turn from the
    // unit transform moved below.
    unitModel->transform()->SetParent(unitTrs, false);
    if (engine::Transform* stand = island->EnemySpawnPos.Get()) {
      // The unit's parent is moved to the stand, not the unit itself.
      unitTrs->position(stand->position());
      unitTrs->rotation(stand->rotation());
    }
    unitTrs->localScale(unitTrs->localScale() * islandData.UnitPrefabSize);
  } else {
    CLog::Error("Island unit model did not load: " + islandData.UnitPrefabId);
  }
  island->Show(false, false);
}

// Finds the spring manager through the unit's view reference and does nothing if either is absent.
// Switches are turned off only when they refer to this manager or share its object; those of other
// managers keep running.
void IL_StageSelect_3DMap_IslandRoot::StillSprings(engine::GameObject* model) {
  CB_UnitViewRef* view = model ? model->GetComponentInChildren<CB_UnitViewRef>(true) : nullptr;
  SpringManager* springs = view ? view->springManager.Get() : nullptr;
  if (!springs) return;
  springs->enabled(false);
  for (Qv_SpringManagerAutoOnOff* onOff : model->GetComponentsInChildren<Qv_SpringManagerAutoOnOff>(true))
    if (onOff->springManager.Get() == springs || onOff->gameObject() == springs->gameObject()) onOff->enabled(false);
}

// Runs from LateUpdate. It needs both a renderer and a loaded model, so the plates stay where they
// are until the model has arrived.
void IL_StageSelect_3DMap_IslandRoot::FollowInUISpace() {
  CL_StageSelect_3DMapRenderer* renderer = _MapRenderer.Get();
  if (!renderer) return;
  CL_StageSelect_3DMap_Island* island = _Island.Get();
  if (!island) {
    // An island without a model follows nothing; its load already said why, once.
    return;
  }
  const engine::Vector3 p = transform()->position();
  const engine::Vector3 c = renderer->CameraPosition();
  if (!CL_StageSelect_3DMapRenderer::HasUICamera()) {
    FollowOnScreen(*renderer, p, c);
    return;
  }
  auto place = [&](engine::Transform* t, engine::Vector3 at) {
    if (!t) return;
    t->position(renderer->MapPosToUIPos(at));
    // The scale is the inverse of the distance to the map camera: 0.1 at 10 units. When the two
    // points practically coincide the old scale stays, which avoids a division by zero.
    const engine::Vector3 d = c - at;
    const float sq = engine::Vector3::Dot(d, d);
    if (sq >= 1e-10f) {
      const float dist = std::sqrt(sq);
      t->localScale({1.0f / dist, 1.0f / dist, 1.0f});
    }
  };
  place(UIWrap.Get(), p);
  engine::Vector3 q = island->PointerPos ? island->PointerPos->position() : p;
  // The pointer is raised by the island's own pointer height above its marker, or above the root
  // when the model has no marker.
  q.y += _IslandData.PointerHeight;
  place(Pointer.Get(), q);
  // Puts plate and pointer on the host's depth plane, keeping the x and y just computed.
  if (const engine::Transform* host = renderer->Config().UIHost.Get()) {
    const float z = host->position().z;
    for (engine::Transform* t : {UIWrap.Get(), Pointer.Get()})
      if (t) {
        engine::Vector3 w = t->position();
        t->position({w.x, w.y, z});
      }
  }
}

void IL_StageSelect_3DMap_IslandRoot::FollowOnScreen(const CL_StageSelect_3DMapRenderer& renderer, engine::Vector3 p,
                                                     engine::Vector3 c) {
  // Without a UI camera the lobby's canvas lies over the screen in pixels: each plate is moved
  // until its centre is the map camera's screen point of what it follows. Its size shrinks with
  // the distance as through a UI camera, keeping its own size at the distance of the view's centre
  // (1/d alone would make it a few pixels wide, pixels being the canvas's units).
  const engine::Vector3 centreOnFloor = renderer.ToFloorPosition(static_cast<float>(engine::Screen::width()) * 0.5f,
                                                                 static_cast<float>(engine::Screen::height()) * 0.5f);
  const engine::Vector3 toCentre = c - centreOnFloor;
  // Distance from the camera to the floor point at the middle of the screen. With 10 here, a plate
  // whose island is 20 away is drawn at scale 0.5.
  const float reference = std::sqrt(engine::Vector3::Dot(toCentre, toCentre));
  auto place = [&](engine::Transform* t, engine::Vector3 at) {
    // Anchored positions exist only on rect transforms, so anything else, null included, is
    // skipped.
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    if (!rt) return;
    const std::optional<engine::Vector3> screen = renderer.MapPosToScreenPoint(at);
    // A point behind the camera has no place on the screen: the plate stays where it was.
    if (!screen || screen->z <= 0.0f) return;
    const engine::Vector3 d = c - at;
    const float sq = engine::Vector3::Dot(d, d);
    if (sq >= 1e-10f && reference > 0.0f) {
      const float k = reference / std::sqrt(sq);
      rt->localScale({k, k, 1.0f});
    }
    // Measured after the scale is set, because the rect is divided by that scale below.
    const engine::Rect now = engine::CanvasLayout::ScreenRectOf(rt);
    const engine::Vector2 size = rt->rect().size();
    const engine::Vector3 scale = rt->localScale();
    // Screen pixels per unit of the plate's own position, from its drawn size.
    const float ux = size.x * scale.x != 0.0f ? now.width / std::abs(size.x * scale.x) : 0.0f;
    const float uy = size.y * scale.y != 0.0f ? now.height / std::abs(size.y * scale.y) : 0.0f;
    // A plate with no drawn size gives no pixel ratio to convert with, so it is not moved.
    if (ux <= 0.0f || uy <= 0.0f) return;
    const engine::Vector2 pivot = rt->pivot();
    // The point brought onto the target is the plate's pivot, which is its centre when the pivot
    // is (0.5, 0.5).
    const float cx = now.x + now.width * pivot.x, cy = now.y + now.height * pivot.y;
    const engine::Vector2 at2 = rt->anchoredPosition();
    // Converts the remaining pixel offset into the plate's units. A plate 200 wide at scale 0.5
    // and drawn 150 pixels wide has 1.5 pixels per unit, so an offset of 30 pixels moves it by 20.
    rt->anchoredPosition({at2.x + (screen->x - cx) / ux, at2.y + (screen->y - cy) / uy});
  };
  place(UIWrap.Get(), p);
  CL_StageSelect_3DMap_Island* island = _Island.Get();
  engine::Vector3 q = island && island->PointerPos ? island->PointerPos->position() : p;
  q.y += _IslandData.PointerHeight;
  place(Pointer.Get(), q);
}

// Finds the closest points of the ray and the capsule's axis and compares their gap with the
// radius. The result is the ray parameter, which equals a distance when the direction has unit
// length. The axis is upright in world space, whatever the root's rotation.
float IL_StageSelect_3DMap_IslandRoot::TapDistance(const engine::Ray& ray) const {
  if (!Collider.enabled || !IsShow() || !gameObject()->activeInHierarchy()) return -1.0f;
  const float r = Collider.radius;
  if (r <= 0.0f) return -1.0f;
  // The capsule's axis: the upright segment whose ends lie a radius inside its height.
  const float half = std::max(0.0f, Collider.height * 0.5f - r);
  const engine::Vector3 c = transform()->position();
  // Lower end of the axis. Height 5 and radius 1.7 give a half length of 0.8, so the axis runs
  // from 0.8 below the centre to 0.8 above it.
  const engine::Vector3 a{c.x, c.y - half, c.z};
  const engine::Vector3 d = ray.direction;
  // The closest points of the ray and the axis, the axis's parameter clamped to its ends, the
  // ray's to its front.
  const engine::Vector3 w = ray.origin - a;
  const float seg = 2.0f * half;
  float s = 0.0f, t = 0.0f;
  const float dd = engine::Vector3::Dot(d, d);
  // A height of at most two radii leaves a single point as the axis, and the area is a sphere.
  if (seg <= 0.0f) {
    t = std::max(0.0f, -engine::Vector3::Dot(w, d) / dd);
  } else {
    // The axis is the unit up vector times seg.
    const float du = d.y, wu = w.y;
    const float den = dd - du * du;
    // For a nearly vertical ray the denominator vanishes, as every axis point is equally near; the
    // height of the ray's origin is used then.
    s = den > 1e-8f ? (engine::Vector3::Dot(d, d) * wu - du * engine::Vector3::Dot(w, d)) / den : wu;
    s = std::clamp(s, 0.0f, seg);
    t = std::max(0.0f, (s * du - engine::Vector3::Dot(w, d)) / dd);
    // Clamping may have moved t to the ray's start, so the axis point is worked out again for the
    // final t.
    s = std::clamp(wu + t * du, 0.0f, seg);
  }
  const engine::Vector3 onAxis{a.x, a.y + s, a.z};
  const engine::Vector3 gap = ray.origin + d * t - onAxis;
  // Squared lengths are compared, which saves a square root; a gap equal to the radius still hits.
  if (engine::Vector3::Dot(gap, gap) > r * r) return -1.0f;
  return t;
}

void IL_StageSelect_3DMap_IslandRoot::PointerPressed(engine::Vector2 screen) {
  if (!Collider.enabled || !IsShow()) return;
  if (OnDown) OnDown(this);
  // Stored for the click test at release, after OnDown has run.
  mouseDownPos = {screen.x, screen.y, 0.0f};
}

void IL_StageSelect_3DMap_IslandRoot::PointerReleased() {
  if (!Collider.enabled || !IsShow()) return;
  if (OnUp) OnUp(this);
}

void IL_StageSelect_3DMap_IslandRoot::PointerReleasedOverSelf(engine::Vector2 screen) {
  if (!Collider.enabled || !IsShow()) return;
  const engine::Vector3 d = engine::Vector3(screen.x, screen.y, 0.0f) - mouseDownPos;
  // Moving the pointer too far between press and release makes it a drag. From (100, 100) to (130,
  // 140) is exactly 50 and still clicks.
  if (d.magnitude() <= CLICK_POS_THRESHOLD && OnClick) OnClick(this);
}

void IL_StageSelect_3DMap_IslandRoot::OnMouseDown() { PointerPressed(engine::InputSystem::mouse().position()); }

// OnUp fires wherever the pointer is released, and before OnClick. The click test follows only if
// this object is the target under the pointer.
void IL_StageSelect_3DMap_IslandRoot::OnMouseUp() {
  const engine::Vector2 at = engine::InputSystem::mouse().position();
  PointerReleased();
  if (engine::MouseEvents::TargetAt(at) == gameObject()) PointerReleasedOverSelf(at);
}

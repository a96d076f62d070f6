#include "battle/core/CB_Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/IB_UnitView.h"
#include "battle/units/CB_UnitObject.h"
#include "core/device/CPlayerSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/HierarchyChanges.h"
#include "engine/render/CameraPointProjection.h"
#include "engine/render/RendererBounds.h"
#include "graphics/geo/CGeo2D_Cricle.h"
#include "graphics/QvCameraWorldToScreenPointDynamicResolutionSolution.h"

CLIENT_REGISTER_COMPONENT(CB_Camera);
CLIENT_REGISTER_COMPONENT(CB_CameraPerSceneSetting);

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Clamp11(float v) { return std::clamp(v, -1.0f, 1.0f); }
// The smaller of two; a NaN first gives the second, as the engine's own minimum does.
float Min(float a, float b) { return a < b ? a : b; }
float SmoothStep(float u) { return Clamp01(3.0f * u * u - 2.0f * u * u * u); }

// Whether the box from lo to hi has its corners among those taken from start on, eight to a box,
// the first its lo and the last its hi. Bit for bit, so a box left out projects exactly as the
// one kept.
bool SameBoxTaken(const std::vector<engine::Vector3>& corners, size_t start, engine::Vector3 lo, engine::Vector3 hi) {
  for (size_t at = start; at + 8 <= corners.size(); at += 8)
    if (std::memcmp(&corners[at], &lo, sizeof lo) == 0 && std::memcmp(&corners[at + 7], &hi, sizeof hi) == 0) return true;
  return false;
}

}  // namespace

void CB_Camera::Start() {
  trs = transform();
  m_cameraZoomLevel = kStartZoomLevel;
  m_cameraRotOffset = 0.0f;
  _rotOriginY = trs->localEulerAngles().y;
  m_dampingCameraPosition = trs->position();
}

engine::Vector3 CB_Camera::ArmPosition(float z) const {
  auto curve = [z](float pos0, float up, float down) {
    return pos0 + (up - down) / 2.0f * z + ((up + down) / 2.0f - pos0) * z * z;
  };
  return engine::Vector3(0.0f, curve(m_cameraPos0.y, m_cameraPosUp.y, m_cameraPosDown.y),
                         curve(m_cameraPos0.z, m_cameraPosUp.z, m_cameraPosDown.z));
}

bool CB_Camera::WishesFarther() const { return Clamp11(m_cameraZoomLevel) > kStartZoomLevel; }

float CB_Camera::FramedZoomLevel() const {
  const float wish = Clamp11(m_cameraZoomLevel);
  if (!_framingZoom || (WishesFarther() && ArmLength(*_framingZoom) <= ArmLength(wish))) return wish;
  return *_framingZoom;
}

void CB_Camera::ApplyZoomAndYaw(float frame) {
  const float k = Clamp01(frame * 10.0f);
  m_cameraZoomLevel = Clamp11(m_cameraZoomLevel);
  _cameraZoomLevelBuff += (FramedZoomLevel() - _cameraZoomLevelBuff) * k;
  m_cameraRotOffset = Clamp11(m_cameraRotOffset);
  _cameraRotOffsetBuff += (m_cameraRotOffset - _cameraRotOffsetBuff) * k;
  engine::Transform* rig = Rig();
  engine::Vector3 e = rig->localEulerAngles();
  rig->localEulerAngles(engine::Vector3(e.x, _rotOriginY + _cameraRotOffsetBuff * m_cameraRotLimit, e.z));
  if (engine::Transform* cam = m_cameraTransfrom.Get()) {
    cam->localPosition(ArmPosition(_cameraZoomLevelBuff));
    if (engine::Transform* target = m_cameraTarget.Get()) {
      const engine::Vector3 forward = target->position() - cam->position();
      if (forward.magnitude() > 1e-6f) cam->rotation(engine::Quaternion::LookRotation(forward));
    }
  }
}

void CB_Camera::UpdatePosition(float frame) {
  engine::Transform* rig = Rig();
  if (_focus_timer < _focus_time) {
    _focus_timer = std::clamp(_focus_timer + frame, 0.0f, _focus_time);
    const float t = SmoothStep(_focus_timer / _focus_time);
    rig->position(_focus_pos0 + (_focus_pos1 - _focus_pos0) * t);
    _damping_timer = _damping_time;
    m_dampingCameraPosition = rig->position();
  } else if (_damping_timer < _damping_time) {
    _damping_timer = std::clamp(_damping_timer + frame, 0.0f, _damping_time);
    const float k = Clamp01(frame * 15.0f);
    const engine::Vector3 p = rig->position();
    rig->position(p + (m_dampingCameraPosition - p) * k);
  } else {
    m_dampingCameraPosition = rig->position();
  }
  for (ICameraModifier* m : std::vector<ICameraModifier*>(cameraModifiers))
    m->OnCameraUpdate(mainCamera.Get(), m_cameraTransfrom.Get());
}

void CB_Camera::Update() {
  if (!shouldUpdate) return;
  const float frame = engine::Time::unscaledDeltaTime();
  ApplyZoomAndYaw(frame);
  UpdatePosition(frame);
  KeepUnitsFramed();
}

bool CB_Camera::FitsAt(engine::Vector3 centre, float zoom, const std::vector<engine::Vector3>& corners) {
  engine::Camera* eye = mainCamera.Get();
  engine::Transform* arm = m_cameraTransfrom.Get();
  if (!eye || !arm) return true;
  // The camera as it would stand: the rig at centre, the arm at that zoom, looking at its target.
  engine::Transform* rig = Rig();
  const bool held = _heldPose.has_value();
  const HeldPose was = held ? *_heldPose : HeldPose{rig->position(), arm->localPosition(), arm->rotation()};
  rig->position(centre);
  arm->localPosition(ArmPosition(zoom));
  bool turned = false;
  if (engine::Transform* target = m_cameraTarget.Get()) {
    const engine::Vector3 forward = target->position() - arm->position();
    if (forward.magnitude() > 1e-6f) {
      arm->rotation(engine::Quaternion::LookRotation(forward));
      turned = true;
    }
  }
  // A test that leaves the arm's turn alone sees it as put back after the test before.
  if (held && !turned && _heldPose->tests > 0) arm->rotation(was.turn);
  if (held) ++_heldPose->tests;
  const engine::Rect area = m_framingArea;
  bool fits = true;
  const engine::CameraPointProjection view(*eye);
  auto outside = [&](const engine::Vector3& c) {
    const engine::Vector3 v = view.WorldToViewportPoint(c);
    return v.z <= 0.0f || v.x < area.xMin() || v.x > area.xMax() || v.y < area.yMin() || v.y > area.yMax();
  };
  // Every corner is looked at until one stands outside; which one is found first changes nothing.
  if (_lastOutside < corners.size() && outside(corners[_lastOutside])) {
    fits = false;
  } else {
    for (size_t i = 0; i < corners.size(); ++i)
      if (i != _lastOutside && outside(corners[i])) {
        fits = false;
        _lastOutside = i;
        break;
      }
  }
  if (!held) {
    rig->position(was.rig);
    arm->localPosition(was.arm);
    arm->rotation(was.turn);
  }
  return fits;
}

bool CB_Camera::HoldPose() {
  engine::Transform* arm = m_cameraTransfrom.Get();
  if (_heldPose || !mainCamera.Get() || !arm) return false;
  engine::Transform* rig = Rig();
  if (rig->IsChildOf(arm)) return false;
  if (engine::Transform* target = m_cameraTarget.Get(); target && target->IsChildOf(arm)) return false;
  _heldPose = HeldPose{rig->position(), arm->localPosition(), arm->rotation()};
  return true;
}

void CB_Camera::PutBackPose() {
  if (!_heldPose) return;
  const HeldPose was = *_heldPose;
  _heldPose.reset();
  Rig()->position(was.rig);
  if (engine::Transform* arm = m_cameraTransfrom.Get()) {
    arm->localPosition(was.arm);
    arm->rotation(was.turn);
  }
}

std::optional<float> CB_Camera::FramingZoom(engine::Vector3 centre, const std::vector<engine::Vector3>& corners) {
  if (corners.empty()) return std::nullopt;
  // The zoom levels nearest first. Drawing the camera back along its line of sight only widens
  // what it sees, so the levels that fit are the far end of that order.
  const std::vector<float>& zooms = ZoomsNearestFirst();
  const bool held = HoldPose();
  size_t lo = 0, hi = zooms.size() - 1;
  if (!FitsAt(centre, zooms[hi], corners)) {
    lo = hi;
  } else {
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (FitsAt(centre, zooms[mid], corners)) hi = mid;
      else lo = mid + 1;
    }
  }
  if (held) PutBackPose();
  return zooms[lo];
}

const std::vector<float>& CB_Camera::ZoomsNearestFirst() {
  const engine::Vector3 curve[3] = {m_cameraPos0, m_cameraPosUp, m_cameraPosDown};
  if (_zoomsNearestFirst.empty() || !std::equal(curve, curve + 3, _zoomsOrderedFor)) {
    _zoomsNearestFirst.clear();
    for (int step = -40; step <= 40; ++step) _zoomsNearestFirst.push_back(static_cast<float>(step) / 40.0f);
    std::stable_sort(_zoomsNearestFirst.begin(), _zoomsNearestFirst.end(),
                     [this](float a, float b) { return ArmLength(a) < ArmLength(b); });
    std::copy(curve, curve + 3, _zoomsOrderedFor);
  }
  return _zoomsNearestFirst;
}

std::optional<float> CB_Camera::FramingZoom(engine::Vector3 centre) { return FramingZoom(centre, FramedCorners()); }

const std::vector<engine::Renderer*>& CB_Camera::BodyRenderers(const engine::GameObject& shown) const {
  if (!_bodyRenderersKept || _bodyRenderersAt != engine::HierarchyChangeCount()) {
    _bodyRenderers.clear();
    _bodyRenderersAt = engine::HierarchyChangeCount();
    _bodyRenderersKept = true;
  }
  for (const auto& [view, bodies] : _bodyRenderers)
    if (view == &shown) return bodies;
  std::vector<engine::Renderer*> bodies;
  for (engine::Renderer* body : shown.GetComponentsInChildren<engine::Renderer>(true))
    // The rings the unit's field HUD draws on the floor (its circle, its bars, the reach of a
    // held card) are no part of its body.
    if (body && !body->gameObject()->GetComponent<CGeo2D_Cricle>()) bodies.push_back(body);
  return _bodyRenderers.emplace_back(&shown, std::move(bodies)).second;
}

// Every unit with a place on the field whose view is there, the boxes its model draws (body,
// weapon, overlays).
std::vector<engine::Vector3> CB_Camera::FieldBodyCorners() const {
  std::vector<engine::Vector3> corners;
  CB_Manager* battle = CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr;
  CB_WorldData_True* world = battle ? battle->TrueWorldData() : nullptr;
  if (!world) return corners;
  CB_WorldData::UnitList units;
  world->GetHealthyTargetableUnits(units);
  for (const auto& unit : units) {
    if (!unit || !(unit->m_radius.unit > 0.0f)) continue;
    const auto view = battle->UnitView(unit->m_id);
    engine::GameObject* shown = view ? view->ViewObject() : nullptr;
    if (!shown || !shown->activeInHierarchy()) continue;
    // A model's renderers often share one box (the parts of a skinned body): its corners are
    // taken once, as every framing test asks only whether each corner stands inside.
    const size_t unitStart = corners.size();
    for (engine::Renderer* body : BodyRenderers(*shown)) {
      // Under an active view an object is active when its own line of parents is.
      if (!body->gameObject()->activeInHierarchy()) continue;
      // A unit about to be shown (one set down by a new wave) is framed before it shows.
      const std::optional<engine::Bounds> box = engine::RendererWorldBounds(*body);
      // A fallen unit sinks under the floor, out of sight.
      if (!box || box->max().y <= 0.0f) continue;
      const engine::Vector3 lo = box->min(), hi = box->max();
      if (SameBoxTaken(corners, unitStart, lo, hi)) continue;
      for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    }
  }
  return corners;
}

std::vector<engine::Vector3> CB_Camera::FramedCorners() const {
  std::vector<engine::Vector3> corners = FieldBodyCorners();
  for (const auto& [owner, area] : _framedAreas) corners.insert(corners.end(), area.begin(), area.end());
  return corners;
}

void CB_Camera::KeepFloorAreaFramed(const void* owner, std::vector<engine::Vector3> corners) {
  auto it = std::find_if(_framedAreas.begin(), _framedAreas.end(), [owner](const auto& a) { return a.first == owner; });
  if (corners.empty()) {
    if (it != _framedAreas.end()) _framedAreas.erase(it);
  } else if (it != _framedAreas.end()) {
    it->second = std::move(corners);
  } else {
    _framedAreas.emplace_back(owner, std::move(corners));
    // An area that comes up is whole in the picture from its first frame, though the framing
    // of this frame has run already.
    if (!shouldUpdate || PlayerPlacesCamera()) return;
    const std::vector<engine::Vector3> framed = FramedCorners();
    const std::optional<float> need = FramingZoom(Rig()->position(), framed);
    if (!need || (_framingZoom && ArmLength(*need) <= ArmLength(*_framingZoom))) return;
    TakeFramingZoom(need);
    DrawInAtOnce(framed);
  }
}

bool CB_Camera::PlayerPlacesCamera() const {
  if (engine::Time::frameCount() - _heldFrame <= 1) return true;
  if (IsFocusing()) return false;
  if (CPlayerSetting::GameSetting::AutoCameraInPlayerTurn()) return false;
  CB_Manager* battle = CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr;
  const CB_Manager::UnitPtr unit = battle ? battle->m_currentUnit() : nullptr;
  return unit && unit->IsPlayerControlable();
}

void CB_Camera::TakeFramingZoom(std::optional<float> zoom) {
  _framingZoom = zoom;
  _framingWait = 0;
}

void CB_Camera::KeepUnitsFramed() {
  // A focus move that has just landed frames the units around its point at once, closer too: the
  // player's choice that follows it (a move, an aim) holds the camera where it is.
  const bool landed = _wasFocusing && !IsFocusing();
  _wasFocusing = IsFocusing();
  if (!landed && PlayerPlacesCamera()) return;
  const std::vector<engine::Vector3> corners = FramedCorners();
  // With nothing on the field to frame the player's zoom level alone stands.
  if (corners.empty()) return TakeFramingZoom(std::nullopt);
  std::optional<float> need = FramingZoom(Rig()->position(), corners);
  // A focus move fits all the way at the farther of its two ends' zoom levels: each body's edge
  // of the framing area bounds the rig's place and the arm's length linearly, so no place on the
  // straight way between the ends needs the camera farther out than both do.
  if (IsFocusing())
    if (const std::optional<float> there = FramingZoom(_focus_pos1, corners); ArmLength(*there) > ArmLength(*need))
      need = there;
  const bool moving = IsFocusing() || _damping_timer < _damping_time;
  if (landed || !_framingZoom || ArmLength(*need) > ArmLength(*_framingZoom)) {
    TakeFramingZoom(need);
  } else if (moving) {
    // Closer only while the rig rests, and not at every step of a unit.
    _framingWait = 0;
  } else if (constexpr int32_t kFramesBetweenLooks = 30; ++_framingWait >= kFramesBetweenLooks) {
    _framingWait = 0;
    if (ArmLength(*need) < ArmLength(*_framingZoom) * 0.95f) TakeFramingZoom(need);
  }
  DrawInAtOnce(corners);
}

engine::Vector3 CB_Camera::ReachableFramedPoint(engine::Vector3 point) {
  const std::vector<engine::Vector3> corners = FramedCorners();
  if (corners.empty()) return point;
  const float farthest = ArmLength(1.0f) >= ArmLength(-1.0f) ? 1.0f : -1.0f;
  if (FitsAt(point, farthest, corners)) return point;
  // The middle of what is framed, on the floor at the point's height.
  engine::Vector3 lo = corners.front(), hi = corners.front();
  for (const engine::Vector3& c : corners) {
    lo = engine::Vector3(std::min(lo.x, c.x), 0.0f, std::min(lo.z, c.z));
    hi = engine::Vector3(std::max(hi.x, c.x), 0.0f, std::max(hi.z, c.z));
  }
  const engine::Vector3 middle = CB_CameraPerSceneSetting::KeepInsideSceneBound(
      engine::Vector3((lo.x + hi.x) * 0.5f, point.y, (lo.z + hi.z) * 0.5f));
  if (!FitsAt(middle, farthest, corners)) return point;
  // The least way toward the middle from which the farthest zoom shows everything.
  float out = 0.0f, in = 1.0f;
  for (int step = 0; step < 12; ++step) {
    const float t = (out + in) * 0.5f;
    if (FitsAt(point + (middle - point) * t, farthest, corners)) in = t;
    else out = t;
  }
  return point + (middle - point) * in;
}

void CB_Camera::DrawInAtOnce(const std::vector<engine::Vector3>& corners) {
  if (ArmLength(FramedZoomLevel()) <= ArmLength(_cameraZoomLevelBuff)) return;
  engine::Camera* eye = mainCamera.Get();
  if (!eye) return;
  const engine::Rect area = m_framingArea;
  const engine::CameraPointProjection view(*eye);
  const bool outside = std::any_of(corners.begin(), corners.end(), [&](const engine::Vector3& c) {
    const engine::Vector3 v = view.WorldToViewportPoint(c);
    return v.z <= 0.0f || v.x < area.xMin() || v.x > area.xMax() || v.y < area.yMin() || v.y > area.yMax();
  });
  if (!outside) return;
  _cameraZoomLevelBuff = FramedZoomLevel();
  ApplyZoomAndYaw(0.0f);
}

void CB_Camera::LateUpdate() {
  for (ICameraModifier* m : std::vector<ICameraModifier*>(cameraModifiers))
    m->OnCameraLateUpdate(mainCamera.Get(), m_cameraTransfrom.Get());
}

engine::Vector3 CB_CameraPerSceneSetting::KeepInside(const engine::Rect& bound, engine::Vector3 p) {
  p.x = std::max(std::min(p.x, bound.x + bound.width / 2.0f), bound.x - bound.width / 2.0f);
  p.z = std::max(std::min(p.z, bound.y + bound.height / 2.0f), bound.y - bound.height / 2.0f);
  return p;
}

engine::Vector3 CB_CameraPerSceneSetting::KeepInsideSceneBound(engine::Vector3 position) {
  const CB_CameraPerSceneSetting* setting = Instance();
  return setting ? KeepInside(setting->CameraBound, position) : position;
}

void CB_Camera::FocusCenterPoint(engine::Vector3 position, float timeFactor, float minTime) {
  engine::Transform* rig = Rig();
  _focus_pos0 = rig->position();
  // A point of interest near the field's edge is shown from the edge of the camera's area: the
  // rig never leaves the floor the scene lets it over.
  _focus_pos1 = ReachableFramedPoint(CB_CameraPerSceneSetting::KeepInsideSceneBound(position));
  const float distance = (_focus_pos1 - _focus_pos0).magnitude();
  _focus_time = Min(distance / timeFactor + minTime, 5.0f);
  _focus_timer = 0.0f;
}

engine::IEnumerator CB_Camera::FocusCenterPointCoroutine(engine::Vector3 position, float timeFactor, float minTime) {
  engine::Ref<CB_Camera> self(this);
  while (self && self->IsFocusing()) co_yield nullptr;
  if (!self) co_return;
  self->FocusCenterPoint(position, timeFactor, minTime);
  while (self && self->IsFocusing()) co_yield nullptr;
}

void CB_Camera::MoveCenterPoint(engine::Vector3 position) {
  Rig()->position(CB_CameraPerSceneSetting::KeepInsideSceneBound(position));
  for (ICameraModifier* m : std::vector<ICameraModifier*>(cameraModifiers))
    m->OnCameraUpdate(mainCamera.Get(), m_cameraTransfrom.Get());
}

void CB_Camera::DampingCameraPosition(engine::Vector3 position) {
  m_dampingCameraPosition = CB_CameraPerSceneSetting::KeepInsideSceneBound(position);
  _damping_time = 0.5f;
  _damping_timer = 0.0f;
}

bool CB_Camera::IsMoving() const {
  return IsFocusing() || _damping_timer < _damping_time || std::fabs(FramedZoomLevel() - _cameraZoomLevelBuff) > 0.01f;
}

void CB_Camera::_uStopCameraMovment() {
  _heldFrame = engine::Time::frameCount();
  _focus_timer = _focus_time;
  _damping_timer = _damping_time;
}

engine::Vector3 CB_Camera::ToFloorPosition(engine::Vector2 screenPosition) const {
  const engine::Camera* camera = mainCamera.Get();
  if (!camera) return engine::Vector3();
  const engine::Ray ray =
      QvCameraWorldToScreenPointDynamicResolutionSolution::ScreenPointToRayUsingRawProjectionMatrix(
          const_cast<engine::Camera*>(camera), screenPosition);
  // A ray along the floor, or away from it, meets it nowhere: its own origin on the floor then.
  if (ray.direction.y > -1e-6f && ray.direction.y < 1e-6f)
    return engine::Vector3(ray.origin.x, 0.0f, ray.origin.z);
  const float distance = -ray.origin.y / ray.direction.y;
  return ray.GetPoint(distance);
}

void CB_Camera::SetUIReduceWrapPos(bool uiReduce) {
  if (engine::Transform* wrap = UIReduceWrap.Get()) wrap->localPosition(uiReduce ? UIReduceWrapPos : engine::Vector3());
}

void CB_Camera::RemoveCameraModifier(ICameraModifier* modifier) {
  auto it = std::find(cameraModifiers.begin(), cameraModifiers.end(), modifier);
  if (it != cameraModifiers.end()) cameraModifiers.erase(it);
}

void CB_Camera::GetCameraSetting(CCameraSetting& s) const {
  s.cameraZoomLevel = m_cameraZoomLevel;
  s.cameraRotOffset = m_cameraRotOffset;
  s.cameraRotLimit = m_cameraRotLimit;
  s.cameraPos0 = m_cameraPos0;
  s.cameraPosUp = m_cameraPosUp;
  s.cameraPosDown = m_cameraPosDown;
  const engine::Transform* rig = Rig();
  s.cameraTrsPos = rig->localPosition();
  s.cameraTrsRot = rig->localEulerAngles();
  if (const engine::Transform* cam = m_cameraTransfrom.Get()) {
    s.cameraWrapTrsPos = cam->localPosition();
    s.cameraWrapTrsRot = cam->localEulerAngles();
  }
  if (const engine::Transform* offset = m_offsetTransfrom.Get()) {
    s.offsetTrsPos = offset->localPosition();
    s.offsetTrsRot = offset->localEulerAngles();
  }
  s.shouldUpdate = shouldUpdate;
}

void CB_Camera::SetCameraSetting(const CCameraSetting& s, bool anim) {
  m_cameraZoomLevel = s.cameraZoomLevel;
  m_cameraRotOffset = s.cameraRotOffset;
  m_cameraRotLimit = s.cameraRotLimit;
  m_cameraPos0 = s.cameraPos0;
  m_cameraPosUp = s.cameraPosUp;
  m_cameraPosDown = s.cameraPosDown;
  engine::Transform* rig = Rig();
  rig->localPosition(s.cameraTrsPos);
  rig->localEulerAngles(s.cameraTrsRot);
  if (engine::Transform* cam = m_cameraTransfrom.Get()) {
    cam->localPosition(s.cameraWrapTrsPos);
    cam->localEulerAngles(s.cameraWrapTrsRot);
  }
  if (engine::Transform* offset = m_offsetTransfrom.Get()) {
    offset->localPosition(s.offsetTrsPos);
    offset->localEulerAngles(s.offsetTrsRot);
  }
  shouldUpdate = s.shouldUpdate;
  if (!anim) {
    _cameraZoomLevelBuff = m_cameraZoomLevel;
    _cameraRotOffsetBuff = m_cameraRotOffset;
  }
  if (shouldUpdate) ApplyZoomAndYaw(0.0f);
}

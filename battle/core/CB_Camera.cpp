#include "battle/core/CB_Camera.h"

#include <algorithm>
#include <cmath>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/IB_UnitView.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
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

// The corners of the bodies of the live units standing on the battle's field: every unit with a
// place on the field whose view is there, the boxes its model draws (body, weapon, overlays).
std::vector<engine::Vector3> FieldBodyCorners() {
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
    for (engine::Renderer* body : shown->GetComponentsInChildren<engine::Renderer>()) {
      // The rings the unit's field HUD draws on the floor (its circle, its bars, the reach of a
      // held card) are no part of its body.
      if (!body || body->gameObject()->GetComponent<CGeo2D_Cricle>()) continue;
      // A unit about to be shown (one set down by a new wave) is framed before it shows.
      const std::optional<engine::Bounds> box = engine::RendererWorldBounds(*body);
      // A fallen unit sinks under the floor, out of sight.
      if (!box || box->max().y <= 0.0f) continue;
      const engine::Vector3 lo = box->min(), hi = box->max();
      for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    }
  }
  return corners;
}

// A convex polygon on the floor (x, z) cut by half-planes a.x * x + a.y * z <= b.
using FloorPolygon = std::vector<engine::Vector2>;
void CutPolygon(FloorPolygon& polygon, engine::Vector2 a, float b) {
  FloorPolygon out;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const engine::Vector2 p = polygon[i], q = polygon[(i + 1) % n];
    const float sp = a.x * p.x + a.y * p.y - b, sq = a.x * q.x + a.y * q.y - b;
    if (sp <= 0.0f) out.push_back(p);
    if ((sp < 0.0f && sq > 0.0f) || (sp > 0.0f && sq < 0.0f)) {
      const float t = sp / (sp - sq);
      out.emplace_back(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
    }
  }
  polygon = std::move(out);
}

// The point of the polygon nearest to p.
engine::Vector2 NearestInPolygon(const FloorPolygon& polygon, engine::Vector2 p) {
  if (polygon.size() == 1) return polygon[0];
  bool inside = polygon.size() >= 3;
  float sign = 0.0f;
  for (size_t i = 0; i < polygon.size() && inside; ++i) {
    const engine::Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross == 0.0f) continue;
    if (sign == 0.0f) sign = cross;
    else if ((cross > 0.0f) != (sign > 0.0f)) inside = false;
  }
  if (inside) return p;
  engine::Vector2 best = polygon[0];
  float bestDistance = 1e30f;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const engine::Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const engine::Vector2 e(b.x - a.x, b.y - a.y);
    const float length = e.x * e.x + e.y * e.y;
    const float t = length > 0.0f ? std::clamp(((p.x - a.x) * e.x + (p.y - a.y) * e.y) / length, 0.0f, 1.0f) : 0.0f;
    const engine::Vector2 c(a.x + e.x * t, a.y + e.y * t);
    const float d = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y);
    if (d < bestDistance) bestDistance = d, best = c;
  }
  return best;
}

// The floor area the rig may stand on: the scene's camera bound, 1 unit inside its edges as the
// view control's soft pull keeps it (its middle line when it is narrower than that).
FloorPolygon RigArea(engine::Vector3 around) {
  const CB_CameraPerSceneSetting* setting = CB_CameraPerSceneSetting::IsInstanceExist() ? CB_CameraPerSceneSetting::Instance() : nullptr;
  if (!setting) {
    constexpr float kFar = 1000.0f;
    return {{around.x - kFar, around.z - kFar}, {around.x + kFar, around.z - kFar}, {around.x + kFar, around.z + kFar},
            {around.x - kFar, around.z + kFar}};
  }
  const engine::Rect b = setting->CameraBound;
  const float halfW = std::max(b.width / 2.0f - 1.0f, 0.0f), halfH = std::max(b.height / 2.0f - 1.0f, 0.0f);
  return {{b.x - halfW, b.y - halfH}, {b.x + halfW, b.y - halfH}, {b.x + halfW, b.y + halfH}, {b.x - halfW, b.y + halfH}};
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

std::optional<engine::Vector3> CB_Camera::FrameAtZoom(float zoom, engine::Vector3 wish,
                                                      const std::vector<engine::Vector3>& corners) {
  engine::Camera* eye = mainCamera.Get();
  engine::Transform* arm = m_cameraTransfrom.Get();
  engine::Transform* at = eye ? eye->transform() : nullptr;
  if (!eye || !arm || !at) return std::nullopt;
  // The camera as it stands on the arm at that zoom, the rig where it is now.
  const engine::Vector3 armWas = arm->localPosition();
  const engine::Quaternion turnWas = arm->rotation();
  arm->localPosition(ArmPosition(zoom));
  if (engine::Transform* target = m_cameraTarget.Get()) {
    const engine::Vector3 forward = target->position() - arm->position();
    if (forward.magnitude() > 1e-6f) arm->rotation(engine::Quaternion::LookRotation(forward));
  }
  const engine::Vector3 eyeAt = at->position();
  const engine::Quaternion turn = at->rotation();
  const engine::Vector3 right = turn * engine::Vector3(1, 0, 0), up = turn * engine::Vector3(0, 1, 0),
                        forward = turn * engine::Vector3(0, 0, 1);
  // The area's edges as slopes of the camera's rays (across and up over ahead).
  auto slope = [&](float vx, float vy) {
    const engine::Vector3 w = eye->ViewportToWorldPoint(engine::Vector3(vx, vy, 1.0f)) - eyeAt;
    const float ahead = engine::Vector3::Dot(w, forward);
    return engine::Vector2(engine::Vector3::Dot(w, right) / ahead, engine::Vector3::Dot(w, up) / ahead);
  };
  const engine::Rect area = m_framingArea;
  const float left = slope(area.xMin(), 0.5f).x, rightEdge = slope(area.xMax(), 0.5f).x;
  const float bottom = slope(0.5f, area.yMin()).y, top = slope(0.5f, area.yMax()).y;
  arm->localPosition(armWas);
  arm->rotation(turnWas);
  // Each edge is a plane through the camera: a corner p stands on its inner side when n . (p - c)
  // >= 0, and moving the rig by d moves the camera by d, so over the rig's floor place r that is
  // n.x r.x + n.z r.z <= n . (p - c) + n.x r0.x + n.z r0.z.
  const engine::Vector3 edges[] = {right - forward * left, forward * rightEdge - right, up - forward * bottom,
                                   forward * top - up};
  const engine::Vector3 r0 = Rig()->position();
  FloorPolygon polygon = RigArea(wish);
  for (const engine::Vector3& p : corners)
    for (const engine::Vector3& n : edges) {
      CutPolygon(polygon, engine::Vector2(n.x, n.z), engine::Vector3::Dot(n, p - eyeAt) + n.x * r0.x + n.z * r0.z);
      if (polygon.empty()) return std::nullopt;
    }
  const engine::Vector2 best = NearestInPolygon(polygon, engine::Vector2(wish.x, wish.z));
  return engine::Vector3(best.x, r0.y, best.y);
}

CB_Camera::CFraming CB_Camera::FramedCenterPoint(engine::Vector3 wish) {
  CFraming out;
  const float player = Clamp11(m_cameraZoomLevel);
  out.zoom = player;
  out.position = CB_CameraPerSceneSetting::KeepInsideSceneBound(wish);
  const std::vector<engine::Vector3> corners = FieldBodyCorners();
  if (corners.empty()) return out;
  // Nearest first; when the player asked to see more, the player's zoom level and farther ones.
  std::vector<float> zooms;
  if (WishesFarther()) zooms.push_back(player);
  for (int step = -20; step <= 20; ++step) {
    const float z = static_cast<float>(step) / 20.0f;
    if (!WishesFarther() || ArmLength(z) > ArmLength(player)) zooms.push_back(z);
  }
  std::stable_sort(zooms.begin() + (WishesFarther() ? 1 : 0), zooms.end(),
                   [this](float a, float b) { return ArmLength(a) < ArmLength(b); });
  for (float z : zooms)
    if (std::optional<engine::Vector3> at = FrameAtZoom(z, wish, corners)) {
      out.position = *at;
      out.zoom = z;
      return out;
    }
  // Too far apart for any zoom: the middle of the bodies, as far out as the camera goes.
  engine::Vector3 lo = corners[0], hi = corners[0];
  for (const engine::Vector3& c : corners) {
    lo = engine::Vector3(std::min(lo.x, c.x), 0.0f, std::min(lo.z, c.z));
    hi = engine::Vector3(std::max(hi.x, c.x), 0.0f, std::max(hi.z, c.z));
  }
  out.zoom = zooms.back();
  out.position = CB_CameraPerSceneSetting::KeepInsideSceneBound(
      engine::Vector3((lo.x + hi.x) / 2.0f, Rig()->position().y, (lo.z + hi.z) / 2.0f));
  out.everyUnitInside = false;
  return out;
}

void CB_Camera::TakeFramingZoom(float zoom) {
  // With no unit on a field the player's zoom level alone stands.
  if (FieldBodyCorners().empty()) _framingZoom.reset();
  else _framingZoom = zoom;
}

engine::Vector3 CB_Camera::FrameAround(engine::Vector3 wish) {
  const CFraming framing = FramedCenterPoint(wish);
  // While the rig moves the camera only draws back: coming closer on the way could leave a unit
  // out of the picture between the two places; it comes closer once the rig rests.
  if (!_framingZoom || ArmLength(framing.zoom) > ArmLength(*_framingZoom)) TakeFramingZoom(framing.zoom);
  return framing.position;
}

void CB_Camera::KeepUnitsFramed() {
  if (IsFocusing()) return;
  engine::Camera* eye = mainCamera.Get();
  if (!eye) return;
  const std::vector<engine::Vector3> corners = FieldBodyCorners();
  if (corners.empty()) return;
  // A little slack round the area, so a unit stepping to its edge does not move the camera.
  constexpr float kSlack = 0.02f;
  const engine::Rect area = m_framingArea;
  bool outside = false, offPicture = false;
  for (const engine::Vector3& c : corners) {
    const engine::Vector3 v = eye->WorldToViewportPoint(c);
    if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) offPicture = true;
    if (v.z <= 0.0f || v.x < area.xMin() - kSlack || v.x > area.xMax() + kSlack || v.y < area.yMin() - kSlack ||
        v.y > area.yMax() + kSlack)
      outside = true;
  }
  // The player holds the camera while a drag, a pan or an aim stops its moves frame by frame; it
  // is taken back only for a unit off the picture.
  const bool held = engine::Time::frameCount() - _heldFrame <= 1;
  if (!offPicture && (held || _damping_timer < _damping_time)) return;
  // Every unit in view: now and then the camera comes closer when the units have drawn together.
  constexpr int32_t kFramesBetweenLooks = 30;
  if (!outside && ++_framingWait < kFramesBetweenLooks) return;
  _framingWait = 0;
  const CFraming framing = FramedCenterPoint(Rig()->position());
  if (!outside && !(ArmLength(framing.zoom) < ArmLength(FramedZoomLevel()) * 0.95f)) return;
  TakeFramingZoom(framing.zoom);
  m_dampingCameraPosition = framing.position;
  if (offPicture) {
    // A unit off the picture (the battle's first frame, a unit set down far away) is shown at once.
    Rig()->position(framing.position);
    _cameraZoomLevelBuff = FramedZoomLevel();
    ApplyZoomAndYaw(0.0f);
    return;
  }
  _damping_time = 0.5f;
  _damping_timer = 0.0f;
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
  // A point of interest near the field's edge, or one from which another unit would stand off
  // the picture, is shown from the nearest place that keeps every unit in view; the rig never
  // leaves the floor the scene lets it over.
  const CFraming framing = FramedCenterPoint(position);
  if (!_framingZoom || ArmLength(framing.zoom) > ArmLength(*_framingZoom)) TakeFramingZoom(framing.zoom);
  _focus_pos1 = framing.position;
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
  const CFraming framing = FramedCenterPoint(position);
  TakeFramingZoom(framing.zoom);
  Rig()->position(framing.position);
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

#include "battle/core/CB_Camera.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "graphics/QvCameraWorldToScreenPointDynamicResolutionSolution.h"

CLIENT_REGISTER_COMPONENT(CB_Camera);
CLIENT_REGISTER_COMPONENT(CB_CameraPerSceneSetting);

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Clamp11(float v) { return std::clamp(v, -1.0f, 1.0f); }
// The smaller of two; a NaN first gives the second, as the engine's own minimum does.
float Min(float a, float b) { return a < b ? a : b; }
float SmoothStep(float u) { return Clamp01(3.0f * u * u - 2.0f * u * u * u); }

}  // namespace

void CB_Camera::Start() {
  trs = transform();
  m_cameraZoomLevel = 0.3f;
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

void CB_Camera::ApplyZoomAndYaw(float frame) {
  const float k = Clamp01(frame * 10.0f);
  m_cameraZoomLevel = Clamp11(m_cameraZoomLevel);
  _cameraZoomLevelBuff += (m_cameraZoomLevel - _cameraZoomLevelBuff) * k;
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
  _focus_pos1 = CB_CameraPerSceneSetting::KeepInsideSceneBound(position);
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

void CB_Camera::_uStopCameraMovment() {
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

/*
 * Holds the components of the character viewer scenes: an orbit camera, spinners, an outline
 * switch, a brightness turntable, a bone drawer and two spawners. They work independently, each
 * reading its inputs and object references anew as the frame comes. Turning and dimming are scaled
 * by the frame's time, so their pace does not depend on the frame rate. Cameras move in
 * LateUpdate, after the Update calls that turn the characters. References are looked up at each
 * use, and an object that is gone is skipped.
 */
#include "debug/tests/CharacterViewers.h"

#include <algorithm>
#include <cmath>

#include "assets/CAssetLoader.h"
#include "battle/units/CB_UnitSpawner.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/app/ResourceIndex.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/render/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "engine/base/Debug.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Material.h"
#include "graphics/characters/Qv_CharGraphicsController.h"

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Makes the unit quaternion for a turn about an axis of any length, dividing the length out: (0,
// 1, 0) and (0, 5, 0) with 90 degrees both give about (0, 0.707, 0, 0.707). A zero axis has no
// direction and would divide by zero, so it gives no turn.
engine::Quaternion AboutAxis(engine::Vector3 axis, float degrees) {
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (length == 0.0f) return engine::Quaternion::identity();
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// True only in the frame the press begins, so holding a key does not repeat its action. A key the
// keyboard does not know counts as not pressed.
bool ViewerKeyPressed(const char* key) {
  engine::InputControl* control = engine::InputSystem::keyboard().TryGetControl(key);
  return control && control->wasPressedThisFrame();
}

engine::InputControl* MouseControl(const char* name) { return engine::InputSystem::mouse().TryGetControl(name); }
}  // namespace

// ---- orbit camera ----

float Debug_MobileCameraModelViewerControl::ClampAngle(float angle, float min, float max) {
  // At most one full turn is added or removed before the limits apply: 370 becomes 10 and -370
  // becomes -10. The caller must pass min no greater than max, as std::clamp requires.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

float Debug_MobileCameraModelViewerControl::MouseX() {
  engine::InputControl* delta = MouseControl("delta");
  return delta ? delta->ReadVector2().x * 0.1f : 0.0f;
}

float Debug_MobileCameraModelViewerControl::MouseY() {
  engine::InputControl* delta = MouseControl("delta");
  return delta ? delta->ReadVector2().y * 0.1f : 0.0f;
}

float Debug_MobileCameraModelViewerControl::MouseScrollWheel() {
  engine::InputControl* scroll = MouseControl("scroll");
  // A scroll reading of 120 comes out as 0.1, and one of -240 as -0.2.
  return scroll ? scroll->ReadVector2().y / 120.0f * 0.1f : 0.0f;
}

void Debug_MobileCameraModelViewerControl::Start() {
  engine::Transform* target = Target.Get();
  if (target) {
    const engine::Vector3 d = transform()->position() - target->position();
    mDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  // Wanted and current distance start equal, so the camera does not glide on the first frame.
  // Without a target the distance keeps the value it already had.
  mCurDistance = mDesiredDistance = mDistance;
  mCurrentRotation = mDesiredRotation = transform()->rotation();
  const engine::Vector3 euler = transform()->rotation().eulerAngles();
  // The names follow the mouse and not the axes: mDegX is the turn about the vertical axis, driven
  // by sideways movement, and mDegY is the tilt. That is why Euler below takes them in the order
  // mDegY, mDegX.
  mDegX = euler.y;
  mDegY = euler.x;
}

// The order matters: aim at the target, apply the drag, then zoom and place the camera behind the
// target along its new forward. A pan therefore moves only the target, and the camera follows in
// the last step.
void Debug_MobileCameraModelViewerControl::LateUpdate() {
  engine::Transform* target = Target.Get();
  if (!target) return;
  engine::Transform* cam = transform();
  const float dt = engine::Time::deltaTime();
  // A camera standing exactly on the target has no direction to look in, so it keeps its rotation.
  const engine::Vector3 toTarget = target->position() - cam->position();
  if (toTarget.x != 0.0f || toTarget.y != 0.0f || toTarget.z != 0.0f)
    cam->rotation(engine::Quaternion::LookRotation(toTarget));

  engine::Mouse& mouse = engine::InputSystem::mouse();
  engine::InputControl* left = MouseControl("leftButton");
  engine::InputControl* right = MouseControl("rightButton");
  // Stored only when the press begins, so the distance tested below is measured from there and not
  // from the last frame. The turn itself uses the frame's own mouse movement.
  if (left && left->wasPressedThisFrame()) mLastMousePos = mouse.position();
  const int touches = static_cast<int>(engine::InputSystem::touchscreen().touches().size());
  if (left && left->IsPressed()) {
    const engine::Vector2 moved = mouse.position() - mLastMousePos;
    // A press that has not moved a pixel yet neither turns nor zooms.
    if (std::sqrt(moved.x * moved.x + moved.y * moved.y) < 1.0f) return;
    mDegX += MouseX() * RotateSpeed * dt;
    mDegY -= MouseY() * RotateSpeed * dt;
    mDegY = ClampAngle(mDegY, static_cast<float>(RotateYMin), static_cast<float>(RotateYMax));
    mDesiredRotation = engine::Quaternion::Euler(mDegY, mDegX, 0.0f);
    mCurrentRotation = cam->rotation();
    // Covers a share of the remaining turn each frame. With a frame time of 0.02 and a dampening
    // of 5 the share is 0.1; clamping it to 1 keeps a very long frame from overshooting.
    cam->rotation(engine::Quaternion::Lerp(mCurrentRotation, mDesiredRotation, Clamp01(dt * ZoomDampening)));
  } else if ((right && right->IsPressed()) || touches == 2) {
    // The target takes the camera's rotation so that its right axis is the camera's right. The
    // minus signs below push it against the mouse, which makes the picture follow the drag.
    target->rotation(cam->rotation());
    const engine::Vector3 targetRight = target->rotation() * engine::Vector3(1.0f, 0.0f, 0.0f);
    target->position(target->position() + targetRight * (-MouseX() * panSpeed));
    const engine::Vector3 camUp = cam->rotation() * engine::Vector3(0.0f, 1.0f, 0.0f);
    target->position(target->position() + camUp * (-MouseY() * panSpeed));
  }
  // The zoom's step is a share of the distance, so a distance of 0 stays 0.
  mDesiredDistance -= MouseScrollWheel() * dt * static_cast<float>(ZoomRate) * std::fabs(mDesiredDistance);
  mCurDistance += (mDesiredDistance - mCurDistance) * Clamp01(dt * ZoomDampening);
  const engine::Vector3 forward = cam->rotation() * engine::Vector3(0.0f, 0.0f, 1.0f);
  // With the target at the origin, a forward of (0, 0, 1) and a distance of 5, the camera lands at
  // z = -5.
  cam->position(target->position() - forward * mCurDistance);
}

// ---- spinner ----

void RotateAroundLocal::Update() {
  // Multiplying on the right turns about the object's own axis as it stands now, not about its
  // parent's.
  transform()->localRotation(transform()->localRotation() * AboutAxis(rotationAxis, rotateSpeed * engine::Time::deltaTime()));
}

// ---- selection outline switch ----

void Debug_CharControllerAPIUSe::activeSelectionEdge() {
  for (auto& t : targets)
    if (auto* c = t.Get()) c->shouldEnableSelectionOutline = true;
}

void Debug_CharControllerAPIUSe::disableSelectionEdge() {
  for (auto& t : targets)
    if (auto* c = t.Get()) c->shouldEnableSelectionOutline = false;
}

// One action at most per frame, and keys win over touches. Touches are read as held: the first
// finger switches the outline on, adding a second switches it off, and three or more do nothing.
void Debug_CharControllerAPIUSe::Update() {
  const size_t touches = engine::InputSystem::touchscreen().touches().size();
  if (ViewerKeyPressed("1"))
    activeSelectionEdge();
  else if (ViewerKeyPressed("2"))
    disableSelectionEdge();
  else if (touches == 1)
    activeSelectionEdge();
  else if (touches == 2)
    disableSelectionEdge();
}

// ---- turntable brightness ----

engine::Renderer* CharBrightnessControl::Target(int32_t index) const {
  // An index the table does not hold names no character.
  if (index < 0 || index >= static_cast<int32_t>(targets.size())) return nullptr;
  return targets[static_cast<size_t>(index)].Get();
}

// Start and ResetChar both leave every character dark; lighting one up is a separate call. The
// keyword is set here only, and the later blends change nothing but the ratio.
void CharBrightnessControl::DarkenAll() {
  for (auto& t : targets) {
    engine::Renderer* r = t.Get();
    if (!r) continue;
    for (const std::shared_ptr<engine::Material>& m : r->materials()) {
      if (!m) continue;
      m->EnableKeyword(kKeyword);
      m->SetColor(engine::Material::PropertyToID(kColor), engine::Color(0, 0, 0, 1));
      m->SetFloat(kRatio, darkenRatio);
    }
  }
}

void CharBrightnessControl::Start() {
  // The four characters stand a quarter turn apart, so an index of 2 turns the table by 180
  // degrees from its placed rotation.
  if (engine::Transform* table = targetToRotate90.Get())
    table->localRotation(table->localRotation() * AboutAxis({0, 1, 0}, static_cast<float>(lightenCharIndex) * 90.0f));
  DarkenAll();
}

// Runs over about darkenTime seconds, one step per frame. The renderer is passed as a reference
// and looked up each step because it may be destroyed between frames, which ends the blend. From 0
// to 0.8, the value at t = 0.5 is 0.4.
engine::IEnumerator CharBrightnessControl::Blend(engine::Ref<engine::Renderer> renderer, float from, float to) {
  float t = 0.0f;
  while (t < 1.0f) {
    engine::Renderer* r = renderer.Get();
    if (!r) co_return;
    for (const std::shared_ptr<engine::Material>& m : r->materials())
      if (m) m->SetFloat(kRatio, from + (to - from) * Clamp01(t));
    t += engine::Time::deltaTime() / darkenTime;
    co_yield nullptr;
  }
}

// The blend starts from 0 whatever the current ratio is, so it suits a character that is fully
// lit. An index without a renderer starts nothing.
void CharBrightnessControl::StartDarkenChar(int32_t index) {
  if (engine::Renderer* r = Target(index)) StartCoroutine(Blend(engine::Ref<engine::Renderer>(r), 0.0f, darkenRatio));
}

void CharBrightnessControl::StartLightUpChar(int32_t index) {
  // The reverse blend, starting from the full dark ratio.
  if (engine::Renderer* r = Target(index)) StartCoroutine(Blend(engine::Ref<engine::Renderer>(r), darkenRatio, 0.0f));
}

void CharBrightnessControl::ResetChar(int32_t index) {
  engine::Transform* table = targetToRotate90.Get();
  // Back to no rotation first, so that the angle below is absolute and repeated resets do not add
  // up. With an offset of 0, index 1 gives 180 degrees. The index is used for this angle only;
  // lightenCharIndex is not set from it.
  if (table) table->localRotation(engine::Quaternion::identity());
  correctLightenCharIndexInRange();
  if (table)
    table->localRotation(table->localRotation() *
                         AboutAxis({0, 1, 0}, charAllRotationOffset + static_cast<float>(index) * 90.0f + 90.0f));
  DarkenAll();
  correctLightenCharIndexInRange();
}

void CharBrightnessControl::LightUpCharInstant(int32_t index) {
  if (engine::Renderer* r = Target(index))
    for (const std::shared_ptr<engine::Material>& m : r->materials())
      if (m) m->SetFloat(kRatio, 0.0f);
}

// Wraps a single step past either end: 4 becomes 0 and -1 becomes 3. It is no remainder, so 6 also
// becomes 0.
void CharBrightnessControl::correctLightenCharIndexInRange() {
  if (lightenCharIndex >= 4) lightenCharIndex = 0;
  if (lightenCharIndex < 0) lightenCharIndex = 3;
}

// ---- bones ----

void QvDebug_BoneViewer::Awake() {
  // Inactive children are searched too, so a mesh that is switched off is still found.
  m_Renderer = engine::Ref<engine::SkinnedMeshRenderer>(gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true));
  if (m_Renderer.Get()) return;
  engine::Debug::LogWarning(kNoRendererWarning);
  // Removes only this component; the object it sits on stays.
  engine::Object::Destroy(this);
}

// Draws a red line from each bone to its parent transform, whether or not that parent is itself in
// the bone list. A bone without a parent draws nothing.
void QvDebug_BoneViewer::LateUpdate() {
  engine::SkinnedMeshRenderer* r = m_Renderer.Get();
  if (!r) return;
  for (const engine::Ref<engine::Transform>& ref : r->bones) {
    engine::Transform* bone = ref.Get();
    engine::Transform* parent = bone ? bone->parent() : nullptr;
    if (parent) engine::DebugLines::DrawLine(bone->position(), parent->position(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
  }
}

// ---- every character template ----

engine::Vector3 Debug_SpawnAllCharPrefab::Offset(int32_t index) {
  // Four to a row, half a unit apart, with the first row at z = -1. Index 5 is the second place of
  // the second row: x = 0.5, z = -0.5.
  return {static_cast<float>(index % 4) * 0.5f, 0.0f, -1.0f + static_cast<float>(index / 4) * 0.5f};
}

void Debug_SpawnAllCharPrefab::Start() {
  // Without a start point the rows begin at the spawner's own position.
  const engine::Vector3 origin = startPos.Get() ? startPos.Get()->position() : transform()->position();
  for (const std::string& name : engine::ResourceIndex::Names()) {
    if (name.find(kNamePart) == std::string::npos) continue;
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(name);
    // The characters stand under the viewer, so they go with it.
    engine::GameObject* spawned = prefab ? prefab->Instantiate(transform()) : nullptr;
    if (!spawned) continue;
    // The place is the number of characters already standing, so a template that fails to load
    // leaves no gap in the rows. The list must therefore grow only after this line.
    spawned->transform()->position(origin + Offset(static_cast<int32_t>(charList.size())));
    charList.emplace_back(spawned);
  }
}

void Debug_SpawnAllCharPrefab::Update() {
  const engine::Quaternion turn = AboutAxis({0, 1, 0}, speed * engine::Time::deltaTime());
  for (const engine::Ref<engine::GameObject>& ref : charList)
    if (engine::GameObject* go = ref.Get()) go->transform()->localRotation(go->transform()->localRotation() * turn);
}

// ---- a character by asset id ----

engine::Vector3 QvExample_SpawnCharPrefabAndKeepRotate::CameraPosition(engine::Vector3 focus, float degrees, float lookDown,
                                                                       float distance) {
  // Angle 0 puts the camera on the +z side of the focus. The horizontal part has length 1, so a
  // lookDown of 45 adds a height of 1, a rise of 45 degrees; 22.5 gives a height of 0.5, which is
  // about 27 degrees. Scaling to length 1 then keeps the camera at the asked distance whatever the
  // tilt.
  const float a = degrees * kDegToRad;
  engine::Vector3 dir(std::sin(a), lookDown / 45.0f, std::cos(a));
  const float length = dir.magnitude();
  if (length > 0.0f) dir = dir * (1.0f / length);
  return focus + dir * distance;
}

void QvExample_SpawnCharPrefabAndKeepRotate::Start() { StartCoroutine(SpawnLater()); }

engine::IEnumerator QvExample_SpawnCharPrefabAndKeepRotate::SpawnLater() {
  // Lets three frames pass before the load begins.
  for (int i = 0; i < 3; ++i) co_yield nullptr;
  engine::IEnumerator load = CAssetLoader::LoadOnCache(charCAssetPackageID);
  // The asset is asked for only after the load has finished. If there is none, the coroutine ends
  // with spawnedGO unset, and Update keeps returning early.
  co_yield load;
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>(charCAssetPackageID);
  engine::GameObject* spawned = prefab ? prefab->Instantiate(spawnParent.Get()) : nullptr;
  if (!spawned) co_return;
  spawned->transform()->localPosition({0, 0, 0});
  spawnedGO = engine::Ref<engine::GameObject>(spawned);
  // The camera is limited to the target layer, so the children must be moved onto it below to be
  // seen. The spawned root keeps its own layer.
  if (engine::Camera* cam = renderCamera.Get()) cam->cullingMask(targetLayer);
  // Only the direct children move: the layer of a one-layer mask is that layer.
  const int32_t layer = CB_UnitSpawner::LayerFromMask(targetLayer);
  for (int i = 0; i < spawned->transform()->childCount(); ++i) spawned->transform()->GetChild(i)->gameObject()->layer(layer);
  // The view is looked for on the root alone, and a model without one simply keeps its settings.
  // The skin quality applies only where the renderer is a skinned one.
  if (auto* view = spawned->GetComponent<CB_UnitViewRef>()) {
    if (Qv_CharGraphicsController* g = view->graphicController.Get()) {
      g->ignoreLightProbePercentage = 1.0f;
      g->shouldReduceCharFaceAreaEdgeOutlineArtifact = true;
      g->shouldFixCharOutlineByVertexTextureRead = true;
    }
    if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(view->rendererComponent.Get()))
      skinned->quality = engine::SkinnedMeshRenderer::SkinQuality::Bone4;
  }
}

void QvExample_SpawnCharPrefabAndKeepRotate::Update() {
  engine::GameObject* spawned = spawnedGO.Get();
  if (!spawned) return;
  engine::Transform* t = spawned->transform();
  t->localRotation(t->localRotation() * AboutAxis({0, 1, 0}, charPrefabSelfRotationDegreePerSecond * engine::Time::deltaTime()));
}

// The position is worked out from the fields every frame, so changing an angle or the distance
// takes effect at once.
void QvExample_SpawnCharPrefabAndKeepRotate::LateUpdate() {
  engine::Camera* cam = renderCamera.Get();
  engine::Transform* focus = cameraFocusPos.Get();
  if (!cam || !focus) return;
  const engine::Vector3 at = focus->position();
  const engine::Vector3 pos = CameraPosition(at, cameraRotateAroundDegree, cameraLookDownAngle, cameraDistanceToFocusPoint);
  cam->transform()->position(pos);
  const engine::Vector3 look = at - pos;
  // At a distance of 0 the camera sits on the focus and has nothing to look towards, so its
  // rotation stays.
  if (look.magnitude() > 0.0f) cam->transform()->rotation(engine::Quaternion::LookRotation(look, {0, 1, 0}));
}

// A component added to the viewers needs its own line here to be entered in the registry.
CLIENT_REGISTER_COMPONENT(QvExample_SpawnCharPrefabAndKeepRotate);
CLIENT_REGISTER_COMPONENT(Debug_MobileCameraModelViewerControl);
CLIENT_REGISTER_COMPONENT(RotateAroundLocal);
CLIENT_REGISTER_COMPONENT(Debug_CharControllerAPIUSe);
CLIENT_REGISTER_COMPONENT(CharBrightnessControl);
CLIENT_REGISTER_COMPONENT(QvDebug_BoneViewer);
CLIENT_REGISTER_COMPONENT(Debug_SpawnAllCharPrefab);

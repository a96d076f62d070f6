/*
 * Carries positions between the battle world, the screen and the UI canvas, and adds small HUD
 * helpers for label texts, label spacing, fades, followers and unit flags. The UI camera is
 * refitted to its canvas in LateUpdate, and the conversions depend on that fit. They look up the
 * battle and UI cameras anew at each call and have a fallback when one is absent. The transform
 * follower builds on the same conversion to keep UI objects over things in the battle. Without a
 * battle camera, screen pixels come from a plan of the field seen from above.
 */
#include "battle/hud/CBUI_ScreenHelpers.h"

#include <algorithm>
#include <cmath>

#include "battle/core/CB_Camera.h"
#include "core/math/CB_Setting.h"
#include "battle/field/CBS_FieldData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "battle/hud/CBUI_Manager.h"
#include "graphics/blur/QvCameraPauseBlurRenderer.h"
#include "engine/input/Keyboard.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"

CLIENT_REGISTER_COMPONENT(CBUI_Camera);

namespace {
// How far in front of the canvas the UI camera stands.
constexpr float kCanvasDistance = 100.0f;
}  // namespace
CLIENT_REGISTER_COMPONENT(CBUI_TransformFollower);
CLIENT_REGISTER_COMPONENT(CBUI_UnitFlagBase);

namespace {
engine::Camera* BattleCamera() {
  CB_Camera* camera = CB_Camera::Instance();
  return camera ? camera->mainCamera.Get() : nullptr;
}
// Null when the singleton is absent or its camera reference is empty; callers test for both at
// once.
engine::Camera* UICamera() {
  CBUI_Camera* camera = CBUI_Camera::Instance();
  return camera ? camera->mainCamera.Get() : nullptr;
}
// Projections with the camera's viewport set to the whole screen, as dynamic resolution needs.
engine::Vector3 FullScreenWorldToScreen(engine::Camera* camera, engine::Vector3 world) {
  // The viewport is put back before returning. Leaving early in between would make the camera go
  // on rendering to the whole screen.
  const engine::Rect saved = camera->rect();
  camera->rect(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
  const engine::Vector3 screen = camera->WorldToScreenPoint(world);
  camera->rect(saved);
  return screen;
}
engine::Vector3 FullScreenScreenToWorld(engine::Camera* camera, engine::Vector3 screen) {
  const engine::Rect saved = camera->rect();
  camera->rect(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
  const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
  camera->rect(saved);
  return world;
}
}  // namespace

void CBUI_Camera::Awake() {
  CSingleton<CBUI_Camera>::Awake();
  if (!GetComponent<QvCameraPauseBlurRenderTrigger>()) gameObject()->AddComponent<QvCameraPauseBlurRenderTrigger>();
  // A camera assigned beforehand wins over the one on this object.
  if (!mainCamera) mainCamera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  // Climbs from the parent and stops at the nearest canvas. If there is none, FitToCanvas leaves
  // the camera untouched.
  for (engine::Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>()) {
      canvas_ = engine::Ref<engine::Canvas>(canvas);
      break;
    }
  // Fitted at once, so conversions made before the first LateUpdate already use the right view.
  FitToCanvas();
}

void CBUI_Camera::Update() {
  engine::InputControl* key = engine::InputSystem::keyboard().TryGetControl("capsLock");
  engine::Camera* camera = mainCamera.Get();
  if (!camera || !key || !key->wasPressedThisFrame()) return;
  camera->enabled(!camera->enabled());
  // Reads the camera's new state, so the field UI's graphics go on and off together with it.
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->ShowFieldUIAllGraphic(camera->enabled());
}

void CBUI_Camera::LateUpdate() { FitToCanvas(); }

void CBUI_Camera::FitToCanvas() {
  engine::Camera* camera = mainCamera.Get();
  engine::Canvas* canvas = canvas_.Get();
  if (!camera || !canvas) return;
  // A scale of zero or less is taken as 1, which keeps the divisions below finite.
  const float scale = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const float width = static_cast<float>(engine::Screen::width()) / scale;
  const float height = static_cast<float>(engine::Screen::height()) / scale;
  camera->orthographic(true);
  // The orthographic size is half the visible height. A 1920 x 1080 screen at scale 2 gives 960 x
  // 540 canvas units, a size of 270 and a camera at (480, 270, -100), so world (0, 0) falls on the
  // lower left corner.
  camera->orthographicSize(height * 0.5f);
  camera->transform()->position(engine::Vector3(width * 0.5f, height * 0.5f, -kCanvasDistance));
  camera->transform()->rotation(engine::Quaternion::identity());
}

void CBUI_Camera::limitRenderingTo_UIDamageNumber_Only(bool shouldLimit) {
  engine::Camera* camera = mainCamera.Get();
  if (!camera) return;
  // The mask is remembered only once. Reading it on each call would let a second limiting call
  // store the limited mask as the original, and the other layers would never come back.
  if (!originalCullingMaskKept) {
    originalCullingMask = camera->cullingMask();
    originalCullingMaskKept = true;
  }
  camera->cullingMask(shouldLimit ? engine::LayerMask::GetMask({"UIDamageNumber"}) : originalCullingMask);
}

engine::Vector3 CBUI_Utility::WorldToUIPosition(engine::Vector3 pos) {
  engine::Camera* battle = BattleCamera();
  engine::Camera* ui = UICamera();
  // With either camera missing the input comes back unchanged, still in world coordinates, so the
  // caller cannot tell it from a converted point.
  if (!battle || !ui) return pos;
  return ui->ScreenToWorldPoint(FullScreenWorldToScreen(battle, pos));
}

engine::Vector3 CBUI_Utility::UIToWorldPosition(engine::Vector3 pos) {
  engine::Camera* battle = BattleCamera();
  engine::Camera* ui = UICamera();
  if (!battle || !ui) return pos;
  // The inverse of WorldToUIPosition. The full viewport is again set on the battle camera alone,
  // so both directions agree.
  return FullScreenScreenToWorld(battle, ui->WorldToScreenPoint(pos));
}

engine::Vector2 CBUI_Utility::MouseViewPosition() {
  engine::Camera* ui = UICamera();
  const engine::Vector2 pointer = engine::InputSystem::mouse().position();
  // Without a UI camera these are raw pointer pixels. Otherwise the result is measured from the
  // camera's position, so the middle of the screen is (0, 0).
  if (!ui) return pointer;
  const engine::Vector3 world = ui->ScreenToWorldPoint(engine::Vector3(pointer.x, pointer.y, 0.0f));
  const engine::Vector3 origin = ui->transform()->position();
  return {world.x - origin.x, world.y - origin.y};
}

std::string CBUI_Utility::UnitLabel(const CB_UnitObject& unit) {
  if (!unit.unitData) return std::to_string(unit.m_id);
  std::string name = unit.unitData->m_name();
  // Only a non-empty name made wholly of printable ASCII is used; a single other byte sends the
  // label to the id instead.
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  if (plain) return name;
  // Ids read "_Kind_Name": the name part.
  std::string id = unit.unitData->m_id;
  // "_Unit_Aria" has its second underscore at index 5 and becomes "Aria". An id with nothing after
  // that underscore, such as "_Unit_", is kept whole.
  if (!id.empty() && id[0] == '_')
    if (size_t cut = id.find('_', 1); cut != std::string::npos && cut + 1 < id.size()) id = id.substr(cut + 1);
  return id.empty() ? std::to_string(unit.m_id) : id;
}

// Returns how far to raise each label, in the order of the input. Lower labels are placed first
// and stay put, and later ones move up. Two labels 20 high in the same column at y 0 and 10, with
// a gap of 4, give offsets 0 and 14.
std::vector<float> CBUI_Utility::SeparateLabels(const std::vector<engine::Rect>& labels, float gap) {
  std::vector<float> offsets(labels.size(), 0.0f);
  auto finite = [](const engine::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
  };
  // Labels with an infinite or NaN value keep an offset of 0 and block nobody. NaN would also
  // break the ordering that the sort relies on.
  std::vector<size_t> order;
  for (size_t i = 0; i < labels.size(); ++i)
    if (finite(labels[i])) order.push_back(i);
  // Stable, so labels at the same height keep their input order and do not swap places between
  // calls.
  std::stable_sort(order.begin(), order.end(), [&labels](size_t a, size_t b) { return labels[a].y < labels[b].y; });
  // A negative gap would raise a label to a spot that still overlaps, and the loop below would not
  // end.
  gap = std::isfinite(gap) ? std::max(gap, 0.0f) : 0.0f;
  // Only a true overlap counts: labels that merely touch are apart already.
  auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  };
  std::vector<engine::Rect> placed;
  placed.reserve(order.size());
  for (size_t index : order) {
    engine::Rect at = labels[index];
    // Each raise lifts the label past the top of a placed one, which it then clears for good, so
    // this ends after at most one raise per placed label.
    for (bool moved = true; moved;) {
      // After a raise the placed labels are gone through again, because the new position may hit
      // one that was already passed.
      moved = false;
      for (const engine::Rect& other : placed)
        if (overlap(at, other)) {
          at.y = other.yMax() + gap;
          moved = true;
        }
    }
    offsets[index] = at.y - labels[index].y;
    placed.push_back(at);
  }
  return offsets;
}

std::optional<engine::Vector2> CBUI_Utility::WorldToScreenPixels(engine::Vector3 world) {
  if (engine::Camera* battle = BattleCamera()) {
    const engine::Vector3 screen = FullScreenWorldToScreen(battle, world);
    // A point at or behind the camera's plane has no place on the screen.
    if (screen.z <= 0.0f) return std::nullopt;
    return engine::Vector2(screen.x, screen.y);
  }
  CB_CameraPerSceneSetting* setting = CB_CameraPerSceneSetting::Instance();
  std::optional<engine::Rect> bound;
  // The field's own floor when the scene has one, else the camera's bound.
  if (CBS_Manager* scene = CBS_Manager::Instance())
    if (CBS_FieldMarker* marker = scene->m_fieldMarker.Get(); marker && marker->fieldData)
      for (const auto& area : marker->fieldData->m_area_OBB)
        if (area && area->AreaUsage == CBS_FieldAreaData::EAreaUsage::FIELD) {
          // The area's position is its centre and its size the full extent, so half the size is
          // taken off to reach the corner before scaling to world units. The rectangle's y stands
          // for world z.
          const float k = CB_Setting::GAME_TO_WORLD_UNIT();
          bound = engine::Rect((area->Position.x - area->Size.x / 2.0f) * k, (area->Position.y - area->Size.y / 2.0f) * k,
                               area->Size.x * k, area->Size.y * k);
          break;
        }
  if (!bound && setting) bound = setting->CameraBound;
  if (!bound) return std::nullopt;
  return PlanViewPixels(world, *bound, setting ? setting->CameraRotation.y : 90.0f,
                        static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}

engine::Vector2 CBUI_Utility::PlanViewPixels(engine::Vector3 world, engine::Rect bound, float yawDegrees, float screenWidth,
                                             float screenHeight) {
  // Screen right and screen up of a camera with that heading, seen from above.
  const float yaw = yawDegrees * 3.14159265f / 180.0f;
  // At yaw 0, right is +x and up is +z. At yaw 90, right is -z and up is +x.
  const float rx = std::cos(yaw), rz = -std::sin(yaw);
  const float fx = std::sin(yaw), fz = std::cos(yaw);
  auto u = [&](float x, float z) { return x * rx + z * rz; };
  auto v = [&](float x, float z) { return x * fx + z * fz; };
  const float xs[2] = {bound.xMin(), bound.xMax()};
  const float zs[2] = {bound.yMin(), bound.yMax()};
  // Both projections are linear, so the four corners are enough to find the field's extent at
  // whatever heading.
  float u0 = u(xs[0], zs[0]), u1 = u0, v0 = v(xs[0], zs[0]), v1 = v0;
  for (float x : xs)
    for (float z : zs) {
      u0 = std::min(u0, u(x, z));
      u1 = std::max(u1, u(x, z));
      v0 = std::min(v0, v(x, z));
      v1 = std::max(v1, v(x, z));
    }
  // The field between the turn-order bar and the turn panel, its shape kept.
  const float left = screenWidth * 0.1f, width = screenWidth * 0.8f;
  const float bottom = screenHeight * 0.25f, height = screenHeight * 0.55f;
  // The small minimum keeps a bound without width or depth from dividing by zero.
  const float du = std::max(u1 - u0, 1e-3f), dv = std::max(v1 - v0, 1e-3f);
  // The tighter direction sets the scale and the spare room is split evenly. On a 1000 x 1000
  // screen a 10 x 10 field at yaw 0 gets min(80, 55) = 55, covers 550 of the 800 wide space and
  // starts at x = 225, y = 250. Points outside the bound are not clamped.
  const float scale = std::min(width / du, height / dv);
  const float ox = left + (width - du * scale) / 2.0f, oy = bottom + (height - dv * scale) / 2.0f;
  return {ox + (u(world.x, world.z) - u0) * scale, oy + (v(world.x, world.z) - v0) * scale};
}

void CBUI_Utility::FadeGroup(const engine::Component* owner, bool show, bool animated) {
  if (!owner || !owner->gameObject()) return;
  engine::CanvasGroup* group = owner->gameObject()->GetComponent<engine::CanvasGroup>();
  if (!group) return;
  // A fade still running would keep writing its own alpha over the new target, so it is stopped
  // first, even when the change is immediate.
  engine::TweenManager::Kill(group);
  const float to = show ? 1.0f : 0.0f;
  if (!animated || group->alpha() == to) {
    group->alpha(to);
    return;
  }
  engine::DOFade(group, to, 0.2f)->SetUpdate(true);
}

void CBUI_TransformFollower::Update() {
  if (UpdateOnUpdate) UpdateTransforms();
}

void CBUI_TransformFollower::LateUpdate() {
  // Following here picks up movement made in the frame's Update calls. With both flags set the
  // work is done twice a frame.
  if (UpdateOnLateUpdate) UpdateTransforms();
}

void CBUI_TransformFollower::UpdateTransforms() {
  engine::Camera* battle = BattleCamera();
  if (!battle) {
    engine::Debug::LogError("CBUI_TransformFollower: CB_Camera not exist");
    return;
  }
  engine::Camera* ui = UICamera();
  if (!ui) {
    engine::Debug::LogError("CBUI_TransformFollower: CBUI_Camera not exist");
    return;
  }
  const engine::Vector3 cameraPos = battle->transform()->position();
  // A broken entry is logged and passed over, so the remaining followers still move; a missing
  // camera above ends the whole call.
  for (const auto& follower : ToUI) {
    engine::Transform* to = follower.Transform.Get();
    if (!to) {
      engine::Debug::LogError("CBUI_TransformFollower: followerData.Transform not exist");
      continue;
    }
    if (!to->gameObject()) {
      engine::Debug::LogError("CBUI_TransformFollower: followerData.Transform.gameObject not exist");
      continue;
    }
    engine::Transform* from = follower.From.Get();
    if (!from) {
      engine::Debug::LogError("CBUI_TransformFollower: followerData.From not exist");
      continue;
    }
    if (!from->gameObject()) {
      engine::Debug::LogError("CBUI_TransformFollower: followerData.From.gameObject not exist");
      continue;
    }
    // Inactive targets keep their old place until they are active at an update. The reference
    // checks come first, so their broken entries are still logged.
    if (!to->gameObject()->activeInHierarchy()) continue;
    const engine::Vector3 at = from->position();
    to->position(CBUI_Utility::WorldToUIPosition(at));
    to->rotation(ui->transform()->rotation());
    if (follower.FixScale) {
      const float distance = (at - cameraPos).magnitude();
      // The scale is the inverse of the source's distance to the battle camera: 0.25 at 4 units.
      // At distance zero it falls back to 1 instead of dividing by zero.
      const float s = distance > 0.0f ? 1.0f / distance : 1.0f;
      to->localScale(engine::Vector3(s, s, 1.0f));
    }
  }
}

void CBUI_UnitFlagBase::FlagColor(engine::Color color) {
  const float dr = color.r - _FlagColor.r, dg = color.g - _FlagColor.g, db = color.b - _FlagColor.b,
              da = color.a - _FlagColor.a;
  // Compares with the colour last applied, so slow changes still get through once they add up to
  // about 0.00001. A colour equal to the starting value is not written to the images.
  if (dr * dr + dg * dg + db * db + da * da < 1e-10f) return;
  _FlagColor = color;
  if (_baseDown) _baseDown->color(color);
  if (_baseUp) _baseUp->color(color);
}

void CBUI_UnitFlagBase::Length(float length) {
  if (length == _Length) return;
  _Length = length;
  // The lower piece moves down by the length while the upper one stretches by it: a length of 3
  // puts the lower at y -3 and scales the upper to 3, so the two have to change together.
  if (_baseDown) _baseDown->transform()->localPosition(engine::Vector3(0.0f, -length, 0.0f));
  if (_baseUp) _baseUp->transform()->localScale(engine::Vector3(1.0f, length, 1.0f));
  if (_frameUp) _frameUp->localScale(engine::Vector3(1.0f, length, 1.0f));
  if (_frameDown) _frameDown->localPosition(engine::Vector3(0.0f, -length, -1.0f));
}

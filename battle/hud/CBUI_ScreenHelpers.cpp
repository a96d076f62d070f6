#include "battle/hud/CBUI_ScreenHelpers.h"

#include "battle/core/CB_Camera.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CBUI_Camera);
CLIENT_REGISTER_COMPONENT(CBUI_TransformFollower);
CLIENT_REGISTER_COMPONENT(CBUI_UnitFlagBase);

namespace {
engine::Camera* BattleCamera() {
  CB_Camera* camera = CB_Camera::Instance();
  return camera ? camera->mainCamera.Get() : nullptr;
}
engine::Camera* UICamera() {
  CBUI_Camera* camera = CBUI_Camera::Instance();
  return camera ? camera->mainCamera.Get() : nullptr;
}
// Projections with the camera's viewport set to the whole screen, as dynamic resolution needs.
engine::Vector3 FullScreenWorldToScreen(engine::Camera* camera, engine::Vector3 world) {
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

engine::Vector3 CBUI_Utility::WorldToUIPosition(engine::Vector3 pos) {
  engine::Camera* battle = BattleCamera();
  engine::Camera* ui = UICamera();
  if (!battle || !ui) return pos;
  return ui->ScreenToWorldPoint(FullScreenWorldToScreen(battle, pos));
}

engine::Vector3 CBUI_Utility::UIToWorldPosition(engine::Vector3 pos) {
  engine::Camera* battle = BattleCamera();
  engine::Camera* ui = UICamera();
  if (!battle || !ui) return pos;
  return FullScreenScreenToWorld(battle, ui->WorldToScreenPoint(pos));
}

engine::Vector2 CBUI_Utility::MouseViewPosition() {
  engine::Camera* ui = UICamera();
  const engine::Vector2 pointer = engine::InputSystem::mouse().position();
  if (!ui) return pointer;
  const engine::Vector3 world = ui->ScreenToWorldPoint(engine::Vector3(pointer.x, pointer.y, 0.0f));
  const engine::Vector3 origin = ui->transform()->position();
  return {world.x - origin.x, world.y - origin.y};
}

void CBUI_TransformFollower::Update() {
  if (UpdateOnUpdate) UpdateTransforms();
}

void CBUI_TransformFollower::LateUpdate() {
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
    if (!to->gameObject()->activeInHierarchy()) continue;
    const engine::Vector3 at = from->position();
    to->position(CBUI_Utility::WorldToUIPosition(at));
    to->rotation(ui->transform()->rotation());
    if (follower.FixScale) {
      const float distance = (at - cameraPos).magnitude();
      const float s = distance > 0.0f ? 1.0f / distance : 1.0f;
      to->localScale(engine::Vector3(s, s, 1.0f));
    }
  }
}

void CBUI_UnitFlagBase::FlagColor(engine::Color color) {
  const float dr = color.r - _FlagColor.r, dg = color.g - _FlagColor.g, db = color.b - _FlagColor.b,
              da = color.a - _FlagColor.a;
  if (dr * dr + dg * dg + db * db + da * da < 1e-10f) return;
  _FlagColor = color;
  if (_baseDown) _baseDown->color(color);
  if (_baseUp) _baseUp->color(color);
}

void CBUI_UnitFlagBase::Length(float length) {
  if (length == _Length) return;
  _Length = length;
  if (_baseDown) _baseDown->transform()->localPosition(engine::Vector3(0.0f, -length, 0.0f));
  if (_baseUp) _baseUp->transform()->localScale(engine::Vector3(1.0f, length, 1.0f));
  if (_frameUp) _frameUp->localScale(engine::Vector3(1.0f, length, 1.0f));
  if (_frameDown) _frameDown->localPosition(engine::Vector3(0.0f, -length, -1.0f));
}

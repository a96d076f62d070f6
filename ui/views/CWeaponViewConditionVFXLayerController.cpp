/*
 * Passes the glow layer's remembered properties on to its image. The setters store the new value
 * before they look for the image, so the getters report it even while no image is set.
 */
#include "ui/views/CWeaponViewConditionVFXLayerController.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CWeaponViewConditionVFXLayerController);

void CWeaponViewConditionVFXLayerController::ShouldRender(bool value) {
  if (value == _ShouldRender) return;
  _ShouldRender = value;
  if (engine::Image* img = image.Get()) img->enabled(value);
}

void CWeaponViewConditionVFXLayerController::Color(engine::Color value) {
  if (value == _Color) return;
  _Color = value;
  if (engine::Image* img = image.Get()) img->color(value);
}

void CWeaponViewConditionVFXLayerController::Scale(float value) {
  if (value == _Scale) return;
  _Scale = value;
  // The image is drawn 7.5% larger than the value given: a Scale of 2 gives a local scale of 2.15,
  // while the getter still returns 2.
  const float s = value * 1.075f;
  if (engine::Image* img = image.Get()) img->transform()->localScale({s, s, s});
}

void CWeaponViewConditionVFXLayerController::RenderMode(Mode value) {
  if (value == _RenderModeMode) return;
  switch (value) {
    case Mode::WeaponCraftStarted: material_ = WeaponCraftStartedMat; break;
    case Mode::GamePlayOnCondition: material_ = GamePlayOnConditionMat; break;
    default:
      engine::Debug::LogError("CWeaponViewConditionVFXLayerController: render mode not implemented: " +
                              std::to_string(static_cast<int32_t>(value)));
      // Leaving before the mode is stored keeps the old mode and its material together.
      return;
  }
  _RenderModeMode = value;
  if (engine::Image* img = image.Get()) img->material(material_);
}

#pragma once
// The glow layer over a weapon card: whether it shows, its colour and scale, and which of two
// materials it draws with. Each property touches the image only when its value changes.
#include <cstdint>
#include <memory>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

class CWeaponViewConditionVFXLayerController
    : public engine::Cloneable<CWeaponViewConditionVFXLayerController, engine::MonoBehaviour> {
 public:
  enum class Mode : int32_t { GamePlayOnCondition = 0, WeaponCraftStarted = 10 };

  engine::Ref<engine::Image> image;
  std::shared_ptr<engine::Material> GamePlayOnConditionMat, WeaponCraftStartedMat;

  // The two materials are given by the weapon view that owns the layer; a template sets the image.
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CWeaponViewConditionVFXLayerController, image)}; }

  bool ShouldRender() const { return _ShouldRender; }
  void ShouldRender(bool value);
  engine::Color Color() const { return _Color; }
  void Color(engine::Color value);
  float Scale() const { return _Scale; }
  void Scale(float value);
  Mode RenderMode() const { return _RenderModeMode; }
  // An unknown mode is refused with an error line and changes nothing.
  void RenderMode(Mode value);
  // The material the layer draws with (the image has no material of its own in this toolkit).
  const std::shared_ptr<engine::Material>& RenderMaterial() const { return material_; }

 private:
  engine::Color _Color = engine::Color::white();
  bool _ShouldRender = false;
  Mode _RenderModeMode = Mode::GamePlayOnCondition;
  float _Scale = 1.0f;
  std::shared_ptr<engine::Material> material_;
};
CLIENT_ENUM(CWeaponViewConditionVFXLayerController::Mode, GamePlayOnCondition, WeaponCraftStarted);

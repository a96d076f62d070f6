#pragma once
// A part of the weapon draw's scene that reacts to the show's tension level.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Graphic;
class GameObject;
}  // namespace engine

class QvWeaponLottery_AbstractTensionLevelVisualUser : public engine::MonoBehaviour {
 public:
  void Start() override;
  virtual void Instance_OnTensionLevelChange(int32_t level) = 0;

  // The active pictures of an object and its children with the colours the scene gave them: the
  // tints multiply those, as they would a sprite's own colours.
  struct Tinted {
    engine::Ref<engine::Graphic> graphic;
    engine::Color base;
  };
  static std::vector<Tinted> Gather(engine::GameObject* root);
  static void Apply(const std::vector<Tinted>& all, engine::Color tint);
};

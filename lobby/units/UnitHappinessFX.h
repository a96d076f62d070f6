#pragma once
// The short effect played over a unit whose stamina was just refilled: it plays its one state as
// it starts and removes its own object once the effect has run.
#include "engine/anim/Animator.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class UnitHappinessFX : public engine::MonoBehaviour {
 public:
  static constexpr const char* kState = "UnitHappinessFX";
  static constexpr float kLifetimeSeconds = 6.0f;

  engine::Ref<engine::Animator> animator;

  // A fresh effect object under the parent (which may be none).
  static UnitHappinessFX* Spawn(engine::Transform* parent);

 protected:
  void Start() override;
};

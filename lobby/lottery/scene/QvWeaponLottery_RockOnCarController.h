#pragma once
// The rock on a weapon draw's cart: each strike shakes it for about a second, fading, the harder
// the higher the show's tension when the strike lands.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/lottery/scene/QvWeaponLottery_AbstractTensionLevelVisualUser.h"

namespace engine {
class Transform;
}

class QvWeaponLottery_RockOnCarController : public QvWeaponLottery_AbstractTensionLevelVisualUser {
 public:
  float shackIntensity = 1.0f;
  engine::Ref<engine::Transform> rock;
  float currentTensionMultiplier = 1.0f;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvWeaponLottery_RockOnCarController, shackIntensity)}; }

  void Awake() override;
  void Instance_OnTensionLevelChange(int32_t level) override;
  // Starts a shake; one still running is stopped and the rock put back first.
  void ShackOnce();
  engine::IEnumerator ShackCoroutine();
  bool Shaking() const { return shaking_; }

 private:
  engine::Coroutine shake_;
  engine::Vector3 rest_{0.0f, 0.0f, 0.0f};
  bool shaking_ = false;
};

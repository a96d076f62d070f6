#pragma once
// The stamp that comes down on today's slot, with its effect at the hit.
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"

#include "engine/anim/Animator.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class Qv_DailyLoginStampRenderer : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> stampGO;
  engine::Ref<engine::Transform> hitPosAdjust;
  engine::Ref<engine::Animator> stampAnimation;
  engine::Ref<engine::GameObject> vfxOnStamp;
  std::string startAnimClip = "Stamp";

  static constexpr auto Fields() {
    using T = Qv_DailyLoginStampRenderer;
    return record::FieldList{CLIENT_FIELD(T, stampGO), CLIENT_FIELD(T, hitPosAdjust), CLIENT_FIELD(T, stampAnimation),
                      CLIENT_FIELD(T, vfxOnStamp), CLIENT_FIELD(T, startAnimClip)};
  }

  // The stamp comes down at (x, y) in this object's space.
  void PlayNow(float x, float y);
  // Restarts the hit effect.
  void playVFX();
  void CleanUp();

 protected:
  void Awake() override;
};

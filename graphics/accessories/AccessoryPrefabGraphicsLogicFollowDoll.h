#pragma once
// A small figure of an accessory model that trails behind its socket: each frame it turns a part of
// the way from where it was towards its rest place around the socket, and bobs gently up and down.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class AccessoryView;

class AccessoryPrefabGraphicsLogicFollowDoll : public engine::MonoBehaviour {
 public:
  engine::Ref<AccessoryView> accessoryView;
  engine::Ref<engine::Transform> graphicsGOTransform;
  float verticalSinMoveLoopAmplitude = 0.025f;
  float verticalSinMoveLoopFrequency = 2.0f;
  float followSpeed = 4.0f;
  engine::Vector3 lastPostionWS;

  static constexpr auto Fields() {
    using F = AccessoryPrefabGraphicsLogicFollowDoll;
    return record::FieldList{CLIENT_FIELD(F, accessoryView), CLIENT_FIELD(F, graphicsGOTransform),
                             CLIENT_FIELD(F, verticalSinMoveLoopAmplitude), CLIENT_FIELD(F, verticalSinMoveLoopFrequency),
                             CLIENT_FIELD(F, followSpeed)};
  }

  // The horizontal step: from (from), towards (to), both around the socket with no height, by the
  // fraction t (clamped to 0..1) of the shorter arc between them, the length changing linearly.
  static engine::Vector3 Follow(engine::Vector3 from, engine::Vector3 to, float t);

 protected:
  void Start() override;
  void LateUpdate() override;
};

#pragma once
// The lobby's timing values for switching the floor reflection off once a menu covers the scene;
// the component has no behaviour of its own.
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvLobbyDisablePlanarReflectionWhenMenuFullyOpen : public engine::MonoBehaviour {
 public:
  float expectedMenuOpenDuration = 0.5f;
  bool lastCache_IsOpened = false;
  bool isGoingToDisablePlanar = false;
  float timerFromStartOpenFrame = 0.0f;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvLobbyDisablePlanarReflectionWhenMenuFullyOpen, expectedMenuOpenDuration)};
  }
};

#pragma once
// The look of a character model: how much it ignores the light probes and vertex lights of the
// scene, and a colour it is multiplied with when that is switched on. The renderer reads these
// every frame; off the device they are the state a test or a later renderer observes.
#include <tuple>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class Qv_CharGraphicsController : public engine::MonoBehaviour {
 public:
  float ignoreLightProbePercentage = 0.0f;
  float ignoreVertexLightPercentage = 0.0f;
  bool shouldEnableColorMul = false;
  engine::Color colorMultiply{1.0f, 1.0f, 1.0f, 1.0f};

  static constexpr auto Fields() {
    return std::tuple{CLIENT_FIELD(Qv_CharGraphicsController, ignoreLightProbePercentage),
                      CLIENT_FIELD(Qv_CharGraphicsController, ignoreVertexLightPercentage),
                      CLIENT_FIELD(Qv_CharGraphicsController, shouldEnableColorMul),
                      CLIENT_FIELD(Qv_CharGraphicsController, colorMultiply)};
  }
};

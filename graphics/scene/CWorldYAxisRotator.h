#pragma once
// Spins its object about the world's vertical axis: by `speed` turns a second each frame, or, in
// `AlwaysConst` mode, to the angle the time since the scene loaded gives (the same picture at any
// frame rate).
#include <cstdint>
#include <tuple>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class CWorldYAxisRotator : public engine::MonoBehaviour {
 public:
  enum class Mode : int32_t { Default = 0, AlwaysConst = 1 };
  bool useUnscaledDeltaTime = true;
  float speed = 1.0f;
  engine::Quaternion worldRotationCache;
  Mode mode = Mode::Default;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CWorldYAxisRotator, useUnscaledDeltaTime), CLIENT_FIELD(CWorldYAxisRotator, speed),
                             CLIENT_FIELD(CWorldYAxisRotator, mode)};
  }

 protected:
  void Start() override;
  void LateUpdate() override;
};

CLIENT_ENUM(CWorldYAxisRotator::Mode, Default, AlwaysConst);

#pragma once
// The old per-build optimisation switch. The player graphics presets took its work over; what is
// left is a forced 60 fps target and the warnings where a build target or the idle power saving
// would once have changed the settings.
#include <cstdint>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class Qv_GraphicsSettingForPlayer;

class VostrelOptimizeSetting : public engine::MonoBehaviour {
 public:
  enum class BuildTarget : int32_t {
    HighEnd_IOS = 0,
    JPTGS = 1,
    MidEnd_Android = 2,
    JustSetToHighest_TurnOnEverythingPC = 3,
    JustSetToVeryHigh = 4,
    JustSetToStandard = 5,
    JustSetToFastest = 6,
  };

  BuildTarget buildTarget = BuildTarget::JustSetToHighest_TurnOnEverythingPC;
  BuildTarget currentBuildTarget = BuildTarget::HighEnd_IOS;
  Qv_GraphicsSettingForPlayer* playerGraphicsSetting = nullptr;
  bool shouldPowerSavingIfNoInput = true;
  float powerSavingModeTriggerIdleTime = 30.0f;
  bool shouldForce60FPS = false;
  float currentIdleTime = 0.0f;
  bool isUsingPowerSavingMode = false;

  static constexpr const char* kLegacyWarning = "legacy, do nothing now";

  static constexpr auto Fields() {
    using V = VostrelOptimizeSetting;
    return record::FieldList{CLIENT_FIELD(V, buildTarget), CLIENT_FIELD(V, shouldPowerSavingIfNoInput),
                             CLIENT_FIELD(V, powerSavingModeTriggerIdleTime), CLIENT_FIELD(V, shouldForce60FPS)};
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  void setToBuildTargetIfNeeded();
  void SetToSpecificTargetSetting(BuildTarget target);
  void powerSavingModeChecking();
};

CLIENT_ENUM(VostrelOptimizeSetting::BuildTarget, HighEnd_IOS, JPTGS, MidEnd_Android, JustSetToHighest_TurnOnEverythingPC,
            JustSetToVeryHigh, JustSetToStandard, JustSetToFastest);

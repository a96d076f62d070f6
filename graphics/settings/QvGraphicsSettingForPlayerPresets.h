#pragma once
// The authored quality levels, placed with the persistent managers: when it wakes it hands its
// lists to the graphics presets and starts them (the stored choice is applied, or the recommended
// one stored on a first start). Living as long as the game, it also runs the forced-frame-rate
// decision every late frame: touches, drags and a moving battle camera raise the rate to 60.
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/settings/QvGraphicsSettingPresets.h"

class QvGraphicsSettingForPlayerPresets : public engine::MonoBehaviour {
 public:
  std::vector<QvMasterAbstractGraphicsSettingPreset> masterPresetList;
  std::vector<QvGraphicsSettingPreset> overallGraphicsQualityPresetList;
  std::vector<QvOverallResolutionPreset> overallResolutionPresetList;
  std::vector<QvOverallFpsPreset> overallFpsPresetList;
  // The template's id in the built-in assets.
  static constexpr const char* kTemplateId = "GraphicsSettingForPlayer";

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGraphicsSettingForPlayerPresets, masterPresetList),
                             CLIENT_FIELD(QvGraphicsSettingForPlayerPresets, overallGraphicsQualityPresetList),
                             CLIENT_FIELD(QvGraphicsSettingForPlayerPresets, overallResolutionPresetList),
                             CLIENT_FIELD(QvGraphicsSettingForPlayerPresets, overallFpsPresetList)};
  }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  bool wasMouseHeld_ = false;
};

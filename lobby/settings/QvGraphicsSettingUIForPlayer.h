#pragma once
// The panel in which the player chooses the graphics quality: nine master-level toggles (the eight
// fixed levels and Custom), four sliders for the sub-levels that work only under Custom, a marker
// over the recommended level and a reset button. Every change is applied and saved at once; a
// fixed level above both the recommended and the shown one asks first.
// Its companions: QvUISliderOnReleaseCallback reports a slider's value when the pointer is
// released (the resolution applies only then), and QvSpawnPrefab_GraphicsSettingForPlayer places
// the panel's template once under itself when it is enabled.
#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"
#include "ui/widgets/IUI_Button.h"

class QvUISliderOnReleaseCallback : public engine::MonoBehaviour, public engine::IPointerUpHandler {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Event<float> OnReleaseSlider;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvUISliderOnReleaseCallback, slider)}; }
};

class QvSpawnPrefab_GraphicsSettingForPlayer : public engine::MonoBehaviour {
 public:
  // The template's id in the built-in assets.
  std::string targetPrefabToSpawn;
  engine::Ref<engine::GameObject> spawnedGO;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvSpawnPrefab_GraphicsSettingForPlayer, targetPrefabToSpawn)};
  }

 protected:
  void OnEnable() override;
};

class QvGraphicsSettingUIForPlayer : public engine::MonoBehaviour {
 public:
  using MasterQualityPreset = Qv_GraphicsSettingForPlayer::MasterQualityPreset;
  // The toggles stand this far apart; the marker is laid out over Standard.
  static constexpr float kToggleSpacing = 138.33333f;

  engine::Ref<engine::Toggle> fastestPresetToggle, veryFastPresetToggle, fastPresetToggle, standardPresetToggle,
      highPresetToggle, veryHighPresetToggle, highestPresetToggle, realHighestPresetToggle;
  engine::Ref<engine::Text> recommendTex;
  engine::Ref<engine::Toggle> customPresetToggle;
  engine::Ref<engine::Image> customPresetAreablackBlock;
  engine::Ref<engine::Slider> fpsSlider, resolutionPresetSlider, MSAAPresetSlider, miscQualityPresetSlider;
  engine::Ref<QvUISliderOnReleaseCallback> resolutionPresetSliderOnReleaseCallback;
  engine::Ref<IUI_Button> resetToDefaultButton;

  static constexpr auto Fields() {
    return record::FieldList{
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, fastestPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, veryFastPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, fastPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, standardPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, highPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, veryHighPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, highestPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, realHighestPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, recommendTex),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, customPresetToggle),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, customPresetAreablackBlock),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, fpsSlider),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, resolutionPresetSlider),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, MSAAPresetSlider),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, miscQualityPresetSlider),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, resolutionPresetSliderOnReleaseCallback),
        CLIENT_FIELD(QvGraphicsSettingUIForPlayer, resetToDefaultButton)};
  }

  // Index = MasterQualityPreset value (Custom last).
  std::array<engine::Ref<engine::Toggle>, 9> allMasterPresetToggleList;

  static int32_t convertMSAA_1248Enum_To_0123SliderIndex(QvMSAAQuality msaa);
  static QvMSAAQuality convertMSAA_0123SliderIndex_To_1248Enum(int32_t msaaSliderIndex);

  void OnMasterPresetToggleTurnOn(int32_t index);
  void GetCorrectCacheAndUpdateUIUsingCurrentCache();
  void SendOutSettingAndReceieveAndUpdateUI();
  MasterQualityPreset ShownMasterPreset() const { return _currentMasterQualityPresetCache; }
  bool initFinished() const { return initFinished_; }

 protected:
  void Start() override;

 private:
  void OnSlider(int32_t which, float value);

  bool initFinished_ = false;
  MasterQualityPreset _currentMasterQualityPresetCache = MasterQualityPreset::Standard;
};

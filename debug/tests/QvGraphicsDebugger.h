#pragma once
// The graphics debugger's panels: each control of a panel writes straight into the running
// graphics manager it names, so a developer sees a feature switched on or off at once. Nothing is
// saved; a choice lasts as long as the manager that received it. The operations are bound to the
// controls' value-changed events by whoever builds the panels; no other code calls them.
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Dropdown;
class Slider;
class Toggle;
}  // namespace engine

// Shows one page of the debugger at a time; "SwitchPage" hides every page and shows the next.
class QvGraphicsDebugger_SwithcPage : public engine::MonoBehaviour {
 public:
  struct Page {
    std::vector<engine::Ref<engine::GameObject>> pageContents;
  };
  std::vector<Page> pages;
  int32_t currentPageIndex = 0;

  static constexpr const char* kButtonLabel = "SwitchPage";
  // The button's place: 400 pixels in from the right, 30 from the top, 150 × 50.
  static constexpr float kButtonInsetRight = 400.0f;
  static constexpr float kButtonTop = 30.0f;
  static constexpr float kButtonWidth = 150.0f;
  static constexpr float kButtonHeight = 50.0f;

  // What a press of the button does. No page is shown before the first press: the scene decides
  // which one starts visible.
  void SwitchPage();
  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGUI();
  int32_t guiHandler_ = 0;
};

// Switches the camera that draws the 2D UI and what the main camera draws of the 3D UI.
class Qv_Debug2DUIByUI : public engine::MonoBehaviour {
 public:
  void SetToggleOnOffUI(bool on);
  void SetToggleOnOff3DUI(bool on);
  static constexpr auto Fields() { return record::FieldList{}; }
};

// The characters' shadow type, outline and spring bones.
class Qv_SetCharacterSettingByUI : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Dropdown> shadowType;
  engine::Ref<engine::Toggle> renderOutline;
  engine::Ref<engine::Toggle> useSpringBones;

  void SetShadowType(int32_t option);
  void SetRenderOutline(bool on);
  void SetUseSpringBones(bool on);
  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  // The panel starts in step with the running manager.
  void Start() override;
};

// The scenery's shader option, outline and textured shadow, and the screen-space sprite mask.
class Qv_SetEnviromentSettingByUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* kLegacyWarning = "Legacy, do nth now";
  engine::Ref<engine::Dropdown> shaderOption;
  engine::Ref<engine::Toggle> renderOutline;
  engine::Ref<engine::Toggle> texturedShadow;
  // Controls of the panel that nothing reads back.
  engine::Ref<engine::Toggle> fog;
  engine::Ref<engine::Toggle> screenMaskTexture;
  engine::Ref<engine::Toggle> directionalShadow;
  engine::Ref<engine::Toggle> screenMaskTextureSpriteRenderer;

  void SetShaderOption(int32_t option);
  void SetRenderOutline(bool on);
  void SetTexturedShadow(bool on);
  // Fog and the directional shadow are no longer switchable: these only say so.
  void SetFog(bool on);
  void SetDirectionalShadow(bool on);
  void SetScreenMaskTextureSpriteRenderer(bool on);
  void SetPencilShadowTextureTiling(float value);
  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Start() override;
};

// The engine's texture limit, anisotropic filtering, multisampling, skin weights and LOD bias.
class Qv_SetEngineQualitySettingByUI : public engine::MonoBehaviour {
 public:
  // The last texture-quality option stands for the limit that drops every mip level.
  static constexpr int32_t kLowestTextureOption = 3;
  static constexpr int32_t kLowestTextureLimit = 100;
  engine::Ref<engine::Dropdown> textureQuality;
  engine::Ref<engine::Dropdown> anisotropicFiltering;
  engine::Ref<engine::Dropdown> antiAliasing;
  engine::Ref<engine::Dropdown> blendWeights;
  engine::Ref<engine::Slider> lodBias;

  void SetTextureQuality(int32_t option);
  void SetAnisotropicTexture(int32_t option);
  // Options 0..3 are 1, 2, 4 and 8 samples; any other index changes nothing.
  void SetAntiAliasing(int32_t option);
  // 2 to the power of the option bones per vertex.
  void SetBlendWeights(int32_t option);
  void SetLodBias(float value);
  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Start() override;
};

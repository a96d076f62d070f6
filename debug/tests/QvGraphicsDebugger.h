#pragma once
// The graphics debugger's panels: each control of a panel writes straight into the running
// graphics manager it names, so a developer sees a feature switched on or off at once. Nothing is
// saved; a choice lasts as long as the manager that received it. The operations are bound to the
// controls' value-changed events by whoever builds the panels; no other code calls them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class QvGeneralPostProcessFramework;
class QvPlanarReflectionRender;
class QvTKPostProcessMaterialControl;
class QvVertexPointLightManager;
class Qv_PostProcessManager;

namespace engine {
class Dropdown;
class Slider;
class Text;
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

// Switches the camera that draws the 2D UI and what the main camera draws of the 3D UI and of
// the 3D characters.
class Qv_Debug2DUIByUI : public engine::MonoBehaviour {
 public:
  void SetToggleOnOffUI(bool on);
  void SetToggleOnOff3DUI(bool on);
  void SetToggleOnOff3DChar(bool on);
  static constexpr auto Fields() { return record::FieldList{}; }
};

// The characters' shadow type, outline, spring bones and the depth-block pass.
class Qv_SetCharacterSettingByUI : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Dropdown> shadowType;
  engine::Ref<engine::Toggle> renderOutline;
  engine::Ref<engine::Toggle> useSpringBones;
  engine::Ref<engine::Dropdown> renderDepthBlock;

  void SetShadowType(int32_t option);
  void SetRenderOutline(bool on);
  void SetUseSpringBones(bool on);
  void SetRenderDepthBlock(int32_t option);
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

// The post-process switches: each forwards to the manager or renderer that owns the setting.
// Nothing is read back: the panel's controls start where the scene put them.
class Qv_SetPostProcessByUI : public engine::MonoBehaviour {
 public:
  void SetPostProcess(bool on);
  void SetColorCorrection(bool on);
  void SetCopyMainRT(bool on);
  void SetGlow(bool on);
  void renderFinalBlitApplyBloom(bool on);
  void BloomAdditionalRender(bool on);
  void SetDynamicResolution(bool on);
  void SetVertexShockWave(bool on);
  void SetPlanarReflection(bool on);
  // The slider's value truncated toward zero.
  void SetPlanarReflectionBufferRTDownSample(float value);
  void SetPlanarReflectionAllowAdditionalRender(bool on);
  void SetPlanarReflectionLimitedBySceneSelection(bool on);
  void SetDistortionRenderAfterFinalBlitIgnoreDepth(bool on);
  void SetRTDiscardDepthWhenFinished(bool on);
  void SetUseCustomBlitWithClear(bool on);
  static constexpr auto Fields() { return record::FieldList{}; }
};

// What the post-process view of the debugger looks at: the scene's post-process framework, its
// material control, the planar reflection renderer and the vertex point-light manager, with its
// two flags. It only carries them; nothing here acts on them. Each reads as absent once it is gone.
class Qv_PostProcessOnOffVisualDebug : public engine::MonoBehaviour {
 public:
  engine::Ref<QvGeneralPostProcessFramework> framework;
  engine::Ref<QvTKPostProcessMaterialControl> materialControl;
  engine::Ref<QvPlanarReflectionRender> planarrRenderer;
  engine::Ref<QvVertexPointLightManager> pointLightManager;
  bool shouldShow = true;
  bool shouldRender = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_PostProcessOnOffVisualDebug, framework),
                             CLIENT_FIELD(Qv_PostProcessOnOffVisualDebug, materialControl),
                             CLIENT_FIELD(Qv_PostProcessOnOffVisualDebug, planarrRenderer),
                             CLIENT_FIELD(Qv_PostProcessOnOffVisualDebug, pointLightManager),
                             CLIENT_FIELD(Qv_PostProcessOnOffVisualDebug, shouldShow),
                             CLIENT_FIELD(Qv_PostProcessOnOffVisualDebug, shouldRender)};
  }
};

// Puts the frame-rate counter over the running scene.
class Qv_AddAdvanceFPSCounterByUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* kCounterName = "AdvanceFPSCounter";
  // A second press keeps the counter that is already there.
  void AddAdvanceFPSCounterToScene();
  static constexpr auto Fields() { return record::FieldList{}; }
};

// The frame-rate counter: a small box at the screen's top left that shows, twice a second, the
// frames per second and the frame time of the frames since the last refresh.
class QvAdvanceFPSCounter : public engine::MonoBehaviour {
 public:
  static constexpr float kRefreshSeconds = 0.5f;
  // The text for that many frames over that many real seconds: "FPS: 60 (16.7 ms)".
  static std::string Figures(int32_t frames, float seconds);
  engine::Ref<engine::Text> label;
  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Update() override;

 private:
  int32_t frames_ = 0;
  float seconds_ = 0.0f;
};

#pragma once
// The scene-wide graphics managers that cinematics switch for a moment and put back: the
// characters' shader settings, the environment's see-through clip around a point, multisampling,
// automatic dynamic resolution, the scene's visual root and whether the main camera draws 3D UI. Each is a single instance of
// its scene: the newest live one is current (the one of the scene below once a scene loaded on top
// goes), and Current() is null without any. Nothing is drawn: the state is what a
// renderer or a test reads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "graphics/postprocess/QvCameraScissorRectMask.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/scene/QvSurfaceColorLut.h"
#include "graphics/settings/QvGraphicsSettingPresets.h"

template <class T>
class QvSceneSingle : public engine::MonoBehaviour {
 public:
  static T* Current();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// How characters cast their shadow.
enum class QvCharShadowType : int32_t { None = 0, CircularAlphaPlane = 1, VertexPlanarStencil = 2 };
CLIENT_ENUM(QvCharShadowType, None, CircularAlphaPlane, VertexPlanarStencil);

// The character-wide graphics state: shadow type, outline, spring bones, texture bias and level of
// detail, pushed to the character shaders every frame.
class Qv_CharGraphicsManager : public QvSceneSingle<Qv_CharGraphicsManager> {
 public:
  using ShadowType = QvCharShadowType;
  // Every enabled renderer graphics controller (characters' and weapons'), in the order they
  // joined; each joins once.
  std::vector<engine::Ref<Qv_AbstractDynamicRendererGraphicsController>> AllAbstractDynamicRendererList;
  // True once listed (also when it already was).
  bool JoinAbstractDynamicRenderer(Qv_AbstractDynamicRendererGraphicsController* controller);
  void LeaveAbstractDynamicRenderer(Qv_AbstractDynamicRendererGraphicsController* controller);
  // The characters' controllers of the list, in its order.
  std::vector<Qv_CharGraphicsController*> AllCharRenderer() const;
  float _GlobalCharShaderTex2DBiasValueDebugOffset = 0.0f;
  float SystemCharShaderTex2DBiasValue = 0.0f;
  // The texture bias a close-up viewer gives the character shaders of its scene while it shows.
  float SceneCharShaderTex2DBiasValue = 0.0f;
  // Whether characters may switch to their lower detail.
  bool enableCharLOD = true;
  // Read by the characters' and weapons' shadow map.
  bool shouldAllowRenderCharWeaponShadowMapping = false;
  float globalOutlineWidthOffsetExtraAdd = 0.0f;
  ShadowType CurrentShadowType = ShadowType::CircularAlphaPlane;
  // The round shadows listen for a switch of their discs; nothing raises it.
  engine::Event<bool> onSetCircularAlphaPlaneShadow;
  void sendNoticeToAllCircularPlaneShadowSubscribe(bool) {}
  bool RenderOutline = true;
  // The depth pre-pass drawn before the transparent parts of characters: the quality level's
  // choice, forced for close-ups, asked by the scene's settings.
  bool shouldUse2PassZPrePassTransparent = true;
  bool forceUse2PassZPrePassTransparent = false;
  bool sceneNeed2PassZPrePassTransparent = false;
  // The character shaders by name: the body, the selection outline a controller falls back to, and
  // the transparent parts. A scene without the body's or the transparent shader says so at start
  // and every frame.
  std::string CharacterStandard;
  std::string ChacterSelectionOutline;
  std::string CharacterTransparent;

  bool EnableSpringBones() const { return enableSpringBones_; }
  // A change raises OnEnableSpringBoneChanges first, then is stored; the same value does nothing.
  void EnableSpringBones(bool value);
  engine::Event<> OnEnableSpringBoneChanges;

  // The characters' surface colour lookup, as the scenery's (the keyword is set on every evaluation).
  const std::shared_ptr<const engine::Texture2D>& CharShaderBaseColorLut() const { return surfaceLut_.strip; }
  void CharShaderBaseColorLut(std::shared_ptr<const engine::Texture2D> strip) {
    surfaceLut_.strip = std::move(strip);
    UpdateEnviShaderBaseColorLut();
  }
  float CharShaderBaseColorLutUsePercentage() const { return surfaceLut_.usePercentage; }
  void CharShaderBaseColorLutUsePercentage(float value) {
    surfaceLut_.usePercentage = value;
    UpdateEnviShaderBaseColorLut();
  }
  const std::shared_ptr<engine::Texture3D>& convertedCharSurfaceColor3DLutTex() const { return surfaceLut_.converted; }
  void UpdateEnviShaderBaseColorLut();

  // The character shaders' levels of detail as last pushed (the software device has no character
  // shaders to give them to): -1 for a shadow type the rule does not know.
  int32_t characterStandardMaximumLOD = 0;
  int32_t characterTransparentMaximumLOD = 0;
  // The push of every frame.
  void UpdateGlobalValues();

  static constexpr auto Fields() {
    using C = Qv_CharGraphicsManager;
    return record::FieldList{CLIENT_FIELD(C, CurrentShadowType), CLIENT_FIELD(C, RenderOutline),
                             CLIENT_FIELD(C, globalOutlineWidthOffsetExtraAdd), CLIENT_FIELD(C, CharacterStandard),
                             CLIENT_FIELD(C, ChacterSelectionOutline), CLIENT_FIELD(C, CharacterTransparent)};
  }

 protected:
  // Says which character shader the scene lacks.
  void Start() override;
  void Update() override { UpdateGlobalValues(); }

 private:
  bool enableSpringBones_ = true;
  QvSurfaceColorLut surfaceLut_;
};

// Dynamic resolution: the share of the main 3D target that the cameras draw into, lowered while
// the game is under load (60 frames per second forced, a radial blur, a fast camera, bloom) and
// raised again when it is not. The cameras draw into the bottom-left XScale × YScale part of the
// target, and shaders read the scale from "_globalDynamicResolutionUVScale".
class QvDynamicResolutionManager : public QvSceneSingle<QvDynamicResolutionManager> {
 public:
  static constexpr double sqrt_50Percent = 0.70710678118654752;
  // What one frame's update reads from the rest of the game.
  struct FrameInputs {
    float deltaTime = 0.0f;
    bool isMetal = false;
    bool postProcessThisFrame = true;
    bool force60Fps = false;
    // The running radial blur's intensity, when one runs.
    std::optional<float> radialBlurIntensity;
    engine::Vector3 cameraPosition;
    bool bloomNeeded = false;
    int32_t mainRTHeight = 720;
  };

  float _customResolutionMultiplier = 1.0f;
  bool shouldApplyAutoDynamicResolution = true;
  float dynamicResolutionSceneXPower = 1.0f;
  float dynamicResolutionSceneYPower = 1.0f;
  bool shouldReduceResolutionWhenBloomEnable = true;
  int32_t minDynamicResolutionHeight = 720;
  // The cameras that draw into the reduced part of the main target, and their scissor masks
  // (made on first use, one per camera, in this order).
  std::vector<engine::Ref<engine::Camera>> cameras;
  std::vector<engine::Ref<QvCameraScissorRectMask>> scissorScripts;

  float XScale() const { return XScale_; }
  void XScale(float v) { XScale_ = v; }
  float YScale() const { return YScale_; }
  void YScale(float v) { YScale_ = v; }
  engine::Vector2 lastFrameXYScale() const { return lastFrameXYScale_; }
  double frameRateFactor() const { return factor_; }
  // Stores the multiplier clamped to 0..1.
  void SetCustomResolution(float multiplier);
  void ResetCustomResolution() { _customResolutionMultiplier = 1.0f; }
  void FullDisableResetXYScaleToOne();
  // Raises both scales a step towards full size (square root plus a hundredth, at most 1).
  void Restore();
  float restoreEventTickTime = 0.1f;
  float reStoreEventTimeRemain = 0.1f;
  // Raised after each computed update of the scales.
  engine::Event<> afterUpdateScaleValue;

  // One frame: the scales from the inputs, then the shader vector.
  void KickUpdateValue(const FrameInputs& in);
  // The scales alone (1 and 1 on Metal, without dynamic resolution or without post-processing).
  void UpdateScaleValueNow(const FrameInputs& in);
  // The cameras' scissor rectangles and the shader vector from the current scales.
  void SetAllCameraToCorrectDynamicResolution();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvDynamicResolutionManager, shouldApplyAutoDynamicResolution),
                             CLIENT_FIELD(QvDynamicResolutionManager, dynamicResolutionSceneXPower),
                             CLIENT_FIELD(QvDynamicResolutionManager, dynamicResolutionSceneYPower),
                             CLIENT_FIELD(QvDynamicResolutionManager, shouldReduceResolutionWhenBloomEnable),
                             CLIENT_FIELD(QvDynamicResolutionManager, minDynamicResolutionHeight),
                             CLIENT_FIELD(QvDynamicResolutionManager, cameras)};
  }

 protected:
  void Start() override;

 private:
  void BuildScissorScripts();
  float XScale_ = 0.0f;
  float YScale_ = 0.0f;
  engine::Vector2 lastFrameXYScale_{1.0f, 1.0f};
  double factor_ = 1.0;
  engine::Vector3 lastCameraPos_;
  bool hasLastCameraPos_ = false;
};

// How the scenery shaders light: fully, from light maps only, or unlit.
enum class QvEnviShaderOption : int32_t { Normal = 0, ForcedOnlyLightmap = 1, ForcedOnlyUnlit = 2 };
CLIENT_ENUM(QvEnviShaderOption, Normal, ForcedOnlyLightmap, ForcedOnlyUnlit);

// Feeds the scenery shaders: every late frame its fields (from the scene's settings, the quality
// level, effects, the battle UI and cut-ins) become global shader values and keywords.
class Qv_EnviromentGraphicsManager : public QvSceneSingle<Qv_EnviromentGraphicsManager> {
 public:
  using ShaderOption = QvEnviShaderOption;
  static constexpr const char* kStandardShaderName = "Velmora/_TarnwickCore/Enviroment/Standard";
  static constexpr const char* kStandardShaderWithEdgeName = "Velmora/_TarnwickCore/Enviroment/Standard(+Outline)";

  bool globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal = false;
  engine::Vector3 ScreenSpaceCircleBayerDitherSpherePos;
  float ScreenSpaceCircleBayerDitherScreenSpaceCircleMustShowRadius = 0.0f;
  float ScreenSpaceCircleBayerDitherScreenSpaceFadeoutSpeed = 0.0f;
  bool useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight = false;
  float customEnviClipObstacleInfrontOfTargetPos_ClipYHeight = 0.2f;
  bool globalShouldAllowRenderEnviRelatedShader = true;
  // The tint the environment is drawn with (white: none); the battle darkens it while new units
  // are shown.
  engine::Color globalSystemEnviTintColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool globalShouldTintBaseOnTarget2DCircle = false;
  engine::Vector3 TintBaseOnTarget2DCircle_CenterPos;
  float TintBaseOnTarget2DCircle_MaxRadius = 1.0f;
  float TintBaseOnTarget2DCircle_MinRadius = 0.0f;
  engine::Color TintBaseOnTarget2DCircle_MulColor{0.5f, 0.5f, 0.5f, 1.0f};
  ShaderOption _ShaderOption = ShaderOption::Normal;
  bool RenderEnviromentOutline = true;
  engine::Color globalDynamicShadowColor{72.0f / 255.0f, 78.0f / 255.0f, 137.0f / 255.0f, 144.0f / 255.0f};
  engine::Color globalEffectEnviTintColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color globalEffectEnviTintColor2{1.0f, 1.0f, 1.0f, 1.0f};
  bool useTexturedShadow = true;
  // The textured (pencil) shadow's picture; a scene names it, and it is loaded on the first frame
  // that publishes it.
  std::shared_ptr<const engine::Texture2D> globalTexturedShadowTexture;
  std::string globalTexturedShadowTextureId;
  float globalTexturedShadowTextureScaleX = 1.0f;
  float globalTexturedShadowTextureScaleY = 1.0f;
  float globalTextureShadowTilingMultipier = 10.0f;
  float globalTexturedShadowLerpOffset = 0.0f;
  float globalLightProbeStrength = 0.5f;
  engine::Color globalLightProbeColorMul{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color globalFogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float globalFogStart = 7.0f;
  float globalFogEnd = 11.0f;
  bool shouldExtendFogEndIfCameraZoomOut = true;
  float zoomLevelThresholdToStartExtendFogEnd = 0.0f;
  float totalExtendFogEndAmountIfCameraFullyZoomOut = 20.0f;
  engine::Color worldSpaceShapeFadeoutLerpColor{0.05f, 0.05f, 0.05f, 1.0f};
  engine::Vector3 worldSpaceShapeFadeoutAABBCenter;
  engine::Vector3 worldSpaceShapeFadeoutSphereCenter;
  engine::Vector3 worldSpaceShapeFadeoutAABBSize{100.0f, 100.0f, 100.0f};
  engine::Vector3 worldSpaceShapeFadeoutDistance{2.0f, 2.0f, 2.0f};
  float worldSpaceShapeFadeoutSphereSize = 100.0f;
  float worldSpaceShapeFadeoutDistanceSphere = 2.0f;
  // A texture laid over the scenery from above (none: off), its UV scale and offset, colour
  // weights and share, and how its UVs pan and sway over time.
  std::shared_ptr<const engine::Texture2D> _GlobalXZProjectDynamicShaderTex;
  engine::Vector4 _GlobalXZProjectDynamicShaderTex_MulAdd{1.0f, 1.0f, 0.0f, 0.0f};
  engine::Color _GlobalXZProjectDynamicShaderTex_ApplyRGBRatio{0.5f, 0.5f, 0.5f, 1.0f};
  float _GlobalXZProjectionDynamicShaderTex_ApplyRatio = 0.5f;
  engine::Vector2 _GlobalXZProjectionXZPanningSpeed{0.0f, 0.0f};
  engine::Vector2 _GlobalXZProjectionXZSinLoopMoveRange{0.05f, 0.06f};
  bool _GlobalTopDownSnow = false;
  float _GlobalTopDownSnowVertexExpandAmount = 0.025f;
  float _GlobalTopDownSnowTransitionMidPoint = 0.55f;
  float _GlobalTopDownSnowTransitionSoftness = 0.05f;

  // The scenery shaders' level of detail as last pushed (the software device has no scenery
  // shaders to give it to).
  int32_t enviShaderMaximumLOD = 0;

  // The scenery's surface colour lookup strip and its share; setting either evaluates the lookup
  // again (built from the strip, or released with the strip forgotten).
  const std::shared_ptr<const engine::Texture2D>& EnviShaderBaseColorLut() const { return surfaceLut_.strip; }
  void EnviShaderBaseColorLut(std::shared_ptr<const engine::Texture2D> strip) {
    surfaceLut_.strip = std::move(strip);
    UpdateEnviShaderBaseColorLut();
  }
  float EnviShaderBaseColorLutUsePercentage() const { return surfaceLut_.usePercentage; }
  void EnviShaderBaseColorLutUsePercentage(float value) {
    surfaceLut_.usePercentage = value;
    UpdateEnviShaderBaseColorLut();
  }
  const std::shared_ptr<engine::Texture3D>& convertedEnviSurfaceColor3DLutTex() const { return surfaceLut_.converted; }
  void UpdateEnviShaderBaseColorLut();

  // The fade-out colour: the fade colour under both effect tints.
  engine::Color FinalBackgroundColor() const;
  static bool IsLightProbesBaked() { return true; }
  // Whether the scene has a light map, looked up once: the software device bakes none.
  bool IsLightMapBaked();

  // The push of every late frame.
  void SetGlobalShaderUniformVariable();
  static void UpdateSceneFadeoutUniformToGPU(engine::Vector3 aabbCenter, engine::Vector3 aabbHalfSize, float sphereRadius,
                                             engine::Color color, engine::Vector3 fadeDistance, float sphereFadeDistance,
                                             engine::Vector3 sphereCenter);
  static void UpdateSceneSnowUniformToGPU(bool snowOn, float midPoint, float softness);
  // Enables or disables a global keyword only when its state differs.
  static void ToggleGlobalKeyword(const std::string& keyword, bool on);

  static constexpr auto Fields() {
    using E = Qv_EnviromentGraphicsManager;
    return record::FieldList{CLIENT_FIELD(E, globalSystemEnviTintColor),
                             CLIENT_FIELD(E, _ShaderOption),
                             CLIENT_FIELD(E, RenderEnviromentOutline),
                             CLIENT_FIELD(E, globalDynamicShadowColor),
                             CLIENT_FIELD(E, useTexturedShadow),
                             CLIENT_FIELD(E, globalTexturedShadowTextureId).Key("globalTexturedShadowTexture"),
                             CLIENT_FIELD(E, globalTexturedShadowTextureScaleX),
                             CLIENT_FIELD(E, globalTexturedShadowTextureScaleY),
                             CLIENT_FIELD(E, globalTextureShadowTilingMultipier),
                             CLIENT_FIELD(E, globalTexturedShadowLerpOffset),
                             CLIENT_FIELD(E, globalLightProbeStrength),
                             CLIENT_FIELD(E, globalLightProbeColorMul),
                             CLIENT_FIELD(E, globalFogColor),
                             CLIENT_FIELD(E, globalFogStart),
                             CLIENT_FIELD(E, globalFogEnd),
                             CLIENT_FIELD(E, shouldExtendFogEndIfCameraZoomOut),
                             CLIENT_FIELD(E, zoomLevelThresholdToStartExtendFogEnd),
                             CLIENT_FIELD(E, totalExtendFogEndAmountIfCameraFullyZoomOut),
                             CLIENT_FIELD(E, worldSpaceShapeFadeoutLerpColor),
                             CLIENT_FIELD(E, worldSpaceShapeFadeoutAABBCenter),
                             CLIENT_FIELD(E, worldSpaceShapeFadeoutSphereCenter),
                             CLIENT_FIELD(E, worldSpaceShapeFadeoutAABBSize),
                             CLIENT_FIELD(E, worldSpaceShapeFadeoutDistance),
                             CLIENT_FIELD(E, worldSpaceShapeFadeoutSphereSize),
                             CLIENT_FIELD(E, worldSpaceShapeFadeoutDistanceSphere),
                             CLIENT_FIELD(E, _GlobalXZProjectDynamicShaderTex_ApplyRGBRatio),
                             CLIENT_FIELD(E, _GlobalXZProjectionDynamicShaderTex_ApplyRatio),
                             CLIENT_FIELD(E, _GlobalXZProjectionXZPanningSpeed),
                             CLIENT_FIELD(E, _GlobalXZProjectionXZSinLoopMoveRange),
                             CLIENT_FIELD(E, _GlobalTopDownSnow),
                             CLIENT_FIELD(E, _GlobalTopDownSnowVertexExpandAmount),
                             CLIENT_FIELD(E, _GlobalTopDownSnowTransitionMidPoint),
                             CLIENT_FIELD(E, _GlobalTopDownSnowTransitionSoftness)};
  }

 protected:
  // A scene's scenery starts without the previous scene's main light.
  void Start() override;
  void LateUpdate() override;

 private:
  QvSurfaceColorLut surfaceLut_;
  bool texturedShadowLookedFor_ = false;
  bool lightMapLookedFor_ = false;
  bool lightMapFound_ = false;
};

// How many multisampling samples the 3D image gets: in the post-process framework's main render
// target while the scene is post-processed, else in the frame buffer; and in a frame-buffer
// stand-in when a UI page with 3D models asks for it. A scene or the system may force at least
// four samples. Every change of the choice or of a flag re-applies the whole choice.
class Qv_MSAA_Manager : public QvSceneSingle<Qv_MSAA_Manager> {
 public:
  using MSAAQuality = QvMSAAQuality;
  bool allowFrameBufferMSAA = true;
  bool FinalAllowFrameBufferMSAA() const { return allowFrameBufferMSAA; }

  // The choice as read: with either force flag X8 stays X8 and anything else reads X4.
  MSAAQuality MSAAQualitySetting() const;
  // A changed value is stored and applied.
  void MSAAQualitySetting(MSAAQuality value);
  bool ShouldForceAtLeast4XMSAA() const { return _ShouldSystemForceAtLeast4XMSAA || _ShouldSceneForceAtLeast4XMSAA; }
  // The three flags: a changed value is stored and applied, an unchanged one does nothing.
  bool ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess() const {
    return _shouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess;
  }
  void ShouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess(bool value);
  bool ShouldSystemForceAtLeast4XMSAA() const { return _ShouldSystemForceAtLeast4XMSAA; }
  void ShouldSystemForceAtLeast4XMSAA(bool value);
  bool ShouldSceneForceAtLeast4XMSAA() const { return _ShouldSceneForceAtLeast4XMSAA; }
  void ShouldSceneForceAtLeast4XMSAA(bool value);

  // Applies the choice to the framework's main target, the frame-buffer wrapper and the engine's
  // own anti-aliasing (always off: the samples live in render targets). Nothing without a
  // post-process manager.
  void updateMSAA();
  // A page with 3D models asks the current manager for multisampling in the frame buffer while
  // it shows, and gives the request back; the requests of several pages add up, and the flags
  // fall back with the last one.
  static void TurnOnFrameBufferMSAA();
  static void TurnOffFrameBufferMSAA();
  int32_t frameBufferMSAARequests = 0;
  int32_t updates = 0;
  static constexpr auto Fields() { return record::FieldList{}; }

 private:
  bool SetFlag(bool& flag, bool value);
  MSAAQuality _msaaQuality = MSAAQuality::Off;
  bool _shouldForceDefaultFrameBufferUseMsaaAlsoEvenUsingPostProcess = false;
  bool _ShouldSystemForceAtLeast4XMSAA = false;
  bool _ShouldSceneForceAtLeast4XMSAA = false;
};

class Qv_SceneVisualRoot : public QvSceneSingle<Qv_SceneVisualRoot> {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
};

// The main camera's culling mask, composed every frame: the layers it always draws, and the 3D UI
// and the 3D characters while the two switches (cut-ins, the graphics debugger) let it. The
// switches are the game's, whichever scene's manager composes the mask.
class QvCameraCullingMaskManager : public QvSceneSingle<QvCameraCullingMaskManager> {
 public:
  static bool shouldMainCameraRender3DUI();
  static void shouldMainCameraRender3DUI(bool on);
  static bool shouldMainCameraRender3DChar();
  static void shouldMainCameraRender3DChar(bool on);
  engine::Ref<engine::Camera> mainCamera;
  int32_t layerRemainOnly = 0;
  int32_t layer3DUIOnly = 0;
  int32_t layer3DCharOnly = 0;
  // The mask the switches give now.
  int32_t ComposedMask() const;
  static constexpr auto Fields() {
    using C = QvCameraCullingMaskManager;
    return record::FieldList{CLIENT_FIELD(C, mainCamera), CLIENT_FIELD(C, layerRemainOnly), CLIENT_FIELD(C, layer3DUIOnly),
                             CLIENT_FIELD(C, layer3DCharOnly)};
  }

 protected:
  // After the frame's switches, before the camera draws.
  void LateUpdate() override;
};

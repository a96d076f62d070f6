// The environment graphics manager's push of the scenery shaders' global values; the class is
// declared with the other scene-wide managers.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "engine/loop/Time.h"
#include "engine/render/Shader.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/reflection/QvDirectionalDirGlobalShaderUniform.h"
#include "graphics/scene/IQvBattleView.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

#include "assets/CAssetLoader.h"
#include "engine/assets/Asset.h"
#include "engine/base/Debug.h"

namespace {
using engine::Color;
using engine::Shader;
using engine::Vector4;

// Multiplies alpha as well, so a tint's alpha carries through a chain of products.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Vector4 V(Color c) { return {c.r, c.g, c.b, c.a}; }
// The weights add up to 1, so white gives 1 and a grey gives its own value; alpha is left out.
float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A literal's characters as a template argument, so that each name below keeps its own answer.
template <size_t N>
struct Literal {
  // N counts the literal's closing zero, which is copied too, so text can be used as a C string.
  char text[N];
  constexpr Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
};
// The id of a global set on every frame, looked up the first time its line runs: a name's id
// never changes, and names still get theirs in the order they are first met.
template <Literal name>
int32_t GlobalId() {
  // Each distinct name makes its own instance with its own static, so lines that use the same name
  // share one lookup.
  static const int32_t id = Shader::PropertyToID(name.text);
  return id;
}
// A keyword's text, made once rather than on every frame.
template <Literal name>
const std::string& Keyword() {
  // The string lives until the program ends, so the returned reference can be kept.
  static const std::string text(name.text);
  return text;
}
}  // namespace

// The shape fade-out's colour under both effect tints. Like the fog colour, it leaves the system
// tint out.
Color Qv_EnviromentGraphicsManager::FinalBackgroundColor() const {
  return Mul(Mul(worldSpaceShapeFadeoutLerpColor, globalEffectEnviTintColor), globalEffectEnviTintColor2);
}

// The values follow the order of Names' fields. The false makes the keyword change just when its
// state differs, so repeated evaluations do not switch it again.
void Qv_EnviromentGraphicsManager::UpdateEnviShaderBaseColorLut() {
  surfaceLut_.Evaluate({"globalEnviSurface3DLutColorCorrect_ON", "_GlobalEnviSurface3DLutTex_Scale",
                        "_GlobalEnviSurface3DLutTex_Offset", false, "_GlobalEnviSurface3DLutTex"});
}

void Qv_EnviromentGraphicsManager::Start() { QvDirectionalDirGlobalShaderUniform::CleanUp(); }

void Qv_EnviromentGraphicsManager::LateUpdate() {
  if (!globalTexturedShadowTexture && !globalTexturedShadowTextureId.empty() && !texturedShadowLookedFor_) {
    // Raised before the lookup, so that a missing picture is searched for and warned about once,
    // not on every late frame. A texture that is already set skips the lookup.
    texturedShadowLookedFor_ = true;
    if (auto asset = CAssetLoader::GetAsset<engine::TextureAsset>(globalTexturedShadowTextureId))
      globalTexturedShadowTexture = asset->texture();
    else
      engine::Debug::LogWarning("The textured shadow's picture " + globalTexturedShadowTextureId + " is not there");
  }
  // Comes after the lookup, so a picture found on this frame is published on the same frame.
  SetGlobalShaderUniformVariable();
}

// The first call settles the answer and later calls return the kept one.
bool Qv_EnviromentGraphicsManager::IsLightMapBaked() {
  if (!lightMapLookedFor_) {
    lightMapLookedFor_ = true;
    lightMapFound_ = false;  // the engine's scenes carry no light maps
  }
  return lightMapFound_;
}

// The state is read back from the shaders and not from a copy kept here, so a keyword changed
// elsewhere is put right the next time this runs.
void Qv_EnviromentGraphicsManager::ToggleGlobalKeyword(const std::string& keyword, bool on) {
  if (Shader::IsKeywordEnabled(keyword) == on) return;
  if (on)
    Shader::EnableKeyword(keyword);
  else
    Shader::DisableKeyword(keyword);
}

void Qv_EnviromentGraphicsManager::UpdateSceneFadeoutUniformToGPU(engine::Vector3 aabbCenter, engine::Vector3 aabbHalfSize,
                                                                   float sphereRadius, Color color, engine::Vector3 fadeDistance,
                                                                   float sphereFadeDistance, engine::Vector3 sphereCenter) {
  Shader::SetGlobalVector(GlobalId<"_globalWorldSpaceShapeFogAABBCenterXYZ">(), {aabbCenter.x, aabbCenter.y, aabbCenter.z, 0.0f});
  // The fourth component carries the sphere's radius, so box and sphere share one vector.
  Shader::SetGlobalVector(GlobalId<"_globalWorldSpaceShapeFogAABBSizeXYZ_SphereRadiusW">(),
                          {aabbHalfSize.x, aabbHalfSize.y, aabbHalfSize.z, sphereRadius});
  Shader::SetGlobalVector(GlobalId<"_globalWorldSpaceShapeFogColorRGB">(), V(color));
  // Distances are sent as reciprocals: a fade over 4 units becomes 0.25. They have to be non-zero,
  // as a 0 would be sent as infinity.
  Shader::SetGlobalVector(GlobalId<"_globalWorldSpaceShapeFogDistanceAABBRcpXYZ_SphereRcpW">(),
                          {1.0f / fadeDistance.x, 1.0f / fadeDistance.y, 1.0f / fadeDistance.z, 1.0f / sphereFadeDistance});
  Shader::SetGlobalVector(GlobalId<"_globalWorldSpaceShapeFogSphereCenterXYZ">(), {sphereCenter.x, sphereCenter.y, sphereCenter.z, 0.0f});
}

void Qv_EnviromentGraphicsManager::UpdateSceneSnowUniformToGPU(bool snowOn, float midPoint, float softness) {
  // Without snow the band starts far above any slope a surface can have.
  const float base = snowOn ? 0.0f : 9999.0f;
  // The band reaches softness to either side of the middle: 0.5 with a softness of 0.1 gives 0.4
  // to 0.6, and without snow about 9999.4 to 9999.6.
  Shader::SetGlobalFloat(GlobalId<"_GlobalTopDownSnowTransitionSmoothStepStart">(), base + midPoint - softness);
  Shader::SetGlobalFloat(GlobalId<"_GlobalTopDownSnowTransitionSmoothStepEnd">(), base + midPoint + softness);
}

// Reads the fields afresh on each call, so a setter need not notify anything for its value to
// reach the shaders. Besides the shader globals it updates enviShaderMaximumLOD and the bloom's
// brightness share.
void Qv_EnviromentGraphicsManager::SetGlobalShaderUniformVariable() {
  // The two forced options ignore the outline switch; otherwise the limit is 500 with outlines and
  // 300 without.
  switch (_ShaderOption) {
    case ShaderOption::ForcedOnlyUnlit: enviShaderMaximumLOD = 0; break;
    case ShaderOption::ForcedOnlyLightmap: enviShaderMaximumLOD = 100; break;
    default: enviShaderMaximumLOD = RenderEnviromentOutline ? 500 : 300; break;
  }

  // The three tints multiply, so a white one changes nothing and a single black one blackens the
  // scenery whatever the others are.
  const Color tint = Mul(Mul(globalEffectEnviTintColor, globalEffectEnviTintColor2), globalSystemEnviTintColor);
  Shader::SetGlobalVector(GlobalId<"_GlobalEnviTintColor">(), V(tint));
  // A darkened scenery blooms less: the bloom follows the tint's brightness.
  if (QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance())
    bloom->enviTintPerSceneBloomUsage = 0.299f * tint.r + 0.587f * tint.g + 0.114f * tint.b;

  // Alpha is the strength of a blend from white to the shadow colour. With a red of 0.4, an alpha
  // of 0.5 gives 1 + (0.4 - 1) × 0.5 = 0.7, and an alpha of 0 gives plain white, which leaves a
  // multiplied colour unchanged.
  const float shadowStrength = Clamp01(globalDynamicShadowColor.a);
  const Color& s = globalDynamicShadowColor;
  Shader::SetGlobalVector(GlobalId<"_GlobalDynamicShadowColor">(),
                          {1.0f + (s.r - 1.0f) * shadowStrength, 1.0f + (s.g - 1.0f) * shadowStrength,
                           1.0f + (s.b - 1.0f) * shadowStrength, 1.0f + (s.a - 1.0f) * shadowStrength});

  ToggleGlobalKeyword(Keyword<"globalUseBakedLightMap_ON">(), true);

  if (useTexturedShadow) {
    Shader::SetGlobalFloat(GlobalId<"_GlobalTexturedShadowTextureScaleX">(), globalTexturedShadowTextureScaleX * globalTextureShadowTilingMultipier);
    Shader::SetGlobalFloat(GlobalId<"_GlobalTexturedShadowTextureScaleY">(), globalTexturedShadowTextureScaleY * globalTextureShadowTilingMultipier);
    Shader::SetGlobalFloat(GlobalId<"_GlobalTexturedShadowLerpOffset">(), globalTexturedShadowLerpOffset);
    Shader::SetGlobalTexture("_GloabalTexturedShadowTexture", globalTexturedShadowTexture);
    // Switched on after the values above are set. Switching off touches just the keyword and
    // leaves those values in place.
    ToggleGlobalKeyword(Keyword<"globalUseTexturedShadow_ON">(), true);
  } else {
    ToggleGlobalKeyword(Keyword<"globalUseTexturedShadow_ON">(), false);
  }

  Shader::SetGlobalFloat(GlobalId<"_GloabalLightProbeUsePercentage">(), globalLightProbeStrength);
  Shader::SetGlobalVector(GlobalId<"_GlobalLightProbeColorMul">(), V(globalLightProbeColorMul));

  // Fog takes the effects' tints but not the system tint, which darkens the scenery alone.
  Shader::SetGlobalVector(GlobalId<"_GlobalFogColor">(), V(Mul(Mul(globalFogColor, globalEffectEnviTintColor), globalEffectEnviTintColor2)));
  Shader::SetGlobalFloat(GlobalId<"_GlobalFogStart">(), globalFogStart);
  // A local copy, so that the zoom's extension starts from the configured end on each frame and
  // does not add up in the field.
  float fogEnd = globalFogEnd;
  if (shouldExtendFogEndIfCameraZoomOut) {
    if (const auto camera = IQvBattleView::CurrentCamera()) {
      const float z = camera->zoomLevel;
      // The part of the zoom above the threshold is stretched to 0 to 1: a zoom of 0.75 over a
      // threshold of 0.5 gives 0.5, which adds 20 to the end if the full extension is 40.
      const float h = zoomLevelThresholdToStartExtendFogEnd;
      // A threshold of 1 would divide by zero: no zoom level exceeds it anyway.
      if (z > h && h < 1.0f) fogEnd += Clamp01((z - h) / (1.0f - h)) * totalExtendFogEndAmountIfCameraFullyZoomOut;
    }
  }
  // Negative while the end lies beyond the start: 10 and 60 give 1 / -50 = -0.02. The end itself
  // is not sent here, so the zoom's extension reaches the shaders through this factor. Start and
  // end have to differ.
  Shader::SetGlobalFloat(GlobalId<"_GlobalFogParamFinalMul">(), 1.0f / (globalFogStart - fogEnd));

  const engine::Vector3 c = TintBaseOnTarget2DCircle_CenterPos;
  Shader::SetGlobalVector(GlobalId<"tintColorByTargetXZCircle2DCenterPos">(), {c.x, c.y, c.z, 0.0f});
  // Just the colour's brightness is passed on, not its hue; 1 is the neutral factor when the
  // circle is off.
  const float m = globalShouldTintBaseOnTarget2DCircle ? Luminance(TintBaseOnTarget2DCircle_MulColor) : 1.0f;
  const float R = std::min(TintBaseOnTarget2DCircle_MaxRadius, 1000.0f);
  // A minimum radius close to 0 becomes -10, which puts the inner edge behind the centre, so the
  // ring turns into a full disc.
  const float r = TintBaseOnTarget2DCircle_MinRadius < 0.01f ? -10.0f : TintBaseOnTarget2DCircle_MinRadius;
  const float t = engine::Time::unscaledTime();
  // Swings once a second between 0 and -0.2. It runs on unscaled time, so it keeps moving while
  // the game's time is slowed or stopped.
  const float pulse = (std::sin(2.0f * std::numbers::pi_v<float> * t) * 0.5f + 0.5f) * -0.2f;
  // The ring is sent as half its width and its middle radius: radii 2 and 10 give 4 and 6. With
  // the inner edge at -10, an outer radius of 10 gives 10 and 0.
  Shader::SetGlobalVector(GlobalId<"tintColorByTargetXZCircleParamPack">(), {m, (R - r) / 2.0f, (r + R) / 2.0f, pulse});

  UpdateSceneFadeoutUniformToGPU(worldSpaceShapeFadeoutAABBCenter, worldSpaceShapeFadeoutAABBSize, worldSpaceShapeFadeoutSphereSize,
                                 FinalBackgroundColor(), worldSpaceShapeFadeoutDistance, worldSpaceShapeFadeoutDistanceSphere,
                                 worldSpaceShapeFadeoutSphereCenter);

  if (_GlobalXZProjectDynamicShaderTex) {
    ToggleGlobalKeyword(Keyword<"globalXZProjectionTexture_ON">(), true);
    Shader::SetGlobalTexture("_GlobalXZProjectDynamicShaderTex", _GlobalXZProjectDynamicShaderTex);
    const engine::Vector4 uv = _GlobalXZProjectDynamicShaderTex_MulAdd;
    const engine::Vector2 speed = _GlobalXZProjectionXZPanningSpeed, range = _GlobalXZProjectionXZSinLoopMoveRange;
    // Scale passes through; the offset is the base plus a swing plus steady panning. The remainder
    // drops whole tiles, which a repeating texture does not show, and keeps the number small: 0.5
    // panned at 0.25 for 3 seconds is 1.25 and becomes 0.25. A negative sum keeps its sign. The
    // axes swing at different rates, so they do not move in step.
    Shader::SetGlobalVector(GlobalId<"_GlobalXZProjectDynamicShaderTex_MulAdd">(),
                            {uv.x, uv.y, std::fmod(uv.z + range.x * std::sin(0.75f * t) + speed.x * t, 1.0f),
                             std::fmod(uv.w + range.y * std::cos(0.525f * t) + speed.y * t, 1.0f)});
    const engine::Color w = _GlobalXZProjectDynamicShaderTex_ApplyRGBRatio;
    // The apply ratio takes the fourth place; the alpha of the RGB ratio is not used.
    Shader::SetGlobalVector(GlobalId<"_GlobalXZProjectDynamicShaderTex_ApplyRGBRatio">(), {w.r, w.g, w.b, _GlobalXZProjectionDynamicShaderTex_ApplyRatio});
  } else {
    ToggleGlobalKeyword(Keyword<"globalXZProjectionTexture_ON">(), false);
  }

  // Runs with snow off too, since that call is what moves the band out of reach.
  UpdateSceneSnowUniformToGPU(_GlobalTopDownSnow, _GlobalTopDownSnowTransitionMidPoint, _GlobalTopDownSnowTransitionSoftness);

  if (globalShouldDoVelmoraScreenSpaceCircleBayerDitherClipValueGlobal) {
    ToggleGlobalKeyword(Keyword<"globalEnviClipObstacleInfrontOfTargetPos_ON">(), true);
    const engine::Vector3 p = ScreenSpaceCircleBayerDitherSpherePos;
    Shader::SetGlobalVector(GlobalId<"_global_ScreenSpaceCircleBayerDitherClip_MustShowSphereCenterWorldSpace">(), {p.x, p.y, p.z, 0.0f});
    Shader::SetGlobalVector(GlobalId<"_global_ScreenSpaceCircleBayerDitherClip_Param">(),
                            {ScreenSpaceCircleBayerDitherScreenSpaceCircleMustShowRadius,
                             ScreenSpaceCircleBayerDitherScreenSpaceFadeoutSpeed, 0.0f, 0.0f});
    // The clip height is 0.2 unless a custom one is switched on.
    Shader::SetGlobalFloat(GlobalId<"_GlobalEnviClipObstacleInfrontOfTargetPos_ClipYHeight">(),
                           useCustomEnviClipObstacleInfrontOfTargetPos_ClipYHeight ? customEnviClipObstacleInfrontOfTargetPos_ClipYHeight
                                                                                   : 0.2f);
  } else {
    ToggleGlobalKeyword(Keyword<"globalEnviClipObstacleInfrontOfTargetPos_ON">(), false);
  }

  // The field says allow and the global says disable, so the value is turned round: allowed sends
  // 0.
  Shader::SetGlobalFloat(GlobalId<"_GlobalShouldDisableRenderEnviRelatedShader">(), globalShouldAllowRenderEnviRelatedShader ? 0.0f : 1.0f);
}

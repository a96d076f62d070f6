/*
 * Every level is a plain value that can be copied whole. A master level holds no settings of its
 * own, only positions in the other three lists and a sample count; Qv_GraphicsSettingForPlayer
 * follows them to the real values. The defaults matter beyond new records, since a lookup past the
 * end of a list also returns them. Each level type names its members again in Fields(), so a new
 * member has to be added in both places.
 */
#pragma once
// The graphics quality levels as authored data: what a master level names (four sub-levels), and
// the values of each resolution, frame-rate and misc level, with the bloom and floor-reflection
// qualities a misc level may point at. A new record holds the defaults below; the shipped levels
// come from the sample content.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

// Multisampling as its sample count.
enum class QvMSAAQuality : int32_t { X8 = 8, X4 = 4, X2 = 2, Off = 1 };
// The settings store keeps the sample count itself, and loading accepts just 1, 2, 4 and 8.
CLIENT_ENUM(QvMSAAQuality, X8, X4, X2, Off);

// The eight levels every sub-preset list is indexed by.
enum class QvPresetLevel : int32_t {
  // The numbers serve both as list positions and as stored values. Renumbering or reordering them
  // would make a saved choice point at another level.
  Fastest = 0, VeryFast = 1, Fast = 2, Standard = 3, High = 4, VeryHigh = 5, Highest = 6, RealHighest = 7,
};
CLIENT_ENUM(QvPresetLevel, Fastest, VeryFast, Fast, Standard, High, VeryHigh, Highest, RealHighest);

// Handed on as a process-wide choice, so it holds even while no scene has placed the component
// that draws with it.
enum class QvDepthBlockRenderOption : int32_t { Off = 0, ColorOnly = 1, ColorAndEdge = 2 };
CLIENT_ENUM(QvDepthBlockRenderOption, Off, ColorOnly, ColorAndEdge);

// The four choices in force (also what a master level names).
struct QvMasterAbstractGraphicsSettingPreset {
  // Position in overallResolutionPresetList.
  QvPresetLevel resolution = QvPresetLevel::Standard;
  // The wish, not the count in use: AppliedMSAA turns Off into 2 samples or more and cuts 8 down
  // to 4.
  QvMSAAQuality MSAA = QvMSAAQuality::Off;
  // Position in overallGraphicsQualityPresetList.
  QvPresetLevel miscQualityPreset = QvPresetLevel::Standard;
  // Position in overallFpsPresetList.
  QvPresetLevel fpsPreset = QvPresetLevel::Standard;
  void CopyFrom(const QvMasterAbstractGraphicsSettingPreset& from) { *this = from; }
  // Compares every member, so a new one takes part without a change here.
  bool operator==(const QvMasterAbstractGraphicsSettingPreset&) const = default;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvMasterAbstractGraphicsSettingPreset, resolution),
                             CLIENT_FIELD(QvMasterAbstractGraphicsSettingPreset, MSAA),
                             CLIENT_FIELD(QvMasterAbstractGraphicsSettingPreset, miscQualityPreset),
                             CLIENT_FIELD(QvMasterAbstractGraphicsSettingPreset, fpsPreset)};
  }
};

// One resolution level. The first value goes into the screen-size request when a choice is
// applied; the other three go to the scene's managers, again after every scene load.
struct QvOverallResolutionPreset {
  // Screen height asked for on a 16:9 screen, and the main 3D target's height.
  int32_t screenResolution = 720;
  // Raised to at least 1080 on an emulator, so 720 becomes 1080 there and 1440 stays.
  int32_t mainRTAllocateResolution = 720;
  // Overruled on an emulator, where dynamic resolution is switched off whatever the level says.
  bool allowDynamicResolution = true;
  // The lowest height dynamic resolution is given; an emulator gets 1440 in its place.
  int32_t dynamicResolutionHeightMin = 720;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvOverallResolutionPreset, screenResolution),
                             CLIENT_FIELD(QvOverallResolutionPreset, mainRTAllocateResolution),
                             CLIENT_FIELD(QvOverallResolutionPreset, allowDynamicResolution),
                             CLIENT_FIELD(QvOverallResolutionPreset, dynamicResolutionHeightMin)};
  }
};

// One frame-rate level. GetLatestFpsInfo weighs it against the emulator check, the Custom choice
// and the forced 60.
struct QvOverallFpsPreset {
  // Beats a forced 60, but is not reached on an emulator or for a Custom choice with
  // shouldCap30FPS off, which both return 60 first.
  bool internalFinalAlwaysForce30FPSNoMatterWhatCondition = false;
  // Sets the everyday cap. Turned off under a Custom choice, it fixes all the reported rates at
  // 60.
  bool shouldCap30FPS = true;
  // Copied to the forced-60 logic as its lastClickBufferDuration whenever a choice is applied.
  float stay60fpsDurationAfterUserClick = 0.75f;
  // Recorded in the engine values each time the rate is worked out, except on an emulator.
  bool enableAndroidSustainedPerformanceMode = true;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvOverallFpsPreset, internalFinalAlwaysForce30FPSNoMatterWhatCondition),
                             CLIENT_FIELD(QvOverallFpsPreset, shouldCap30FPS),
                             CLIENT_FIELD(QvOverallFpsPreset, stay60fpsDurationAfterUserClick),
                             CLIENT_FIELD(QvOverallFpsPreset, enableAndroidSustainedPerformanceMode)};
  }
};

// The glow's values, reached through a pointer in the misc level. They are copied to the bloom
// renderer only while that pointer is set.
struct QvBloomQualityPreset {
  bool allowOnlyUnlimitedtimeBloomObject = false;
  bool bloomRTForceRGBA32 = false;
  // Given to the renderer as rawBloomBufferDownScale.
  int32_t rawBloomRTDownScale = 2;
  // Kept with the level; nothing applies them.
  int32_t bloomBluringDownScale = 1;
  int32_t bloomSkipPingPongBlurCount = 3;
  int32_t bloomDownSample4TapOffset = 1;
  bool allowRenderLDRExtraction = false;
  bool allowFullDepthFill = false;
  // Reaches the renderer as UE4BloomBlurPipelineStartHeight.
  int32_t UE4BloomPipelineStartHeight = 90;
  bool UE4Bloom_NoBlurFastPath = false;
  int32_t UE4BloomFilterTreeHeightOffset = 0;
  float UE4UpSampleIntensityCorrectionMul = 1.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvBloomQualityPreset, allowOnlyUnlimitedtimeBloomObject),
                             CLIENT_FIELD(QvBloomQualityPreset, bloomRTForceRGBA32),
                             CLIENT_FIELD(QvBloomQualityPreset, rawBloomRTDownScale),
                             CLIENT_FIELD(QvBloomQualityPreset, bloomBluringDownScale),
                             CLIENT_FIELD(QvBloomQualityPreset, bloomSkipPingPongBlurCount),
                             CLIENT_FIELD(QvBloomQualityPreset, bloomDownSample4TapOffset),
                             CLIENT_FIELD(QvBloomQualityPreset, allowRenderLDRExtraction),
                             CLIENT_FIELD(QvBloomQualityPreset, allowFullDepthFill),
                             CLIENT_FIELD(QvBloomQualityPreset, UE4BloomPipelineStartHeight),
                             CLIENT_FIELD(QvBloomQualityPreset, UE4Bloom_NoBlurFastPath),
                             CLIENT_FIELD(QvBloomQualityPreset, UE4BloomFilterTreeHeightOffset),
                             CLIENT_FIELD(QvBloomQualityPreset, UE4UpSampleIntensityCorrectionMul)};
  }
};

// The floor reflection's values, also reached through a pointer in the misc level. The renderer
// receives that pointer itself, and null stands for no reflection.
struct QvPlanarReflectionQualityPreset {
  int32_t planarReflectionRTDownSample = 1;
  int32_t planarReflectionRTMinHeightWhenMSAAOff = 270;
  bool planarLimitRenderBySceneLayer = true;
  // Separate from the master level's MSAA: AppliedMSAA does not adjust this one.
  QvMSAAQuality planarRTMSAA = QvMSAAQuality::Off;
  bool allowSkipFrame = true;
  bool allowRefractSurfaceColor = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvPlanarReflectionQualityPreset, planarReflectionRTDownSample),
                             CLIENT_FIELD(QvPlanarReflectionQualityPreset, planarReflectionRTMinHeightWhenMSAAOff),
                             CLIENT_FIELD(QvPlanarReflectionQualityPreset, planarLimitRenderBySceneLayer),
                             CLIENT_FIELD(QvPlanarReflectionQualityPreset, planarRTMSAA),
                             CLIENT_FIELD(QvPlanarReflectionQualityPreset, allowSkipFrame),
                             CLIENT_FIELD(QvPlanarReflectionQualityPreset, allowRefractSurfaceColor)};
  }
};

// A misc quality level. A missing bloom or reflection quality means that renderer is off.
struct QvGraphicsSettingPreset {
  // Has a second effect: it also decides whether the multisampling manager may use frame-buffer
  // MSAA.
  bool renderCharOutline = true;
  // Reaches the character manager as shouldUse2PassZPrePassTransparent.
  bool renderCharZprePass = false;
  bool renderEnviOutline = true;
  bool useTexturedShadow = false;
  bool renderFog = true;  // kept with the level; nothing applies it
  QvDepthBlockRenderOption depthBlockRenderOption = QvDepthBlockRenderOption::Off;
  bool togglePostProcess = true;
  int32_t maxRadialBlurQuality = 2;
  // This and the height size the screen-aligned plane beside the post-process framework, which is
  // added when the scene has none.
  int32_t finalBlitMxNPlaneWidth = 40;
  int32_t finalBlitMxNPlaneHeight = 23;
  bool allowRelyMainRTRender = false;
  float mainRTCopyScale = 0.5f;
  // Reaches the framework under another name, fastIgnoreDepthRenderLast.
  bool distortionRenderAfterFinalBlitIgnoreDepth = true;
  bool useRGBA32RT = false;
  // Copies of a level share this object, so a change made through one copy shows in the others.
  std::shared_ptr<QvBloomQualityPreset> bloomQualityPreset;
  std::shared_ptr<QvPlanarReflectionQualityPreset> planarReflectionQualityPreset;
  // 1 enables it, 2 forces it on, and any other number turns it off.
  int32_t anisotropicFiltering = 0;
  // Bones per vertex: 1, 2 or 4, with 255 for no limit. Any other number is treated as 2.
  int32_t blendWeights = 2;
  // Never applied below 0.1, so a level holding 0 still gives 0.1.
  float lodBias = 0.3f;
  bool billboardsFaceCameraPosition = false;
  // This and the next two are recorded as they stand, with no range check.
  float fixedTimestep = 0.02f;
  float maximumAllowedTimestep = 0.3333333f;
  float maximumParticleTimestep = 0.03f;
  // Governs the shadow mapping of the characters' weapons.
  bool allowShadowMapping = true;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGraphicsSettingPreset, renderCharOutline),
                             CLIENT_FIELD(QvGraphicsSettingPreset, renderCharZprePass),
                             CLIENT_FIELD(QvGraphicsSettingPreset, renderEnviOutline),
                             CLIENT_FIELD(QvGraphicsSettingPreset, useTexturedShadow),
                             CLIENT_FIELD(QvGraphicsSettingPreset, renderFog),
                             CLIENT_FIELD(QvGraphicsSettingPreset, depthBlockRenderOption),
                             CLIENT_FIELD(QvGraphicsSettingPreset, togglePostProcess),
                             CLIENT_FIELD(QvGraphicsSettingPreset, maxRadialBlurQuality),
                             CLIENT_FIELD(QvGraphicsSettingPreset, finalBlitMxNPlaneWidth),
                             CLIENT_FIELD(QvGraphicsSettingPreset, finalBlitMxNPlaneHeight),
                             CLIENT_FIELD(QvGraphicsSettingPreset, allowRelyMainRTRender),
                             CLIENT_FIELD(QvGraphicsSettingPreset, mainRTCopyScale),
                             CLIENT_FIELD(QvGraphicsSettingPreset, distortionRenderAfterFinalBlitIgnoreDepth),
                             CLIENT_FIELD(QvGraphicsSettingPreset, useRGBA32RT),
                             CLIENT_FIELD(QvGraphicsSettingPreset, bloomQualityPreset),
                             CLIENT_FIELD(QvGraphicsSettingPreset, planarReflectionQualityPreset),
                             CLIENT_FIELD(QvGraphicsSettingPreset, anisotropicFiltering),
                             CLIENT_FIELD(QvGraphicsSettingPreset, blendWeights),
                             CLIENT_FIELD(QvGraphicsSettingPreset, lodBias),
                             CLIENT_FIELD(QvGraphicsSettingPreset, billboardsFaceCameraPosition),
                             CLIENT_FIELD(QvGraphicsSettingPreset, fixedTimestep),
                             CLIENT_FIELD(QvGraphicsSettingPreset, maximumAllowedTimestep),
                             CLIENT_FIELD(QvGraphicsSettingPreset, maximumParticleTimestep),
                             CLIENT_FIELD(QvGraphicsSettingPreset, allowShadowMapping)};
  }
};

// The four lists of levels, each in level order (eight entries).
struct QvGraphicsPresetLists {
  // The order of these four members matters, since QvGraphicsSettingForPlayerPresets fills them by
  // position.
  std::vector<QvMasterAbstractGraphicsSettingPreset> masterPresetList;
  // Picked by miscQualityPreset, despite the different name.
  std::vector<QvGraphicsSettingPreset> overallGraphicsQualityPresetList;
  std::vector<QvOverallResolutionPreset> overallResolutionPresetList;
  std::vector<QvOverallFpsPreset> overallFpsPresetList;
};

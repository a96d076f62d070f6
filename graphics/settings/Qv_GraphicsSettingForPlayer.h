#pragma once
// The player's graphics quality: one master level out of eight fixed ones and Custom, each fixed
// level naming a resolution, frame-rate, multisampling and misc level. The choice is worked out
// from the device on a first start, kept in the player settings, and applied to the engine's
// frame rate and screen size, the post-process framework, multisampling and dynamic resolution.
// It also decides the frame rate each time something asks for 60 frames per second. One
// instance for the process; the levels come from the sample content (LoadPresetLists).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Event.h"
#include "graphics/settings/QvGraphicsSettingPresets.h"

class Qv_GraphicsSettingForPlayer {
 public:
  enum class MasterQualityPreset : int32_t {
    Fastest = 0, VeryFast = 1, Fast = 2, Standard = 3, High = 4, VeryHigh = 5, Highest = 6, RealHighest = 7,
    Custom = 8,
  };
  using OverallResolutionPreset = QvPresetLevel;
  using FpsPreset = QvPresetLevel;
  using MiscQualityPreset = QvPresetLevel;

  struct FPSInfo {
    int32_t settingMinFPS = 60;
    int32_t settingMaxFPS = 60;
    int32_t currentFramePreferredFPS = 60;
  };

  // What the device says about itself; the engine's answers unless a test injects others.
  struct DeviceFacts {
    std::string graphicsDeviceType;  // "OpenGLES2", "OpenGLES3", "Vulkan", "Metal", anything else
    std::string graphicsDeviceName;
    std::string graphicsDeviceVendor;
    std::string graphicsDeviceVersion;
    int32_t systemMemorySize = 0;
    std::string deviceModel;
    // The publish kit's "is_emulator" answer, when it gave one.
    std::optional<int32_t> kitIsEmulator;
  };

  // Engine and renderer values that the software device keeps as state only.
  struct EngineQuality {
    int32_t vSyncCount = 0;
    bool sustainedPerformanceMode = false;
    int32_t anisotropicFiltering = 0;
    float lodBias = 0.3f;
    bool billboardsFaceCameraPosition = false;
    float fixedTimestep = 0.02f;
    float maximumAllowedTimestep = 0.3333333f;
    float maximumParticleTimestep = 0.03f;
    int32_t masterTextureLimit = 0;
    int32_t msaaSampleCount = 0;
    // The bloom and floor-reflection renderers' switches and the quality values they were given last.
    bool allowBloomRender = false;
    QvBloomQualityPreset bloom;
    bool allowRenderPlanarReflection = false;
    QvPlanarReflectionQualityPreset planar;
  };

  Qv_GraphicsSettingForPlayer() = default;
  ~Qv_GraphicsSettingForPlayer();
  Qv_GraphicsSettingForPlayer(const Qv_GraphicsSettingForPlayer&) = delete;
  Qv_GraphicsSettingForPlayer& operator=(const Qv_GraphicsSettingForPlayer&) = delete;
  static Qv_GraphicsSettingForPlayer& Instance();
  // True once Instance() made the object (the player settings ask before they call it).
  static bool Exists();
  static void ResetForTests();

  // Replaces the levels. A list shorter than eight is logged; a level it lacks reads as a new
  // record's defaults.
  void LoadPresetLists(QvGraphicsPresetLists lists);
  const QvGraphicsPresetLists& PresetLists() const { return lists_; }

  // What the component does when it starts: the recommendation, the screen size, then the stored
  // choice (a first start stores the recommended one) applied.
  void Start();

  void SetAndSaveToTargetQualityPresetByUI(MasterQualityPreset newQualityPreset,
                                           const QvMasterAbstractGraphicsSettingPreset* newCustomQualityPreset);
  void ResetToDefaultQualityPresetByUI();
  void UpdateRecommendedDefaultPreset();
  void LoadFromDiskToAllCurrentCacheAndApply();
  void SaveFromAllCurrentCacheToDisk();
  void internalApplySelfSettingCacheToRealGame();
  void ApplyMiscQualityPreset(const QvGraphicsSettingPreset& newMiscSetting);
  void updateSkinngBlendWeight(const QvGraphicsSettingPreset& setting);
  void SetAllAlwaysLockedSetting_NoMatterPerformance();
  // The choice in force given to the loaded scenes' post-process framework, multisampling and
  // dynamic resolution managers.
  void ApplyToSceneManagers();

  void SetFps();
  FPSInfo GetLatestFpsInfo();
  void SetScreenResolution(int32_t screenResolutionHeight);

  bool ShouldForce60Fps() const { return _shouldForce60Fps; }
  void ShouldForce60Fps(bool on);
  bool ShouldForceHighestBoneCountForSkinninfBlendWeight() const { return _shouldForceHighestBoneCount; }
  void ShouldForceHighestBoneCountForSkinninfBlendWeight(bool on);

  MasterQualityPreset RecommendedDefault() const { return _recommandedDefault; }
  void RecommendedDefault(MasterQualityPreset preset) { _recommandedDefault = preset; }
  MasterQualityPreset GetCurrent_MasterQualityPreset() const { return _currentMasterQualityPresetCache; }
  QvMasterAbstractGraphicsSettingPreset& GetCurrent_QvMasterAbstractGraphicsSettingPreset() { return _current; }

  QvOverallResolutionPreset abstractToRealValue(OverallResolutionPreset resolution) const;
  QvGraphicsSettingPreset abstractToRealValue(QvPresetLevel qualityPreset, bool misc) const;
  static int32_t Convert_ShouldCap30FPSBool_ToRealFpsInt(bool shouldCap30Fps) { return shouldCap30Fps ? 30 : 60; }
  MasterQualityPreset returnAndroidRecommendedDefaultPreset() const;
  static MasterQualityPreset returnMetaliOSRecommandedDefaultPreset() { return MasterQualityPreset::VeryHigh; }

  // The multisampling count the choice applies on this device's GPU (2 or 4).
  static QvMSAAQuality AppliedMSAA(QvMSAAQuality chosen, std::string_view gpuName);

  static bool forceEmulatorMode;
  static bool isEmulator();
  // The device's facts; tests replace the source (an empty function restores the engine's).
  static DeviceFacts Device();
  static void DeviceSource(std::function<DeviceFacts()> source);

  engine::Event<> OnScreenResolutionChangeAPICalled;

  // The engine values applied last, for what has no engine setting of its own here.
  const EngineQuality& AppliedEngineQuality() const { return engine_; }
  int32_t originalScreenWidth() const { return originalScreenWidth_; }
  int32_t originalScreenHeight() const { return originalScreenHeight_; }

 private:
  QvOverallFpsPreset FpsLevel(FpsPreset level) const;

  QvGraphicsPresetLists lists_;
  bool _shouldForce60Fps = false;
  bool _shouldForceHighestBoneCount = false;
  MasterQualityPreset _recommandedDefault = MasterQualityPreset::Standard;
  MasterQualityPreset _currentMasterQualityPresetCache = MasterQualityPreset::Standard;
  QvMasterAbstractGraphicsSettingPreset _current;
  QvGraphicsSettingPreset currentMisc_;
  int32_t originalScreenWidth_ = 0;
  int32_t originalScreenHeight_ = 0;
  float originalScreenAspect_ = 0.0f;
  EngineQuality engine_;
  int sceneLoadedHandler_ = 0;
};
CLIENT_ENUM(Qv_GraphicsSettingForPlayer::MasterQualityPreset, Fastest, VeryFast, Fast, Standard, High, VeryHigh,
            Highest, RealHighest, Custom);

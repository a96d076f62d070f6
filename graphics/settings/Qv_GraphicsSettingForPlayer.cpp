/*
 * Turns a quality choice into concrete values and pushes them to the engine and the scene's
 * managers. The choice comes from the settings store or from the player, and both ways meet in
 * internalApplySelfSettingCacheToRealGame: a master level is opened into its four parts, then
 * frame rate, resolution, multisampling and misc values follow. The last step,
 * ApplyToSceneManagers, runs again after each scene load from the values kept here.
 * LoadPresetLists has to come before Start, because levels that are not there are replaced by
 * defaults.
 */
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/scene/QvScreebSpaceSpriteMaskController.h"
#include "graphics/settings/QvScreenResolution.h"
#include "graphics/vfx/QvDepthBlockRenderCommandBufferCaller.h"
#include "publish/kits/CPublishManager.h"
#include "core/device/CPlayerSetting.h"

namespace {
// Owned here: Instance() creates it and ResetForTests() deletes it.
Qv_GraphicsSettingForPlayer* g_graphicsSettingInstance = nullptr;
// While this is set, Device() answers from it alone and asks neither the engine nor the publishing
// kit.
std::function<Qv_GraphicsSettingForPlayer::DeviceFacts()> g_graphicsDeviceSource;

void ResetGraphicsSettingForPlayer() {
  Qv_GraphicsSettingForPlayer::ResetForTests();
  Qv_GraphicsSettingForPlayer::DeviceSource(nullptr);
  Qv_GraphicsSettingForPlayer::forceEmulatorMode = false;
}
const engine::ResetRegistry::Registration kReset_Qv_GraphicsSettingForPlayer{"Qv_GraphicsSettingForPlayer",
                                                                            &ResetGraphicsSettingForPlayer};

// A first read of a missing key makes the presets store their recommended level.
void ApplyRecommendedWhenKeyMissing() {
  // Without this check, reading a setting early would create the singleton before its preset lists
  // are loaded, and default values would be applied and saved.
  if (!Qv_GraphicsSettingForPlayer::Exists()) return;
  Qv_GraphicsSettingForPlayer& settings = Qv_GraphicsSettingForPlayer::Instance();
  settings.UpdateRecommendedDefaultPreset();
  // Saving writes all five keys, so the next read finds them and does not come back here.
  settings.SetAndSaveToTargetQualityPresetByUI(settings.RecommendedDefault(), nullptr);
}
// The value itself has no meaning. Initialising it is what registers the handler, before any
// setting is normally read.
const bool kGraphicsMissingKeyHandlerSet = [] {
  CPlayerSetting::GraphicsSetting::MissingKeyHandler(&ApplyRecommendedWhenKeyMissing);
  return true;
}();

// Case counts in this comparison, which is why AppliedMSAA looks for two spellings.
bool GfxContains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Looks up a level by number and returns a copy. With a list of five levels, index 6 gives a T
// with its default values rather than reading past the end.
template <class T>
T GfxLevelOf(const std::vector<T>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return T{};
  return list[static_cast<size_t>(index)];
}

std::string GfxTrimmedLower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which plain char can hold for non-ASCII bytes.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text made of nothing but blanks ends here; the last position below can then rely on there
  // being one.
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

using GfxMaster = Qv_GraphicsSettingForPlayer::MasterQualityPreset;

bool GfxValidLevel(int32_t v) { return v >= 0 && v <= 7; }
// One value more than a sub-level has: a master choice may also be Custom, which takes its parts
// from the player instead of a list.
bool GfxValidMaster(int32_t v) { return v >= 0 && v <= 8; }
bool GfxValidMSAA(int32_t v) { return v == 1 || v == 2 || v == 4 || v == 8; }
}  // namespace

bool Qv_GraphicsSettingForPlayer::forceEmulatorMode = false;

Qv_GraphicsSettingForPlayer& Qv_GraphicsSettingForPlayer::Instance() {
  if (g_graphicsSettingInstance == nullptr) g_graphicsSettingInstance = new Qv_GraphicsSettingForPlayer();
  return *g_graphicsSettingInstance;
}

bool Qv_GraphicsSettingForPlayer::Exists() { return g_graphicsSettingInstance != nullptr; }

Qv_GraphicsSettingForPlayer::~Qv_GraphicsSettingForPlayer() {
  // The handler captures this object, so leaving it registered would let the next scene load call
  // into freed memory.
  if (sceneLoadedHandler_ != 0) engine::SceneManager::sceneLoaded().Remove(sceneLoadedHandler_);
}

void Qv_GraphicsSettingForPlayer::ResetForTests() {
  delete g_graphicsSettingInstance;
  // Cleared so that the next Instance() call builds a new object instead of returning the deleted
  // one.
  g_graphicsSettingInstance = nullptr;
}

void Qv_GraphicsSettingForPlayer::DeviceSource(std::function<DeviceFacts()> source) {
  g_graphicsDeviceSource = std::move(source);
}

Qv_GraphicsSettingForPlayer::DeviceFacts Qv_GraphicsSettingForPlayer::Device() {
  // Asked anew on each call, so a source may change its answer between calls.
  if (g_graphicsDeviceSource) return g_graphicsDeviceSource();
  DeviceFacts facts;
  facts.graphicsDeviceType = engine::SystemInfo::graphicsDeviceType();
  facts.graphicsDeviceName = engine::SystemInfo::graphicsDeviceName();
  // The engine draws on its own software canvas: it is its own maker, and its version is the
  // engine's, so the emulator and OpenGL ES checks read a real answer rather than empty text.
  facts.graphicsDeviceVendor = engine::SystemInfo::graphicsDeviceName();
  facts.graphicsDeviceVersion = engine::SystemInfo::graphicsDeviceName() + " " + engine::Application::engineVersion();
  facts.systemMemorySize = engine::SystemInfo::systemMemorySize();
  facts.deviceModel = engine::SystemInfo::deviceModel();
  CPublishManager* publish = CGlobalManager::Publish();
  // Just 0 and 1 count as an answer. Anything else leaves kitIsEmulator empty, and isEmulator()
  // then judges by the graphics names.
  if (publish && publish->publishKit) {
    const int32_t answer = publish->publishKit->GetPropInt("is_emulator");
    if (answer == 0 || answer == 1) facts.kitIsEmulator = answer;
  }
  return facts;
}

// Decides in order of strength: the forced flag, then the kit's answer, then the names the
// graphics device reports.
bool Qv_GraphicsSettingForPlayer::isEmulator() {
  if (forceEmulatorMode) return true;
  const DeviceFacts facts = Device();
  // An answer of 0 also ends the matter, so a device the kit calls real is not judged by its
  // graphics names.
  if (facts.kitIsEmulator) return *facts.kitIsEmulator == 1;
  for (const std::string* text : {&facts.graphicsDeviceVersion, &facts.graphicsDeviceName, &facts.graphicsDeviceVendor})
    if (GfxContains(*text, "MuMu")) return true;
  // Desktop graphics names count as a sign of an emulator. They are looked for in the device name
  // alone, not in the vendor or version text.
  for (const char* part : {"Intel(R)", "NVIDIA", "GeForce", "AMD", "Emulator"})
    if (GfxContains(facts.graphicsDeviceName, part)) return true;
  return false;
}

// Short lists are reported but still accepted, since GfxLevelOf fills the gaps with defaults.
void Qv_GraphicsSettingForPlayer::LoadPresetLists(QvGraphicsPresetLists lists) {
  auto check = [](size_t size, const char* name) {
    if (size < 8)
      engine::Debug::LogError(std::string("[Qv_GraphicsSettingForPlayer] ") + name + " holds " + std::to_string(size) +
                              " levels instead of 8: the missing levels use the defaults");
  };
  check(lists.masterPresetList.size(), "masterPresetList");
  check(lists.overallGraphicsQualityPresetList.size(), "overallGraphicsQualityPresetList");
  check(lists.overallResolutionPresetList.size(), "overallResolutionPresetList");
  check(lists.overallFpsPresetList.size(), "overallFpsPresetList");
  // Moved only after the checks, which need the sizes the lists had on arrival.
  lists_ = std::move(lists);
}

// The order matters: the recommended level and the original screen size are settled first, the
// fixed switches and the scene handler follow, and the stored choice, which may resize the screen,
// is applied last. A second call keeps the existing handler instead of adding another.
void Qv_GraphicsSettingForPlayer::Start() {
  UpdateRecommendedDefaultPreset();
  // SetScreenResolution uses these as its upper limits, so they must be read while the screen
  // still has its starting size.
  originalScreenWidth_ = engine::Screen::width();
  originalScreenHeight_ = engine::Screen::height();
  originalScreenAspect_ = originalScreenHeight_ > 0
                              ? static_cast<float>(originalScreenWidth_) / static_cast<float>(originalScreenHeight_)
                              : 1.0f;
  QvScreenResolution::screenPhysicalWidthPixelCount();  // the physical size is read before any change
  SetAllAlwaysLockedSetting_NoMatterPerformance();
  // The post-process framework, multisampling and dynamic resolution live in the scenes: each
  // scene that loads gets the choice in force.
  if (sceneLoadedHandler_ == 0)
    sceneLoadedHandler_ = engine::SceneManager::sceneLoaded().Add([this](engine::Scene, engine::LoadSceneMode) {
      // The fixed switches first: a scene's managers are made with it, after the start.
      SetAllAlwaysLockedSetting_NoMatterPerformance();
      // Works from the values kept by the last apply, so a scene load reads nothing from the
      // store.
      ApplyToSceneManagers();
    });
  // Applies to managers that already exist; those of later scenes are served by the handler above.
  LoadFromDiskToAllCurrentCacheAndApply();
}

QvOverallResolutionPreset Qv_GraphicsSettingForPlayer::abstractToRealValue(OverallResolutionPreset resolution) const {
  return GfxLevelOf(lists_.overallResolutionPresetList, static_cast<int32_t>(resolution));
}

// The unnamed flag plays no part in the result.
QvGraphicsSettingPreset Qv_GraphicsSettingForPlayer::abstractToRealValue(QvPresetLevel qualityPreset, bool) const {
  return GfxLevelOf(lists_.overallGraphicsQualityPresetList, static_cast<int32_t>(qualityPreset));
}

QvOverallFpsPreset Qv_GraphicsSettingForPlayer::FpsLevel(FpsPreset level) const {
  return GfxLevelOf(lists_.overallFpsPresetList, static_cast<int32_t>(level));
}

// All five values are read and checked before any is taken over, so a bad store cannot leave a mix
// of old and new choices.
void Qv_GraphicsSettingForPlayer::LoadFromDiskToAllCurrentCacheAndApply() {
  using GS = CPlayerSetting::GraphicsSetting;
  const int32_t master = GS::MasterQualityPreset();
  const int32_t resolution = GS::OverallResolutionPreset();
  const int32_t fps = GS::OverallFps();
  const int32_t msaa = GS::MSAA();
  const int32_t misc = GS::MiscQualityPreset();
  // One bad value rejects the whole choice: an MSAA of 3 is enough, even when the other four are
  // in range.
  if (!GfxValidMaster(master) || !GfxValidLevel(resolution) || !GfxValidLevel(fps) || !GfxValidMSAA(msaa) || !GfxValidLevel(misc)) {
    // Only this component writes these keys: a value outside its list is a damaged store.
    engine::Debug::LogWarning("[Qv_GraphicsSettingForPlayer] stored graphics choice out of range (master " +
                              std::to_string(master) + ", resolution " + std::to_string(resolution) + ", fps " +
                              std::to_string(fps) + ", MSAA " + std::to_string(msaa) + ", misc " +
                              std::to_string(misc) + "): the recommended preset is applied and saved");
    UpdateRecommendedDefaultPreset();
    // Applies the level as well as saving it, so nothing is left to do after it and the next start
    // reads valid values.
    SetAndSaveToTargetQualityPresetByUI(_recommandedDefault, nullptr);
    return;
  }
  _currentMasterQualityPresetCache = static_cast<MasterQualityPreset>(master);
  _current.resolution = static_cast<QvPresetLevel>(resolution);
  _current.fpsPreset = static_cast<QvPresetLevel>(fps);
  _current.MSAA = static_cast<QvMSAAQuality>(msaa);
  _current.miscQualityPreset = static_cast<QvPresetLevel>(misc);
  internalApplySelfSettingCacheToRealGame();
}

// The enums are stored as plain numbers, so changing an enumerator's value would change the
// meaning of choices already saved.
void Qv_GraphicsSettingForPlayer::SaveFromAllCurrentCacheToDisk() {
  using GS = CPlayerSetting::GraphicsSetting;
  GS::MasterQualityPreset(static_cast<int32_t>(_currentMasterQualityPresetCache));
  GS::OverallResolutionPreset(static_cast<int32_t>(_current.resolution));
  GS::OverallFps(static_cast<int32_t>(_current.fpsPreset));
  GS::MSAA(static_cast<int32_t>(_current.MSAA));
  GS::MiscQualityPreset(static_cast<int32_t>(_current.miscQualityPreset));
}

void Qv_GraphicsSettingForPlayer::SetAndSaveToTargetQualityPresetByUI(
    MasterQualityPreset newQualityPreset, const QvMasterAbstractGraphicsSettingPreset* newCustomQualityPreset) {
  // Set first, because the apply step below reads it to decide whether the four parts come from a
  // list. Custom without new parts keeps the parts in force, which lets a player start from the
  // last level.
  _currentMasterQualityPresetCache = newQualityPreset;
  if (newQualityPreset == MasterQualityPreset::Custom && newCustomQualityPreset != nullptr)
    _current.CopyFrom(*newCustomQualityPreset);
  // Must run before the save: it copies the master level's parts into _current. The other way
  // round, the new master would be stored beside the parts of the old one.
  internalApplySelfSettingCacheToRealGame();
  SaveFromAllCurrentCacheToDisk();
}

// The recommendation is worked out again rather than reused, so it reflects what the device
// reports now.
void Qv_GraphicsSettingForPlayer::ResetToDefaultQualityPresetByUI() {
  UpdateRecommendedDefaultPreset();
  SetAndSaveToTargetQualityPresetByUI(_recommandedDefault, nullptr);
}

// Maps the chosen sample count to the one used, which is always 2 or 4. 8 is cut to 4 first. For
// the GPU family tested below, Off gives 2, and 2 gives 4; for others Off gives 2, and 2 stays 2.
// A choice of 4 is kept on both sides.
QvMSAAQuality Qv_GraphicsSettingForPlayer::AppliedMSAA(QvMSAAQuality chosen, std::string_view gpuName) {
  QvMSAAQuality q = chosen == QvMSAAQuality::X8 ? QvMSAAQuality::X4 : chosen;
  if (GfxContains(gpuName, "Mali")) {
    // The else matters: two separate checks would lift Off to 2 and then straight on to 4.
    if (q == QvMSAAQuality::Off)
      q = QvMSAAQuality::X2;
    else if (q == QvMSAAQuality::X2)
      q = QvMSAAQuality::X4;
  } else {
    // Comes before the Off check, so an Off lifted to 2 by the next line is not raised again to 4.
    if (q == QvMSAAQuality::X2 && GfxContains(gpuName, "mali")) q = QvMSAAQuality::X4;
    if (q == QvMSAAQuality::Off) q = QvMSAAQuality::X2;
  }
  return q;
}

void Qv_GraphicsSettingForPlayer::internalApplySelfSettingCacheToRealGame() {
  // Any level but Custom overwrites the four parts, so parts from an earlier Custom choice do not
  // survive it.
  if (_currentMasterQualityPresetCache != MasterQualityPreset::Custom)
    _current.CopyFrom(GfxLevelOf(lists_.masterPresetList, static_cast<int32_t>(_currentMasterQualityPresetCache)));
  // Reads _current, so it has to follow the copy above.
  SetFps();
  Qv_Force60FpsWhenNeeded::Instance().lastClickBufferDuration = FpsLevel(_current.fpsPreset).stay60fpsDurationAfterUserClick;

  const QvOverallResolutionPreset res = abstractToRealValue(_current.resolution);
  SetScreenResolution(res.screenResolution);
  // Stored before the misc values are applied, because that call ends in ApplyToSceneManagers,
  // which passes this count to the multisampling manager.
  engine_.msaaSampleCount = static_cast<int32_t>(AppliedMSAA(_current.MSAA, Device().graphicsDeviceName));
  ApplyMiscQualityPreset(abstractToRealValue(_current.miscQualityPreset, true));
}

// Pushes the kept choice into whichever managers exist at the moment. Each is looked up and tested
// on its own, so a scene that lacks some still gets the rest. Calling it again is harmless: it
// sets values and adds nothing up.
void Qv_GraphicsSettingForPlayer::ApplyToSceneManagers() {
  const bool emulator = isEmulator();
  const QvOverallResolutionPreset res = abstractToRealValue(_current.resolution);
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  if (QvGeneralPostProcessFramework* framework = post ? post->postprocesFrameworkScript() : nullptr) {
    // With a level of 720 the target is 720 lines high on a device and 1080 on an emulator; a
    // level above 1080 is the same on both.
    framework->mainRTHeight = emulator ? std::max(res.mainRTAllocateResolution, 1080) : res.mainRTAllocateResolution;
    framework->togglePostProcess = currentMisc_.togglePostProcess;
    framework->allowRelyMainRTRendering = currentMisc_.allowRelyMainRTRender;
    framework->mainRTCopyScale = currentMisc_.mainRTCopyScale;
    framework->fastIgnoreDepthRenderLast = currentMisc_.distortionRenderAfterFinalBlitIgnoreDepth;
    framework->useRGBA32RT = currentMisc_.useRGBA32RT;
    QvPostProcessScreenAlignedPlane* plane = framework->gameObject()->GetComponent<QvPostProcessScreenAlignedPlane>();
    // Added on first need. Later calls find the same component and just update its size.
    if (!plane) plane = framework->gameObject()->AddComponent<QvPostProcessScreenAlignedPlane>();
    plane->width = currentMisc_.finalBlitMxNPlaneWidth;
    plane->height = currentMisc_.finalBlitMxNPlaneHeight;
  }
  if (QvTKPostProcessMaterialControl* control = post ? post->postprocessMaterialScript.Get() : nullptr)
    control->maximumRadialBlurQuality = currentMisc_.maxRadialBlurQuality;
  if (Qv_MSAA_Manager* manager = Qv_MSAA_Manager::Current()) {
    const auto msaa = static_cast<QvMSAAQuality>(engine_.msaaSampleCount);
    // The setter is called just for a real change.
    if (manager->MSAAQualitySetting() != msaa) manager->MSAAQualitySetting(msaa);
    manager->allowFrameBufferMSAA = currentMisc_.renderCharOutline;
  }
  // The depth-block choice is process-wide: it holds even before a scene places its caller.
  QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(currentMisc_.depthBlockRenderOption);
  if (Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current()) {
    chars->RenderOutline = currentMisc_.renderCharOutline;
    chars->shouldUse2PassZPrePassTransparent = currentMisc_.renderCharZprePass;
    chars->shouldAllowRenderCharWeaponShadowMapping = currentMisc_.allowShadowMapping;
  }
  // Without a bloom quality the glow is off and keeps the values it was given last.
  if (QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance()) {
    // Set even when bloom is off, so a glow left on by an earlier level is turned off.
    bloom->allowBloomRender = engine_.allowBloomRender;
    if (engine_.allowBloomRender) {
      const QvBloomQualityPreset& q = engine_.bloom;
      bloom->allowBloomRenderEvenOnlyUnlimitedTimeBloomObjectExist = q.allowOnlyUnlimitedtimeBloomObject;
      bloom->rawBloomRTForceRGBA32 = q.bloomRTForceRGBA32;
      bloom->rawBloomBufferDownScale = q.rawBloomRTDownScale;
      bloom->allowRenderLDRExtraction = q.allowRenderLDRExtraction;
      bloom->UE4BloomBlurPipelineStartHeight = q.UE4BloomPipelineStartHeight;
      bloom->UE4Bloom_NoBlurFastPath = q.UE4Bloom_NoBlurFastPath;
      bloom->UE4BloomFilterTreeHeightOffset = q.UE4BloomFilterTreeHeightOffset;
      bloom->UE4UpSampleIntensityCorrectionMul = q.UE4UpSampleIntensityCorrectionMul;
      bloom->allowFullDepthFill = q.allowFullDepthFill;
    }
  }
  // A null pointer here means no reflection quality. The object itself is kept alive by
  // currentMisc_.
  if (QvPlanarReflectionRender* planar = QvPlanarReflectionRender::Instance())
    planar->ApplyQualityPreset(currentMisc_.planarReflectionQualityPreset.get());
  if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current()) {
    envi->RenderEnviromentOutline = currentMisc_.renderEnviOutline;
    envi->useTexturedShadow = currentMisc_.useTexturedShadow;
  }
  if (QvDynamicResolutionManager* dynamic = QvDynamicResolutionManager::Current()) {
    // An emulator keeps a fixed resolution, whatever the level allows.
    dynamic->shouldApplyAutoDynamicResolution = emulator ? false : res.allowDynamicResolution;
    dynamic->minDynamicResolutionHeight = emulator ? 1440 : res.dynamicResolutionHeightMin;
  }
}

// Keeps a copy of the level, sets the engine-wide values, and finishes with the scene's managers.
void Qv_GraphicsSettingForPlayer::ApplyMiscQualityPreset(const QvGraphicsSettingPreset& newMiscSetting) {
  // The copy also shares ownership of the bloom and reflection objects, so they outlive the
  // caller's temporary level.
  currentMisc_ = newMiscSetting;
  // A missing bloom or reflection quality turns only that renderer off: the values it had stay.
  engine_.allowBloomRender = newMiscSetting.bloomQualityPreset != nullptr;
  if (newMiscSetting.bloomQualityPreset) engine_.bloom = *newMiscSetting.bloomQualityPreset;
  engine_.allowRenderPlanarReflection = newMiscSetting.planarReflectionQualityPreset != nullptr;
  if (newMiscSetting.planarReflectionQualityPreset) engine_.planar = *newMiscSetting.planarReflectionQualityPreset;
  engine_.anisotropicFiltering = newMiscSetting.anisotropicFiltering;
  {
    using AF = engine::QualitySettings::AnisotropicFiltering;
    const int32_t af = newMiscSetting.anisotropicFiltering;
    engine::QualitySettings::anisotropicFiltering(af == 1 ? AF::Enable : af == 2 ? AF::ForceEnable : AF::Disable);
  }
  updateSkinngBlendWeight(newMiscSetting);
  // The floor keeps a level of 0 from reaching the engine: 0.05 becomes 0.1, while 0.3 passes
  // unchanged.
  engine_.lodBias = std::max(newMiscSetting.lodBias, 0.1f);
  engine::QualitySettings::lodBias(engine_.lodBias);
  engine_.billboardsFaceCameraPosition = newMiscSetting.billboardsFaceCameraPosition;
  engine_.fixedTimestep = newMiscSetting.fixedTimestep;
  engine_.maximumAllowedTimestep = newMiscSetting.maximumAllowedTimestep;
  engine_.maximumParticleTimestep = newMiscSetting.maximumParticleTimestep;
  // Last, because it reads currentMisc_ and the bloom values set above.
  ApplyToSceneManagers();
}

void Qv_GraphicsSettingForPlayer::updateSkinngBlendWeight(const QvGraphicsSettingPreset& setting) {
  using SW = engine::QualitySettings::SkinWeights;
  // The override wins over every level, so applying a new level while it is on does not lower the
  // bone count.
  if (_shouldForceHighestBoneCount) {
    engine::QualitySettings::skinWeights(SW::FourBones);
    return;
  }
  switch (setting.blendWeights) {
    case 1: engine::QualitySettings::skinWeights(SW::OneBone); break;
    case 4: engine::QualitySettings::skinWeights(SW::FourBones); break;
    case 255: engine::QualitySettings::skinWeights(SW::Unlimited); break;
    default: engine::QualitySettings::skinWeights(SW::TwoBones); break;
  }
}

// Sets switches that are the same on every quality level. They are kept apart from
// ApplyToSceneManagers, which leaves these members alone, so either can run without undoing the
// other.
void Qv_GraphicsSettingForPlayer::SetAllAlwaysLockedSetting_NoMatterPerformance() {
  engine_.masterTextureLimit = 0;
  engine::QualitySettings::masterTextureLimit(0);
  if (Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current()) {
    chars->CurrentShadowType = Qv_CharGraphicsManager::ShadowType::CircularAlphaPlane;
    chars->EnableSpringBones(true);
  }
  if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current())
    envi->_ShaderOption = Qv_EnviromentGraphicsManager::ShaderOption::Normal;
  if (QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance()) {
    bloom->allowRenderBloomObjectWithReplacementShaderCamera = true;
    bloom->allowReRenderAllBloomOcculdersDepth = true;
    bloom->allowRenderBloomFinalBlitApply = true;
    bloom->allowRenderContributeToBloomBufferObjects = true;
    bloom->rawBloomBufferScale = 1.0f;
  }
  if (QvTKPostProcessMaterialControl* control = Qv_PostProcessManager::CurrentMaterialControl()) {
    control->allowColorCorrection = true;
    control->toggleVertexShockWave = true;
    control->enableRadialBlur = true;
  }
  if (QvPlanarReflectionRender* planar = QvPlanarReflectionRender::Instance()) {
    planar->planarReflectionUseReplacementShader = true;
    planar->planarReflectionAllowDirectAdditionalRender_PlanarOnly = true;
    planar->planarReflectionAllowDirectAdditionalRender_PlanarReRender = true;
  }
  if (QvScreebSpaceSpriteMaskController* mask = QvScreebSpaceSpriteMaskController::Instance())
    mask->SetScreenSpaceSpriteMaskOnOff(true);
}

void Qv_GraphicsSettingForPlayer::ShouldForceHighestBoneCountForSkinninfBlendWeight(bool on) {
  _shouldForceHighestBoneCount = on;
  // Applied at once from the kept level, so turning the override off brings back that level's own
  // count.
  updateSkinngBlendWeight(currentMisc_);
}

void Qv_GraphicsSettingForPlayer::ShouldForce60Fps(bool on) {
  // Repeated calls with the same answer stop here, so the frame rate is set again only on a
  // change.
  if (on == _shouldForce60Fps) return;
  _shouldForce60Fps = on;
  SetFps();
}

void Qv_GraphicsSettingForPlayer::SetFps() {
  engine_.vSyncCount = 0;
  engine::Application::targetFrameRate(GetLatestFpsInfo().currentFramePreferredFPS);
}

// Works out the rates by the first rule that fits: emulator, Custom without a cap, always 30, then
// the ordinary cap. It also records the sustained performance mode on the way, so it is more than
// a plain query.
Qv_GraphicsSettingForPlayer::FPSInfo Qv_GraphicsSettingForPlayer::GetLatestFpsInfo() {
  const QvOverallFpsPreset fps = FpsLevel(_current.fpsPreset);
  const bool emulator = isEmulator();
  // On an emulator the earlier value stays.
  if (!emulator) engine_.sustainedPerformanceMode = fps.enableAndroidSustainedPerformanceMode;
  const int32_t cap = Convert_ShouldCap30FPSBool_ToRealFpsInt(fps.shouldCap30FPS);
  if (emulator) return {60, 60, 60};
  // Tested before the always-30 rule, so a Custom choice without a cap gets 60 even when its level
  // sets that flag.
  if (_currentMasterQualityPresetCache == MasterQualityPreset::Custom && !fps.shouldCap30FPS) return {60, 60, 60};
  if (fps.internalFinalAlwaysForce30FPSNoMatterWhatCondition) return {30, 30, 30};
  // The only result a forced 60 can change, and just in its last number; the first stays at the
  // cap.
  return {cap, 60, _shouldForce60Fps ? 60 : cap};
}

// Takes a height meant for a 16:9 screen and fits it to this one. On a 2048x1536 screen the aspect
// is 1.333, so 720 grows to about 960 and the width to about 1280. On a 2400x1080 screen the
// height stays 720 and the width is about 1600.
void Qv_GraphicsSettingForPlayer::SetScreenResolution(int32_t h) {
  const float aspect = originalScreenAspect_ > 0.0f ? originalScreenAspect_ : 1.0f;
  if (aspect < 1.7777778f) h = static_cast<int32_t>(1.7777778f / aspect * static_cast<float>(h));
  // Limited by the size at start, not the current one, so a higher level can undo an earlier
  // reduction.
  const int32_t width = std::min(originalScreenWidth_, static_cast<int32_t>(aspect * static_cast<float>(h)));
  const int32_t height = std::min(originalScreenHeight_, h);
  QvScreenResolution::SetResolution(width, height, engine::Screen::fullScreen());
  // Raised after every request, even when QvScreenResolution left the screen as it was.
  OnScreenResolutionChangeAPICalled.Invoke();
}

// Looks for known parts of the GPU's name, group by group, and returns the first match. The texts
// are beginnings of model numbers: one ending in 63 covers 630 to 639. A name that matches nothing
// gets Standard.
GfxMaster Qv_GraphicsSettingForPlayer::returnAndroidRecommendedDefaultPreset() const {
  struct Group {
    std::vector<std::string_view> texts;
    GfxMaster result;
  };
  // Built once, on the first call. The views point at string literals, which last as long as the
  // program.
  static const std::array<Group, 4> kGroups{{
      {{"Adreno (TM) 63", "Adreno (TM) 64", "Adreno (TM) 65", "Adreno (TM) 66", "Adreno (TM) 67", "Adreno (TM) 68",
        "Adreno (TM) 69"},
       GfxMaster::VeryHigh},
      {{"Adreno (TM) 54", "Mali-G76", "Mali-G77", "Mali-G57"}, GfxMaster::High},
      {{"Mali-G51", "Mali-G71", "Adreno (TM) 33"}, GfxMaster::Fast},
      {{"Mali-G31", "Adreno (TM) 32", "Adreno (TM) 42", "Mali-4", "Mali-T6", "Mali-T7", "Mali-T82", "Mali-T83",
        "PowerVR Rogue G6", "PowerVR Rogue GE8", "PowerVR Rogue GX6", "Adreno (TM) 30", "Adreno (TM) 31",
        "Adreno (TM) 40", "Adreno (TM) 41", "Adreno (TM) 50", "Adreno (TM) 51"},
       GfxMaster::VeryFast},
  }};
  const std::string name = Device().graphicsDeviceName;
  for (const Group& group : kGroups)
    for (std::string_view text : group.texts)
      if (GfxContains(name, text)) return group.result;
  return GfxMaster::Standard;
}

// Each later rule may replace the result of the one before: first the graphics API, then the
// emulator check or the upper limit, and memory last. The result is only remembered here; applying
// and saving it is left to the caller.
void Qv_GraphicsSettingForPlayer::UpdateRecommendedDefaultPreset() {
  const DeviceFacts facts = Device();
  // Stays in force for a graphics API that none of the branches below names.
  GfxMaster result = GfxMaster::Standard;
  if (facts.graphicsDeviceType == "OpenGLES2")
    result = GfxMaster::Fastest;
  else if (facts.graphicsDeviceType == "OpenGLES3" || facts.graphicsDeviceType == "Vulkan")
    result = returnAndroidRecommendedDefaultPreset();
  else if (facts.graphicsDeviceType == "Metal")
    result = returnMetaliOSRecommandedDefaultPreset();
  // High and above are brought down to Standard, so a GPU listed as VeryHigh is still recommended
  // Standard. Those levels remain open to the player's own choice.
  if (isEmulator())
    result = GfxMaster::Standard;
  else if (result >= GfxMaster::High && result <= GfxMaster::RealHighest)
    result = GfxMaster::Standard;
  // Comes last, so little memory decides whatever the GPU is: at 2499 the result is VeryFast, at
  // 2500 the earlier one stands.
  if (facts.systemMemorySize <= 2499) result = GfxMaster::VeryFast;
  _recommandedDefault = result;
  engine::Debug::LogWarning(
      CompositeFormat::Format("[UpdateRecommendedDefaultPreset] model:{0}, {1},", GfxTrimmedLower(facts.deviceModel),
                              enumnames::Text(result)));
}

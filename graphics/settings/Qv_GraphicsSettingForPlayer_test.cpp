/*
 * Drives the graphics choice with made-up device facts and numbered test levels, then reads the
 * outcome back from the stored preferences, the engine's frame rate and screen size, and the scene
 * renderers. The fixture answers device questions from a member, so a test changes the device by
 * assigning to it before the next call. The settings and the screen rule are process-wide objects
 * that remember state, so a case that needs a clean start resets them, sets the screen, loads
 * levels and only then starts. Later tests swap the numbered levels for the sample content, which
 * arrives by instantiating a template and stepping a frame.
 */
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/settings/QvGraphicsSettingForPlayerPresets.h"
#include "graphics/settings/QvScreenResolution.h"
#include "graphics/vfx/QvDepthBlockRenderCommandBufferCaller.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/IQvBattleView.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "engine/object/Transform.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "graphics/settings/Qv_SetResolution.h"
#include "engine/scene/SceneManager.h"
#include "graphics/scene/QvScreebSpaceSpriteMaskController.h"
#include "core/device/CPlayerSetting.h"

namespace {

using GfxGS = Qv_GraphicsSettingForPlayer;
using GfxMasterPreset = GfxGS::MasterQualityPreset;

// The default of 0 means the kit answered "not an emulator", and that answer settles the emulator
// question before the GPU texts are looked at. A case that wants those texts to decide must pass
// std::nullopt. Vendor and version stay empty.
GfxGS::DeviceFacts GfxDevice(std::string api, std::string gpu, int32_t memory, std::optional<int32_t> kitEmulator = 0) {
  GfxGS::DeviceFacts facts;
  facts.graphicsDeviceType = std::move(api);
  facts.graphicsDeviceName = std::move(gpu);
  facts.systemMemorySize = memory;
  // The outer spaces and capitals are deliberate: the recommendation's log line is expected to
  // show this as "test phone", trimmed and in lower case.
  facts.deviceModel = "  Test Phone ";
  facts.kitIsEmulator = kitEmulator;
  return facts;
}

// Levels that differ from level to level, so a wrong index shows.
QvGraphicsPresetLists GfxTestLists() {
  // Level 3, for example, gets 810 screen lines, a 700-line main target, dynamic resolution down
  // to 330 lines, no 30 cap, a click hold of 1.25 s, one bone and a bloom down-scale of 3.
  QvGraphicsPresetLists lists;
  for (int32_t i = 0; i < 8; ++i) {
    const auto level = static_cast<QvPresetLevel>(i);
    // Master level i names level i in the other three lists, so a fixed choice can be checked
    // against the formulas below with one index.
    lists.masterPresetList.push_back({level, i < 4 ? QvMSAAQuality::Off : QvMSAAQuality::X4, level, level});
    QvOverallResolutionPreset res;
    res.screenResolution = 360 + 150 * i;
    res.mainRTAllocateResolution = 400 + 100 * i;
    res.allowDynamicResolution = i >= 3;
    res.dynamicResolutionHeightMin = 300 + 10 * i;
    lists.overallResolutionPresetList.push_back(res);
    QvOverallFpsPreset fps;
    fps.shouldCap30FPS = i <= 2;
    fps.stay60fpsDurationAfterUserClick = 0.5f + 0.25f * static_cast<float>(i);
    lists.overallFpsPresetList.push_back(fps);
    QvGraphicsSettingPreset misc;
    misc.renderCharOutline = i >= 2;
    misc.blendWeights = i >= 4 ? 4 : 1;
    // Levels 0 and 1 keep a null bloom record, which is how a level turns bloom off. From level 2
    // on the down-scale equals the index, so a renderer's value tells which level reached it.
    if (i >= 2) misc.bloomQualityPreset = std::make_shared<QvBloomQualityPreset>(QvBloomQualityPreset{.rawBloomRTDownScale = i});
    lists.overallGraphicsQualityPresetList.push_back(misc);
  }
  return lists;
}

// Gives each test its own preference directory and a device it can swap. The default device
// matches none of the GPU groups, so its recommendation is Standard, level 3.
class GraphicsSettingTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fresh store for the graphics keys.
    engine::Application::SetPersistentDataPath(dataDir_.path());
    // The function reads the member on each call, so assigning to device is enough to change what
    // the settings see; the source need not be installed again.
    GfxGS::DeviceSource([this] { return device; });
  }
  // The presets with the test levels, started as the component starts them.
  GfxGS& Started() {
    // Levels go in before Start because Start applies the stored choice, which looks its values up
    // in these lists.
    GfxGS& settings = GfxGS::Instance();
    settings.LoadPresetLists(GfxTestLists());
    settings.Start();
    return settings;
  }
  GfxGS::DeviceFacts device = GfxDevice("OpenGLES3", "Adreno (TM) 618", 4096);
  engine::TempDir dataDir_;
};

// Pins which fact wins when several apply: memory under 2500 MB, then an emulator, then OpenGL ES
// 2, then the GPU name. Low memory replaces the result instead of lowering it: an OpenGL ES 2
// device with 2499 MB gets VeryFast, above the Fastest it gets with 4096 MB.
TEST_F(GraphicsSettingTest, TheRecommendationFollowsTheApiTheGpuTheEmulatorAndTheMemory) {
  struct Case {
    const char* what;
    GfxGS::DeviceFacts device;
    GfxMasterPreset expected;
  };
  // GPU names match by contained text, so the newer Mali-G510 falls into the Mali-G51 group. The
  // Metal row shows the cap at work: the Metal default is VeryHigh, yet Standard comes out.
  const Case cases[] = {
      {"OpenGL ES 2", GfxDevice("OpenGLES2", "Adreno (TM) 640", 4096), GfxMasterPreset::Fastest},
      {"Metal is capped at Standard", GfxDevice("Metal", "Apple A15 GPU", 4096), GfxMasterPreset::Standard},
      {"group 1 is capped at Standard", GfxDevice("Vulkan", "Adreno (TM) 640", 4096), GfxMasterPreset::Standard},
      {"group 2 is capped at Standard", GfxDevice("OpenGLES3", "Mali-G76 MC4", 4096), GfxMasterPreset::Standard},
      {"Mali-G510 hits Mali-G51", GfxDevice("OpenGLES3", "Mali-G510", 4096), GfxMasterPreset::Fast},
      {"Adreno 505 hits Adreno 50", GfxDevice("OpenGLES3", "Adreno (TM) 505", 4096), GfxMasterPreset::VeryFast},
      {"Adreno 618 hits nothing", GfxDevice("OpenGLES3", "Adreno (TM) 618", 4096), GfxMasterPreset::Standard},
      {"the texts are case-sensitive", GfxDevice("OpenGLES3", "mali-g51", 4096), GfxMasterPreset::Standard},
      {"2499 MB", GfxDevice("OpenGLES3", "Mali-G510", 2499), GfxMasterPreset::VeryFast},
      {"2500 MB", GfxDevice("OpenGLES3", "Mali-G510", 2500), GfxMasterPreset::Fast},
      {"2499 MB beats OpenGL ES 2", GfxDevice("OpenGLES2", "Mali-400", 2499), GfxMasterPreset::VeryFast},
      {"the kit's emulator", GfxDevice("OpenGLES2", "Mali-400", 4096, 1), GfxMasterPreset::Standard},
      {"an emulator by its GPU name", GfxDevice("OpenGLES3", "Adreno (TM) 505 NVIDIA", 4096, std::nullopt),
       GfxMasterPreset::Standard},
      {"an emulator with little memory", GfxDevice("OpenGLES3", "Mali-G510", 2048, 1), GfxMasterPreset::VeryFast},
      {"the software device", GfxDevice("Null", "Software canvas", 8192, 0), GfxMasterPreset::Standard},
  };
  // Opened before the loop so that it collects the log lines of all rows for the count at the end.
  engine::LogCapture capture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device = c.device;
    // One settings object serves all rows, since each call works the recommendation out anew from
    // the current device.
    GfxGS::Instance().UpdateRecommendedDefaultPreset();
    EXPECT_EQ(GfxGS::Instance().RecommendedDefault(), c.expected);
  }
  // Four rows end at VeryFast: the Adreno 505, both 2499 MB devices and the emulator with 2048 MB.
  // They share one device model, so the same text is logged four times.
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "[UpdateRecommendedDefaultPreset] model:test phone, VeryFast,"), 4u);
}

// Three sources are asked in order: the force flag, the kit's answer, then the device's texts. A
// kit answer of 0 ends the search, which is why a GeForce name still counts as a device in the
// second row.
TEST_F(GraphicsSettingTest, TheEmulatorCheckTakesTheFirstAnswer) {
  struct Case {
    const char* what;
    GfxGS::DeviceFacts device;
    bool force;
    bool expected;
  };
  // The GPU name is a phone's, so only the vendor text can make this row an emulator.
  GfxGS::DeviceFacts mumu = GfxDevice("OpenGLES3", "Adreno", 4096, std::nullopt);
  mumu.graphicsDeviceVendor = "MuMu";
  const Case cases[] = {
      {"forced", GfxDevice("OpenGLES3", "Adreno", 4096, 0), true, true},
      {"the kit says device, over the name", GfxDevice("OpenGLES3", "GeForce GTX", 4096, 0), false, false},
      {"the kit says emulator", GfxDevice("OpenGLES3", "Adreno", 4096, 1), false, true},
      {"no answer: a vendor name", mumu, false, true},
      {"no answer: Intel(R)", GfxDevice("OpenGLES3", "Intel(R) UHD", 4096, std::nullopt), false, true},
      {"no answer: a phone GPU", GfxDevice("OpenGLES3", "Adreno (TM) 618", 4096, std::nullopt), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device = c.device;
    // The flag is static and outlives a row. Only the first row turns it on; the later ones set it
    // back to false, so the test leaves it off.
    GfxGS::forceEmulatorMode = c.force;
    EXPECT_EQ(GfxGS::isEmulator(), c.expected);
  }
}

// Covers two separate rules: the static function that turns a choice into two or four samples for
// a GPU, and the scene manager whose force flags set a lower bound on what it is given.
TEST_F(GraphicsSettingTest, MultisamplingAppliesTwoOrFourSamplesAndTheForceFlagsRaiseIt) {
  struct Case {
    QvMSAAQuality chosen;
    const char* gpu;
    QvMSAAQuality applied;
  };
  // Off still yields two samples and X8 comes down to four. Only X2 depends on the GPU: it stays
  // on Adreno and becomes X4 on Mali. This check ignores case, unlike the GPU groups of the
  // recommendation.
  const Case cases[] = {
      {QvMSAAQuality::Off, "Adreno (TM) 618", QvMSAAQuality::X2}, {QvMSAAQuality::Off, "Mali-G76", QvMSAAQuality::X2},
      {QvMSAAQuality::X2, "Adreno (TM) 618", QvMSAAQuality::X2},  {QvMSAAQuality::X2, "Mali-G76", QvMSAAQuality::X4},
      {QvMSAAQuality::X2, "mali-g76", QvMSAAQuality::X4},         {QvMSAAQuality::X4, "Mali-G76", QvMSAAQuality::X4},
      {QvMSAAQuality::X8, "Adreno (TM) 618", QvMSAAQuality::X4},  {QvMSAAQuality::X8, "Mali-G76", QvMSAAQuality::X4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gpu) + " " + enumnames::Text(c.chosen));
    EXPECT_EQ(GfxGS::AppliedMSAA(c.chosen, c.gpu), c.applied);
  }

  engine::GameObject* post = engine::GameObject::Create("Post");
  auto* framework = post->AddComponent<QvGeneralPostProcessFramework>();
  post->AddComponent<QvTKPostProcessMaterialControl>();
  post->AddComponent<Qv_PostProcessManager>();
  // The manager sits on an object of its own, so it has to find the framework elsewhere in the
  // scene rather than beside itself.
  auto* msaa = engine::GameObject::Create("Msaa")->AddComponent<Qv_MSAA_Manager>();
  msaa->MSAAQualitySetting(QvMSAAQuality::X2);
  EXPECT_EQ(framework->RenderTextureAntiAliasing, QvGeneralPostProcessFramework::RTAA::x2);
  // X2 is in force here, so turning the flag on must raise the render target to four samples
  // without a new quality being set.
  msaa->ShouldSceneForceAtLeast4XMSAA(true);
  EXPECT_EQ(framework->RenderTextureAntiAliasing, QvGeneralPostProcessFramework::RTAA::x4) << "the flag's change applies at once";
  EXPECT_EQ(msaa->MSAAQualitySetting(), QvMSAAQuality::X4);
  // The force is a minimum, not a fixed value. The reduction of X8 to four samples belongs to
  // AppliedMSAA, not to this manager.
  msaa->MSAAQualitySetting(QvMSAAQuality::X8);
  EXPECT_EQ(msaa->MSAAQualitySetting(), QvMSAAQuality::X8) << "X8 stays X8 under the force";
  // Hands the force from the scene's flag to the system's, to show that either one alone lifts Off
  // to X4.
  msaa->ShouldSceneForceAtLeast4XMSAA(false);
  msaa->ShouldSystemForceAtLeast4XMSAA(true);
  msaa->MSAAQualitySetting(QvMSAAQuality::Off);
  EXPECT_EQ(msaa->MSAAQualitySetting(), QvMSAAQuality::X4);
  // The getter now answers X4 although Off was asked for. Asking for Off again must still count as
  // no change, so the update counter has to stand still.
  const int32_t before = msaa->updates;
  msaa->MSAAQualitySetting(QvMSAAQuality::Off);
  msaa->ShouldSystemForceAtLeast4XMSAA(true);
  EXPECT_EQ(msaa->updates, before) << "an unchanged value applies nothing";
}

// Pins the order of the rules behind the frame rate. An emulator gets 60 whatever the level says.
// Custom looks at the cap but not at the always-30 switch. A fixed level obeys always-30 even when
// 60 is forced, and otherwise the force beats its cap.
TEST_F(GraphicsSettingTest, TheFrameRateRowsAndTheSixtyFramesFlag) {
  struct Case {
    const char* what;
    bool emulator;
    bool custom;
    bool cap30;
    bool always30;
    bool force60;
    GfxGS::FPSInfo expected;
  };
  // The flags read emulator, custom, cap, always 30, force; the expected triple is minimum,
  // maximum, current. A cap lowers the minimum but leaves the maximum at 60, because a force can
  // still lift the rate, as in {30, 60, 60}.
  const Case cases[] = {
      {"an emulator runs at 60", true, false, true, true, false, {60, 60, 60}},
      {"custom without a cap", false, true, false, true, false, {60, 60, 60}},
      {"custom with a cap", false, true, true, false, false, {30, 60, 30}},
      {"always 30 even forced", false, false, false, true, true, {30, 30, 30}},
      {"a cap of 30", false, false, true, false, false, {30, 60, 30}},
      {"a cap of 30, forced", false, false, true, false, true, {30, 60, 60}},
      {"no cap", false, false, false, false, false, {60, 60, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset, the 60-frame flag and the choice of the previous row would carry over
    // into this one.
    GfxGS::ResetForTests();
    QvGraphicsPresetLists lists = GfxTestLists();
    // All eight levels get the same two switches, so the outcome depends on the row and not on
    // which level the choice names.
    for (auto& fps : lists.overallFpsPresetList) {
      fps.shouldCap30FPS = c.cap30;
      fps.internalFinalAlwaysForce30FPSNoMatterWhatCondition = c.always30;
    }
    GfxGS::forceEmulatorMode = c.emulator;
    GfxGS& settings = GfxGS::Instance();
    settings.LoadPresetLists(lists);
    // Custom is chosen without a record of its own. That is fine here because whichever frame-rate
    // level is in force holds the same switches.
    settings.SetAndSaveToTargetQualityPresetByUI(c.custom ? GfxMasterPreset::Custom : GfxMasterPreset::High, nullptr);
    settings.ShouldForce60Fps(c.force60);
    const GfxGS::FPSInfo info = settings.GetLatestFpsInfo();
    EXPECT_EQ(info.settingMinFPS, c.expected.settingMinFPS);
    EXPECT_EQ(info.settingMaxFPS, c.expected.settingMaxFPS);
    EXPECT_EQ(info.currentFramePreferredFPS, c.expected.currentFramePreferredFPS);
    // The computed triple alone is not enough: the rate must also have reached the engine by the
    // time the flag is set and the info is read.
    EXPECT_EQ(engine::Application::targetFrameRate(), c.expected.currentFramePreferredFPS);
    EXPECT_EQ(settings.AppliedEngineQuality().vSyncCount, 0);
  }
  GfxGS::forceEmulatorMode = false;

  // Setting the flag to the value it has does not touch the frame rate.
  GfxGS& settings = GfxGS::Instance();
  // Continues with the last row's object but brings back the numbered levels, in which Fastest
  // caps the rate at 30.
  settings.LoadPresetLists(GfxTestLists());
  settings.SetAndSaveToTargetQualityPresetByUI(GfxMasterPreset::Fastest, nullptr);
  settings.ShouldForce60Fps(false);
  // 45 is a rate the settings do not produce themselves, so finding it again after the next call
  // proves that setting an equal flag returned without applying anything.
  engine::Application::targetFrameRate(45);
  settings.ShouldForce60Fps(false);
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
  settings.ShouldForce60Fps(true);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  // Dropping the flag must work the rate out again from the level, back to the capped 30, and not
  // leave it at 60.
  settings.ShouldForce60Fps(false);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
}

// Follows a choice through its whole life: recommended, stored, read back, applied, replaced by a
// fixed level and then by Custom, and finally restored by a second start from the preferences
// alone.
TEST_F(GraphicsSettingTest, AFirstStartStoresTheRecommendedChoiceBeforeReadingIt) {
  using Keys = CPlayerSetting::GraphicsSetting;
  device = GfxDevice("OpenGLES3", "Mali-G510", 4096);  // recommended Fast
  // An empty store is what makes the start below a first one.
  engine::PlayerPrefs::DeleteAll();
  // The managers exist before Start, so the choice applied there has something to reach.
  auto* msaa = engine::GameObject::Create("Msaa")->AddComponent<Qv_MSAA_Manager>();
  auto* dynamic = engine::GameObject::Create("Dynamic")->AddComponent<QvDynamicResolutionManager>();
  auto* glow = engine::GameObject::Create("Glow")->AddComponent<QvBloomDepthRTRenderer>();
  engine::LogCapture capture;
  GfxGS& settings = Started();
  // Reading stops at the missing master key, and the recommended choice is stored under all five
  // keys. The other four are then found, so the second count, over any key, is still one.
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "can't find key Graphics_MasterPreset in save file"), 1u)
      << "the first missing key stores all five";
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "can't find key"), 1u);
  for (const char* key : {Keys::playerPrefString_Graphics_MasterQualityPreset,
                          Keys::playerPrefString_Graphics_OverallResolutionPreset, Keys::playerPrefString_Graphics_OverallFPS,
                          Keys::playerPrefString_Graphics_MSAA, Keys::playerPrefString_Graphics_MiscSettingPreset})
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(key)) << key;
  EXPECT_EQ(Keys::MasterQualityPreset(), 2);
  EXPECT_EQ(Keys::OverallResolutionPreset(), 2);
  // Level 2 chooses Off, which is stored as 1. The raise to two samples happens only on applying,
  // so the stored choice keeps what was picked.
  EXPECT_EQ(Keys::MSAA(), 1);
  EXPECT_EQ(settings.GetCurrent_MasterQualityPreset(), GfxMasterPreset::Fast);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30) << "the Fast level caps at 30";
  // Level 2 gives 0.5 + 0.25 x 2 = 1.0 s of hold after a click.
  EXPECT_FLOAT_EQ(Qv_Force60FpsWhenNeeded::Instance().lastClickBufferDuration, 1.0f);
  EXPECT_FALSE(dynamic->shouldApplyAutoDynamicResolution);
  EXPECT_EQ(msaa->MSAAQualitySetting(), QvMSAAQuality::X2) << "Off applies two samples";
  // Level 2 is the lowest test level that has a bloom record.
  EXPECT_TRUE(settings.AppliedEngineQuality().allowBloomRender);
  EXPECT_EQ(engine::QualitySettings::skinWeights(), engine::QualitySettings::SkinWeights::OneBone);
  // The engine's own settings are the preset in force (the graphics debugger shows and edits those).
  EXPECT_FLOAT_EQ(engine::QualitySettings::lodBias(), settings.AppliedEngineQuality().lodBias);
  EXPECT_EQ(static_cast<int32_t>(engine::QualitySettings::anisotropicFiltering()), settings.AppliedEngineQuality().anisotropicFiltering);
  EXPECT_EQ(engine::QualitySettings::masterTextureLimit(), 0);

  // A misc level without bloom turns it off and keeps the values it had.
  settings.SetAndSaveToTargetQualityPresetByUI(GfxMasterPreset::High, nullptr);
  // High is level 4, so the down-scale of 4 shows that this level's record arrived.
  EXPECT_EQ(settings.AppliedEngineQuality().bloom.rawBloomRTDownScale, 4);
  EXPECT_TRUE(glow->allowBloomRender);
  EXPECT_EQ(glow->rawBloomBufferDownScale, 4) << "the level's bloom quality reaches the scene's renderer";
  // A later start reads what was stored; Custom keeps its own four choices.
  QvMasterAbstractGraphicsSettingPreset custom{QvPresetLevel::RealHighest, QvMSAAQuality::X8, QvPresetLevel::Fastest,
                                               QvPresetLevel::Standard};
  // The record's order is resolution, multisampling, misc, frame rate. Resolution level 7 gives
  // the 370-line minimum checked below, misc level 0 has no bloom, and frame-rate level 3 gives
  // 0.5 + 0.25 x 3 = 1.25 s.
  settings.SetAndSaveToTargetQualityPresetByUI(GfxMasterPreset::Custom, &custom);
  EXPECT_FALSE(settings.AppliedEngineQuality().allowBloomRender);
  // Only the switch goes off. The last values stay, both here and in the renderer, because a level
  // without a bloom record has none to replace them.
  EXPECT_EQ(settings.AppliedEngineQuality().bloom.rawBloomRTDownScale, 4);
  EXPECT_FALSE(glow->allowBloomRender);
  EXPECT_EQ(glow->rawBloomBufferDownScale, 4);
  // Drops both in-memory objects while the preferences and the scene's managers remain, so what
  // the second start shows must have come from the store.
  GfxGS::ResetForTests();
  Qv_Force60FpsWhenNeeded::ResetForTests();
  GfxGS& again = Started();
  EXPECT_EQ(again.GetCurrent_MasterQualityPreset(), GfxMasterPreset::Custom);
  // X8 comes back as X8 although only four samples are applied; the store holds the choice, not
  // its result on this GPU.
  EXPECT_EQ(again.GetCurrent_QvMasterAbstractGraphicsSettingPreset(), custom);
  EXPECT_EQ(dynamic->minDynamicResolutionHeight, 300 + 70);
  EXPECT_TRUE(dynamic->shouldApplyAutoDynamicResolution);
  EXPECT_EQ(msaa->MSAAQualitySetting(), QvMSAAQuality::X4) << "X8 applies four samples";
  EXPECT_FALSE(again.AppliedEngineQuality().allowBloomRender);
  EXPECT_FLOAT_EQ(Qv_Force60FpsWhenNeeded::Instance().lastClickBufferDuration, 1.25f);
}

// One value outside its list discards the whole stored choice and puts the recommended one in its
// place, with a single warning, instead of repairing just that key.
TEST_F(GraphicsSettingTest, StoredValuesOutsideTheirListsAndShortListsAreLoggedAndReplaced) {
  using Keys = CPlayerSetting::GraphicsSetting;
  struct Case {
    const char* key;
    int32_t value;
  };
  // Each value sits just outside its range: the master choice ends at 8 (Custom), the misc levels
  // end at 7, -1 lies below the first level, and 3 is no multisampling choice.
  const Case cases[] = {{Keys::playerPrefString_Graphics_MasterQualityPreset, 9},
                        {Keys::playerPrefString_Graphics_OverallFPS, -1},
                        {Keys::playerPrefString_Graphics_MSAA, 3},
                        {Keys::playerPrefString_Graphics_MiscSettingPreset, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    GfxGS::ResetForTests();
    // The other keys hold valid level 1 values, so ending at Standard, level 3, shows that they
    // were replaced too.
    for (const char* key : {Keys::playerPrefString_Graphics_MasterQualityPreset,
                            Keys::playerPrefString_Graphics_OverallResolutionPreset, Keys::playerPrefString_Graphics_OverallFPS,
                            Keys::playerPrefString_Graphics_MiscSettingPreset})
      engine::PlayerPrefs::SetInt(key, 1);
    engine::PlayerPrefs::SetInt(Keys::playerPrefString_Graphics_MSAA, 1);
    // Comes after the valid values because it overwrites one of them.
    engine::PlayerPrefs::SetInt(c.key, c.value);
    engine::LogCapture capture;
    GfxGS& settings = Started();
    EXPECT_EQ(capture.Count(engine::LogType::Warning, "stored graphics choice out of range"), 1u);
    EXPECT_EQ(settings.GetCurrent_MasterQualityPreset(), GfxMasterPreset::Standard);
    EXPECT_EQ(Keys::MasterQualityPreset(), 3);
    EXPECT_EQ(Keys::MSAA(), 1);
  }

  GfxGS::ResetForTests();
  QvGraphicsPresetLists lists = GfxTestLists();
  // Leaves levels 0 to 2, so the RealHighest choice below points past the end of this list.
  lists.overallResolutionPresetList.resize(3);
  engine::LogCapture capture;
  GfxGS& settings = GfxGS::Instance();
  settings.LoadPresetLists(lists);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "overallResolutionPresetList holds 3 levels instead of 8"), 1u);
  settings.SetAndSaveToTargetQualityPresetByUI(GfxMasterPreset::RealHighest, nullptr);
  // The full list would give 400 + 100 x 7 = 1100 lines here; 720 is the default of a new
  // resolution record.
  EXPECT_EQ(settings.abstractToRealValue(QvPresetLevel::RealHighest).mainRTAllocateResolution, 720)
      << "a level the list lacks reads as a new level's defaults";
}

// On a screen narrower than 16:9 the requested lines are first turned into a 16:9 width, and the
// height then follows from the screen's own shape. The floor of a 1920 x 1080 picture comes next,
// and the physical size last.
TEST_F(GraphicsSettingTest, TheScreenRequestWidensBelowSixteenNinthsAndKeepsTheFloor) {
  struct Case {
    int32_t screenW, screenH, request;
    int32_t expectedW, expectedH;
  };
  // On 4:3, 1080 lines need a width of 1920, and 1920 / (4/3) = 1440 lines. On the 720 x 1280
  // screen the floor alone would need a 1920 width, more than the screen has, so the physical size
  // wins.
  const Case cases[] = {
      // 4:3: 1080 lines widen to 1440; 720 widen to 960, raised to the 1440-line floor.
      {2400, 1800, 1080, 1920, 1440},
      {2400, 1800, 720, 1920, 1440},
      // 16:9 above the floor: the request stands; never above the physical size.
      {3840, 2160, 1440, 2560, 1440},
      {3840, 2160, 4000, 3840, 2160},
      // The default portrait screen keeps its size.
      {720, 1280, 360, 720, 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " " + std::to_string(c.request));
    GfxGS::ResetForTests();
    // The screen rule keeps the first size it reads as the physical one. It has to forget the
    // previous row before the new size is set, and the size must be set before the settings start.
    QvScreenResolution::ResetForTests();
    engine::Screen::SetResolution(c.screenW, c.screenH);
    GfxGS& settings = Started();
    int raised = 0;
    // Attached after the start so that only the explicit request below is counted.
    settings.OnScreenResolutionChangeAPICalled.Add([&] { ++raised; });
    settings.SetScreenResolution(c.request);
    EXPECT_EQ(engine::Screen::width(), c.expectedW);
    EXPECT_EQ(engine::Screen::height(), c.expectedH);
    // Raised once per request, even in the portrait row, where the size does not change.
    EXPECT_EQ(raised, 1);
    // In the 3840 row the screen is now 2560 wide, yet the physical width must still read 3840;
    // otherwise a later request would be capped by an earlier one.
    EXPECT_EQ(QvScreenResolution::screenPhysicalWidthPixelCount(), c.screenW) << "the first size read stays";
  }
  // Metal asks for nothing.
  GfxGS::ResetForTests();
  // On the other graphics types this screen and request give 2560 x 1440, as in the table above,
  // so an unchanged height of 2160 shows that the request was dropped.
  QvScreenResolution::ResetForTests();
  engine::Screen::SetResolution(3840, 2160);
  device = GfxDevice("Metal", "Apple", 4096);
  Started().SetScreenResolution(1440);
  EXPECT_EQ(engine::Screen::height(), 2160);
}

// Here the caller gives both sides. Each side is raised on its own to the floor for the screen's
// shape and then held to the physical size, so the result may differ in shape from the screen.
TEST_F(GraphicsSettingTest, TheResolutionAskedDirectlyKeepsTheScreensShapeAtTenEightyLines) {
  struct Case {
    int32_t screenW, screenH, askW, askH;
    int32_t expectedW, expectedH;
  };
  // The floor for 2048 x 1536 is 1920 wide and 1920 / (4/3) = 1440 high. On 3840 x 2160 it is 1920
  // x 1080: asking for 1000 x 1440 raises only the width. On 1280 x 720 the floor exceeds the
  // screen, so the screen's size stands.
  const Case cases[] = {
      {2400, 1080, 960, 540, 2400, 1080},   // wider than 16:9: 1080 lines at its own width
      {2048, 1536, 960, 540, 1920, 1440},   // narrower: 1920 wide and taller
      {3840, 2160, 2560, 1200, 2560, 1200}, // more than the floor on both sides stands
      {3840, 2160, 1000, 1440, 1920, 1440}, // each side at least the floor's
      {1280, 720, 960, 540, 1280, 720},     // never more than the screen has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
    QvScreenResolution::ResetForTests();
    engine::Screen::SetResolution(c.screenW, c.screenH);
    QvScreenResolution::SetResolution(c.askW, c.askH, true);
    EXPECT_EQ(engine::Screen::width(), c.expectedW);
    EXPECT_EQ(engine::Screen::height(), c.expectedH);
  }
  // The full-screen flag goes to the screen with the size, and the settings pass the current one on.
  QvScreenResolution::SetResolution(960, 540, false);
  EXPECT_FALSE(engine::Screen::fullScreen());
  QvScreenResolution::SetResolution(960, 540, true);
  EXPECT_TRUE(engine::Screen::fullScreen());
  // Windowed mode is set on the screen directly, so the settings can only keep it by passing on
  // the flag they find there.
  engine::Screen::fullScreen(false);
  GfxGS::Instance().SetScreenResolution(720);
  EXPECT_FALSE(engine::Screen::fullScreen()) << "a windowed screen stays windowed";
  engine::Screen::fullScreen(true);
  GfxGS::ResetForTests();
  QvScreenResolution::ResetForTests();
  engine::Screen::SetResolution(2048, 1536);
  // The screen rule asks the same device source as the settings. Without Metal, this 4:3 screen
  // would go to 1920 x 1440, as in the table.
  device = GfxDevice("Metal", "Apple", 4096);
  QvScreenResolution::SetResolution(960, 540, true);
  EXPECT_EQ(engine::Screen::width(), 2048) << "Metal keeps its size";
}

// Checks the shipped levels for the pattern that the code and the other tests count on, without
// tying the test to each single number.
TEST_F(GraphicsSettingTest, TheSampleLevelsLoadThroughTheTemplateAndSizeTheMainTarget) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  // The cache is emptied together with the change of root, so the template is read from the sample
  // content.
  engine::Resources::ClearCache();
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>(QvGraphicsSettingForPlayerPresets::kTemplateId);
  ASSERT_TRUE(tpl);
  engine::LogCapture capture;
  engine::GameObject* made = tpl->Instantiate();
  auto* presets = made->GetComponent<QvGraphicsSettingForPlayerPresets>();
  ASSERT_NE(presets, nullptr);
  // The component hands its levels to the settings when it starts, so a frame has to pass before
  // the lists are read.
  Step();
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
  const QvGraphicsPresetLists& lists = GfxGS::Instance().PresetLists();
  ASSERT_EQ(lists.masterPresetList.size(), 8u);
  ASSERT_EQ(lists.overallResolutionPresetList.size(), 8u);
  ASSERT_EQ(lists.overallFpsPresetList.size(), 8u);
  ASSERT_EQ(lists.overallGraphicsQualityPresetList.size(), 8u);
  EXPECT_EQ(lists.overallResolutionPresetList[0].mainRTAllocateResolution, 360);
  EXPECT_EQ(lists.overallResolutionPresetList[7].mainRTAllocateResolution, 1440);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const auto& res = lists.overallResolutionPresetList[i];
    const auto& misc = lists.overallGraphicsQualityPresetList[i];
    EXPECT_EQ(misc.bloomQualityPreset != nullptr, i >= 2);
    EXPECT_EQ(misc.planarReflectionQualityPreset != nullptr, i >= 2);
    EXPECT_EQ(lists.overallFpsPresetList[i].shouldCap30FPS, i <= 2);
    EXPECT_EQ(res.allowDynamicResolution, i >= 3);
    if (res.allowDynamicResolution) {
      // A minimum at or above the normal height would leave dynamic resolution no room to scale
      // down.
      EXPECT_LT(res.dynamicResolutionHeightMin, res.mainRTAllocateResolution);
    }
    // On the default portrait screen the widening and the 80 % cap make every level 1024 lines.
    EXPECT_EQ(QvGeneralPostProcessFramework::MainRTSize(720, 1280, res.mainRTAllocateResolution).second, 1024);
  }
  EXPECT_EQ(GfxGS::Instance().GetCurrent_MasterQualityPreset(), GfxMasterPreset::Standard) << "the software device's recommendation";
  // Removes the instance before its template leaves the cache and the root is put back, so nothing
  // of the sample content carries over to a later test.
  engine::Object::DestroyImmediate(made);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

TEST_F(GraphicsSettingTest, TheSoftwareDeviceDescribesItsMakerAndVersionToTheChecks) {
  // An empty function brings the engine's own answers back in place of the fixture's device.
  GfxGS::DeviceSource(nullptr);
  const GfxGS::DeviceFacts facts = GfxGS::Device();
  EXPECT_EQ(facts.graphicsDeviceName, engine::SystemInfo::graphicsDeviceName());
  // The software device gives one text as both its name and its maker. The emulator check reads
  // such texts when the kit has no answer, so they must not look like an emulator's.
  EXPECT_EQ(facts.graphicsDeviceVendor, engine::SystemInfo::graphicsDeviceName());
  EXPECT_NE(facts.graphicsDeviceVersion.find(engine::Application::engineVersion()), std::string::npos);
  EXPECT_FALSE(GfxGS::isEmulator()) << "the software canvas is no emulator";
}

// Each sample level's misc preset reaches the renderers it names, chosen as the player chooses
// it in the settings panel.
TEST_F(GraphicsSettingTest, EverySampleLevelAppliesItsMiscPresetToTheRenderers) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>(QvGraphicsSettingForPlayerPresets::kTemplateId);
  ASSERT_TRUE(tpl);
  engine::GameObject* made = tpl->Instantiate();
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  eye->AddComponent<engine::Camera>();
  auto* framework = eye->AddComponent<QvGeneralPostProcessFramework>();
  eye->AddComponent<QvTKPostProcessMaterialControl>();
  auto* post = eye->AddComponent<Qv_PostProcessManager>();
  // Lets the sample levels load and the camera's components start before the first level is
  // chosen.
  Step();
  using DB = QvDepthBlockRenderOption;
  // The table ends on Fastest again after RealHighest, so the values must also come down when a
  // level is lowered. The plane sizes keep close to 16:9: 20 wide would be 11.25 high and is
  // expected as 12.
  struct Case {
    GfxMasterPreset level;
    DB depthBlock;
    int32_t radialBlurCap, planeWidth, planeHeight;
  } cases[] = {
      {GfxMasterPreset::Fastest, DB::Off, 2, 20, 12},
      {GfxMasterPreset::Fast, DB::Off, 3, 40, 23},
      {GfxMasterPreset::Standard, DB::ColorOnly, 3, 40, 23},
      {GfxMasterPreset::RealHighest, DB::ColorAndEdge, 7, 80, 45},
      {GfxMasterPreset::Fastest, DB::Off, 2, 20, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    GfxGS::Instance().SetAndSaveToTargetQualityPresetByUI(c.level, nullptr);
    // Using the master level as the misc index relies on each sample master level naming the misc
    // level of the same number.
    const QvGraphicsSettingPreset& misc = GfxGS::Instance().PresetLists().overallGraphicsQualityPresetList[static_cast<size_t>(c.level)];
    // Read from the class, not from an object: the depth-block choice is shared by the whole
    // process.
    EXPECT_EQ(QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(), c.depthBlock);
    ASSERT_NE(post->postprocessMaterialScript.Get(), nullptr);
    EXPECT_EQ(post->postprocessMaterialScript.Get()->maximumRadialBlurQuality, c.radialBlurCap);
    // The test does not add this plane itself; it appears on the camera's object through the other
    // components, hence the null check before use.
    auto* plane = eye->GetComponent<QvPostProcessScreenAlignedPlane>();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->width, c.planeWidth);
    EXPECT_EQ(plane->height, c.planeHeight);
    // Compared with the level's own record instead of literals, so the sample content can be tuned
    // without touching these four checks.
    EXPECT_EQ(framework->allowRelyMainRTRendering, misc.allowRelyMainRTRender);
    EXPECT_FLOAT_EQ(framework->mainRTCopyScale, misc.mainRTCopyScale);
    EXPECT_EQ(framework->fastIgnoreDepthRenderLast, misc.distortionRenderAfterFinalBlitIgnoreDepth);
    EXPECT_EQ(framework->useRGBA32RT, misc.useRGBA32RT);
  }
  engine::Object::DestroyImmediate(eye);
  engine::Object::DestroyImmediate(made);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

// The test control scales the screen from its starting size by the control's index, through the
// screen rule (so never below the 1080-line picture), and its companion holds the frame rate.
TEST_F(GraphicsSettingTest, TheTestControlsScaleTheScreenAndHoldTheFrameRate) {
  QvScreenResolution::ResetForTests();
  // The control scales from the size it finds when it starts, so the screen is set before the
  // frame that starts it.
  engine::Screen::SetResolution(3840, 2160);
  auto* control = engine::GameObject::Create("Controls")->AddComponent<Qv_SetResolution>();
  Step();
  EXPECT_FLOAT_EQ(QvScreenResolution::screenPhysicalAspectRatio(), 3840.0f / 2160.0f);
  struct Case {
    int32_t index, width, height;
  };
  // The sizes fit factors of 0.833 and 0.666 with the fraction dropped: 3840 x 0.833 = 3198.72
  // gives 3198. Index 3 lands on the 1920 x 1080 floor. Index 4 returning to full size shows that
  // the scale starts from the original size, not the current one.
  for (const Case& c : {Case{1, 3198, 1799}, Case{2, 2557, 1438}, Case{3, 1920, 1080}, Case{4, 3840, 2160}}) {
    control->SetResolution(c.index);
    EXPECT_EQ(engine::Screen::width(), c.width) << c.index;
    EXPECT_EQ(engine::Screen::height(), c.height) << c.index;
  }
  auto* fps = control->gameObject()->AddComponent<Qv_SetTargetFPS>();
  // Set before the step so the companion's first frame already uses it; 45 cannot be mistaken for
  // the 30 or 60 of the quality levels.
  fps->targetFrameRate = 45;
  Step();
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
}

// The fixed switches hold whatever the level: a scene whose managers come with other values gets
// them when it loads.
TEST_F(GraphicsSettingTest, ALoadedScenesManagersTakeTheFixedSwitches) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>(QvGraphicsSettingForPlayerPresets::kTemplateId);
  ASSERT_TRUE(tpl);
  engine::GameObject* made = tpl->Instantiate();
  // The settings must be running before the scene below is loaded, because they act on its load.
  Step();
  // Each manager is given the opposite of its fixed value, so a check below can pass only if the
  // settings wrote to that manager.
  engine::SceneManager::RegisterScene("LockedSwitchesScene", [](engine::Scene) {
    engine::GameObject* go = engine::GameObject::Create("Managers");
    auto* chars = go->AddComponent<Qv_CharGraphicsManager>();
    chars->CurrentShadowType = QvCharShadowType::VertexPlanarStencil;
    chars->EnableSpringBones(false);
    go->AddComponent<Qv_EnviromentGraphicsManager>()->_ShaderOption = QvEnviShaderOption::ForcedOnlyUnlit;
    auto* bloom = go->AddComponent<QvBloomDepthRTRenderer>();
    bloom->allowRenderBloomFinalBlitApply = false;
    bloom->allowReRenderAllBloomOcculdersDepth = false;
    bloom->rawBloomBufferScale = 0.5f;
    auto* planar = go->AddComponent<QvPlanarReflectionRender>();
    planar->planarReflectionUseReplacementShader = false;
    planar->planarReflectionAllowDirectAdditionalRender_PlanarReRender = false;
    // The material control sits on the 3D camera, the manager beside the other managers.
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    eye->AddComponent<QvGeneralPostProcessFramework>();
    eye->AddComponent<QvTKPostProcessMaterialControl>()->toggleVertexShockWave = false;
    go->AddComponent<Qv_PostProcessManager>();
    engine::GameObject* mask = engine::GameObject::Create("Mask");
    // Disabled before the mask controller is added, so the controller starts with a renderer that
    // is off.
    mask->AddComponent<engine::SpriteRenderer>()->enabled(false);
    mask->AddComponent<QvScreebSpaceSpriteMaskController>();
  });
  // Loading additively keeps the object with the sample levels alive beside the new scene.
  engine::SceneManager::LoadScene("LockedSwitchesScene", engine::LoadSceneMode::Additive);
  // Two frames pass before the checks, leaving time for the load and for the new components to
  // start.
  Step();
  Step();
  Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current();
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(chars->CurrentShadowType, QvCharShadowType::CircularAlphaPlane);
  EXPECT_TRUE(chars->EnableSpringBones());
  EXPECT_EQ(Qv_EnviromentGraphicsManager::Current()->_ShaderOption, QvEnviShaderOption::Normal);
  QvBloomDepthRTRenderer* bloom = QvBloomDepthRTRenderer::Instance();
  EXPECT_TRUE(bloom->allowRenderBloomFinalBlitApply);
  EXPECT_TRUE(bloom->allowReRenderAllBloomOcculdersDepth);
  EXPECT_FLOAT_EQ(bloom->rawBloomBufferScale, 1.0f);
  EXPECT_TRUE(QvPlanarReflectionRender::Instance()->planarReflectionUseReplacementShader);
  EXPECT_TRUE(QvPlanarReflectionRender::Instance()->planarReflectionAllowDirectAdditionalRender_PlanarReRender);
  // The control is found through the manager although the two sit on different objects.
  ASSERT_NE(Qv_PostProcessManager::CurrentMaterialControl(), nullptr);
  EXPECT_TRUE(Qv_PostProcessManager::CurrentMaterialControl()->toggleVertexShockWave);
  EXPECT_TRUE(QvScreebSpaceSpriteMaskController::Instance()->GetSpriteRendererEnabled()) << "the screen's sprite mask is on";
  engine::Object::DestroyImmediate(made);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

// A battle whose camera the test moves.
class MovingCameraView : public IQvBattleView {
 public:
  // Not owned. It is null until the test assigns the battle camera, so the view must not be
  // installed before that.
  engine::Camera* camera = nullptr;
  // Fills in the main camera only, which is what the movement check needs; the other rig fields
  // keep their defaults.
  std::optional<CameraRig> Camera() const override {
    CameraRig rig;
    rig.mainCamera = camera;
    return rig;
  }
  std::optional<CameraPlacement> SceneCameraPlacement() const override { return std::nullopt; }
  engine::Camera* UICamera() const override { return nullptr; }
  EPhase Phase() const override { return EPhase::None; }
  // A world is reported so that the view counts as a battle, while units, phase and placement stay
  // empty.
  bool HasWorld() const override { return true; }
  void HealthyTargetableUnits(std::vector<UnitModel>&) const override {}
  std::optional<engine::Vector3> FieldAreaPosition(const std::string&) const override { return std::nullopt; }
  void TimeScale(float) override {}
};

// On the lowest levels the rate is 30 until the player touches the screen or the battle camera
// moves: the shipped graphics component runs that decision every late frame.
TEST_F(GraphicsSettingTest, TouchesAndAMovingCameraRaiseTheRateTo60OnTheLowestLevels) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>(QvGraphicsSettingForPlayerPresets::kTemplateId);
  ASSERT_TRUE(tpl);
  engine::GameObject* made = tpl->Instantiate();
  // The floor reflection skips frames while no battle camera moves, which gives a second sign of
  // the same movement decision.
  auto* planar = engine::GameObject::Create("Floor")->AddComponent<QvPlanarReflectionRender>();
  Step();
  // The Fastest sample level caps at 30, so a current rate of 60 below can only come from the
  // force flag.
  GfxGS::Instance().SetAndSaveToTargetQualityPresetByUI(GfxMasterPreset::Fastest, nullptr);
  Step(0.016f);
  EXPECT_FALSE(GfxGS::Instance().ShouldForce60Fps());
  EXPECT_EQ(GfxGS::Instance().GetLatestFpsInfo().currentFramePreferredFPS, 30);

  auto& touches = engine::InputSystem::touchscreen();
  touches.BeginTouch(0, {100, 100});
  Step(0.016f);
  EXPECT_TRUE(GfxGS::Instance().ShouldForce60Fps()) << "a press";
  EXPECT_EQ(GfxGS::Instance().GetLatestFpsInfo().currentFramePreferredFPS, 60);
  touches.EndTouch(0);
  Step(0.016f);
  // With the release frame this makes 31 x 0.016 = 0.496 s, still inside the hold. The next 30
  // frames bring it to 0.976 s, past the end, so the level's hold must lie between the two.
  for (int i = 0; i < 30; ++i) Step(0.016f);
  EXPECT_TRUE(GfxGS::Instance().ShouldForce60Fps()) << "the hold after the release";
  for (int i = 0; i < 30; ++i) Step(0.016f);
  EXPECT_FALSE(GfxGS::Instance().ShouldForce60Fps()) << "the hold is over";
  EXPECT_TRUE(planar->shouldSkipFrameNow) << "no camera moves";

  MovingCameraView view;
  view.camera = engine::GameObject::Create("BattleCamera")->AddComponent<engine::Camera>();
  // The earlier view is kept to be put back at the end, since the installed one is a local object
  // of this test.
  IQvBattleView* const before = IQvBattleView::Current();
  IQvBattleView::Install(&view);
  // The first pass leaves the camera at the origin; the passes with 1 and 2 each move it one unit.
  // The touch hold is already over, so the force flag can only come from this movement.
  for (int i = 0; i < 3; ++i) {
    view.camera->transform()->position(engine::Vector3(static_cast<float>(i), 0, 0));
    Step(0.016f);
  }
  EXPECT_TRUE(GfxGS::Instance().ShouldForce60Fps()) << "the camera moves";
  EXPECT_FALSE(planar->shouldSkipFrameNow);
  // Two frames without movement are allowed before the reflection has to start skipping again.
  Step(0.016f);
  Step(0.016f);
  EXPECT_TRUE(planar->shouldSkipFrameNow) << "the camera stopped";
  // Done before the view goes out of scope, so no later frame asks a view that is gone.
  IQvBattleView::Install(before);
  engine::Object::DestroyImmediate(made);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

}  // namespace

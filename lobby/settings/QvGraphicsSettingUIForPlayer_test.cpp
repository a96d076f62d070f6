/*
 * Tests the graphics panel on its real templates, with a device that the test describes. Open
 * creates the settings object first and the panel second, each followed by a Step, because the
 * panel's Start reads the settings. The tests then switch toggles and move sliders through the
 * same events a player's input raises, and compare the widgets, the settings object and the saved
 * keys. The MSAA conversion is static and is tested without the fixture.
 */
#include "lobby/settings/QvGraphicsSettingUIForPlayer.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/PointerEventData.h"
#include "core/device/CPlayerSetting.h"
#include "graphics/settings/Qv_SetGraphicsPresetByUI.h"

namespace {

using PanelMaster = Qv_GraphicsSettingForPlayer::MasterQualityPreset;

// The sample's panel template with the sample's levels, on a device given by the test.
class GraphicsPanelTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fresh store for the graphics keys.
    engine::Application::SetPersistentDataPath(dataDir_.path());
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    // Drops templates an earlier test may have loaded, so that this one reads them from the root
    // just set.
    engine::Resources::ClearCache();
    // The lambda reads the member when it is called, so a test can still change device after
    // SetUp, as the marker test does for each case.
    Qv_GraphicsSettingForPlayer::DeviceSource([this] { return device; });
    device.graphicsDeviceType = "OpenGLES3";
    device.graphicsDeviceName = "Adreno (TM) 618";  // Standard
    device.systemMemorySize = 4096;
    device.kitIsEmulator = 0;
  }
  // Cache and root are put back before the base fixture ends, so a later test does not inherit
  // them.
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  // Returns null if a template is missing, which the tests catch with ASSERT_NE. The panel's Start
  // has run by the time this returns, so the marker and toggles can be checked at once.
  QvGraphicsSettingUIForPlayer* Open() {
    auto presets = engine::Resources::Load<engine::ObjectTemplate>("GraphicsSettingForPlayer");
    auto panel = engine::Resources::Load<engine::ObjectTemplate>("GraphicsSettingPanel");
    if (!presets || !panel) return nullptr;
    presets->Instantiate();
    Step();
    auto* ui = panel->Instantiate()->GetComponent<QvGraphicsSettingUIForPlayer>();
    Step();
    return ui;
  }
  // Equals the shift computed in Start only while the template places the marker at x = 0; the
  // Standard case below would fail otherwise.
  static float MarkerX(QvGraphicsSettingUIForPlayer* ui) { return ui->recommendTex->transform()->localPosition().x; }

  Qv_GraphicsSettingForPlayer::DeviceFacts device;
  engine::TempDir dataDir_;
};

TEST_F(GraphicsPanelTest, TheMarkerStandsOverTheRecommendedLevel) {
  struct Case {
    const char* gpu;
    int32_t memory;
    float x;
  };
  // Expected x is (level - 3) * 138.33333: Standard (3) gives 0, Fast (2) one step to the left,
  // VeryFast (1) two steps, -276.66666. The third case keeps the first one's GPU and halves the
  // memory.
  const Case cases[] = {{"Adreno (TM) 618", 4096, 0.0f}, {"Mali-G510", 4096, -138.33333f}, {"Adreno (TM) 618", 2048, -276.66666f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gpu + std::to_string(c.memory));
    // Without both resets the next case would meet the settings object and saved level of the
    // previous one instead of a choice made for its own device.
    Qv_GraphicsSettingForPlayer::ResetForTests();
    engine::PlayerPrefs::DeleteAll();
    device.graphicsDeviceName = c.gpu;
    device.systemMemorySize = c.memory;
    QvGraphicsSettingUIForPlayer* ui = Open();
    ASSERT_NE(ui, nullptr);
    EXPECT_NEAR(MarkerX(ui), c.x, 1e-3);
    // With nothing saved, the recommended level is also the level in force. It is a fixed one, so
    // the sliders are locked and covered.
    EXPECT_TRUE(ui->allMasterPresetToggleList[static_cast<size_t>(Qv_GraphicsSettingForPlayer::Instance().RecommendedDefault())]->isOn());
    EXPECT_TRUE(ui->customPresetAreablackBlock->gameObject()->activeSelf());
    EXPECT_FALSE(ui->fpsSlider->interactable());
  }
}

TEST_F(GraphicsPanelTest, ChoosingALevelAppliesAndSavesItAndAHigherOneWithoutAnAnswerChangesNothing) {
  using Keys = CPlayerSetting::GraphicsSetting;
  QvGraphicsSettingUIForPlayer* ui = Open();
  ASSERT_NE(ui, nullptr);
  auto& settings = Qv_GraphicsSettingForPlayer::Instance();
  // Fast (2) lies below the recommended Standard (3), so it is applied inside this call, without a
  // question or a Step.
  ui->fastPresetToggle->isOn(true);
  EXPECT_EQ(settings.GetCurrent_MasterQualityPreset(), PanelMaster::Fast);
  EXPECT_EQ(Keys::MasterQualityPreset(), 2);
  EXPECT_EQ(Keys::OverallResolutionPreset(), 2);
  EXPECT_EQ(Keys::OverallFps(), 2);
  // The key stores the sample count, not the slider index: X2 is saved as 2 while the slider below
  // stands at 1.
  EXPECT_EQ(Keys::MSAA(), 2);
  EXPECT_EQ(Keys::MiscQualityPreset(), 2);
  EXPECT_FLOAT_EQ(ui->fpsSlider->value(), 2.0f) << "the sliders show the level's four values";
  EXPECT_FLOAT_EQ(ui->MSAAPresetSlider->value(), 1.0f);

  // High is above the recommended Standard and the shown Fast: it must be confirmed, and with no
  // one to answer the shown level's toggle comes back and nothing is saved.
  ui->highPresetToggle->isOn(true);
  // The refusal runs inside the toggle's own event, so the old state is back without a Step.
  EXPECT_EQ(settings.GetCurrent_MasterQualityPreset(), PanelMaster::Fast);
  EXPECT_EQ(Keys::MasterQualityPreset(), 2);
  EXPECT_TRUE(ui->fastPresetToggle->isOn());

  // Custom never asks; under it the sliders apply, the resolution only on release.
  ui->customPresetToggle->isOn(true);
  EXPECT_EQ(Keys::MasterQualityPreset(), 8);
  EXPECT_FALSE(ui->customPresetAreablackBlock->gameObject()->activeSelf());
  EXPECT_TRUE(ui->fpsSlider->interactable());
  // Setting the value raises onValueChanged, which leads to OnSlider(2, 3) and the conversion of
  // index 3 to X8.
  ui->MSAAPresetSlider->value(3.0f);
  EXPECT_EQ(Keys::MSAA(), 8) << "index 3 stores X8";
  ui->fpsSlider->value(6.0f);
  EXPECT_EQ(Keys::OverallFps(), 6);
  ui->resolutionPresetSlider->value(7.0f);
  // Still the 2 that Fast brought: choosing Custom kept the sub-levels, and the panel does not
  // listen to this slider's value changes.
  EXPECT_EQ(Keys::OverallResolutionPreset(), 2) << "dragging applies nothing";
  engine::PointerEventData up;
  // Called directly in place of a real pointer release; it reads 7 from the slider and passes it
  // on to OnSlider.
  ui->resolutionPresetSliderOnReleaseCallback->OnPointerUp(up);
  EXPECT_EQ(Keys::OverallResolutionPreset(), 7);
  EXPECT_EQ(settings.GetCurrent_QvMasterAbstractGraphicsSettingPreset().resolution, QvPresetLevel::RealHighest);

  // Reset applies the recommended level, lower than the custom choice.
  ui->resetToDefaultButton->SimulateClickOnce();
  // The fixture's device recommends Standard, level 3, which replaces the sub-levels set under
  // Custom as well.
  EXPECT_EQ(Keys::MasterQualityPreset(), 3);
  EXPECT_EQ(Keys::OverallResolutionPreset(), 3);
  EXPECT_TRUE(ui->standardPresetToggle->isOn());
  EXPECT_TRUE(ui->customPresetAreablackBlock->gameObject()->activeSelf());
}

TEST(GraphicsPanelMSAATest, SliderIndicesMapToSampleCountsBothWays) {
  const std::pair<int32_t, QvMSAAQuality> cases[] = {
      {0, QvMSAAQuality::Off}, {1, QvMSAAQuality::X2}, {2, QvMSAAQuality::X4}, {3, QvMSAAQuality::X8}};
  for (const auto& c : cases) {
    EXPECT_EQ(QvGraphicsSettingUIForPlayer::convertMSAA_0123SliderIndex_To_1248Enum(c.first), c.second);
    EXPECT_EQ(QvGraphicsSettingUIForPlayer::convertMSAA_1248Enum_To_0123SliderIndex(c.second), c.first);
  }
  // 4 is the first index past the last valid position, 3.
  EXPECT_THROW(QvGraphicsSettingUIForPlayer::convertMSAA_0123SliderIndex_To_1248Enum(4), std::logic_error);
}

// The older preset buttons the panel still carries: each warns and leaves the level in force.
TEST_F(GraphicsPanelTest, TheLegacyPresetButtonsOnlyWarn) {
  using Keys = CPlayerSetting::GraphicsSetting;
  QvGraphicsSettingUIForPlayer* ui = Open();
  ASSERT_NE(ui, nullptr);
  auto* legacy = ui->GetComponent<Qv_SetGraphicsPresetByUI>();
  ASSERT_NE(legacy, nullptr) << "the panel template carries the legacy buttons' component";
  // Fast is in force before the presses, so a press that still applied one of the other five
  // levels would show in the checks below.
  ui->fastPresetToggle->isOn(true);
  auto& settings = Qv_GraphicsSettingForPlayer::Instance();
  engine::LogCapture logs;
  for (void (Qv_SetGraphicsPresetByUI::*press)() :
       {&Qv_SetGraphicsPresetByUI::SetToFastest, &Qv_SetGraphicsPresetByUI::SetToFast, &Qv_SetGraphicsPresetByUI::SetToStandard,
        &Qv_SetGraphicsPresetByUI::SetToHigh, &Qv_SetGraphicsPresetByUI::SetToVeryHigh, &Qv_SetGraphicsPresetByUI::SetToHighest}) {
    // Cleared before each press, so the count of 1 belongs to that press alone.
    logs.Clear();
    (legacy->*press)();
    EXPECT_EQ(logs.Count(engine::LogType::Warning, "legacy, do nothing now"), 1u);
    EXPECT_EQ(settings.GetCurrent_MasterQualityPreset(), PanelMaster::Fast);
    EXPECT_EQ(Keys::MasterQualityPreset(), 2);
  }
}

}  // namespace

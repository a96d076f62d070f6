// The panel's desktop display helpers: the window mode they set and the choices they point at.
#include "lobby/settings/CUI_GameSetting.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "core/device/CPlayerSetting.h"

namespace {

// Gives each test its own preferences store, so the mode and resolution read back are those the
// test wrote, not leftovers of an earlier run.
class DisplayHelpersTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The path has to be set before the reload, which would otherwise read the preferences from
    // the previous location.
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
  }
  engine::TempDir dir_;
};

TEST_F(DisplayHelpersTest, TheModeSetsFullScreenAndTheIndexFollowsTheStoredMode) {
  EXPECT_EQ(CUI_GameSetting::availableDisplayModes(),
            (std::vector<std::string>{"FullscreenMode", "WindowedMode", "BorderlessWindowedMode"}));
  struct Case {
    const char* mode;
    bool fullScreenAfter;
  };
  // Starting windowed makes the first case a real change: FullscreenMode has to turn full screen
  // on.
  engine::Screen::fullScreen(false);
  engine::LogCapture log;
  // The cases share one screen, so their order matters. "Stretched" is not an available mode: it
  // keeps the false left by BorderlessWindowedMode, yet still logs its warning.
  for (const Case& c : {Case{"FullscreenMode", true}, Case{"WindowedMode", false}, Case{"FullscreenMode", true},
                        Case{"BorderlessWindowedMode", false}, Case{"Stretched", false}}) {
    CUI_GameSetting::SetDisplayMode(c.mode, 1280, 720);
    EXPECT_EQ(engine::Screen::fullScreen(), c.fullScreenAfter) << c.mode;
    // Each change is written by the panel's own named logger, at Warn level.
    EXPECT_EQ(log.Messages(engine::LogType::Warning).back(), std::string("[CUI_GameSetting] Setting display mode to ") + c.mode);
  }
  EXPECT_EQ(CUI_GameSetting::logger()->Category(), "CUI_GameSetting");

  // The stored borderless mode alone would give 2, so the 0 shows that full screen is considered
  // first.
  engine::Screen::fullScreen(true);
  CPlayerSetting::DisplayMode("BorderlessWindowedMode");
  EXPECT_EQ(CUI_GameSetting::GetCurrentDisplayModeIndex(), 0) << "full screen wins";
  engine::Screen::fullScreen(false);
  struct Stored {
    const char* mode;
    int32_t index;
  };
  // The screen is windowed here, so a stored FullscreenMode falls back to 1 just as the empty and
  // junk values do.
  for (const Stored& s : {Stored{"WindowedMode", 1}, Stored{"BorderlessWindowedMode", 2}, Stored{"FullscreenMode", 1},
                          Stored{"", 1}, Stored{"junk", 1}}) {
    CPlayerSetting::DisplayMode(s.mode);
    EXPECT_EQ(CUI_GameSetting::GetCurrentDisplayModeIndex(), s.index) << s.mode;
  }
}

TEST_F(DisplayHelpersTest, TheResolutionIndexIsTheStoredChoicesPlaceOrZero) {
  auto* panel = engine::GameObject::Create("Panel")->AddComponent<CUI_GameSetting>();
  EXPECT_EQ(panel->GetCurrentResolutionIndex(), 0) << "nothing stored, no choices";
  panel->availableResolutionStrings = {"1920x1080", "1280x720", "800x600"};
  CPlayerSetting::Resolution("1280x720");
  EXPECT_EQ(panel->GetCurrentResolutionIndex(), 1);
  // This size is not among the choices, so the screen's own size is tried next. The expected 0
  // needs a screen that is 1920x1080 or not listed.
  CPlayerSetting::Resolution("640x480");
  EXPECT_EQ(panel->GetCurrentResolutionIndex(), 0);
}

}  // namespace

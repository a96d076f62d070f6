#include "core/device/CPlayerSetting.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/device/CPlayerPrefs.h"
#include "core/device/DeviceTypeChecker.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

class PlayerSettingTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
  }
  // A later start of the client on the same data folder.
  static void Restart() {
    engine::PlayerPrefs::Reload();
    CPlayerPrefs::ResetCachesForTests();
    CPlayerSetting::ResetLanguageCache();
    CPlayerSetting_GameSetting::ReduceUIScaleCache.reset();
  }
  void TearDown() override {
    DeviceTypeChecker::ClearDeviceTypeCache();
    EngineFixture::TearDown();
  }
  engine::TempDir dir_;
};

// The language is stored under "Language2": a first start stores the build's default, and a
// stored code outside the four reads as English while the store keeps it.
TEST_F(PlayerSettingTest, TheLanguageIsStoredAndAFirstStartBeginsInSimplifiedChinese) {
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language2"));
  EXPECT_EQ(CPlayerSetting::Language(), "zh-cn");
  EXPECT_EQ(engine::PlayerPrefs::GetString("Language2"), "zh-cn");
  Restart();
  EXPECT_EQ(CPlayerSetting::Language(), "zh-cn");

  struct Case {
    const char* stored;
    const char* reads;
  };
  for (const Case& c : {Case{"en", "en"}, Case{"zh-tw", "zh-tw"}, Case{"ja-jp", "ja-jp"}, Case{"zh-cn", "zh-cn"},
                        Case{"fr", "en"}, Case{"jp", "en"}, Case{"ZH-CN", "en"}}) {
    CPlayerSetting::Language(c.stored);
    EXPECT_EQ(CPlayerSetting::Language(), c.reads) << c.stored;
    Restart();
    EXPECT_EQ(CPlayerSetting::Language(), c.reads) << c.stored << " after a restart";
    EXPECT_EQ(engine::PlayerPrefs::GetString("Language2"), c.stored) << "the store keeps what was set";
  }

  // A stored empty code is not a first start: it reads as English.
  CPlayerSetting::Language("");
  Restart();
  EXPECT_EQ(CPlayerSetting::Language(), "en");
}

// A volume read on a fresh device stores 1 under its key; a set volume is kept as given.
TEST_F(PlayerSettingTest, AVolumeReadOnAFreshDeviceStoresOne) {
  using A = CPlayerSetting::AudioSetting;
  struct Case {
    const char* key;
    float (*get)();
    void (*set)(float);
  };
  for (const Case& c : {Case{"AudioSetting_MusicVolume", &A::MusicVolume, &A::MusicVolume},
                        Case{"AudioSetting_VoiceVolume", &A::VoiceVolume, &A::VoiceVolume},
                        Case{"AudioSetting_SFXVolume", &A::SFXVolume, &A::SFXVolume}}) {
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(c.key)) << c.key;
    EXPECT_EQ(c.get(), 1.0f) << c.key;
    EXPECT_EQ(engine::PlayerPrefs::GetFloat(c.key, -1.0f), 1.0f) << c.key << " is stored";
    c.set(0.25f);
    engine::PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(c.get(), 0.25f) << c.key;
    c.set(1.5f);
    EXPECT_EQ(c.get(), 1.5f) << c.key << ": not clamped here";
  }
}

// The desktop window's keys: their defaults on a fresh device, and what was set survives a restart.
TEST_F(PlayerSettingTest, TheWindowKeysHaveTheirDefaultsAndKeepWhatWasSet) {
  EXPECT_TRUE(CPlayerSetting::Fullscreen());
  EXPECT_EQ(CPlayerSetting::DisplayMode(), "FullscreenMode");
  EXPECT_FALSE(CPlayerSetting::Resolution());
  CPlayerSetting::Fullscreen(false);
  CPlayerSetting::DisplayMode("Windowed");
  CPlayerSetting::Resolution("1280x720");
  engine::PlayerPrefs::Save();
  Restart();
  EXPECT_FALSE(CPlayerSetting::Fullscreen());
  EXPECT_EQ(CPlayerSetting::DisplayMode(), "Windowed");
  EXPECT_EQ(CPlayerSetting::Resolution(), "1280x720");
}

// Until the player chooses, a large screen draws the UI smaller and a phone does not; the choice is
// kept for the run, survives a restart and tells the listeners the new factor.
TEST_F(PlayerSettingTest, TheReducedUiScaleDefaultsByTheScreenAndAChoiceIsKept) {
  using GS = CPlayerSetting_GameSetting;
  struct Case {
    const char* screen;
    int32_t width, height;
    float dpi;
    bool reduced;
  };
  for (const Case& c : {Case{"6-inch 16:9 phone", 1920, 1080, 367.0f, false},
                        Case{"7-inch 19.5:9 phone", 2340, 1080, 368.0f, false},
                        Case{"10-inch 4:3 tablet", 2048, 1536, 256.0f, true},
                        Case{"desktop monitor", 1920, 1080, 96.0f, true}}) {
    engine::PlayerPrefs::DeleteAll();
    Restart();
    engine::Screen::SetResolution(c.width, c.height);
    engine::Screen::dpi(c.dpi);
    DeviceTypeChecker::ClearDeviceTypeCache();
    EXPECT_EQ(GS::ReduceUIScale(), c.reduced) << c.screen;
    EXPECT_EQ(GS::UIScaleFactor(), c.reduced ? 0.8f : 1.0f) << c.screen;
    EXPECT_FALSE(CPlayerPrefs::HasDevicePrefs("GameSetting", "ReduceUIScale")) << c.screen << ": a default is not stored";
  }

  // On the phone (the last screen read is the desktop: go back to a phone) a choice is heard at once.
  engine::PlayerPrefs::DeleteAll();
  Restart();
  engine::Screen::SetResolution(1920, 1080);
  engine::Screen::dpi(367.0f);
  DeviceTypeChecker::ClearDeviceTypeCache();
  ASSERT_FALSE(GS::ReduceUIScale());
  std::vector<float> heard;
  GS::OnUIScaleChanged().Add([&heard](float factor) { heard.push_back(factor); });
  GS::ReduceUIScale(true);
  EXPECT_TRUE(GS::ReduceUIScale());
  EXPECT_EQ(heard, std::vector<float>{0.8f});
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSetting_ReduceUIScale", -1), 1);
  engine::PlayerPrefs::Save();
  Restart();
  EXPECT_TRUE(GS::ReduceUIScale()) << "the choice survives a restart";
  EXPECT_EQ(GS::UIScaleFactor(), 0.8f);

  // The value is read once per run: a store changed behind the setting is seen at the next start.
  engine::PlayerPrefs::SetInt("GameSetting_ReduceUIScale", 0);
  engine::PlayerPrefs::Save();
  EXPECT_TRUE(GS::ReduceUIScale());
  Restart();
  EXPECT_FALSE(GS::ReduceUIScale());
}

// The stored speed step gives the battle's time scale; a step that is none of the four plays (and
// reads) as the first.
TEST_F(PlayerSettingTest, TheStoredSpeedStepGivesTheBattlesTimeScale) {
  using G = CPlayerSetting::GameSetting;
  EXPECT_EQ(G::GameSpeed(), 1);
  EXPECT_EQ(G::RealGameSpeed(), 1.0f);
  struct Case {
    int32_t stored;
    int32_t step;
    float scale;
  };
  for (const Case& c : {Case{1, 1, 1.0f}, Case{2, 2, 1.5f}, Case{3, 3, 2.0f}, Case{4, 4, 4.0f}, Case{7, 1, 1.0f},
                        Case{0, 1, 1.0f}, Case{-2, 1, 1.0f}}) {
    G::GameSpeed(c.stored);
    EXPECT_EQ(G::GameSpeed(), c.step) << c.stored;
    EXPECT_EQ(G::RealGameSpeed(), c.scale) << c.stored;
  }
}

// The HUD's auto button and the battle's input read one auto-play value, kept per account and
// server.
TEST_F(PlayerSettingTest, AutoPlayIsOneValueOfThePlayersScope) {
  using G = CPlayerSetting::GameSetting;
  CPlayerPrefs::SetAccountSource([](std::optional<std::string>& id) {
    id = "p1";
    return true;
  });
  CPlayerSetting::LastServerId("s1");
  EXPECT_EQ(CPlayerSetting_GameSetting::GameAutoMode(), 0);
  CPlayerSetting_GameSetting::GameAutoMode(1);
  EXPECT_EQ(G::GameAutoMode(), G::EAutoMode::AUTO);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("p1_s1_GameSetting_GameAutoMode", -1), 1);
  EXPECT_FALSE(CPlayerPrefs::HasDevicePrefs("GameSetting", "GameAutoMode"));
  G::GameAutoMode(G::EAutoMode::NON_AUTO);
  EXPECT_EQ(CPlayerSetting_GameSetting::GameAutoMode(), 0);
  CPlayerSetting_GameSetting::GameAutoMode(2);
  EXPECT_EQ(G::GameAutoMode(), G::EAutoMode::NON_AUTO) << "only 1 is auto play";

  // Another account on the same device keeps its own.
  CPlayerSetting_GameSetting::GameAutoMode(1);
  CPlayerPrefs::SetAccountSource([](std::optional<std::string>& id) {
    id = "p2";
    return true;
  });
  EXPECT_EQ(CPlayerSetting_GameSetting::GameAutoMode(), 0);
}

// The device-wide booleans: a device value wins, else the value of the account and server, else
// the setting's own default; a write goes to the device only, so every account sees it.
TEST_F(PlayerSettingTest, DeviceValuesWinOverTheAccountsAndWritesGoToTheDevice) {
  using GS = CPlayerSetting_GameSetting;
  using PS = CPlayerSetting::GameSetting;
  struct Row {
    const char* key;
    bool builtIn;
    bool (*get)();
    void (*set)(bool);
  };
  const Row rows[] = {{"GameAutoMode_UseSkill", true, &GS::GameAutoMode_UseSkill, &GS::GameAutoMode_UseSkill},
                      {"AutoMoveConfirm", false, &GS::AutoMoveConfirm, &GS::AutoMoveConfirm},
                      {"AutoMove", true, &GS::AutoMove, &GS::AutoMove},
                      {"ShowWeaponInfoInControl", false, &GS::ShowWeaponInfoInControl, &GS::ShowWeaponInfoInControl},
                      {"AutoCameraInPlayerTurn", true, &PS::AutoCameraInPlayerTurn, &PS::AutoCameraInPlayerTurn},
                      {"AutoWhenChatOpen", true, &GS::AutoWhenChatOpen, &GS::AutoWhenChatOpen},
                      {"ZoomOutOnCardSelect", false, &GS::ZoomOutOnCardSelect, &GS::ZoomOutOnCardSelect},
                      {"SnapNearestTarget", true, &GS::SnapNearestTarget, &GS::SnapNearestTarget},
                      {"PlayCharActiveAnim", true, &PS::PlayCharActiveCutinAnim, &PS::PlayCharActiveCutinAnim}};
  auto account = [](const char* id) {
    CPlayerPrefs::SetAccountSource([id](std::optional<std::string>& out) {
      out = id;
      return true;
    });
  };
  // Values are read once per run (the preference caches keep what they read), so each stored
  // state is seen by a fresh start.
  auto restart = [&account] {
    engine::PlayerPrefs::Save();
    Restart();
    account("p1");
  };
  for (const Row& r : rows) {
    engine::PlayerPrefs::DeleteAll();
    restart();
    EXPECT_EQ(r.get(), r.builtIn) << r.key << ": neither value";
    CPlayerPrefs::SetPlayerPrefs("GameSetting", r.key, !r.builtIn);
    restart();
    EXPECT_EQ(r.get(), !r.builtIn) << r.key << ": the account's value";
    CPlayerPrefs::SetDevicePrefs("GameSetting", r.key, r.builtIn);
    EXPECT_EQ(r.get(), r.builtIn) << r.key << ": the device's value wins";
    engine::PlayerPrefs::SetInt("GameSetting_" + std::string(r.key), 2);
    restart();
    EXPECT_FALSE(r.get()) << r.key << ": a stored 2 is not true";

    r.set(!r.builtIn);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSetting_" + std::string(r.key), -1), r.builtIn ? 0 : 1) << r.key;
    account("p2");
    EXPECT_EQ(r.get(), !r.builtIn) << r.key << ": another account on this device";
  }
}

}  // namespace

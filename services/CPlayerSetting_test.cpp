#include "services/CPlayerSetting.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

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
    CPlayerSetting::ResetLanguageCache();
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

}  // namespace

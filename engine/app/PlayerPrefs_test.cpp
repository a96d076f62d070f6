#include "engine/app/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"

using engine::Application;
using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetPersistentDataPath(dir_.path());
    PlayerPrefs::Reload();
  }
  void TearDown() override { PlayerPrefs::Reload(); }
  engine::TempDir dir_;
};

TEST_F(PlayerPrefsTest, TypedValuesAndDefaults) {
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", 7), 7);
  PlayerPrefs::SetInt("a", -5);
  PlayerPrefs::SetFloat("f", 1.25f);
  PlayerPrefs::SetString("s", "中文 'quoted'; DROP TABLE prefs;--");
  EXPECT_EQ(PlayerPrefs::GetInt("a"), -5);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.25f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "中文 'quoted'; DROP TABLE prefs;--");
  // A read of another type than the stored one yields the default.
  EXPECT_EQ(PlayerPrefs::GetInt("s", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetString("a", "d"), "d");
  // Overwriting with another type replaces the entry.
  PlayerPrefs::SetString("a", "x");
  EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("a"), "x");
}

TEST_F(PlayerPrefsTest, OnlySavedChangesSurviveAReload) {
  PlayerPrefs::SetInt("kept", 1);
  PlayerPrefs::SetInt("gone", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteKey("gone");
  PlayerPrefs::SetInt("unsaved", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("lost", 4);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetInt("unsaved"), 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("lost"));

  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString("after", "y");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
  EXPECT_EQ(PlayerPrefs::GetString("after"), "y");
}

TEST_F(PlayerPrefsTest, SavedEntrySurvivesAKilledProcess) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlayerPrefs::SetString("Rebinds", "{\"bindings\":[]}");
    PlayerPrefs::SetInt("count", 42);
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("count", 43);  // never saved
    kill(getpid(), SIGKILL);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("Rebinds"), "{\"bindings\":[]}");
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 42);
}

TEST_F(PlayerPrefsTest, UnwritableFolderFailsLoudly) {
  Application::SetPersistentDataPath("/proc/no-such-folder");
  PlayerPrefs::Reload();
  PlayerPrefs::SetInt("x", 1);
  engine::LogCapture capture;
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_GE(capture.Count(engine::LogType::Error, "PlayerPrefs"), 1u);
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);  // still readable in memory
}

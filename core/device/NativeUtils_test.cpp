/*
 * Runs the screen size lookup and the application restart against a scripted activity instead of a
 * real Android one. The script decides what the view and the alarm service answer and records what
 * it was asked, in order. Engine state is global, so the fixture resets it before and after each
 * test, and a test that needs the activity has to install it itself.
 */
#include "core/device/NativeUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/CUtility.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/native/AndroidActivity.h"
#include "root/CoreHooks.h"

namespace {

// An activity a test scripts: the content view's size (or a failure) and a record of the restart.
class NativeUtilsScriptedActivity : public engine::AndroidActivity {
 public:
  bool HasActivity() override { return true; }
  ViewSize GetViewSize(int32_t viewId) override {
    // Recorded before the failure check, so a query that throws is still seen.
    askedViews.push_back(viewId);
    if (viewFails) throw std::runtime_error("content view not laid out");
    return view;
  }
  std::string GetPackageName() override { return "com.example.game"; }
  void SetAlarm(const ScheduledLaunch& launch) override {
    // Throws before anything is recorded, so a refused alarm leaves both the alarm and the call
    // list empty.
    if (alarmFails) throw std::runtime_error("alarm service refused");
    alarm = launch;
    calls.push_back("alarm");
  }
  void FinishAndKillProcess() override { calls.push_back("finish"); }

  ViewSize view;
  bool viewFails = false;
  bool alarmFails = false;
  std::vector<int32_t> askedViews;
  std::optional<ScheduledLaunch> alarm;
  std::vector<std::string> calls;
};

class NativeUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so that the hooks and the resolution set below start from fresh engine
    // state.
    engine::ResetRegistry::ResetAll();
    // The physical size comes from the graphics settings through the hook the composition root
    // installs at start-up.
    CoreHooks::Install();
    // The physical size is read once, before anything changes the resolution.
    engine::Screen::SetResolution(1080, 2340);
    activity = std::make_shared<NativeUtilsScriptedActivity>();
  }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }
  std::shared_ptr<NativeUtilsScriptedActivity> activity;
};

TEST_F(NativeUtilsTest, TheContentViewOrThePhysicalScreen) {
  struct Case {
    const char* name;
    bool installed;
    engine::AndroidActivity::ViewSize view;
    bool fails;
    std::pair<int32_t, int32_t> size;
    size_t exceptions;
  };
  // One side at 0 is enough to reject the view, and that is not logged. A throwing view gives the
  // same fallback size but adds one logged exception.
  for (const auto& c : std::vector<Case>{
           {"content view", true, {1440, 3040}, false, {1440, 3040}, 0},
           {"width not laid out", true, {0, 3040}, false, {1080, 2340}, 0},
           {"height not laid out", true, {1440, 0}, false, {1080, 2340}, 0},
           {"bridge failure", true, {1440, 3040}, true, {1080, 2340}, 1},
           {"no activity (desktop)", false, {}, false, {1080, 2340}, 0},
       }) {
    // The last case expects no activity, so the one installed by the case before it has to be
    // gone. The size callback is a plain static in NativeUtils and stays installed.
    engine::ResetRegistry::ResetAll();
    engine::Screen::SetResolution(1080, 2340);
    auto scripted = std::make_shared<NativeUtilsScriptedActivity>();
    scripted->view = c.view;
    scripted->viewFails = c.fails;
    if (c.installed) engine::AndroidActivity::Install(scripted);
    // The game may lower the resolution later; the fallback stays the size read first.
    engine::LogCapture log;
    (void)NativeUtils::GetNativeScreenSize();
    // From here a fallback to the present screen would give 720 by 1560, so getting 1080 by 2340
    // proves that the callback was used.
    engine::Screen::SetResolution(720, 1560);
    // The first query has already logged the bridge failure once; clearing leaves the count of the
    // second query alone.
    log.Clear();
    EXPECT_EQ(NativeUtils::GetNativeScreenSize(), c.size) << c.name;
    EXPECT_EQ(log.Count(engine::LogType::Exception), c.exceptions) << c.name;
    if (c.installed) {
      EXPECT_EQ(scripted->askedViews.back(), engine::AndroidActivity::kContentViewId) << c.name;
    }
  }
}

TEST_F(NativeUtilsTest, WithoutTheGraphicsReadingThePresentScreenSizeStandsIn) {
  // A null function leaves the callback empty, which sends the lookup on to the engine's current
  // screen.
  NativeUtils::SetPhysicalScreenSize(nullptr);
  engine::Screen::SetResolution(720, 1560);
  EXPECT_EQ(NativeUtils::GetNativeScreenSize(), (std::pair<int32_t, int32_t>{720, 1560}));
  // The callback outlives the test, so the hook is put back instead of leaving it empty.
  CoreHooks::Install();
}

TEST_F(NativeUtilsTest, RestartSchedulesTheLaunchASecondAheadThenEndsTheProcess) {
  engine::AndroidActivity::Install(activity);
  engine::LogCapture log;
  const auto ms = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // The restart reads the clock somewhere between the two readings, so its trigger time is checked
  // as a range: readings of 5000 and 5003 allow 6000 to 6003.
  const int64_t before = ms();
  CUtility::RestartApplication();
  const int64_t after = ms();

  // The order matters: once the process is killed, no alarm could be set any more.
  EXPECT_EQ(activity->calls, (std::vector<std::string>{"alarm", "finish"}));
  ASSERT_TRUE(activity->alarm);
  const auto& launch = *activity->alarm;
  EXPECT_EQ(launch.package, "com.example.game");
  EXPECT_EQ(launch.intentFlags, 0x20000000);
  EXPECT_EQ(launch.requestCode, 0);
  EXPECT_EQ(launch.pendingFlags, 0x8000000);
  EXPECT_EQ(launch.alarmType, 1);
  EXPECT_GE(launch.triggerAtMillis, before + 1000);
  EXPECT_LE(launch.triggerAtMillis, after + 1000);
  // The line carries the time it read and the delay written after it.
  const std::string line = "alarm_manager set time " + std::to_string(launch.triggerAtMillis - 1000) + "1000";
  // With a trigger time of 6000 the line ends in 50001000: the time read, 5000, directly followed
  // by the delay, 1000.
  EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(NativeUtilsTest, ARestartThatCannotBeScheduledReachesTheCallerAndKeepsTheProcess) {
  activity->alarmFails = true;
  engine::AndroidActivity::Install(activity);
  EXPECT_THROW(CUtility::RestartApplication(), std::runtime_error);
  // No finish was recorded either: the exception leaves the restart before the process is ended.
  EXPECT_TRUE(activity->calls.empty());
  // Without an activity there is nothing to restart through.
  engine::AndroidActivity::Install(nullptr);
  EXPECT_THROW(CUtility::RestartApplication(), std::runtime_error);
}

}  // namespace

#pragma once
// The Android activity as the game reaches it through the bridge to the Java runtime: the size of
// one of its views, and what restarting the application needs (the application's package, an alarm
// that starts its launch activity again, finishing the activity and ending the process).
//
// Only an Android player has an activity. Elsewhere `HasActivity` is false and every call raises,
// as the bridge does without its Java classes, so callers take their fallback; a test installs an
// activity of its own.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AndroidActivity {
 public:
  // android.R.id.content: the root of the activity's content.
  static constexpr int32_t kContentViewId = 16908290;

  struct ViewSize {
    int32_t width = 0;
    int32_t height = 0;
  };
  // A launch of the package's own launch activity, handed to the alarm service.
  struct ScheduledLaunch {
    std::string package;
    int32_t intentFlags = 0;   // flags of the launch intent
    int32_t requestCode = 0;   // of the pending intent
    int32_t pendingFlags = 0;  // of the pending intent
    int32_t alarmType = 0;
    int64_t triggerAtMillis = 0;  // wall-clock time, milliseconds since the Unix epoch
  };

  virtual ~AndroidActivity() = default;
  virtual bool HasActivity() { return false; }
  virtual ViewSize GetViewSize(int32_t viewId);
  virtual std::string GetPackageName();
  virtual void SetAlarm(const ScheduledLaunch& launch);
  // Finishes the activity, then kills the application's own process.
  virtual void FinishAndKillProcess();

  // The activity in use: the platform's, or what a test installs.
  static AndroidActivity& Current();
  static void Install(std::shared_ptr<AndroidActivity> activity);
};

}  // namespace engine

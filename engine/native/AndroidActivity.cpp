/*
 * Keeps the activity in use in one shared slot and gives the base class its raising calls. The
 * slot is never null: first use, a reset and Install with null each put a plain AndroidActivity
 * there, so Current can dereference it directly.
 */
#include "engine/native/AndroidActivity.h"

#include <stdexcept>

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {
std::shared_ptr<AndroidActivity>& AndroidActivitySlot() {
  static std::shared_ptr<AndroidActivity> activity = std::make_shared<AndroidActivity>();
  return activity;
}
const ResetRegistry::Registration kReset_AndroidActivity{"engine.AndroidActivity",
                                                         [] { AndroidActivitySlot() = std::make_shared<AndroidActivity>(); }};
[[noreturn]] void NoAndroidActivity() { throw std::runtime_error("no Android activity on this platform"); }
}  // namespace

AndroidActivity::ViewSize AndroidActivity::GetViewSize(int32_t) { NoAndroidActivity(); }
std::string AndroidActivity::GetPackageName() { NoAndroidActivity(); }
void AndroidActivity::SetAlarm(const ScheduledLaunch&) { NoAndroidActivity(); }
void AndroidActivity::FinishAndKillProcess() { NoAndroidActivity(); }

// The reference does not keep the object alive; Install or a reset releases the slot's share.
AndroidActivity& AndroidActivity::Current() { return *AndroidActivitySlot(); }
void AndroidActivity::Install(std::shared_ptr<AndroidActivity> activity) {
  AndroidActivitySlot() = activity ? std::move(activity) : std::make_shared<AndroidActivity>();
}

}  // namespace engine

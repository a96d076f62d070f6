/*
 * Builds the four-entry battle key from the current tick and the static counters and queues steps
 * under it. The counters are read at the moment of the call, so they must be set before Next. One
 * key object is overwritten for each call, which works because the scheduler copies its entries
 * when it creates a job.
 */
#include "core/tasks/CB_Coroutine_Utility.h"

#include "core/tasks/CB_BattleTick.h"
#include "engine/base/ResetRegistry.h"

namespace {
std::function<int32_t()>& TickSource() {
  // Created on first use, so it is ready even when another unit sets the source during static
  // initialisation.
  static std::function<int32_t()> source;
  return source;
}
constexpr int32_t kWaitOffset = 9999;
const engine::ResetRegistry::Registration kReset_CB_Coroutine_Utility{"CB_Coroutine_Utility", &CB_Coroutine_Utility::ResetPriority};
}  // namespace

void cb_battle_tick::SetSource(std::function<int32_t()> source) { TickSource() = std::move(source); }

int32_t CB_Coroutine_Utility::CurrentTick() {
  // The running battle world's time tick; -1 outside a battle.
  return TickSource() ? TickSource()() : -1;
}

const CB_Coroutine::Priority& CB_Coroutine_Utility::Priority(int32_t tick, int32_t actionNumber, int32_t actionPhase,
                                                             int32_t subAction) {
  if (!gPriority) gPriority = std::make_shared<CB_Coroutine::Priority>(std::vector<int32_t>(4, 0));
  auto& p = gPriority->prioritys;
  p[0] = tick;
  p[1] = actionNumber;
  p[2] = actionPhase;
  p[3] = subAction;
  return *gPriority;
}

void CB_Coroutine_Utility::Next(engine::IEnumerator routine) {
  const auto& key = Priority(CurrentTick(), ActionNumber, static_cast<int32_t>(ActionPhase), SubAction());
  CB_Coroutine::Next(key, std::move(routine));
}

namespace {
// Taken by value, so the callback lives in the coroutine's frame until the step runs.
engine::IEnumerator CallOnce(std::function<void()> callback) {
  if (callback) callback();
  co_return;
}
}  // namespace

engine::IEnumerator CB_Coroutine_Utility::InnerWaitAnim(std::function<void()> callback) {
  return CallOnce(std::move(callback));
}

void CB_Coroutine_Utility::WaitQueue(std::function<void()> callback) {
  // The offset lasts only for this call. Action 5 with sub-action 2 queues under 10004 and 10001,
  // behind the tick's actions with numbers below 10004.
  ActionNumber += kWaitOffset;
  SubAction(SubAction() + kWaitOffset);
  Next(InnerWaitAnim(std::move(callback)));
  SubAction(SubAction() - kWaitOffset);
  ActionNumber -= kWaitOffset;
}

// Leaves the key object alone, so LastPriority still reports the last key built.
void CB_Coroutine_Utility::ResetPriority() {
  ActionNumber = 0;
  ActionPhase = EActionPhase::BEFORE;
  SubActionBefore = 0;
  SubActionAction = 0;
  SubActionAfter = 0;
}

int32_t CB_Coroutine_Utility::SubAction() {
  switch (ActionPhase) {
    case EActionPhase::BEFORE:
      return SubActionBefore;
    case EActionPhase::AFTER:
      return SubActionAfter;
    default:
      return SubActionAction;
  }
}

void CB_Coroutine_Utility::SubAction(int32_t value) {
  switch (ActionPhase) {
    case EActionPhase::BEFORE:
      SubActionBefore = value;
      break;
    case EActionPhase::AFTER:
      SubActionAfter = value;
      break;
    default:
      SubActionAction = value;
      break;
  }
}

std::string CB_Coroutine_Utility::LastPriority() {
  if (!gPriority) return "No";
  std::string out;
  for (size_t i = 0; i < gPriority->prioritys.size(); ++i) {
    if (i) out += ' ';
    out += std::to_string(gPriority->prioritys[i]);
  }
  return out;
}

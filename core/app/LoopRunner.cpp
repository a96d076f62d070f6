#include "core/app/LoopRunner.h"

#include <exception>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/PlayerLoop.h"

namespace {

constexpr const char* kUpdateEntry = "LoopRunner.Update";
constexpr const char* kLateUpdateEntry = "LoopRunner.LateUpdate";

bool AddEntry(engine::PlayerLoopSystem& phase, const char* name, void (*callback)()) {
  for (const auto& system : phase.subSystemList)
    if (system.name == name) return false;
  phase.subSystemList.push_back(engine::PlayerLoopSystem{name, callback, {}});
  return true;
}

}  // namespace

void LoopRunner::Init() {
  engine::PlayerLoopSystem loop = engine::PlayerLoop::GetCurrentPlayerLoop();
  bool changed = false;
  for (auto& phase : loop.subSystemList) {
    if (phase.name == engine::PlayerLoop::kUpdate) changed |= AddEntry(phase, kUpdateEntry, &LoopRunner::Update);
    if (phase.name == engine::PlayerLoop::kPostLateUpdate)
      changed |= AddEntry(phase, kLateUpdateEntry, &LoopRunner::LateUpdate);
  }
  if (changed) engine::PlayerLoop::SetPlayerLoop(loop);
}

void LoopRunner::Add(std::shared_ptr<EngineAwaiter> awaiter, bool isLate) {
  (isLate ? lateUpFuncs_ : upFuncs_).push_back(std::move(awaiter));
}

engine::Task<> LoopRunner::WaitUntil(std::function<bool()> condition, int32_t frameNum, bool isLate) {
  auto awaiter = std::make_shared<WaitUntilAwaiter>(std::move(condition), frameNum);
  Add(awaiter, isLate);
  co_await *awaiter;
}

engine::Task<> LoopRunner::Wait(engine::IEnumerator routine, float duration, bool isLate) {
  auto awaiter = std::make_shared<WaitForCoroutine>(std::move(routine), duration, -1);
  Add(awaiter, isLate);
  co_await *awaiter;
}

engine::Task<> LoopRunner::RunForView(engine::IEnumerator routine, int32_t frameRunNum, bool isLate) {
  auto awaiter = std::make_shared<WaitForCoroutine>(std::move(routine), -1.0f, frameRunNum);
  Add(awaiter, isLate);
  co_await *awaiter;
}

engine::Task<> LoopRunner::WaitFrame(int32_t frameNum, bool isLate) {
  auto awaiter = std::make_shared<WaitDelayFrameAwaiter>(frameNum);
  Add(awaiter, isLate);
  co_await *awaiter;
}

engine::Task<> LoopRunner::Delay(float delay, bool isLate) {
  auto awaiter = std::make_shared<DelayAwaiter>(delay);
  Add(awaiter, isLate);
  co_await *awaiter;
}

void LoopRunner::CleanAll() {
  upFuncs_.clear();
  lateUpFuncs_.clear();
}

void LoopRunner::RunAwaiter(std::vector<std::shared_ptr<EngineAwaiter>>& list, int32_t count) {
  // By index: a continuation may append to the list (or empty it) while the pass runs.
  size_t i = 0;
  for (int32_t visited = 0; visited < count && i < list.size(); ++visited) {
    // Held here: the continuation may complete the task that also holds it, or empty the list.
    std::shared_ptr<EngineAwaiter> held = list[i];
    EngineAwaiter* awaiter = held.get();
    bool keep = true;
    try {
      keep = awaiter->MoveNext();
    } catch (const std::exception& e) {
      // The awaiter stays: a routine that threw has ended, so its next step finishes it.
      CLog::Exception(e);
    } catch (...) {
      CLog::Error("LoopRunner: an awaiter failed with an unknown exception");
    }
    if (i >= list.size() || list[i].get() != awaiter) {
      // The list was changed under this awaiter: find where it went.
      size_t j = 0;
      while (j < list.size() && list[j].get() != awaiter) ++j;
      if (j == list.size()) continue;
      i = j;
    }
    if (keep)
      ++i;
    else
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void LoopRunner::Update() { RunAwaiter(upFuncs_, AsyncNum); }

void LoopRunner::LateUpdate() { RunAwaiter(lateUpFuncs_, AsyncNum); }

namespace {
// The awaiters' task frames do not outlive a reset (abandoned frames are reclaimed), so the
// lists that would resume them go too.
const engine::ResetRegistry::Registration kReset_LoopRunner{"LoopRunner", &LoopRunner::CleanAll};
}  // namespace

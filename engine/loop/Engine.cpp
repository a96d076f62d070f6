/*
 * Runs one frame, and between frames can block until transfers or background jobs have moved on.
 * Step marks the world as in a frame around the whole run; a nested Step is refused on that mark,
 * and WaitForPendingWork returns at once. Pause signals are dispatched and time is advanced before
 * the player loop, so the loop's code sees the new frame's time.
 */
#include "engine/loop/Engine.h"

#include <algorithm>
#include <thread>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/PlayerLoop.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/object/World.h"

namespace engine {

void Engine::Step(float deltaTime) {
  auto& world = detail::World::Get();
  if (world.inFrame()) {
    Debug::LogError("Engine::Step cannot run inside a frame.");
    return;
  }
  world.inFrame(true);
  Application::DispatchPauseSignals();
  Time::BeginFrame(deltaTime);
  PlayerLoop::Run();
  world.inFrame(false);
}

bool Engine::WaitForPendingWork(std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  if (InFrame()) return true;
  const auto deadline = Clock::now() + limit;
  // Both counts are read before any pumping, so progress made by the first Update below already
  // counts.
  const uint64_t transfers = WebRequest::ProgressCount();
  const uint64_t jobs = BackgroundWorker::FinishedCount();
  for (;;) {
    // Pumping comes before the deadline check, so even a limit of 0 updates pending transfers
    // once.
    if (WebRequest::PendingCount() > 0) WebRequest::Update();
    if (WebRequest::ProgressCount() != transfers || BackgroundWorker::FinishedCount() != jobs) return true;
    if (WebRequest::PendingCount() == 0 && BackgroundWorker::Running() == 0) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Short slices: a job's end is only seen by polling, and a transfer may be queued behind the
    // running ones.
    if (WebRequest::PendingCount() > 0) {
      WebRequest::Poll(std::chrono::milliseconds(1));
    } else {
      // The sleep is capped at the time left: with 0.3 ms to the deadline it asks for 0.3 ms, not
      // 1 ms.
      std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(1), deadline - now));
    }
  }
}

bool Engine::InFrame() { return detail::World::Get().inFrame(); }

}  // namespace engine

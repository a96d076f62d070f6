#pragma once
// The callbacks of the plays a presentation page was asked for, oldest first. Plays run one after
// the other, so the play that ends answers the oldest callback; a page that goes mid-play answers
// every caller still waiting, so nobody waits for an end that cannot come.
#include <deque>
#include <functional>
#include <utility>

class PlayCallbackQueue {
 public:
  void Push(std::function<void()> callback) { callbacks_.push_back(std::move(callback)); }

  // Drops the oldest callback and calls it; nothing when none waits.
  void CallOldest() {
    if (callbacks_.empty()) return;
    std::function<void()> callback = std::move(callbacks_.front());
    callbacks_.pop_front();
    if (callback) callback();
  }

  // Calls every waiting callback, oldest first. A callback that asks for a new play queues it
  // behind the ones being answered.
  void CallAll() {
    auto pending = std::move(callbacks_);
    callbacks_.clear();
    for (auto& callback : pending)
      if (callback) callback();
  }

 private:
  std::deque<std::function<void()>> callbacks_;
};

#pragma once
// A multicast event: handlers are added and removed by id and called in the order they were added.
//
// Invoke calls the handlers that were registered when it began and skips one removed meanwhile,
// without copying the list: it walks the list by position up to the length it had at the start.
// Each handler lives on its own heap cell, so a handler that adds others (the list grows and may
// move) keeps running from the same place. A handler removed during a call is only marked, since
// it may be the one running; marked entries are dropped when the outermost call ends.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // A copy holds the live handlers, with the same ids.
  Event(const Event& other) : lastId_(other.lastId_) { CopyLive(other); }
  Event& operator=(const Event& other) {
    if (this == &other) return *this;
    Clear();
    lastId_ = other.lastId_;
    CopyLive(other);
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // Returns the id that removes the handler again.
  int Add(Handler handler) {
    int id = ++lastId_;
    slots_.push_back({id, std::make_unique<Handler>(std::move(handler))});
    ++live_;
    return id;
  }
  // Removes the handler; false when no handler has that id.
  bool Remove(int id) {
    if (id <= 0) return false;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].id != id) continue;
      Drop(i);
      return true;
    }
    return false;
  }
  void Clear() {
    if (invoking_ == 0) {
      slots_.clear();
    } else {
      for (Slot& s : slots_) s.id = 0;
      removed_ = true;
    }
    live_ = 0;
  }
  bool HasSubscribers() const { return live_ > 0; }
  size_t size() const { return live_; }

  // Calls the handlers registered when the call began; one removed meanwhile is skipped.
  void Invoke(Args... args) const {
    const size_t count = slots_.size();
    if (count == 0) return;
    Depth depth(*this);
    for (size_t i = 0; i < count; ++i) {
      if (slots_[i].id <= 0) continue;
      Handler& handler = *slots_[i].handler;
      if (handler) handler(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Slot {
    int id;  // 0 once removed
    std::unique_ptr<Handler> handler;
  };

  // Counts the calls under way; the last one to end drops the removed entries.
  class Depth {
   public:
    explicit Depth(const Event& event) : event_(event) { ++event_.invoking_; }
    ~Depth() {
      if (--event_.invoking_ == 0 && event_.removed_) event_.Compact();
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

   private:
    const Event& event_;
  };

  void Drop(size_t index) {
    --live_;
    if (invoking_ > 0) {
      slots_[index].id = 0;
      removed_ = true;
    } else {
      slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  void Compact() const {
    std::erase_if(slots_, [](const Slot& s) { return s.id <= 0; });
    removed_ = false;
  }
  void CopyLive(const Event& other) {
    for (const Slot& s : other.slots_)
      if (s.id > 0) {
        slots_.push_back({s.id, std::make_unique<Handler>(*s.handler)});
        ++live_;
      }
  }

  // Mutable: Invoke is const, and the compaction at its end is bookkeeping, not state.
  mutable std::vector<Slot> slots_;
  size_t live_ = 0;
  mutable int invoking_ = 0;
  mutable bool removed_ = false;
  int lastId_ = 0;
};

}  // namespace engine

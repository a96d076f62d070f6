#pragma once
// A multicast event: handlers are added and removed by id and called in the order they were added.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns the id that removes the handler again.
  int Add(Handler handler) {
    int id = ++lastId_;
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }
  // Removes the handler; false when no handler has that id.
  bool Remove(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == id) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }
  void Clear() { handlers_.clear(); }
  bool HasSubscribers() const { return !handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

  // Calls the handlers registered when the call began; one removed meanwhile is skipped.
  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (auto& [id, handler] : snapshot) {
      if (!Contains(id)) continue;
      if (handler) handler(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  bool Contains(int id) const {
    for (auto& h : handlers_)
      if (h.first == id) return true;
    return false;
  }
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};

}  // namespace engine

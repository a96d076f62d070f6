#pragma once
// A multicast event whose handlers return a value: handlers run in the order they were added and
// the result of the last handler run is the event's result (a default value without handlers).
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class R, class... Args>
class ResultEvent {
 public:
  using Handler = std::function<R(Args...)>;

  int Add(Handler handler) {
    int id = ++lastId_;
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }
  bool Remove(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id) {
        handlers_.erase(it);
        return true;
      }
    return false;
  }
  void Clear() { handlers_.clear(); }
  bool HasSubscribers() const { return !handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

  // Runs the handlers registered when the call began (one removed meanwhile is skipped).
  R Invoke(Args... args) const {
    R result{};
    if (handlers_.empty()) return result;
    auto snapshot = handlers_;
    for (auto& [id, handler] : snapshot) {
      bool still = false;
      for (auto& h : handlers_)
        if (h.first == id) still = true;
      if (still && handler) result = handler(args...);
    }
    return result;
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};

}  // namespace engine

#pragma once
// A public event of a buff: a list of listeners kept in registration order. The list is an
// immutable value: adding or removing builds a new list and stores it only if the event still holds
// the list it read (else it reads again), so a raise in progress keeps calling the list it began
// with. A listener added during a raise is first called at the next raise, and one removed during
// a raise is still called in that raise. A listener is identified by its handle: the same handle
// added twice is called twice, and a removal takes away its most recent registration.
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

template <class... Args>
class CB_BuffEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Listener = std::shared_ptr<const Handler>;

  static Listener MakeListener(Handler handler) { return std::make_shared<const Handler>(std::move(handler)); }

  CB_BuffEvent() = default;
  CB_BuffEvent(const CB_BuffEvent&) = delete;
  CB_BuffEvent& operator=(const CB_BuffEvent&) = delete;

  void Add(const Listener& listener) {
    if (!listener) return;
    Update([&listener](const List* current) {
      auto next = std::make_shared<List>(current ? *current : List());
      next->push_back(listener);
      return next;
    });
  }

  // Takes away the most recent registration of the listener; one never added changes nothing.
  void Remove(const Listener& listener) {
    Update([&listener](const List* current) -> std::shared_ptr<List> {
      if (!current) return nullptr;
      auto it = std::find(current->rbegin(), current->rend(), listener);
      if (it == current->rend()) return nullptr;
      auto next = std::make_shared<List>(*current);
      next->erase(next->begin() + (std::distance(it, current->rend()) - 1));
      return next;
    });
  }

  // Calls every listener of the list as it is now, in registration order.
  void Raise(Args... args) const {
    std::shared_ptr<const List> list = list_.load();
    if (!list || list->empty()) return;
    for (const Listener& listener : *list) (*listener)(args...);
  }

  size_t Count() const {
    std::shared_ptr<const List> list = list_.load();
    return list ? list->size() : 0;
  }

 private:
  using List = std::vector<Listener>;

  // Retries until the new list replaces the one it was built from; a null result leaves it.
  template <class Build>
  void Update(Build build) {
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
      std::shared_ptr<const List> next = build(current.get());
      if (!next) return;
      if (list_.compare_exchange_weak(current, next)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
};

#pragma once
// A map from text keys that walks its entries in the order they were first inserted (replacing a
// value keeps its place; a removed key inserted again goes to the end). Lookups, inserts and
// removals are constant time on average. For maps whose walk order decides a result, such as
// "the last remaining entry" after a removal.
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

template <class V>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  using const_iterator = typename std::list<Entry>::const_iterator;

  // Inserts or replaces; the entry keeps its place when the key was present.
  void Set(std::string_view key, V value) {
    auto it = index_.find(std::string(key));
    if (it != index_.end()) {
      it->second->second = std::move(value);
      return;
    }
    entries_.emplace_back(std::string(key), std::move(value));
    index_.emplace(entries_.back().first, std::prev(entries_.end()));
  }
  // The value, or nullptr.
  const V* Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &it->second->second;
  }
  V* Find(std::string_view key) {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &it->second->second;
  }
  bool Remove(std::string_view key) {
    auto it = index_.find(std::string(key));
    if (it == index_.end()) return false;
    entries_.erase(it->second);
    index_.erase(it);
    return true;
  }
  void Clear() {
    index_.clear();
    entries_.clear();
  }
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  std::list<Entry> entries_;
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

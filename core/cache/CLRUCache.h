#pragma once
// A dictionary with a capacity that forgets its least recently used entries once it grows past it.
// Reads by key (Get, TryGetValue) and every Add count as use; presence tests, key and value
// listings, enumeration and CopyTo do not.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// Hash for cache keys: the standard hash, extended element by element to tuples and pairs so that
// composite keys work without a hand-written hasher.
template <class T>
struct CLRUCacheHash {
  size_t operator()(const T& v) const { return std::hash<T>{}(v); }
};

namespace lru_detail {
inline void Mix(size_t& seed, size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
}  // namespace lru_detail

template <class... Ts>
struct CLRUCacheHash<std::tuple<Ts...>> {
  size_t operator()(const std::tuple<Ts...>& t) const {
    size_t seed = 0;
    std::apply([&](const auto&... e) { (lru_detail::Mix(seed, CLRUCacheHash<std::decay_t<decltype(e)>>{}(e)), ...); }, t);
    return seed;
  }
};

template <class A, class B>
struct CLRUCacheHash<std::pair<A, B>> {
  size_t operator()(const std::pair<A, B>& p) const {
    size_t seed = 0;
    lru_detail::Mix(seed, CLRUCacheHash<A>{}(p.first));
    lru_detail::Mix(seed, CLRUCacheHash<B>{}(p.second));
    return seed;
  }
};

template <class TKey, class TValue, class Hash = CLRUCacheHash<TKey>, class KeyEqual = std::equal_to<TKey>>
class CLRUCache {
 public:
  using Pair = std::pair<TKey, TValue>;

 private:
  using List = std::list<Pair>;

 public:
  // Enumerates the entries in order of use, most recently used first. Changing the cache while an
  // enumeration runs is reported by the enumeration as an error.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Pair;
    using difference_type = std::ptrdiff_t;
    using pointer = const Pair*;
    using reference = const Pair&;

    const_iterator() = default;
    reference operator*() const { Check(); return *it_; }
    pointer operator->() const { Check(); return &*it_; }
    const_iterator& operator++() { Check(); ++it_; return *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++*this; return t; }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

   private:
    friend class CLRUCache;
    const_iterator(const CLRUCache* owner, typename List::const_iterator it)
        : owner_(owner), it_(it), version_(owner->version_) {}
    void Check() const {
      if (owner_->version_ != version_)
        throw std::logic_error("Collection was modified; enumeration operation may not execute.");
    }
    const CLRUCache* owner_ = nullptr;
    typename List::const_iterator it_{};
    uint64_t version_ = 0;
  };

  CLRUCache() : CLRUCache(0) {}
  explicit CLRUCache(int32_t capacity) : _size(capacity) {}

  // Sets the capacity (0 or less: no limit) and evicts the least recently used entries until the
  // rest fit.
  void Resize(int32_t capacity) {
    _size = capacity;
    PopUntilFit();
  }
  int32_t Capacity() const { return _size; }

  // Inserts the entry, or refreshes a present key (its value replaced), as the most recently used.
  void Add(const TKey& key, TValue value) {
    ++version_;
    auto found = _dictionary.find(key);
    if (found != _dictionary.end()) {
      found->second->second = std::move(value);
      _linkedList.splice(_linkedList.begin(), _linkedList, found->second);
      found->second = _linkedList.begin();
    } else {
      _linkedList.emplace_front(key, std::move(value));
      _dictionary.emplace(key, _linkedList.begin());
    }
    PopUntilFit();
  }
  void Add(const Pair& item) { Add(item.first, item.second); }
  // The indexer's set.
  void Set(const TKey& key, TValue value) { Add(key, std::move(value)); }

  // The key's value, which becomes the most recently used; a missing key is an error.
  const TValue& Get(const TKey& key) {
    auto found = _dictionary.find(key);
    if (found == _dictionary.end()) throw std::out_of_range("The given key was not present in the dictionary.");
    ++version_;
    _linkedList.splice(_linkedList.begin(), _linkedList, found->second);
    found->second = _linkedList.begin();
    return _linkedList.front().second;
  }
  const TValue& operator[](const TKey& key) { return Get(key); }

  // True and the value (now the most recently used) when present; else false and the value type's
  // default, the order unchanged.
  bool TryGetValue(const TKey& key, TValue& value) {
    if (!ContainsKey(key)) {
      value = TValue{};
      return false;
    }
    value = Get(key);
    return true;
  }

  bool ContainsKey(const TKey& key) const { return _dictionary.find(key) != _dictionary.end(); }
  bool Contains(const Pair& item) const {
    auto found = _dictionary.find(item.first);
    return found != _dictionary.end() && found->second->second == item.second;
  }

  bool Remove(const TKey& key) {
    auto found = _dictionary.find(key);
    if (found == _dictionary.end()) return false;
    ++version_;
    _linkedList.erase(found->second);
    _dictionary.erase(found);
    return true;
  }
  // Removes by the key alone, whatever the value.
  bool Remove(const Pair& item) { return Remove(item.first); }

  void Clear() {
    ++version_;
    _linkedList.clear();
    _dictionary.clear();
  }

  int32_t Count() const { return static_cast<int32_t>(_dictionary.size()); }
  bool IsReadOnly() const { return false; }

  // The keys and a snapshot of the values, in the map's own order (not the order of use).
  std::vector<TKey> Keys() const {
    std::vector<TKey> keys;
    keys.reserve(_dictionary.size());
    for (const auto& e : _dictionary) keys.push_back(e.first);
    return keys;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> values;
    values.reserve(_dictionary.size());
    for (const auto& e : _dictionary) values.push_back(e.second->second);
    return values;
  }

  const_iterator begin() const { return const_iterator(this, _linkedList.cbegin()); }
  const_iterator end() const { return const_iterator(this, _linkedList.cend()); }

  // Copies the entries in order of use to array from index on.
  void CopyTo(std::vector<Pair>* array, int32_t index) const {
    if (array == nullptr) throw std::invalid_argument("The array cannot be null.");
    if (index < 0) throw std::out_of_range("The starting array index cannot be negative.");
    if (static_cast<int64_t>(array->size()) - index < Count())
      throw std::invalid_argument("The destination array has fewer elements than the collection.");
    size_t i = static_cast<size_t>(index);
    for (const auto& e : _linkedList) (*array)[i++] = e;
  }

 private:
  void PopUntilFit() {
    while (_size > 0 && Count() > _size) {
      ++version_;
      _dictionary.erase(_linkedList.back().first);
      _linkedList.pop_back();
    }
  }

  List _linkedList;
  std::unordered_map<TKey, typename List::iterator, Hash, KeyEqual> _dictionary;
  int32_t _size;
  uint64_t version_ = 0;
};

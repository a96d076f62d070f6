#pragma once
// List and dictionary helpers.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

struct ProjExtensions {
  // Replaces the key's value, or adds the pair.
  template <class Map, class K, class V>
  static void Set(Map& dict, K&& key, V&& value) {
    dict.insert_or_assign(std::forward<K>(key), std::forward<V>(value));
  }
  // Replaces the item at idx when idx is inside the list; otherwise appends, however far past the
  // end idx lies. A negative idx is an error.
  template <class T, class A, class V>
  static void Set(std::vector<T, A>& list, int32_t idx, V&& value) {
    if (idx < 0) throw std::out_of_range("Index was out of range. Must be non-negative. (Parameter 'index')");
    if (static_cast<size_t>(idx) < list.size())
      list[static_cast<size_t>(idx)] = std::forward<V>(value);
    else
      list.push_back(std::forward<V>(value));
  }

  template <class T, class A>
  static void AddNoContains(std::vector<T, A>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
  }
  template <class T, class A, class Seq>
    requires(!std::is_convertible_v<const Seq&, const T&>)
  static void AddNoContains(std::vector<T, A>& list, const Seq& array) {
    for (const auto& v : array) AddNoContains(list, static_cast<const T&>(v));
  }

  // Keeps the first len items. A negative len is an error.
  template <class T, class A>
  static void RemoveUntil(std::vector<T, A>& list, int32_t len) {
    if (len < 0) throw std::out_of_range("Non-negative number required. (Parameter 'index')");
    if (list.size() > static_cast<size_t>(len)) list.erase(list.begin() + len, list.end());
  }
};

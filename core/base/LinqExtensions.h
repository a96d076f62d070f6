#pragma once
// Sequence helpers over the standard containers. Each iterates its input once, in order.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

struct LinqExtensions {
  // Runs action on every item; returns the very container it was given.
  template <class Seq, class F>
  static Seq& ForEach(Seq& source, F&& action) {
    if constexpr (std::is_invocable_v<F&, decltype(*std::begin(source)), int32_t>) {
      int32_t index = 0;
      for (auto& item : source) action(item, index++);
    } else {
      for (auto& item : source) action(item);
    }
    return source;
  }
  template <class Seq, class F>
  static const Seq& ForEach(const Seq& source, F&& action) {
    if constexpr (std::is_invocable_v<F&, decltype(*std::begin(source)), int32_t>) {
      int32_t index = 0;
      for (const auto& item : source) action(item, index++);
    } else {
      for (const auto& item : source) action(item);
    }
    return source;
  }

  template <class Seq>
  static auto ToHashSet(const Seq& source) {
    using T = std::decay_t<decltype(*std::begin(source))>;
    return std::unordered_set<T>(std::begin(source), std::end(source));
  }

  // Items already in the set stay once.
  template <class T, class H, class E, class Seq>
  static void AddRange(std::unordered_set<T, H, E>& hashSet, const Seq& range) {
    hashSet.insert(std::begin(range), std::end(range));
  }
  // Appends in order at the end.
  template <class T, class A, class Seq>
  static void AddRange(std::vector<T, A>& list, const Seq& collection) {
    list.insert(list.end(), std::begin(collection), std::end(collection));
  }

  // True for a null list or one without items.
  template <class List>
  static bool IsNullOrEmpty(const List& list) {
    if constexpr (std::is_pointer_v<List>)
      return list == nullptr || std::empty(*list);
    else
      return std::empty(list);
  }

  // Sorts by a three-way comparison (negative, zero, positive). Ties keep their order, so runs are
  // reproducible.
  template <class T, class A, class Cmp>
  static void Sort(std::vector<T, A>& list, Cmp&& comparison) {
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return comparison(a, b) < 0; });
  }
};

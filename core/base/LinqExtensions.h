#pragma once
// Sequence helpers over the standard containers. The eager ones iterate their input once, in order,
// inside the call; the lazy operators (Examine, Convert, FilterCast, Prepend, PrependIf, AppendWith,
// AppendIf) only keep their arguments and do their work while the sequence they return is iterated,
// anew in every iteration.
//
// A source given as an lvalue is referred to, as a list is shared by reference: it must outlive the
// returned sequence, and changes made to it before an iteration are seen by that iteration. A source
// given as an rvalue is moved into the sequence. The added part of Prepend and AppendWith is told
// apart by its type: a value convertible to the element type is one item, a callable without
// arguments an item factory, anything else a sequence (held like a source).
#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/base/LazySequence.h"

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
  // With an equality of the caller's: the hash and the equality it must agree with.
  template <class Seq, class Hash, class Eq>
  static auto ToHashSet(const Seq& source, Hash hash, Eq equal) {
    using T = std::decay_t<decltype(*std::begin(source))>;
    std::unordered_set<T, Hash, Eq> set(0, std::move(hash), std::move(equal));
    for (const auto& item : source) set.insert(item);
    return set;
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

  // Stores item at every existing position; the count does not change.
  template <class List, class V>
  static void Populate(List& list, const V& item) {
    for (auto& slot : list) slot = item;
  }

  // Sorts by a three-way comparison (negative, zero, positive), or ascending by the element's own
  // ordering. Ties keep their order, so runs are reproducible. A list that is not a vector is
  // sorted in a vector copy and written back position by position.
  template <class List, class Cmp>
  static void Sort(List& list, Cmp&& comparison) {
    using T = std::decay_t<decltype(*std::begin(list))>;
    auto less = [&](const T& a, const T& b) { return comparison(a, b) < 0; };
    if constexpr (IsVector<List>::value) {
      std::stable_sort(list.begin(), list.end(), less);
    } else {
      std::vector<T> copy(std::begin(list), std::end(list));
      std::stable_sort(copy.begin(), copy.end(), less);
      size_t i = 0;
      for (auto& slot : list) slot = std::move(copy[i++]);
    }
  }
  template <class List>
  static void Sort(List& list) {
    Sort(list, [](const auto& a, const auto& b) { return a < b ? -1 : (b < a ? 1 : 0); });
  }

  // ---- lazy operators ----

  // Every item of source; action sees each item as it is pulled, just before the consumer.
  template <class S, class F>
  static auto Examine(S&& source, F action) {
    using T = ElementOf<S>;
    auto held = Hold(std::forward<S>(source));
    return LazySequence<T>([held, action] { return ExamineRun<T>(held, action); });
  }

  // converter of every item, as each is pulled.
  template <class T, class S, class F>
  static LazySequence<T> Convert(S&& source, F converter) {
    auto held = Hold(std::forward<S>(source));
    return LazySequence<T>([held, converter] { return ConvertRun<T>(held, converter); });
  }

  // The items that are a T: from untyped items (std::any), those holding a T; from shared
  // pointers, those whose object is of T's pointee type (T is then a shared pointer). Empty items
  // and items of other types are passed over.
  template <class T, class S>
  static LazySequence<T> FilterCast(S&& source) {
    auto held = Hold(std::forward<S>(source));
    return LazySequence<T>([held] { return FilterCastRun<T>(held); });
  }

  // The prepended part, then every item of source (opened only after the prepended part).
  template <class S, class P>
  static auto Prepend(S&& source, P&& prepend) {
    using T = ElementOf<S>;
    auto held = Hold(std::forward<S>(source));
    auto added = MakeAdded<T>(std::forward<P>(prepend));
    return LazySequence<T>([held, added] { return PrependRun<T>(held, added, true); });
  }

  // As Prepend when the condition holds. The condition is a flag taken now, a predicate without
  // arguments, or a predicate over source; a predicate is asked once per iteration at its first
  // pull, before source is opened.
  template <class S, class C, class P>
  static auto PrependIf(S&& source, C condition, P&& prepend) {
    using T = ElementOf<S>;
    using Src = std::remove_reference_t<S>;
    auto held = Hold(std::forward<S>(source));
    auto added = MakeAdded<T>(std::forward<P>(prepend));
    if constexpr (std::is_convertible_v<C, bool> && !std::is_invocable_v<C&> && !std::is_invocable_v<C&, Src&>) {
      const bool flag = static_cast<bool>(condition);
      return LazySequence<T>([held, added, flag] { return PrependRun<T>(held, added, flag); });
    } else if constexpr (std::is_invocable_v<C&>) {
      return LazySequence<T>([held, added, condition] { return PrependIfRun<T>(held, added, condition); });
    } else {
      static_assert(std::is_invocable_v<C&, Src&>, "PrependIf: a flag, a predicate, or a predicate over the source");
      return LazySequence<T>([held, added, condition] {
        auto overSource = [held, condition]() mutable { return static_cast<bool>(condition(*held)); };
        return PrependIfRun<T>(held, added, overSource);
      });
    }
  }

  // Every item of source, then the appended part (a factory runs after source is closed).
  template <class S, class P>
  static auto AppendWith(S&& source, P&& append) {
    using T = ElementOf<S>;
    auto held = Hold(std::forward<S>(source));
    auto added = MakeAdded<T>(std::forward<P>(append));
    return LazySequence<T>([held, added] { return AppendRun<T>(held, added, [] { return true; }); });
  }

  // As AppendWith when the condition holds: a flag taken now, or a predicate without arguments
  // asked after source is exhausted and closed (never when the consumer stops early).
  template <class S, class C, class P>
  static auto AppendIf(S&& source, C condition, P&& append) {
    using T = ElementOf<S>;
    auto held = Hold(std::forward<S>(source));
    auto added = MakeAdded<T>(std::forward<P>(append));
    if constexpr (std::is_invocable_v<C&>) {
      return LazySequence<T>([held, added, condition] { return AppendRun<T>(held, added, condition); });
    } else {
      const bool flag = static_cast<bool>(condition);
      return LazySequence<T>([held, added, flag] { return AppendRun<T>(held, added, [flag] { return flag; }); });
    }
  }

 private:
  template <class L>
  struct IsVector : std::false_type {};
  template <class T, class A>
  struct IsVector<std::vector<T, A>> : std::true_type {};
  template <class P>
  struct IsSharedPtr : std::false_type {};
  template <class P>
  struct IsSharedPtr<std::shared_ptr<P>> : std::true_type {};

  template <class S>
  using ElementOf = std::decay_t<decltype(*std::begin(std::declval<std::remove_reference_t<S>&>()))>;

  // An lvalue is referred to (no owner); an rvalue is moved into a shared owner.
  template <class S>
  static std::shared_ptr<std::remove_reference_t<S>> Hold(S&& source) {
    using Src = std::remove_reference_t<S>;
    if constexpr (std::is_lvalue_reference_v<S>)
      return std::shared_ptr<Src>(std::shared_ptr<Src>{}, std::addressof(source));
    else
      return std::make_shared<Src>(std::move(source));
  }

  template <class T>
  struct AddedItem {
    T item;
  };
  template <class F>
  struct AddedFactory {
    F factory;
  };
  template <class Seq>
  struct AddedSequence {
    std::shared_ptr<Seq> sequence;
  };
  template <class T, class P>
  static auto MakeAdded(P&& part) {
    using D = std::decay_t<P>;
    if constexpr (std::is_convertible_v<P&&, T>)
      return AddedItem<T>{T(std::forward<P>(part))};
    else if constexpr (std::is_invocable_v<D&>)
      return AddedFactory<D>{std::forward<P>(part)};
    else
      return AddedSequence<std::remove_reference_t<P>>{Hold(std::forward<P>(part))};
  }
  template <class T, class A>
  static LazyGenerator<T> AddedRun(A added) {
    if constexpr (requires { added.item; }) {
      co_yield added.item;
    } else if constexpr (requires { added.factory; }) {
      T made = added.factory();
      co_yield std::move(made);
    } else {
      for (auto& item : *added.sequence) co_yield item;
    }
  }

  template <class T, class Held, class F>
  static LazyGenerator<T> ExamineRun(Held source, F action) {
    for (auto& item : *source) {
      action(item);
      co_yield item;
    }
  }
  template <class T, class Held, class F>
  static LazyGenerator<T> ConvertRun(Held source, F converter) {
    for (auto& item : *source) {
      T converted = converter(item);
      co_yield std::move(converted);
    }
  }
  template <class T, class Held>
  static LazyGenerator<T> FilterCastRun(Held source) {
    for (auto& item : *source) {
      using E = std::decay_t<decltype(item)>;
      if constexpr (std::is_same_v<E, std::any>) {
        if (const T* typed = std::any_cast<T>(&item)) co_yield *typed;
      } else {
        static_assert(IsSharedPtr<E>::value && IsSharedPtr<T>::value, "FilterCast: std::any items, or shared pointers");
        if (auto typed = std::dynamic_pointer_cast<typename T::element_type>(item)) co_yield std::move(typed);
      }
    }
  }
  template <class T, class Held, class A>
  static LazyGenerator<T> PrependRun(Held source, A added, bool withPrepend) {
    if (withPrepend) {
      auto part = AddedRun<T>(added);
      for (part.Advance(); !part.Done(); part.Advance()) co_yield part.Current();
    }
    for (auto& item : *source) co_yield item;
  }
  template <class T, class Held, class A, class C>
  static LazyGenerator<T> PrependIfRun(Held source, A added, C condition) {
    const bool withPrepend = static_cast<bool>(condition());
    if (withPrepend) {
      auto part = AddedRun<T>(added);
      for (part.Advance(); !part.Done(); part.Advance()) co_yield part.Current();
    }
    for (auto& item : *source) co_yield item;
  }
  template <class T, class Held, class A, class C>
  static LazyGenerator<T> AppendRun(Held source, A added, C condition) {
    for (auto& item : *source) co_yield item;
    const bool withAppend = static_cast<bool>(condition());
    if (!withAppend) co_return;
    auto part = AddedRun<T>(added);
    for (part.Advance(); !part.Done(); part.Advance()) co_yield part.Current();
  }
};

struct KeyValuePairExtension {
  // Writes the pair's key and value to the outputs.
  template <class K, class V, class KO, class VO>
  static void Deconstruct(const std::pair<K, V>& tuple, KO& key, VO& value) {
    key = tuple.first;
    value = tuple.second;
  }
};

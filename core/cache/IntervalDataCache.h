#pragma once
// The expirable cache with a second index: every record also sits in an interval tree under its
// validity window, so that the records valid at a moment can be found.
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "core/cache/ExpirableDataCache.h"

template <class TId>
class IIntervalCacheable {
 public:
  virtual ~IIntervalCacheable() = default;
  virtual CDateTimeOffset GetTimeStart() const = 0;
  virtual CDateTimeOffset GetTimeEnd() const = 0;
};

// Windows [start, end] with their values, ordered by start; answers which windows hold a moment.
template <class V>
class CIntervalTree {
 public:
  struct Entry {
    CDateTimeOffset start;
    CDateTimeOffset end;
    V value;
  };
  using const_iterator = typename std::multimap<CDateTimeOffset, Entry>::const_iterator;

  void Add(CDateTimeOffset start, CDateTimeOffset end, V value) {
    entries_.emplace(start, Entry{start, end, std::move(value)});
  }
  // Removes every entry of the value.
  void Remove(const V& value) {
    for (auto it = entries_.begin(); it != entries_.end();) it = it->second.value == value ? entries_.erase(it) : std::next(it);
  }
  void Clear() { entries_.clear(); }
  // The values whose window holds the moment, both ends included.
  std::vector<V> Query(CDateTimeOffset moment) const {
    std::vector<V> out;
    for (auto it = entries_.begin(); it != entries_.end() && it->first <= moment; ++it)
      if (moment <= it->second.end) out.push_back(it->second.value);
    return out;
  }
  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::multimap<CDateTimeOffset, Entry> entries_;
};

template <class T, class TId>
class IntervalDataCache : public ExpirableDataCache<T, TId> {
  using Base = ExpirableDataCache<T, TId>;

 public:
  // Stores the record under its id and its window; a record of an id already held replaces the
  // earlier one in both indexes and moves to the end of the walk. False when it replaced one.
  bool Add(std::shared_ptr<T> record) override {
    if (!record) return false;
    auto replaced = Base::Get(record->GetCacheId());
    bool isNew = Base::Add(record);
    if (!isNew && replaced) {
      _intervalTree.Remove(replaced);
      std::erase_if(_added, [&](const Added& a) { return a.record == replaced; });
    }
    _intervalTree.Add(record->GetTimeStart(), record->GetTimeEnd(), record);
    _added.push_back({record->GetTimeStart(), record->GetTimeEnd(), record});
    return isNew;
  }

  std::shared_ptr<T> Remove(const TId& id) override {
    auto removed = Base::Remove(id);
    if (removed) {
      _intervalTree.Remove(removed);
      std::erase_if(_added, [&](const Added& a) { return a.record == removed; });
    }
    return removed;
  }

  void Clear() override {
    Base::Clear();
    _intervalTree.Clear();
    _added.clear();
  }

  // The records whose window holds the moment, both ends included, fresh or not.
  std::vector<std::shared_ptr<T>> Query(CDateTimeOffset moment) const { return _intervalTree.Query(moment); }

  // Every entry as (start, end, record), in the order the records were added (a replacing
  // record where it was added, not where the one it replaced stood).
  std::vector<std::tuple<CDateTimeOffset, CDateTimeOffset, std::shared_ptr<T>>> GetEnumerator() const {
    std::vector<std::tuple<CDateTimeOffset, CDateTimeOffset, std::shared_ptr<T>>> out;
    out.reserve(_added.size());
    for (const Added& a : _added) out.emplace_back(a.start, a.end, a.record);
    return out;
  }
  const CIntervalTree<std::shared_ptr<T>>& Tree() const { return _intervalTree; }

 private:
  struct Added {
    CDateTimeOffset start, end;
    std::shared_ptr<T> record;
  };
  CIntervalTree<std::shared_ptr<T>> _intervalTree;
  std::vector<Added> _added;
};

// A lazy scan over the tree's entries: each step yields the next record whose window holds the
// moment; it stops when the caller stops.
template <class T>
class CIntervalScan {
 public:
  using Tree = CIntervalTree<std::shared_ptr<T>>;
  CIntervalScan(const Tree& tree, CDateTimeOffset moment) : tree_(&tree), moment_(moment) {}

  class iterator {
   public:
    using value_type = std::shared_ptr<T>;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(typename Tree::const_iterator it, typename Tree::const_iterator end, CDateTimeOffset moment)
        : it_(it), end_(end), moment_(moment) {
      Settle();
    }
    const std::shared_ptr<T>& operator*() const { return it_->second.value; }
    iterator& operator++() {
      ++it_;
      Settle();
      return *this;
    }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    void Settle() {
      while (it_ != end_ && !(it_->second.start <= moment_ && moment_ <= it_->second.end)) ++it_;
    }
    typename Tree::const_iterator it_{};
    typename Tree::const_iterator end_{};
    CDateTimeOffset moment_{};
  };

  iterator begin() const { return iterator(tree_->begin(), tree_->end(), moment_); }
  iterator end() const { return iterator(tree_->end(), tree_->end(), moment_); }

 private:
  const Tree* tree_;
  CDateTimeOffset moment_;
};

template <class T, class TId>
class IntervalDataCacheManagerBase : public ExpirableDataCacheManagerBase<T, TId> {
  using Base = ExpirableDataCacheManagerBase<T, TId>;

 public:
  IntervalDataCacheManagerBase() : IntervalDataCacheManagerBase(std::make_shared<IntervalDataCache<T, TId>>()) {}

  IntervalDataCache<T, TId>& IntervalCache() { return *intervalCache_; }
  ExpirableDataCache<T, TId>& DataCache() override { return *intervalCache_; }

  std::vector<std::shared_ptr<T>> Query(CDateTimeOffset moment) const { return intervalCache_->Query(moment); }
  // Scans every entry anew as the caller advances.
  CIntervalScan<T> Loop(CDateTimeOffset moment) const { return CIntervalScan<T>(intervalCache_->Tree(), moment); }

 private:
  explicit IntervalDataCacheManagerBase(std::shared_ptr<IntervalDataCache<T, TId>> cache)
      : Base(cache), intervalCache_(std::move(cache)) {}
  std::shared_ptr<IntervalDataCache<T, TId>> intervalCache_;
};

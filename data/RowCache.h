#pragma once
// The registry's rows by id. Nearly every entry is a table row under its own id: those live in an
// open-addressing index of row pointers with the id's hash, so no entry keeps a second copy of an
// id its row already holds, and a lookup by a text view allocates nothing. Any other entry (an id
// answered as missing, which caches null, or a row put under an id that is not its own) keeps its
// key in a side map that owns the key. Nothing here points into a caller's text: a row whose id is
// changed after it was put is no longer found under either id (a slot is matched by the hash of
// the id it was put under and by the row's current id), never read through a stale key.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

template <class R>
class RowCache {
 public:
  using Ptr = std::shared_ptr<R>;

  // What Cache[id] gives: assigning a row puts it under that id (the key is copied when needed).
  class Entry {
   public:
    Entry(RowCache& cache, std::string_view key) : cache_(cache), key_(key) {}
    Entry& operator=(Ptr row) {
      cache_.Put(key_, std::move(row));
      return *this;
    }

   private:
    RowCache& cache_;
    std::string_view key_;
  };

  Entry operator[](std::string_view key) { return Entry(*this, key); }

  // Puts the row under the id, replacing what that id held.
  void Put(std::string_view key, Ptr row) {
    if (row && row->RowId() == key) {
      if (!side_.empty())
        if (auto it = side_.find(key); it != side_.end()) side_.erase(it);
      PutIndexed(Hash(key), std::move(row));
      return;
    }
    EraseIndexed(key);
    auto it = side_.find(key);
    if (it != side_.end())
      it->second = std::move(row);
    else
      side_.emplace(std::string(key), std::move(row));
  }

  // Puts the row only when the id holds nothing yet; true when it was put.
  bool Emplace(std::string_view key, Ptr row) {
    if (Find(key)) return false;
    Put(key, std::move(row));
    return true;
  }

  // The entry of the id (which may hold null: a cached miss), or nullptr when there is none.
  const Ptr* Find(std::string_view key) const {
    if (used_ > 0) {
      const size_t h = Hash(key);
      for (size_t i = h & mask_;; i = (i + 1) & mask_) {
        const Slot& s = slots_[i];
        if (!s.row) break;
        if (s.hash == h && s.row->RowId() == key) return &s.row;
      }
    }
    if (side_.empty()) return nullptr;
    auto it = side_.find(key);
    return it == side_.end() ? nullptr : &it->second;
  }

  size_t count(std::string_view key) const { return Find(key) ? 1 : 0; }
  const Ptr& at(std::string_view key) const {
    const Ptr* p = Find(key);
    if (!p) throw std::out_of_range("no row cached under that id");
    return *p;
  }
  size_t size() const { return used_ + side_.size(); }
  bool empty() const { return size() == 0; }

  void clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    mask_ = 0;
    used_ = 0;
    side_.clear();
  }

  // Room for n rows under their own ids without growing.
  void reserve(size_t n) {
    if (NeedsRoomFor(n)) Rehash(CapacityFor(n));
  }

  bool erase(std::string_view key) {
    if (EraseIndexed(key)) return true;
    if (side_.empty()) return false;
    auto it = side_.find(key);
    if (it == side_.end()) return false;
    side_.erase(it);
    return true;
  }

 private:
  struct Slot {
    Ptr row;  // null: an empty slot
    size_t hash = 0;  // of the id it was put under
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };

  static size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }
  // At most three slots in four are used, so a miss ends soon.
  static size_t CapacityFor(size_t n) {
    size_t cap = 8;
    while (cap - cap / 4 < n) cap *= 2;
    return cap;
  }
  bool NeedsRoomFor(size_t n) const { return slots_.empty() || slots_.size() - slots_.size() / 4 < n; }

  void Rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(capacity);
    mask_ = capacity - 1;
    for (Slot& s : old)
      if (s.row) slots_[FreeFrom(s.hash)] = std::move(s);
  }
  // The first free slot from the home of that hash.
  size_t FreeFrom(size_t h) const {
    size_t i = h & mask_;
    while (slots_[i].row) i = (i + 1) & mask_;
    return i;
  }

  void PutIndexed(size_t h, Ptr row) {
    if (used_ > 0) {
      for (size_t i = h & mask_;; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (!s.row) break;
        if (s.hash == h && s.row->RowId() == row->RowId()) {
          s.row = std::move(row);
          return;
        }
      }
    }
    if (NeedsRoomFor(used_ + 1)) Rehash(CapacityFor(used_ + 1));
    Slot& free = slots_[FreeFrom(h)];
    free.row = std::move(row);
    free.hash = h;
    ++used_;
  }

  // Removes the indexed row of that id, moving later slots of the run back so that no lookup
  // stops early at the hole.
  bool EraseIndexed(std::string_view key) {
    if (used_ == 0) return false;
    const size_t h = Hash(key);
    size_t i = h & mask_;
    for (;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.row) return false;
      if (s.hash == h && s.row->RowId() == key) break;
    }
    slots_[i] = Slot{};
    --used_;
    for (size_t j = (i + 1) & mask_; slots_[j].row; j = (j + 1) & mask_) {
      Slot moved = std::move(slots_[j]);
      slots_[j] = Slot{};
      slots_[FreeFrom(moved.hash)] = std::move(moved);
    }
    return true;
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
  std::unordered_map<std::string, Ptr, KeyHash, std::equal_to<>> side_;
};

#pragma once
// The saved entries of an inventory list by their inventory id, for the writers that merge a
// section entry by entry into the saved list: each entry finds its saved one by a lookup instead
// of a walk of the list, so a large section merged onto a full inventory stays linear. The list
// keeps its order (a new id goes to the end) and an id held twice finds its first entry, as a
// walk from the front would.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

template <class Saved>
class SavedEntryIndex {
 public:
  explicit SavedEntryIndex(std::vector<Saved>& list) : list_(list) { Rebuild(); }

  // The first saved entry of the id, or a new default entry at the end (its id set by the
  // caller). A list changed behind the index is indexed again before the lookup.
  Saved& FindOrAdd(const std::string& invId) {
    if (list_.size() != indexed_) Rebuild();
    if (auto it = index_.find(invId); it != index_.end()) {
      if (it->second < list_.size() && list_[it->second].InvId == invId) return list_[it->second];
      Rebuild();
      if (auto again = index_.find(invId); again != index_.end()) return list_[again->second];
    }
    list_.emplace_back();
    index_.emplace(invId, list_.size() - 1);
    indexed_ = list_.size();
    return list_.back();
  }

 private:
  void Rebuild() {
    index_.clear();
    index_.reserve(list_.size());
    for (size_t i = 0; i < list_.size(); ++i) index_.emplace(list_[i].InvId, i);  // the first one stays
    indexed_ = list_.size();
  }

  std::vector<Saved>& list_;
  std::unordered_map<std::string, size_t> index_;
  size_t indexed_ = 0;
};

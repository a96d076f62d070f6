#pragma once
// The two-way map between a table's row ids and their numeric index ids (index id 0 is not
// mapped). It holds the rows themselves in two lists, one ordered by index id and one by id, and
// answers both ways by binary search: no entry keeps a copy of an id its row already holds. Of rows
// that share an index id, or an id, the last in table order answers, as if each row had been
// written over the one before.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

template <class R>
class RowIndexIds {
 public:
  using Ptr = std::shared_ptr<R>;

  // Maps every row with a non-zero index id (iidOf(row) gives it).
  template <class Rows, class IidOf>
  void Build(const Rows& rows, IidOf&& iidOf) {
    clear();
    uint32_t pos = 0;
    for (const auto& row : rows) {
      if (!row) continue;
      const int32_t iid = iidOf(*row);
      if (iid != 0) byIid_.push_back(Entry{row, iid, pos++});
    }
    // Equal keys stay in table order, so that the last of them can be picked.
    std::stable_sort(byIid_.begin(), byIid_.end(), [](const Entry& a, const Entry& b) { return a.iid < b.iid; });
    byIid_.shrink_to_fit();
    byId_.resize(byIid_.size());
    for (size_t i = 0; i < byIid_.size(); ++i) byId_[i] = static_cast<uint32_t>(i);
    std::sort(byId_.begin(), byId_.end(), [&](uint32_t a, uint32_t b) {
      const Entry& ea = byIid_[a];
      const Entry& eb = byIid_[b];
      const int c = ea.row->RowId().compare(eb.row->RowId());
      return c != 0 ? c < 0 : ea.pos < eb.pos;
    });
  }

  bool empty() const { return byIid_.empty(); }
  void clear() {
    byIid_ = {};
    byId_ = {};
  }

  std::optional<std::string> IdOf(int32_t iid) const {
    auto it = std::upper_bound(byIid_.begin(), byIid_.end(), iid, [](int32_t v, const Entry& e) { return v < e.iid; });
    if (it == byIid_.begin() || std::prev(it)->iid != iid) return std::nullopt;
    return std::string(std::prev(it)->row->RowId());
  }

  // The index id of the row of that id, or 0.
  int32_t IndexIdOf(std::string_view id) const {
    auto it = std::upper_bound(byId_.begin(), byId_.end(), id,
                               [&](std::string_view v, uint32_t e) { return v < std::string_view(byIid_[e].row->RowId()); });
    if (it == byId_.begin()) return 0;
    const Entry& e = byIid_[*std::prev(it)];
    return e.row->RowId() == id ? e.iid : 0;
  }

 private:
  struct Entry {
    Ptr row;
    int32_t iid;
    uint32_t pos;  // place among the mapped rows in table order
  };
  std::vector<Entry> byIid_;   // by index id, equal ones in table order
  std::vector<uint32_t> byId_;  // places in byIid_, by id, equal ones in table order
};

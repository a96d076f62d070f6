/*
 * Keeps a running count of reward items, and flattens drop tables that refer to other tables.
 * Reading a referenced row runs the same expansion on that row's table, so nested references are
 * resolved from the innermost outwards. The per-thread stack of open table ids is what stops a
 * circular reference from recursing without end.
 */
#include "battle/core/CB_RewardBox.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "data/CDatabase.h"

void CB_RewardBox::AddItemToRewardBox(const std::string& ItemId, int32_t count) {
  // Adding 3 and then 2 of one id leaves a single entry of 5.
  if (int32_t* tally = RewardBox.Find(ItemId)) *tally += count;
  else RewardBox.Set(ItemId, count);
}

std::vector<CB_RewardBox::RewardItem> CB_RewardBox::GetItemList() const {
  std::vector<RewardItem> items;
  items.reserve(RewardBox.Size());
  for (const auto& [id, count] : RewardBox) items.push_back(RewardItem{id, count, false, false});
  return items;
}

namespace {
// The tables whose expansion is under way, outermost first: a reference to one of them closes a
// cycle.
thread_local std::vector<std::string> expanding;

// With A and B open and A closing the cycle, the text is "A -> B -> A".
std::string Chain(const std::string& closing) {
  std::string text;
  for (const auto& id : expanding) text += id + " -> ";
  return text + closing;
}
}  // namespace

void CB_RewardBox::DropTable::FromCSON(CSON&) {
  const std::vector<DropItem> snapshot = Drops;
  std::vector<DropItem> referenced;
  for (const DropItem& entry : snapshot) {
    if (entry.DropTableID.empty()) continue;
    if (std::find(expanding.begin(), expanding.end(), entry.DropTableID) != expanding.end()) {
      CLog::Error("Drop table " + entry.DropTableID + " refers to itself (" + Chain(entry.DropTableID) +
                  "); the reference is left out");
      continue;
    }
    auto row = CDatabase::Unit().GetData(entry.DropTableID);
    if (!row) continue;
    // The id must be on the stack before the nested read, which checks against it, and off again
    // afterwards, so that two sibling entries may name the same table; its drops then appear
    // twice.
    expanding.push_back(entry.DropTableID);
    DropTable table;
    CSON::ToObject(*row->m_param(), table);
    expanding.pop_back();
    referenced.insert(referenced.end(), table.Drops.begin(), table.Drops.end());
  }
  std::vector<DropItem> flat;
  flat.reserve(snapshot.size() + referenced.size());
  for (const DropItem& entry : snapshot)
    if (entry.DropTableID.empty()) flat.push_back(entry);
  flat.insert(flat.end(), referenced.begin(), referenced.end());
  Drops = std::move(flat);
}

/*
 * Gathers the asset ids a database object needs: its own and those of the rows it refers to,
 * directly or through other rows. GetAllAssetIds starts with an empty set of visited rows; the
 * walk adds to the caller's id set and turns each new row into its object through RowObject.
 */
#include "assets/loading/CAssetDependencyUtility.h"

#include <memory>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "data/AccessoryDataCache.h"

std::shared_ptr<IAssetDependencyList> CAssetDependencyUtility::RowObject(const CDatabaseRow& row) {
  switch (row.Database) {
    case EDatabaseType::ACTION:
      return CDatabase::Action().GetData(row.RowId);
    case EDatabaseType::ACTION_ANIMATION:
      return CDatabase::ActionAnimation().GetData(row.RowId);
    case EDatabaseType::UNIT:
      return CDatabase::Unit().GetData(row.RowId);
    case EDatabaseType::STORY:
      return CDatabase::Story().GetData(row.RowId);
    case EDatabaseType::ACCESSORY:
      if (AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache()) return cache->GetData(row.RowId);
      return nullptr;
    // These rows resolve to no object, so the walk passes over them, as it does when there is no
    // accessory cache.
    case EDatabaseType::NONE:
    case EDatabaseType::BUFF:
      break;
  }
  return nullptr;
}

void CAssetDependencyUtility::GetAllAssetIds(IAssetDependencyList& list, EDependencyMode mode,
                                             std::unordered_set<std::string>& ids) {
  std::unordered_set<CDatabaseRow> visited;
  InnerGetAllAssetIds(list, mode, ids, visited);
}

void CAssetDependencyUtility::InnerGetAllAssetIds(IAssetDependencyList& list, EDependencyMode mode,
                                                  std::unordered_set<std::string>& ids,
                                                  std::unordered_set<CDatabaseRow>& visited) {
  // Depth first in the rows' order, as a recursion would go, on a stack of our own: a long chain
  // of rows in the data must not exhaust the thread's stack.
  struct Frame {
    // Null for the starting list, which the caller must keep alive during the walk.
    std::shared_ptr<IAssetDependencyList> keep;  // the row object being walked
    std::vector<CDatabaseRow> rows;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  auto enter = [&](IAssetDependencyList& object, std::shared_ptr<IAssetDependencyList> keep) {
    object.GetAssetIds(mode, ids);
    std::optional<std::vector<CDatabaseRow>> rows = object.GetSubDatabaseRowIds();
    if (rows && !rows->empty()) stack.push_back(Frame{std::move(keep), std::move(*rows), 0});
  };
  enter(list, nullptr);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= top.rows.size()) {
      stack.pop_back();
      continue;
    }
    // Copied, and next advanced, before enter runs: its push may move the stack's storage and
    // leave top dangling.
    const CDatabaseRow row = top.rows[top.next++];
    // Ends cycles and repeats: if A lists B and C, and B lists C, then C is entered under B and
    // skipped when A's own turn for it comes.
    if (!visited.insert(row).second) continue;
    if (std::shared_ptr<IAssetDependencyList> object = RowObject(row)) enter(*object, object);
  }
}

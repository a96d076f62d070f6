#pragma once
// Collects every asset id that an object needs before it is shown or played: its own ids and, one
// level after another, the ids of the design-table rows it names. Each row is walked once, so rows
// that name each other end the walk.
#include <memory>
#include <string>
#include <unordered_set>

#include "data/CDatabaseRow.h"

class CAssetDependencyUtility {
 public:
  // Adds to ids what list needs in that mode, with a fresh set of visited rows.
  static void GetAllAssetIds(IAssetDependencyList& list, EDependencyMode mode, std::unordered_set<std::string>& ids);
  static void InnerGetAllAssetIds(IAssetDependencyList& list, EDependencyMode mode, std::unordered_set<std::string>& ids,
                                  std::unordered_set<CDatabaseRow>& visited);

  // The object behind a design row (an action, a unit, a story, an accessory...), kept alive for
  // the caller; null for a kind that names no assets, an unknown id or a missing table.
  static std::shared_ptr<IAssetDependencyList> RowObject(const CDatabaseRow& row);

  CAssetDependencyUtility() = delete;
};

#pragma once
// The local game server's record of each player's branches (level and running level-up) and of
// the works of the units sent out, and the "_branch" section made from them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/GameDatabase.h"

namespace server {

class BranchStore {
 public:
  struct BranchRow {
    std::string id;
    int32_t level = 0;
    int64_t levelUpStart = 0, levelUpNeed = 0;
  };
  struct WorkItem {
    std::string itemId, type;
    int32_t quantity = 0;
  };
  struct Work {
    std::string unitInvId, branchId, schemeId;
    int64_t startMs = 0, needMs = 0;
    std::vector<WorkItem> items;
    bool Ended(int64_t nowMs) const { return startMs + needMs < nowMs; }
  };

  // The branch (level 0 when the player never raised it); a finished level-up is folded into the
  // level as it is read.
  static BranchRow LoadBranch(GameDatabase::Transaction& t, int64_t pid, const std::string& id, int64_t nowMs);
  static void StoreBranch(GameDatabase::Transaction& t, int64_t pid, const BranchRow& b);
  static std::vector<Work> Works(GameDatabase::Transaction& t, int64_t pid);
  static std::optional<Work> FindWork(const std::vector<Work>& works, const std::string& schemeId,
                                      const std::string& unitInvId);
  static void StoreWork(GameDatabase::Transaction& t, int64_t pid, const Work& w);
  static void DeleteWork(GameDatabase::Transaction& t, int64_t pid, const std::string& unitInvId);
  // The "_branch" section of the named branches (each once, works included).
  static std::string BranchSection(GameDatabase::Transaction& t, int64_t pid, const std::vector<std::string>& ids,
                                   int64_t nowMs);
  // The whole "_branch" section (clear) of every branch the player raised or works at.
  static std::string WholeSection(GameDatabase::Transaction& t, int64_t pid, int64_t nowMs);
  // The player's branches as the client holds them (every stored one), their levels as of now.
  static std::vector<BranchRow> AllBranches(GameDatabase::Transaction& t, int64_t pid, int64_t nowMs);
};

}  // namespace server

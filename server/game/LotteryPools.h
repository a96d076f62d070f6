#pragma once
// The lottery pools of the sample game on the local game server, and the seeded draw. A draw's
// outcome depends only on the seed, the player and how many draws that player made before, so a
// test that sets the seed knows what a player draws while several players draw at once.
#include <cstdint>
#include <string>
#include <vector>

namespace server {

class LotteryPools {
 public:
  struct Item {
    int32_t rate;  // cumulative upper bound inside the tier
    std::string itemId;
  };
  struct Tier {
    int32_t rate;  // cumulative upper bound on the pool's scale
    std::vector<Item> items;
  };
  struct Price {
    int32_t count;  // draws per press
    std::string itemId;
    int32_t quantity;  // paid per press
  };
  struct Pool {
    std::string poolId, gachaType, itemType;  // itemType "unit" or "weapon"
    int64_t timeStartMs = 0, timeEndMs = 0;   // 0: no limit
    std::vector<Tier> tiers;                  // the first tier is the rarest; its draws are notable
    std::vector<Price> prices;
    std::string paramJson = "{}";
    bool OpenAt(int64_t nowMs) const;
  };

  // The sample game's pools, the closed one among them, as of the given time.
  static std::vector<Pool> All(int64_t nowMs);
  // The pool's wire record for the pool list.
  static std::string ToJson(const Pool& pool);

  static void Seed(uint64_t seed);
  static uint64_t Seed();

  struct Outcome {
    size_t tier;
    std::string itemId;
  };
  // The draw number drawIndex of the player (0 for the first).
  static Outcome Draw(const Pool& pool, int64_t playerId, int64_t drawIndex);
};

}  // namespace server

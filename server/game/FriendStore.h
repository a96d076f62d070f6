#pragma once
// The local game server's store of friendships: for each player its friends and the friend
// requests it has received, in the server's database, and the "_friendList" section it answers
// with. A friendship is kept on both sides; a request only on the side that received it. Used
// inside the handlers' transactions, which check ownership and limits before they change anything.
#include <cstdint>
#include <string>
#include <vector>

#include "server/GameDatabase.h"

namespace server {

class FriendStore {
 public:
  // Friends a player may have (no friend slots are sold here).
  static constexpr int32_t kMaxFriends = 50;
  // Requests a player may have waiting; more are refused until it answers some.
  static constexpr int32_t kMaxRequests = 100;
  // Other players offered as support players beside the friends.
  static constexpr int32_t kStrangers = 5;

  enum class Relation : int64_t { Friend = 0, Request = 1 };

  struct Entry {
    int64_t otherId = 0;
    int32_t chance = 1;
    int64_t updateMs = 0;
  };

  // The player's entries of one relation, oldest first.
  static std::vector<Entry> List(GameDatabase::Transaction& t, int64_t playerId, Relation relation);
  static bool Has(GameDatabase::Transaction& t, int64_t playerId, int64_t otherId, Relation relation);
  static int64_t Count(GameDatabase::Transaction& t, int64_t playerId, Relation relation);
  static void Put(GameDatabase::Transaction& t, int64_t playerId, int64_t otherId, Relation relation, int64_t nowMs);
  static void Drop(GameDatabase::Transaction& t, int64_t playerId, int64_t otherId, Relation relation);
  // Players with an account who are neither the player nor its friends, last seen first.
  static std::vector<Entry> Strangers(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs);

  struct Section {
    std::vector<Entry> friends, strangers, requests, removedFriends, removedRequests;
    bool clear = false;
  };
  // The player's whole list: friends, requests and strangers, marked complete.
  static Section Whole(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs);
  static std::string SectionJson(const Section& section);
};

}  // namespace server

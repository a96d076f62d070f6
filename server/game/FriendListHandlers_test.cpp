// The friend list on the server, over the real wire: a new player finds the sample rival's
// request waiting and can answer it; forged requests (to oneself, to a friend, an answer or a
// decline without a request, a removal of a stranger, past the friend limit) get their error code
// and change neither side's rows.
#include <gtest/gtest.h>

#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/FriendStore.h"
#include "server/game/PvpStore.h"

namespace {

using server::FriendStore;
using Relation = FriendStore::Relation;

class FriendListHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  int64_t Rival() {
    int64_t rival = 0;
    OnServer([&](server::GameDatabase::Transaction& t) { rival = server::PvpStore::EnsureSampleRival(t, 0); });
    return rival;
  }
  bool Holds(int64_t player, int64_t other, Relation relation) {
    bool has = false;
    OnServer([&](server::GameDatabase::Transaction& t) { has = FriendStore::Has(t, player, other, relation); });
    return has;
  }
};

TEST_F(FriendListHandlersTest, ANewPlayerFindsTheRivalsRequestAndAcceptingItMakesFriendsOnBothSides) {
  const int64_t rival = Rival();
  ASSERT_TRUE(Holds(PlayerId(), rival, Relation::Request)) << "asked at the first login";
  EXPECT_FALSE(Holds(rival, PlayerId(), Relation::Request)) << "a request is kept on the side that received it";
  // Declined, it does not come back with the next login.
  ASSERT_FALSE(Send("UserFriendList/API_requestRemove", {{"userId", std::to_string(rival)}})->isError());
  ASSERT_EQ(LogIn(account_), player_);
  EXPECT_FALSE(Holds(PlayerId(), rival, Relation::Request));
  // Asked again by the rival, the player accepts.
  OnServer([&](server::GameDatabase::Transaction& t) { FriendStore::Put(t, PlayerId(), rival, Relation::Request, 1); });

  auto accept = Send("UserFriendList/API_friendRequestConfirm", {{"userId", std::to_string(rival)}});
  ASSERT_FALSE(accept->isError()) << accept->ToString();
  EXPECT_TRUE(Holds(PlayerId(), rival, Relation::Friend));
  EXPECT_TRUE(Holds(rival, PlayerId(), Relation::Friend));
  EXPECT_FALSE(Holds(PlayerId(), rival, Relation::Request));
}

TEST_F(FriendListHandlersTest, ForgedRequestsGetTheirErrorAndChangeNothing) {
  const std::string me = player_;
  const std::string friendId = LogIn(account_ + "_friend");
  const std::string stranger = LogIn(account_ + "_stranger");
  ASSERT_FALSE(friendId.empty());
  ASSERT_FALSE(stranger.empty());
  ASSERT_EQ(LogIn(account_), me);
  player_ = me;
  OnServer([&](server::GameDatabase::Transaction& t) {
    FriendStore::Put(t, PlayerId(), std::stoll(friendId), Relation::Friend, 1);
    FriendStore::Put(t, std::stoll(friendId), PlayerId(), Relation::Friend, 1);
  });
  struct Case {
    const char* path;
    std::string userId;
    const char* error;
  };
  const Case cases[] = {
      {"UserFriendList/API_friendRequest", me, "ERROR_FRIEND_SELF"},
      {"UserFriendList/API_friendRequest", friendId, "ERROR_FRIEND_ALREADY"},
      {"UserFriendList/API_friendRequestConfirm", stranger, "ERROR_FRIEND_REQUEST_NOT_FOUND"},
      {"UserFriendList/API_requestRemove", stranger, "ERROR_FRIEND_REQUEST_NOT_FOUND"},
      {"UserFriendList/API_friendRemove", stranger, "ERROR_FRIEND_NOT_FOUND"},
      {"UserFriendList/API_friendRequestConfirm", me, "ERROR_FRIEND_SELF"},
      {"UserFriendList/API_friendRequest", "12x", "ERROR_BAD_FIELD"},
      {"UserFriendList/API_friendRequest", "999999999999", "ERROR_USER_NOT_FOUND"},
  };
  const std::string before = Holdings(me) + Holdings(friendId) + Holdings(stranger);
  for (const auto& c : cases) {
    auto r = Send(c.path, {{"userId", c.userId}});
    EXPECT_EQ(r->err, c.error) << c.path << " " << c.userId;
  }
  EXPECT_EQ(Holdings(me) + Holdings(friendId) + Holdings(stranger), before);
}

TEST_F(FriendListHandlersTest, NeitherARequestNorAnAnswerPassesTheFriendLimit) {
  const std::string me = player_;
  const std::string other = LogIn(account_ + "_other");
  ASSERT_EQ(LogIn(account_), me);
  player_ = me;
  // The player's friend list is full of other players.
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (int32_t i = 0; i < FriendStore::kMaxFriends; ++i) {
      t.Prepare("INSERT INTO players (id, account, created_ms) VALUES ((SELECT MAX(id) + 1 FROM players), ?1, 0)")
          .Bind(1, account_ + "_filler" + std::to_string(i))
          .Run();
      FriendStore::Put(t, PlayerId(), t.LastInsertId(), Relation::Friend, 1);
    }
    // The other player has asked already: the answer must be refused too.
    FriendStore::Put(t, PlayerId(), std::stoll(other), Relation::Request, 1);
  });
  const std::string before = Holdings(me) + Holdings(other);
  EXPECT_EQ(Send("UserFriendList/API_friendRequestConfirm", {{"userId", other}})->err, "ERROR_FRIEND_FULL");
  const int64_t rival = Rival();
  OnServer([&](server::GameDatabase::Transaction& t) { FriendStore::Drop(t, PlayerId(), rival, Relation::Request); });
  const std::string withoutRival = Holdings(me) + Holdings(other);
  EXPECT_EQ(Send("UserFriendList/API_friendRequest", {{"userId", std::to_string(rival)}})->err, "ERROR_FRIEND_FULL");
  EXPECT_EQ(Holdings(me) + Holdings(other), withoutRival);
  EXPECT_NE(before, withoutRival) << "the rival's request was there to drop";
}

}  // namespace

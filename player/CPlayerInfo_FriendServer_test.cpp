// Friends between players of the local game server: requests, answers and removals with the
// server's checks, the list a login brings, and another player's public data with the units it
// lends, through the cache of other players.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CUserList.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"
#include "server/game/PvpStore.h"

namespace {

using Friends = CPlayerInfo::CFriendList;
using EFriendType = Friends::EFriendType;

class FriendServerTest : public playertest::LocalServerFixture {
 protected:
  // Logs in as the named player of this test; its player id.
  std::string LogIn(const std::string& name) {
    return LocalServerFixture::LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string("-") +
                                     name);
  }
  // Runs one of the requests that name a player; its error code.
  template <class Make>
  std::string Ask(Make make, const std::string& userId) {
    auto request = (CGlobalManager::GameServer()->FriendList()->*make)();
    Run(request->Request(userId));
    return request->err;
  }
  static Friends& List() { return *CGlobalManager::PlayerInfo()->FriendList(); }
  static std::vector<std::string> Ids(const std::vector<Friends::CFriendListData>& list, EFriendType type) {
    std::vector<std::string> ids;
    for (const auto& e : list)
      if (e.FriendType == type) ids.push_back(e.UserId);
    return ids;
  }
  using Module = CGameServer::CFriendList;
  // The sample rival, who asks every new player to be friends at the first login.
  std::string Rival() {
    int64_t rival = 0;
    OnServer([&](server::GameDatabase::Transaction& t) { rival = server::PvpStore::EnsureSampleRival(t, 0); });
    return std::to_string(rival);
  }
  static std::set<std::string> Requesters() {
    std::set<std::string> ids;
    for (const auto& e : List().GetRequestList()) ids.insert(e.UserId);
    return ids;
  }
};

TEST_F(FriendServerTest, ARequestAnsweredMakesFriendsOnBothSidesAndARemovalEndsIt) {
  const std::string ann = LogIn("ann");
  const std::string bo = LogIn("bo");
  ASSERT_NE(ann, bo);
  EXPECT_EQ(Ask(&Module::API_FriendRequest, ann), "");

  // Ann's login brings the request beside the rival's greeting, and Bo among the strangers
  // offered as support.
  LogIn("ann");
  EXPECT_EQ(Requesters(), (std::set<std::string>{bo, Rival()}));
  EXPECT_EQ(Ids(List().GetRequestList(), EFriendType::STRANGER).size(), 2u) << "requests come from strangers";
  // Strangers are the players seen last (the suite shares one server).
  auto strangers = Ids(List().GetFriendList(), EFriendType::STRANGER);
  ASSERT_FALSE(strangers.empty());
  EXPECT_EQ(strangers.front(), bo);
  EXPECT_EQ(Ask(&Module::API_FriendRequestConfirm, bo), "");
  EXPECT_TRUE(List().IsFriend(bo));
  EXPECT_EQ(Requesters(), std::set<std::string>{Rival()}) << "only the rival's greeting still waits";

  LogIn("bo");
  EXPECT_TRUE(List().IsFriend(ann));
  auto fetch = CGlobalManager::GameServer()->FriendList()->API_Fetch();
  Run(fetch->Request());
  EXPECT_FALSE(fetch->isError()) << fetch->ToString();
  EXPECT_EQ(Ids(List().GetFriendList(), EFriendType::FRIEND), std::vector<std::string>{ann});
  EXPECT_EQ(Ask(&Module::API_FriendRemove, ann), "");
  EXPECT_FALSE(List().IsFriend(ann));

  LogIn("ann");
  EXPECT_FALSE(List().IsFriend(bo));
}

TEST_F(FriendServerTest, TheServerRefusesWhatBreaksARule) {
  const std::string ann = LogIn("ann");
  const std::string bo = LogIn("bo");
  EXPECT_EQ(Ask(&Module::API_FriendRequest, ann), "");
  using M = Module;
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"request", bo, "ERROR_FRIEND_SELF"},
      {"request", "999999", "ERROR_USER_NOT_FOUND"},
      {"request", "12ab", "ERROR_BAD_FIELD"},
      {"request", "", "ERROR_BAD_FIELD"},
      {"request", ann, "ERROR_FRIEND_REQUEST_EXIST"},  // sent already
      {"confirm", ann, "ERROR_FRIEND_REQUEST_NOT_FOUND"},  // Ann asked nothing of Bo
      {"decline", ann, "ERROR_FRIEND_REQUEST_NOT_FOUND"},
      {"remove", ann, "ERROR_FRIEND_NOT_FOUND"},
  };
  for (const auto& [kind, id, err] : cases) {
    std::string got;
    if (kind == "request") got = Ask(&M::API_FriendRequest, id);
    if (kind == "confirm") got = Ask(&M::API_FriendRequestConfirm, id);
    if (kind == "decline") got = Ask(&M::API_RequestRemove, id);
    if (kind == "remove") got = Ask(&M::API_FriendRemove, id);
    EXPECT_EQ(got, err) << kind << " " << id;
  }

  // Ann declines; the request is gone and nothing was made of the refused ones.
  LogIn("ann");
  EXPECT_EQ(Ask(&M::API_FriendRequest, bo), "ERROR_FRIEND_REQUEST_EXIST");  // Bo's waits for her answer
  EXPECT_EQ(Ask(&M::API_RequestRemove, bo), "");
  EXPECT_EQ(Requesters(), std::set<std::string>{Rival()});
  EXPECT_EQ(Ask(&M::API_FriendRequestConfirm, bo), "ERROR_FRIEND_REQUEST_NOT_FOUND");
  EXPECT_FALSE(List().IsFriend(bo));
}

TEST_F(FriendServerTest, AnotherPlayerComesWithTheUnitsItLends) {
  const std::string ann = LogIn("ann");
  LogIn("bo");
  CPlayerInfo::CUserList& users = *CGlobalManager::PlayerInfo()->UserList();
  std::shared_ptr<Friends::CFriendUserData> got;
  std::string err = "unanswered";
  users.GetUser(ann, [&](const std::string& e, const std::shared_ptr<Friends::CFriendUserData>& u) {
    err = e;
    got = u;
  }, true);
  // The answer comes from the server's thread: waited for with the network let run, not a count of frames.
  ASSERT_TRUE(StepUntil([&] { return err != "unanswered"; }));
  ASSERT_EQ(err, "");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->AccountInfo->PlayerId, ann);
  EXPECT_EQ(got->FriendType, EFriendType::STRANGER);
  EXPECT_EQ(got->AccountInfo->unitLen, 3);
  // Five support slots; the first support team lends the first starting unit with its weapon.
  ASSERT_EQ(got->Units.size(), 5u);
  ASSERT_TRUE(got->Units[0] && got->Units[0]->Unit);
  EXPECT_EQ(got->Units[0]->Unit->UnitId, "_Unit_Aria");
  EXPECT_EQ(got->Units[0]->Unit->Ownership(), CPlayerInfo::EOwnership::STRANGER);
  EXPECT_EQ(got->Units[0]->Unit->Owner(), ann);
  ASSERT_EQ(got->Units[0]->Weapons.size(), 1u);
  EXPECT_EQ(got->Units[0]->Weapons[0]->ActionId, "_Action_Slash");
  EXPECT_EQ(users.GetUserInCache(ann, true), got);

  // The own id is built from the player's own support teams, never fetched.
  const std::string bo = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  auto self = users.GetUserInCache(bo, true);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->AccountInfo, std::static_pointer_cast<CPlayerInfo::CAccountInfo>(CGlobalManager::PlayerInfo()->AccountInfo()));
  ASSERT_TRUE(self->Units.at(0) && self->Units[0]->Unit);
  EXPECT_EQ(self->Units[0]->Unit->Ownership(), CPlayerInfo::EOwnership::SELF);
}

}  // namespace

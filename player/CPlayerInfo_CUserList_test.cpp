// The cache of other players: freshness by server time, one request for every id that waits,
// answers for users the server leaves out or when the request fails, the own data built from the
// support teams, and a scene change that forgets the callers.
#include "player/CPlayerInfo_CUserList.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/SampleTestSupport.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using namespace std::chrono;
using Role = server::GameApiServer::Role;
using UserData = CPlayerInfo::CFriendList::CFriendUserData;
using Users = CPlayerInfo::CUserList;

class UserListTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    LocalServerFixture::SetUp();
    SetNow(sys_days(year{2026} / 1 / 10) + hours(12));
    users_ = CGlobalManager::PlayerInfo()->UserList().get();
  }
  void TearDown() override {
    CGameServer::SetDeviceClock(nullptr);
    LocalServerFixture::TearDown();
  }
  void SetNow(CGameServer::Instant now) {
    now_ = now;
    CGameServer::SetDeviceClock([this] { return now_; });
    Step();  // the server time is taken once a frame
  }
  // A reply of users by id.
  static std::string UsersReply(const std::vector<std::string>& ids) {
    nlohmann::json users = nlohmann::json::array();
    for (const auto& id : ids) users.push_back({{"id", id}, {"name", "N" + id}});
    return nlohmann::json{{"err", ""}, {"mess", {{"users", users}}}}.dump();
  }
  std::vector<std::string> SentIds() {
    std::vector<std::string> out;
    for (auto& r : srv_.Requests())
      if (r.path == "user/API_getUser") out.push_back(r.form.at("userIds"));
    return out;
  }
  // Caches the user as fetched at the current server time.
  void Cache(const std::string& id) {
    CGameServer::CUser::CAPI_GetUser::User u;
    u.id = id;
    users_->CacheUser(u);
  }
  struct Answer {
    bool called = false;
    std::string err;
    std::shared_ptr<UserData> user;
  };
  Users::Callback Into(Answer& a) {
    return [&a](const std::string& err, const std::shared_ptr<UserData>& user) {
      a.called = true;
      a.err = err;
      a.user = user;
    };
  }
  void StepUntil(const std::function<bool()>& done) {
    for (int n = 0; n < 3000 && !done(); ++n) {
      Step();
      std::this_thread::sleep_for(milliseconds(1));
    }
  }

  CGameServer::Instant now_;
  Users* users_ = nullptr;
};

TEST_F(UserListTest, FreshnessIsAMinuteOfServerTime) {
  Cache("A");
  Cache("B");
  SetNow(now_ + seconds(59));
  EXPECT_TRUE(users_->GetUserInCache("A", true));
  SetNow(now_ + seconds(2));  // 61 s
  EXPECT_FALSE(users_->GetUserInCache("A", true));
  EXPECT_TRUE(users_->GetUserInCache("A", false));
  EXPECT_FALSE(users_->GetUserInCache("", false));
  EXPECT_FALSE(users_->GetUserInCache("never", false));

  // A fresh user answers at once, without a request.
  Cache("B");
  Answer a;
  users_->GetUser("B", Into(a), true);
  EXPECT_TRUE(a.called);
  EXPECT_EQ(a.user->AccountInfo->PlayerId, "B");
  EXPECT_TRUE(SentIds().empty());
}

TEST_F(UserListTest, WaitingCallersShareOneRequest) {
  srv_.Script(Role::Game, "user/API_getUser",
              {{.json = UsersReply({"X", "Y"})}, {.json = UsersReply({})}, {.json = UsersReply({"Z"})}});

  // The same id twice before its request is answered: one id, two answers. The loader sends what
  // is queued when it starts, so W, asked after it started, goes in the next request; a user the
  // server leaves out is answered without error and without data.
  Answer first, second, gone;
  users_->GetUser("X", Into(first), true);
  users_->GetUser("X", Into(second), true);
  users_->GetUser("W", Into(gone), true);
  StepUntil([&] { return first.called && second.called && gone.called; });
  EXPECT_EQ(first.user, second.user);
  ASSERT_TRUE(first.user);
  EXPECT_EQ(first.user->AccountInfo->PlayerName(), "NX");
  EXPECT_TRUE(gone.called);
  EXPECT_EQ(gone.err, "");
  EXPECT_FALSE(gone.user);
  EXPECT_FALSE(users_->LoaderRunning());

  // A batch of five of which two are fresh asks only for the three others, in one request. (Cached
  // now: the replies' server time has moved the clock.)
  Cache("F1");
  Cache("F2");
  std::string reported = "none";
  auto batch = CGlobalManager::Instance()->StartCoroutine(users_->LoadUsers(
      std::vector<std::string>{"F1", "Z", "F2", "V", "U"}, [&](const std::string& err) { reported = err; }));
  StepUntil([&] { return batch.IsDone(); });
  ASSERT_TRUE(batch.IsDone());
  EXPECT_EQ(reported, "none");  // no error, no report
  auto sent = SentIds();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(sent[0]), (nlohmann::json{"X"}));
  EXPECT_EQ(nlohmann::json::parse(sent[1]), (nlohmann::json{"W"}));
  EXPECT_EQ(nlohmann::json::parse(sent[2]), (nlohmann::json{"Z", "V", "U"}));
  EXPECT_TRUE(users_->GetUserInCache("Z", true));
}

TEST_F(UserListTest, AFailedRequestAnswersWithStaleDataOrTheErrorOnce) {
  srv_.Script(Role::Game, "user/API_getUser", {{.json = R"({"err":"ERROR_SERVER"})"}});
  Cache("OLD");
  SetNow(now_ + minutes(10));
  Answer old, fresh;
  users_->GetUser("OLD", Into(old), true);
  users_->GetUser("NEW", Into(fresh), true);
  StepUntil([&] { return old.called && fresh.called; });
  EXPECT_EQ(old.err, "");
  ASSERT_TRUE(old.user);
  EXPECT_EQ(old.user->AccountInfo->PlayerId, "OLD");
  EXPECT_EQ(fresh.err, "ERROR_SERVER");
  EXPECT_FALSE(fresh.user);

  // A batch reports the error once, to its callback.
  srv_.Script(Role::Game, "user/API_getUser", {{.json = R"({"err":"ERROR_SERVER"})"}});
  std::vector<std::string> reports;
  auto batch = CGlobalManager::Instance()->StartCoroutine(users_->LoadUsers(
      std::vector<std::string>{"N1", "N2"}, [&](const std::string& err) { reports.push_back(err); }));
  StepUntil([&] { return batch.IsDone(); });
  EXPECT_EQ(reports, std::vector<std::string>{"ERROR_SERVER"});
}

TEST_F(UserListTest, ASceneChangeForgetsTheCallersAndTheQueue) {
  srv_.Script(Role::Game, "user/API_getUser", {{.json = UsersReply({"Q"})}, {.json = UsersReply({"Q"})}});
  Answer before, after;
  users_->GetUser("Q", Into(before), true);
  EXPECT_TRUE(users_->LoaderRunning());
  CGlobalManager::Instance()->OnSceneLoaded.Invoke();
  EXPECT_FALSE(users_->LoaderRunning());
  EXPECT_TRUE(users_->LoadQueue().empty());

  users_->GetUser("Q", Into(after), true);
  EXPECT_TRUE(users_->LoaderRunning());
  StepUntil([&] { return after.called; });
  ASSERT_TRUE(after.user);
  // The caller of the old scene is never called back.
  for (int n = 0; n < 20; ++n) Step();
  EXPECT_FALSE(before.called);
}

// The own data reads the sample's unit and action rows.
class OwnDataTest : public tabletest::SampleFixture {};

TEST_F(OwnDataTest, TheOwnIdComesFromTheSupportTeamsOnceTheyAreLoaded) {
  LoadSample();
  Users* users_ = CGlobalManager::PlayerInfo()->UserList().get();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  info->AccountInfo()->PlayerId = "ME";
  info->AccountInfo()->FavoriteUnit("_Unit_Bram");
  // Before the team file is read the own id goes to the server like any other.
  EXPECT_FALSE(users_->GetUserInCache("ME", false));

  CPlayerInfo::CUnitInventory::SavedUnit lent, fav;
  lent.InvId = "u1";
  lent.UnitId = "_Unit_Aria";
  fav.InvId = "u2";
  fav.UnitId = "_Unit_Bram";
  fav.WeaponInvIds = {"w2"};
  info->UnitInventory()->CacheUnit(lent);
  info->UnitInventory()->CacheUnit(fav);
  CPlayerInfo::CWeaponInventory::SavedWeapon weapon;
  weapon.InvId = "w2";
  weapon.ActionId = "_Action_Shot";
  info->WeaponInventory()->CacheWeapon(weapon);
  ASSERT_TRUE(RunUntilDone(CGlobalManager::Instance()->StartCoroutine(info->TeamFormation()->Load())));
  auto& record = *info->TeamFormation()->GetRawData();
  CPlayerInfo::CTeamFormation::FitTeams(record.SupTeams, 5);
  record.SupTeams[0].Units = {{"u1", {}, 0, 0}};

  auto self = users_->GetUserInCache("ME", true);
  // Never stored: every call builds it anew.
  EXPECT_NE(self, users_->GetUserInCache("ME", true));
  ASSERT_TRUE(self);
  EXPECT_EQ(self->AccountInfo.get(), info->AccountInfo().get());
  ASSERT_EQ(self->Units.size(), 5u);
  // The first team's unit carries no weapon: the favourite unit's weapons take its place.
  EXPECT_EQ(self->Units[0]->Unit->UnitId, "_Unit_Aria");
  ASSERT_EQ(self->Units[0]->Weapons.size(), 1u);
  EXPECT_EQ(self->Units[0]->Weapons[0]->ActionId, "_Action_Shot");
  // Other teams without units lend nothing, and fall back on nothing.
  EXPECT_FALSE(self->Units[1]->Unit);
  EXPECT_TRUE(self->Units[1]->Weapons.empty());
}

}  // namespace

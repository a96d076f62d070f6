// The friend list: its maps and limits, other players' lent units in the player's teams, the order
// of the friend and support lists, and the "_friendList" section's merges with their frame budget.
#include "player/CPlayerInfo_CFriendList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "data/SampleTestSupport.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_FriendList.h"

namespace {

using namespace std::chrono;
using Friends = CPlayerInfo::CFriendList;
using EFriendType = Friends::EFriendType;
using UserData = Friends::CFriendUserData;
using Sort = UserData::EUserDataSortOption;
using EOwnership = CPlayerInfo::EOwnership;

// Tests change the lists either directly through friends_ or with Merge, which runs a section
// through the server's writer to its end. Both work on the same maps, so a test can set up entries
// by hand and then check what a section does to them.
class FriendListTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    info_ = CGlobalManager::PlayerInfo();
    friends_ = info_->FriendList().get();
    writer_ = CGlobalManager::GameServer()->FriendList();
  }
  void TearDown() override {
    // The clock is set on the class and not on an object, so one left in place would reach later
    // tests. The long-list test installs a clock that refers to a local variable, which is gone
    // once that test returns.
    CGameServer::CFriendList::SetClock(nullptr);
    SampleFixture::TearDown();
  }
  void Run(engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    // The loop gives up after 5000 steps. The short sleep lets real time pass between them, at
    // least a quarter of a second in all, for routines that wait on the clock.
    for (int n = 0; n < 5000 && !task.IsDone(); ++n) {
      Step();
      std::this_thread::sleep_for(microseconds(50));
    }
    ASSERT_TRUE(task.IsDone());
  }
  void Merge(const std::string& section) { Run(writer_->OnSaveModified(section)); }

  static std::vector<std::string> Ids(const std::vector<Friends::CFriendListData>& list) {
    std::vector<std::string> ids;
    for (const auto& e : list) ids.push_back(e.UserId);
    return ids;
  }
  // A lent unit of the given design id and total experience, with one weapon.
  static std::shared_ptr<Friends::CFriendSupportUnit> Lent(const std::string& unitId, int32_t exp = 0) {
    auto unit = std::make_shared<Friends::CFriendUnit>();
    unit->UnitId = unitId;
    unit->TotalExp(exp);
    auto weapon = std::make_shared<Friends::CFriendWeapon>();
    weapon->ActionId = "_Action_Slash";
    weapon->WeaponQuality = EWeaponQuality::GREAT;
    auto support = std::make_shared<Friends::CFriendSupportUnit>();
    support->Unit = unit;
    support->Weapons.push_back(weapon);
    return support;
  }
  static std::shared_ptr<UserData> User(const std::string& id, EFriendType type, int64_t logoutMs = 0,
                                        std::shared_ptr<Friends::CFriendSupportUnit> unit = nullptr) {
    auto u = std::make_shared<UserData>();
    u->AccountInfo->PlayerId = id;
    // The field is set directly and not through SetFriendType, so the lent unit keeps its default
    // FRIEND ownership. That is enough for sorting, which reads only the relation.
    u->FriendType = type;
    // Logged out after the last login: last seen at the logout.
    u->AccountInfo->LastLoginTime = CTime::DateTimeParseFromJsTime(logoutMs - 1000);
    u->AccountInfo->LastLogoutTime = CTime::DateTimeParseFromJsTime(logoutMs);
    // Without a unit the list still gets one entry, an empty slot 0, and not an empty list.
    u->Units.push_back(std::move(unit));
    return u;
  }

  CPlayerInfo* info_ = nullptr;
  Friends* friends_ = nullptr;
  CGameServer::CFriendList* writer_ = nullptr;
};

TEST_F(FriendListTest, SlotsFriendshipAndSupportSlots) {
  EXPECT_EQ(friends_->MaxFriendCount(), 50);
  friends_->AdditionalFriendSlot = 5;
  EXPECT_EQ(friends_->MaxFriendCount(), 55);

  Friends::CFriendListData stranger{"S1", EFriendType::STRANGER, 1, {}};
  Friends::CFriendListData mate{"F1", EFriendType::FRIEND, 3, {}};
  // Both go into the one map; only the type stored with each entry tells them apart.
  friends_->AddFriendList({stranger, mate});
  EXPECT_FALSE(friends_->IsFriend("S1"));
  EXPECT_TRUE(friends_->IsFriend("F1"));
  EXPECT_FALSE(friends_->IsFriend("nobody"));

  UserData user;
  for (int i = 0; i < 5; ++i) user.Units.push_back(i == 2 ? nullptr : Lent("_Unit_Aria"));
  struct Case {
    int32_t supportClass;
    bool slot;
    bool unit;
  };
  // Null comes back in three ways: -1 and 5 lie outside the five slots, and slot 2 is inside but
  // empty.
  for (const Case& c : {Case{-1, false, false}, Case{0, true, true}, Case{2, false, false}, Case{4, true, true},
                        Case{5, false, false}}) {
    auto s = user.GetSupportUnit(c.supportClass);
    EXPECT_EQ(s != nullptr, c.unit) << c.supportClass;
  }
}

TEST_F(FriendListTest, GuildMembershipNeedsTheSameNonZeroGuild) {
  struct Case {
    int32_t own, other;
    bool member;
  };
  // The pair 0 and 0 is the important one: equal numbers, yet no membership, since neither player
  // is in a guild.
  for (const Case& c : {Case{0, 0, false}, Case{0, 7, false}, Case{7, 7, true}, Case{7, 8, false}}) {
    info_->AccountInfo()->Guild = c.own;
    UserData user;
    user.AccountInfo->Guild = c.other;
    EXPECT_EQ(user.IsGuildMember(), c.member) << c.own << " " << c.other;
  }
}

TEST_F(FriendListTest, LentUnitsCarryTheirOwnerIntoTheTeamAndBattle) {
  UserData user;
  user.AccountInfo->PlayerId = "P7";
  auto support = Lent("_Unit_Aria");
  // Lent hands the unit out as its base type, and _invId exists only on CFriendUnit. The static
  // cast holds because Lent builds no other kind.
  std::static_pointer_cast<Friends::CFriendUnit>(support->Unit)->_invId = "P7";
  user.Units = {support, nullptr};

  // A stranger's units and weapons are marked as a stranger's; a system player's as a friend's.
  struct Case {
    EFriendType type;
    EOwnership owner;
  };
  // The same objects are marked again in each round. SYSTEM comes right after STRANGER, so its
  // FRIEND mark has to be written anew and can't be just the default left over.
  for (const Case& c : {Case{EFriendType::STRANGER, EOwnership::STRANGER}, Case{EFriendType::SYSTEM, EOwnership::FRIEND},
                        Case{EFriendType::FRIEND, EOwnership::FRIEND}}) {
    user.SetFriendType(c.type);
    EXPECT_EQ(support->Unit->Ownership(), c.owner);
    EXPECT_EQ(support->Weapons[0]->Ownership(), c.owner);
  }

  user.SetFriendType(EFriendType::STRANGER);
  // Index 3 is the place in the team and 0 the support class. No team is needed here, as the
  // pointer is only stored.
  auto member = user.ToTeamUnit(nullptr, 3, 0);
  EXPECT_EQ(member->Ownership(), EOwnership::STRANGER);
  EXPECT_EQ(member->Owner(), "P7");
  EXPECT_EQ(member->UnitInvId, "P7");
  EXPECT_EQ(member->IndexInTeam(), 3);
  const CB_TeamUnitData battle = member->ToTeamUnitData();
  EXPECT_EQ(battle.m_unitId, "_Unit_Aria");
  EXPECT_EQ(battle.m_OwnerShip, EOwnership::STRANGER);
  EXPECT_EQ(battle.m_Owner, "P7");
  ASSERT_EQ(battle.m_card.size(), 1u);
  EXPECT_EQ(battle.m_card[0].ActionId, "_Action_Slash");
  EXPECT_EQ(battle.m_card[0].Quality, EWeaponQuality::GREAT);

  // A class the player lends nothing for: no unit, no inventory id, no cards.
  for (int32_t supportClass : {1, 4}) {
    // Class 1 is an empty slot inside the two-entry list and class 4 lies beyond it; both must
    // give a member without a unit and not a null member.
    auto empty = user.ToTeamUnit(nullptr, 0, supportClass);
    EXPECT_EQ(empty->GetInvUnit(), nullptr);
    EXPECT_TRUE(empty->UnitInvId.empty());
    EXPECT_TRUE(empty->GetWeaponsData().empty());
    EXPECT_TRUE(empty->ToTeamUnitData().m_unitId.empty());
  }
}

TEST_F(FriendListTest, AClonedFriendUnitKeepsEveryLevel) {
  Friends::CFriendUnit unit;
  // The values set here differ from the defaults of a new CFriendUnit, so a field that Clone
  // leaves out shows up as a mismatch.
  unit.UnitId = "_Unit_Bram";
  unit.TotalExp(1234);
  unit._invId = "P2";
  unit._Owner = "P2";
  unit._Ownership = EOwnership::STRANGER;
  unit.SkillLevel(2);
  unit.Passive1Level(3);
  unit.Passive2Level(4);
  unit.BreakLevel(5);
  unit.ExtraStarLevel(1);
  unit.DefenseLevel(3);
  unit.Favorability(77);
  unit.WeaponInvIds = {"w1"};
  unit.AccessoryIds = {"a1", "a2"};
  auto copy = std::dynamic_pointer_cast<Friends::CFriendUnit>(unit.Clone());
  ASSERT_TRUE(copy);
  // Cleared after the copy was made, to prove that the copy has its own list and doesn't share the
  // source's.
  unit.AccessoryIds.clear();
  EXPECT_EQ(copy->UnitId, "_Unit_Bram");
  EXPECT_EQ(copy->TotalExp(), 1234);
  EXPECT_EQ(copy->InvId(), "P2");
  EXPECT_EQ(copy->Owner(), "P2");
  EXPECT_EQ(copy->Ownership(), EOwnership::STRANGER);
  // The unit level and the favorability level are taken from the copy itself, so this line really
  // compares the other six: skill 2, passives 3 and 4, break 5, extra star 1 and defense 3. The
  // experience and favorability behind the two are checked on their own.
  EXPECT_EQ(copy->GetLevel(), CUnitLevel(copy->GetLevel().m_UnitLevel, 2, 3, 4, 5, 1, copy->GetLevel().m_FavorabilityLevel, 3));
  EXPECT_EQ(copy->Favorability(), 77);
  EXPECT_EQ(copy->WeaponInvIds, std::vector<std::string>{"w1"});
  EXPECT_EQ(copy->AccessoryIds, (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(copy->Stamina(), 9999);
  EXPECT_FALSE(copy->StaminaAddingAvailable());
}

TEST_F(FriendListTest, SortingPutsSystemPlayersFirstThenFriendsThenStrangers) {
  // The rarity options need the loaded unit table; without it every rarity would read as 0.
  LoadSample();
  // Logout times: later is larger.
  std::vector<std::shared_ptr<UserData>> users = {
      User("S-old", EFriendType::STRANGER, 1'000'000, Lent("_Unit_Aria", 0)),
      User("F-old", EFriendType::FRIEND, 2'000'000, Lent("_Unit_Dara", 10'000'000)),
      User("SYS", EFriendType::SYSTEM, 0),
      User("S-new", EFriendType::STRANGER, 5'000'000, Lent("_Unit_Bram", 5000)),
      User("F-new", EFriendType::FRIEND, 9'000'000, Lent("_Unit_Cael", 900'000)),
  };
  auto sorted = [&](Sort option) {
    auto copy = users;
    // Each option sorts a new copy of the same list, and the stable sort keeps that list's order
    // for ties, so one case can't influence the next.
    std::stable_sort(copy.begin(), copy.end(),
                     [option](const auto& a, const auto& b) { return a->CompareTo(*b, option, 0) < 0; });
    std::vector<std::string> ids;
    for (const auto& u : copy) ids.push_back(u->AccountInfo->PlayerId);
    return ids;
  };
  using V = std::vector<std::string>;
  struct Case {
    Sort option;
    V order;
  };
  // Rarities: Aria 5, Bram 4, Cael 4, Dara 5; a player without a support unit counts 0.
  for (const Case& c : {
           // SYS has the earliest logout and no unit, so by value alone it would come last in the
           // descending orders; its relation keeps it first. Within friends, F-old has more
           // experience and the higher rarity but the earlier logout, which makes the login order
           // differ from the other two.
           Case{Sort::PlayerLogin_Desc, V{"SYS", "F-new", "F-old", "S-new", "S-old"}},
           Case{Sort::PlayerLogin_Asc, V{"SYS", "F-old", "F-new", "S-old", "S-new"}},
           Case{Sort::UnitLv_Desc, V{"SYS", "F-old", "F-new", "S-new", "S-old"}},
           Case{Sort::UnitLv_Asc, V{"SYS", "F-new", "F-old", "S-old", "S-new"}},
           Case{Sort::UnitRarity_Desc, V{"SYS", "F-old", "F-new", "S-old", "S-new"}},
           Case{Sort::UnitRarity_Asc, V{"SYS", "F-new", "F-old", "S-new", "S-old"}},
       })
    EXPECT_EQ(sorted(c.option), c.order) << static_cast<int>(c.option);
  // Both players are strangers, so the comparison gets past the relation and reaches the option.
  // 99 matches no option, which makes them equal.
  EXPECT_EQ(users[0]->CompareTo(*users[3], static_cast<Sort>(99), 0), 0);
}

TEST_F(FriendListTest, SectionsAddBeforeTheyRemove) {
  friends_->AddFriendList({{"F0", EFriendType::FRIEND, 2, {}}});
  friends_->AddRequestList({{"R0", EFriendType::STRANGER, 1, {}}});
  friends_->AdditionalFriendSlot = 3;

  // Strangers alone touch neither friends nor requests; a missing slot count keeps the slots.
  Merge(R"({"strangerList":[{"userId":"S1","chance":7,"updateTime":"1700000000000"}]})");
  EXPECT_EQ(Ids(friends_->GetFriendList()), (std::vector<std::string>{"F0", "S1"}));
  EXPECT_EQ(Ids(friends_->GetRequestList()), std::vector<std::string>{"R0"});
  // The section says 7, but a stranger is stored with chance 1.
  EXPECT_EQ(friends_->GetFriendList()[1].Chance, 1);
  EXPECT_EQ(friends_->GetFriendList()[1].FriendType, EFriendType::STRANGER);
  EXPECT_EQ(friends_->GetFriendList()[1].UpdateTime, CTime::DateTimeParseFromJsTime(int64_t{1700000000000}));
  EXPECT_EQ(friends_->AdditionalFriendSlot, 3);

  // A request is a stranger with chance 1 whatever the section says; one named on both sides of a
  // section ends absent, as does a friend added and removed at once.
  Merge(R"({"additionalFriendSlot":-1,
            "friendList":[{"userId":"F1","chance":4},{"userId":"F2"}],
            "requestList":[{"userId":"R1","chance":9},{"userId":"R2"}],
            "removeRequestList":[{"userId":"R2"},{"userId":"nobody"}],
            "removeFriendList":[{"userId":"F2"},{"userId":"S1"}]})");
  // F2 was added and removed in the same section, and S1 could go through removeFriendList because
  // strangers share the friends' map.
  EXPECT_EQ(Ids(friends_->GetFriendList()), (std::vector<std::string>{"F0", "F1"}));
  EXPECT_EQ(friends_->GetFriendList()[1].Chance, 4);
  EXPECT_EQ(Ids(friends_->GetRequestList()), (std::vector<std::string>{"R0", "R1"}));
  EXPECT_EQ(friends_->GetRequestList()[1].Chance, 1);
  EXPECT_EQ(friends_->GetRequestList()[1].FriendType, EFriendType::STRANGER);
  EXPECT_EQ(friends_->AdditionalFriendSlot, 3);

  Merge(R"({"additionalFriendSlot":0})");
  // 0 is a real count and is stored, unlike the -1 above, which left the 3 in place.
  EXPECT_EQ(friends_->AdditionalFriendSlot, 0);

  // A complete section with empty lists leaves both maps empty.
  Merge(R"({"clear":true,"friendList":[],"requestList":[]})");
  EXPECT_TRUE(friends_->GetFriendList().empty());
  EXPECT_TRUE(friends_->GetRequestList().empty());
}

TEST_F(FriendListTest, TableFormFollowsThePlainEntriesAndTheLaterDuplicateWins) {
  Merge(R"({"friendList":[{"userId":"A","chance":1},{"userId":"B","chance":2}],
            "friendListTbl":[["userId","chance","updateTime"],["C",3,"0"],["A",9,"5"]],
            "requestListTbl":[["userId"],["R"]],
            "removeRequestListTbl":[["userId"],["R"]]})");
  auto list = friends_->GetFriendList();
  // A arrives first as a plain entry with chance 1. The table row sent later replaces its data
  // with chance 9, but A keeps its place ahead of B and C.
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(list[0].Chance, 9);
  EXPECT_EQ(list[2].Chance, 3);
  // R is added by one table and removed by another in the same section, and the removal comes
  // last.
  EXPECT_TRUE(friends_->GetRequestList().empty());
}

TEST_F(FriendListTest, ALongListChecksTheBudgetBeforeEveryFifthEntryAndEndsTheSame) {
  std::string list;
  for (int i = 0; i < 12; ++i) list += std::string(i ? "," : "") + R"({"userId":"U)" + std::to_string(i) + R"(","chance":1})";
  const std::string section = R"({"friendList":[)" + list + "]}";

  // A clock that moves 11 ms at every look: each check finds the budget spent.
  int64_t now = 0;
  // The clock adds before it returns, so two looks in a row are always 11 ms apart.
  CGameServer::CFriendList::SetClock([&now] { return now += 11; });
  Merge(section);
  // With 12 entries the checks fall before indexes 0, 5 and 10; the next would be 15, past the
  // end.
  EXPECT_EQ(writer_->pausedAt, (std::vector<size_t>{0, 5, 10}));
  const auto paused = Ids(friends_->GetFriendList());
  // Fatal, because front and back below must not be called on an empty list.
  ASSERT_EQ(paused.size(), 12u);
  EXPECT_EQ(paused.front(), "U0");
  EXPECT_EQ(paused.back(), "U11");

  // A still clock never pauses, and the result is the same.
  friends_->CleanFriendList();
  CGameServer::CFriendList::SetClock([] { return int64_t{0}; });
  Merge(section);
  // The first merge left three positions here, so this also shows that the record starts afresh
  // with each merge.
  EXPECT_TRUE(writer_->pausedAt.empty());
  EXPECT_EQ(Ids(friends_->GetFriendList()), paused);
}

TEST_F(FriendListTest, BrokenSectionsChangeNothing) {
  friends_->AddFriendList({{"F0", EFriendType::FRIEND, 2, {}}});
  engine::LogCapture log;
  // The last two texts are valid JSON, but an array and a string, not an object.
  for (const char* bad : {"not json", "[1,2]", R"("text")"}) Merge(bad);
  EXPECT_GE(log.Count(engine::LogType::Error, "The _friendList section is not a JSON object"), 3u);
  // Entries and members of the wrong type read as defaults; an unreadable time is now.
  Merge(R"({"friendList":[5,{"userId":7},{"userId":"F1","chance":"x","updateTime":"soon"}],"clear":"yes",
            "additionalFriendSlot":"many","unknown":{"a":1}})");
  const auto list = friends_->GetFriendList();
  // The bare 5 and the entry with the number 7 as its id both read as an empty id, so they share
  // one place in the map. F0 is still there because "yes" doesn't count as a true "clear".
  ASSERT_EQ(Ids(list), (std::vector<std::string>{"F0", "", "F1"}));
  // A chance of the wrong type reads as 0, not as the 1 that a new entry starts with.
  EXPECT_EQ(list[2].Chance, 0);
  // The moment of the merge isn't known to the test, so only a lower bound is checked. It is
  // enough to rule out a time left at zero or at the minimum.
  EXPECT_GT(list[2].UpdateTime, CTime::DateTimeParseFromJsTime(int64_t{1600000000000}));
  EXPECT_EQ(friends_->AdditionalFriendSlot, 0);
}

}  // namespace

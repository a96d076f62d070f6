// The account: stamina and its maximum, the validators, statuses, flags and cards, and the writer
// of the "_user" section in its complete and partial forms.
#include "player/CPlayerInfo_CAccountInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_User.h"
#include "services/analytics/TASDKHelper.h"

namespace {

using namespace std::chrono;
using Self = CPlayerInfo::CAccountInfo_Self;
using Account = CPlayerInfo::CAccountInfo;

// The pairs sit on both sides of the levels where growth slows. The maximum gains 1500 from level
// 1 to 4, nothing from 4 to 5, 1200 from 5 to 9, nothing from 9 to 10, 400 from 10 to 14 and
// nothing from 14 to 15. From 16 to 100 it gains 4200, which averages 50 a level.
TEST(AccountRulesTest, StaminaMaximumByLevel) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 7000},  {4, 8500},  {5, 8500},   {9, 9700},   {10, 9700},
                                               {14, 10100}, {15, 10100}, {16, 10200}, {100, 14400}};
  for (auto [level, max] : cases) EXPECT_EQ(Self::StaminaMaxFromUserLevel(level), max) << level;
}

// Both limits count UTF-16 units, not bytes or characters. The emoji with 14 letters has 15
// characters but 2 + 14 = 16 units, so it fails as a name. "a < b > c" fails as a name too,
// because the text between the angle brackets is taken for a tag, while a message refuses just the
// size and quad tags.
TEST(AccountRulesTest, NamesAndMessages) {
  struct Case {
    std::string text;
    bool name, message;
  } cases[] = {
      {"", false, false},
      {std::string(15, 'a'), true, true},
      {std::string(16, 'a'), false, true},
      {std::string(50, 'a'), false, true},
      {std::string(51, 'a'), false, false},
      {"\xE5\xA4\xA9\xE7\xA9\xBA", true, true},  // two CJK characters
      {"\xF0\x9F\x98\x80" + std::string(14, 'a'), false, true},  // an emoji counts two
      {"<b>hi</b>", false, true},
      {"<color=red>hi</color>", false, true},
      {"a<size=40>big</size>", false, false},
      {"<quad material=1>", false, false},
      {"a < b > c", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Account::NameValid(c.text), c.name) << c.text;
    EXPECT_EQ(Account::MessageValid(c.text), c.message) << c.text;
  }
}

// Runs against a booted global manager whose device clock is now_. Time stands still until a test
// moves now_, and a Step() is needed afterwards before the server time follows.
class AccountTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    // The manager's objects are fetched below, so the boot has to come first.
    Boot();
    now_ = CGameServer::Instant(milliseconds(1767000000000LL));
    // The lambda reads now_ through this at every call, so assigning to now_ is enough to move the
    // clock.
    CGameServer::SetDeviceClock([this] { return now_; });
    // Borrowed pointer: the player info keeps the account, and tests change it in place.
    account_ = CGlobalManager::PlayerInfo()->AccountInfo().get();
    user_ = CGlobalManager::GameServer()->User();
  }
  void TearDown() override {
    // The clock lambda holds this, so it is removed before the fixture object goes away.
    CGameServer::SetDeviceClock(nullptr);
    GlobalManagerFixture::TearDown();
  }
  // Feeds one "_user" section to the writer and steps frames until its coroutine has ended, so
  // callers can check the account straight after. A failed assertion here leaves this helper but
  // not the calling test.
  void Merge(const std::string& section) {
    auto task = CGlobalManager::Instance()->StartCoroutine(user_->OnSaveModified(section));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
  // Seconds since year 1 of the server time now.
  int64_t NowSeconds() const { return Self::SecondsSinceYearOne(CGameServer::ServerTime()); }

  // Milliseconds since the Unix epoch, starting at 1767000000000. The JSON times in the tests are
  // chosen around this value.
  CGameServer::Instant now_;
  Self* account_ = nullptr;
  CGameServer::CUser* user_ = nullptr;
};

TEST_F(AccountTest, StaminaRecoversBelowTheMaximumOnly) {
  account_->PlayerExp(0);  // level 1: maximum 7000
  ASSERT_EQ(account_->StaminaMax(), 7000);
  account_->_Stamina = 4000;
  account_->_StaminaSetTime = NowSeconds();
  const int64_t set = account_->_StaminaSetTime;
  // 300 s at a third of a unit per second give 100 units, so 4000 becomes 4100. The 2900 units
  // still missing up to 7000 take 2900 * 3 = 8700 s.
  now_ += seconds(300);
  Step();  // the server time is read once a frame
  EXPECT_EQ(account_->Stamina(), 4100);
  EXPECT_EQ(account_->StaminaRecoverTimeLeft(), seconds(8700));
  // 9300 s have now passed since the set time, worth 3100 units. 4000 + 3100 would be 7100, so the
  // result is capped at 7000.
  now_ += seconds(9000);
  Step();
  EXPECT_EQ(account_->Stamina(), 7000);
  EXPECT_EQ(account_->_StaminaSetTime, set);  // below the maximum a read writes nothing
  EXPECT_EQ(account_->StaminaRecoverTimeLeft(), milliseconds(0));

  // Above the maximum the stamina stays and every read moves the set time to now.
  account_->_Stamina = 12000;
  EXPECT_EQ(account_->Stamina(), 12000);
  EXPECT_EQ(account_->_StaminaSetTime, NowSeconds());
  // Ten seconds later the stamina is unchanged but the set time has followed the clock, so time
  // spent above the maximum earns no recovery.
  now_ += seconds(10);
  Step();
  EXPECT_EQ(account_->Stamina(), 12000);
  EXPECT_EQ(account_->_StaminaSetTime, NowSeconds());
}

TEST_F(AccountTest, StatusesGuildRequestsFlagsAndCards) {
  // This mute ran out a second ago. It stays in the list but no longer counts, and MutedStatus
  // answers with a default status instead of the expired one.
  account_->Status.push_back({now_ - seconds(1), Self::UserStatusType::Muted});
  EXPECT_FALSE(account_->IsMuted());
  EXPECT_EQ(account_->MutedStatus().Type, Self::UserStatusType::NoStatus);
  account_->Status.push_back({now_ + hours(1), Self::UserStatusType::Muted});
  EXPECT_TRUE(account_->IsMuted());

  // Guild 7 appears twice, pending and cancelled. The count and the pending check look at the
  // status, while GetGuildRequestTo returns both entries whatever their status.
  account_->GuildRequestList = {{7, {}, Self::ERequestStatus::PENDING},
                                {8, {}, Self::ERequestStatus::REJECTED},
                                {7, {}, Self::ERequestStatus::CANCELLED}};
  EXPECT_EQ(account_->PendingGuildRequestCount(), 1);
  EXPECT_TRUE(account_->HasPendingGuildRequestTo(7));
  EXPECT_FALSE(account_->HasPendingGuildRequestTo(8));
  EXPECT_TRUE(account_->HasPendingOrRejectedGuildRequestTo(8));
  EXPECT_EQ(account_->GetGuildRequestTo(7).size(), 2u);

  Account other;
  // An account without a flag list answers 0, just as for an id missing from the list.
  EXPECT_EQ(other.FindInFlag("_Flag_A"), 0);
  // "_Flag_A" is listed twice. The last entry wins, so the result is 5, not the first quantity 2
  // or the sum 7.
  other.flag = std::vector<Account::FlagItem>{{"1", "_Flag_A", 2, {}}, {"2", "_Flag_B", 1, {}}, {"3", "_Flag_A", 5, {}}};
  EXPECT_EQ(other.FindInFlag("_Flag_A"), 5);
  EXPECT_TRUE(other.FlagExist("_Flag_B"));
  EXPECT_FALSE(other.FlagExist("_Flag_C"));
  EXPECT_EQ(other.PlayerExp(), 30);
  EXPECT_EQ(other.FavoriteUnit(), "_Unit_c0001");  // no unit table row

  EXPECT_FALSE(account_->IsMonthCard());
  EXPECT_TRUE(account_->IsMonthCardPurchasable());
  // A card can be bought again once at most 180 days are left. With 200 days left that moment is
  // 20 days away, at the expiry minus 180 days.
  account_->MonthCardExpireTime = Self::DeviceLocalNow() + hours(24 * 200);
  EXPECT_TRUE(account_->IsMonthCard());
  EXPECT_FALSE(account_->IsMonthCardPurchasable());
  EXPECT_EQ(account_->NextMonthCardPurchasableTime(), account_->MonthCardExpireTime - hours(24 * 180));
}

TEST_F(AccountTest, TheCompleteSectionReplacesAndThePartialOneMerges) {
  Merge(R"({"clear":true,"id":"P7","name":"Ann","title":"_Item_Ttl_1","message":"hi","exp":9,"stamina":5000,
    "staminaSetTime":1767000000,"favUnit":"_Unit_c0002","favUnitAccessoryIds":["x"],"lastLoginTime":"1767000000000",
    "lastLogoutTime":"1766000000000","createdAt":"2025-01-02T03:04:05Z","guild":12,
    "guildRequestList":[{"guildId":3,"requestDate":"1767000000000","status":"pending"},{"guildId":4,"status":"odd"}],
    "param":{"lifeCard":true,"monthCard":"1768000000000","monthBattleCard":""},
    "status":[{"type":"muted","expire":1767000100000}]})");
  EXPECT_EQ(account_->PlayerId, "P7");
  // The id is also handed to the game server and to the analytics helper, so all three have to
  // agree after a merge.
  EXPECT_EQ(CGlobalManager::GameServer()->UserId, "P7");
  EXPECT_EQ(TASDKHelper::LoggedInAccount(), "P7");
  EXPECT_EQ(account_->PlayerName(), "Ann");
  EXPECT_EQ(account_->Title.TitleId, "_Item_Ttl_1");
  EXPECT_EQ(account_->PlayerLevel(), 2);
  EXPECT_EQ(account_->_Stamina, 5000);
  // The section gives this time in seconds, 1767000000, while the login time beside it is in
  // milliseconds. The stored value counts seconds from year 1, so it is compared through the same
  // conversion.
  EXPECT_EQ(account_->_StaminaSetTime, Self::SecondsSinceYearOne(CTime::DateTimeParseFromJsTime(int64_t{1767000000000})));
  EXPECT_EQ(account_->GuildRequestList.size(), 2u);
  // The status text "odd" is not a known one. The request is kept and gets the default status
  // rather than being dropped.
  EXPECT_EQ(account_->GuildRequestList[1].Status, Self::ERequestStatus::NOT_REQUESTED);
  // The mute expires at 1767000100000, 100 s after the test's clock.
  EXPECT_TRUE(account_->IsMuted());
  EXPECT_TRUE(account_->IsLifeCard);
  EXPECT_TRUE(account_->IsMonthCard());
  EXPECT_EQ(account_->CreatedAt, *CGameServer::CUser::ParseDateTimeText("2025-01-02T03:04:05Z"));
  // The field starts at the smallest date-time, so this shows that the section's text was really
  // written to it.
  EXPECT_NE(account_->CreatedAt, CTime::MinValue);
  const auto createdAt = account_->CreatedAt;

  // Partial: only what the section carries; empty texts, negative numbers and a false life card
  // change nothing.
  Merge(R"({"stamina":6000,"staminaSetTime":1767000500,"name":"","guild":0,"param":{"lifeCard":false,"monthCard":""}})");
  EXPECT_EQ(account_->_Stamina, 6000);
  EXPECT_EQ(account_->PlayerName(), "Ann");
  EXPECT_EQ(account_->PlayerExp(), 9);
  // The zero is applied and takes the player out of guild 12, whereas the empty name in the same
  // section left "Ann" in place.
  EXPECT_EQ(account_->Guild, 0);
  EXPECT_FALSE(account_->IsInAGuild());
  EXPECT_TRUE(account_->IsLifeCard);
  EXPECT_TRUE(account_->IsMonthCard());
  EXPECT_EQ(account_->CreatedAt, createdAt);
  EXPECT_EQ(account_->GuildRequestList.size(), 2u);
  Merge(R"({"exp":100})");
  EXPECT_EQ(account_->Guild, 0);
  EXPECT_EQ(account_->PlayerExp(), 100);

  // A complete section without statuses or requests empties them; a false life card clears it;
  // an empty month card reads as the current local time, so the card is no longer active.
  Merge(R"({"clear":true,"id":"P7","param":{"lifeCard":false,"monthCard":""}})");
  // (The empty text reads as the device's real clock, which this test's clock is set past.)
  now_ = CGameServer::Instant(floor<milliseconds>(system_clock::now())) + seconds(1);
  EXPECT_TRUE(account_->Status.empty());
  EXPECT_TRUE(account_->GuildRequestList.empty());
  EXPECT_FALSE(account_->IsLifeCard);
  EXPECT_FALSE(account_->IsMonthCard());
  // The complete section carries no name, so the old one is emptied and the default name applies
  // again. The creation time falls back to its smallest value in the same way.
  EXPECT_TRUE(account_->IsPlayerNameDefault());
  EXPECT_EQ(account_->CreatedAt, CTime::MinValue);
}

// A time beyond the calendar is logged and leaves its field as it was; the rest of the section
// still reaches the player and the merge ends normally.
TEST_F(AccountTest, ATimeBeyondTheCalendarKeepsItsFieldAndTheRestOfTheSectionApplies) {
  // Gives the fields known, valid times first, so that the next section can be seen to leave them
  // alone.
  Merge(R"({"clear":true,"id":"P7","name":"Ann","lastLoginTime":"1767000000000","staminaSetTime":1767000000,
    "param":{"lifeCard":false,"monthCard":"1768000000000"}})");
  const auto login = account_->LastLoginTime;
  const auto stamina = account_->_StaminaSetTime;
  const auto card = account_->MonthCardExpireTime;
  // Started after the first merge, so the count below covers the second one alone.
  engine::LogCapture log;
  Merge(R"({"lastLoginTime":"99999999999999999","lastLogoutTime":"99999999999999999","staminaSetTime":99999999999999999,
    "guildRequestList":[{"guildId":3,"requestDate":"99999999999999999","status":"pending"}],
    "name":"Bea","stamina":7000,"param":{"lifeCard":true,"monthCard":"99999999999999999"}})");
  EXPECT_EQ(account_->LastLoginTime, login);
  EXPECT_EQ(account_->_StaminaSetTime, stamina);
  EXPECT_EQ(account_->MonthCardExpireTime, card);
  EXPECT_EQ(account_->PlayerName(), "Bea");
  EXPECT_EQ(account_->_Stamina, 7000);
  EXPECT_TRUE(account_->IsLifeCard) << "fields after a bad time still apply";
  ASSERT_EQ(account_->GuildRequestList.size(), 1u);
  // The request with the bad date is still added, with its status read.
  EXPECT_EQ(account_->GuildRequestList[0].Status, Self::ERequestStatus::PENDING);
  // One line for each bad time: login, logout, stamina set time, request date and month card.
  EXPECT_EQ(log.Count(engine::LogType::Error, "is not a time the calendar holds"), 5u);
}

TEST_F(AccountTest, AnUnreadableSectionChangesNothingAndLogsTwoLines) {
  account_->PlayerName("Keep");
  engine::LogCapture log;
  // Valid JSON, but an array where the section has to be an object.
  Merge("[1]");
  EXPECT_EQ(account_->PlayerName(), "Keep");
  EXPECT_EQ(log.Count(engine::LogType::Error, "ms == null, failed to deserialize json during OnSaveModified CGameServer_User"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "Failed to deserialize json"), 1u);
}

TEST(UserRepliesTest, DateTimeTextsAndGetUserTables) {
  using CUser = CGameServer::CUser;
  EXPECT_FALSE(CUser::ParseDateTimeText("yesterday"));
  // Well formed, but February has no 30th day.
  EXPECT_FALSE(CUser::ParseDateTimeText("2025-02-30T00:00:00Z"));
  EXPECT_EQ(CUser::ParseDateTimeText("2025-01-02 03:04:05")->time_since_epoch(),
            (sys_days(year{2025} / 1 / 2) + hours(3) + minutes(4) + seconds(5)).time_since_epoch());
  // 05:04:05 at two hours ahead of UTC is 03:04:05 UTC, and a fraction of zero changes nothing.
  EXPECT_EQ(CUser::ParseDateTimeText("2025-01-02T05:04:05+02:00"), CUser::ParseDateTimeText("2025-01-02T03:04:05.000Z"));

  CUser::CAPI_GetUser::APIRespond reply;
  // The users come as objects and as a table whose first row names the columns. Both land in one
  // list, objects first: 2 + 3 = 5 entries, with the first table row at index 2.
  ASSERT_TRUE(CUser::CAPI_GetUser::ReadReply(R"({"users":[{"id":"1","lastLogoutTime":""},{"id":"2"}],
    "usersTbl":[["id","name","unit"],["3","C",{"unit":{"unitId":"_Unit_c0002"},"weaponTbl":[["actionId","quality"],["_Act_A",2]]}],
                ["4","D",null],["5","E",{}]]})", reply));
  ASSERT_EQ(reply.users.size(), 5u);
  EXPECT_EQ(reply.users[0].id, "1");
  EXPECT_EQ(reply.users[2].id, "3");
  ASSERT_TRUE(reply.users[2].unit);
  EXPECT_EQ(reply.users[2].unit->unit.unitId, "_Unit_c0002");
  // The unit carries no skill level, so it gets the default of 1.
  EXPECT_EQ(reply.users[2].unit->unit.skillLevel, 1);
  ASSERT_EQ(reply.users[2].unit->weapon.size(), 1u);
  EXPECT_EQ(reply.users[2].unit->weapon[0].quality, 2);
  // A null in the unit column means the user has no unit.
  EXPECT_FALSE(reply.users[3].unit);
}

}  // namespace

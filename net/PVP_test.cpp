// The PvP records: the defence formation the player edits (its JSON form, comparison and copy),
// the server's defence units and cards, matches with their defaults and their bad input, the
// season's playable window and parameters, and the medal's place in the medal table.
#include "net/PVP.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/CUnitLevel.h"
#include "core/cson/CSON.h"
#include "data/TableTestSupport.h"
#include "data/CB_Database_Localization.h"
#include "data/CB_LocalizationData.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace {

using namespace std::chrono_literals;
using CardType = PVP::PVPDefenseHouse_UnitCardType;

// Builds a new value on each call, so a test may change its copy and still compare with an
// untouched sample. The braces fill the members by position: unit id, cards, XOffset, YOffset.
// Later tests index into this shape, such as the skill card at Units[0].Cards[1], so keep two
// units and two cards on the first.
PVP::PVPDefenseHouse SampleHouse() {
  PVP::PVPDefenseHouse house;
  house.Units = {{"inv-1", {{CardType::WEAPON, "w-1"}, {CardType::SKILL, ""}}, 1, 2},
                 {"inv-2", {{CardType::WEAPON, "w-2"}}, -3, 0}};
  return house;
}

TEST(PvpDefenseHouse, WritesEveryMemberInTheServersShapeAndReadsBack) {
  EXPECT_EQ(PVP::PVPDefenseHouse{}.ToJson(), R"({"StrongHold":{"Id":"_EnUnit_ArenaStrongHold002"},"Units":[]})");
  const auto house = SampleHouse();
  // The text is compared whole, so the order of the keys counts: it follows the Fields() lists,
  // and reordering those breaks this test. The skill card's empty InvId is written too, not
  // skipped.
  EXPECT_EQ(house.ToJson(),
            R"({"StrongHold":{"Id":"_EnUnit_ArenaStrongHold002"},"Units":[)"
            R"({"InvId":"inv-1","Cards":[{"Type":"WEAPON","InvId":"w-1"},{"Type":"SKILL","InvId":""}],"XOffset":1,"YOffset":2},)"
            R"({"InvId":"inv-2","Cards":[{"Type":"WEAPON","InvId":"w-2"}],"XOffset":-3,"YOffset":0}]})");
  auto back = PVP::ReadReply<PVP::PVPDefenseHouse>(house.ToJson(), nullptr);
  ASSERT_TRUE(back);
  // Uses the house's own operator==, so the round trip covers the offsets and the cards of both
  // units, the negative XOffset of -3 included.
  EXPECT_EQ(*back, house);
  EXPECT_EQ(house.GetUnitInvIds(), (std::vector<std::string>{"inv-1", "inv-2"}));
  auto cson = house.ToCSON();
  ASSERT_TRUE(cson);
  EXPECT_EQ(cson->GetObject("StrongHold")->GetString("Id", ""), "_EnUnit_ArenaStrongHold002");
  EXPECT_EQ(cson->GetArray("Units")->Count(), 2);
}

TEST(PvpDefenseHouse, EqualityComparesUnitsInOrderWithTheirPlacesAndCards) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(PVP::PVPDefenseHouse&);
    bool equal;
  };
  const Case cases[] = {
      {"an unchanged copy", [](PVP::PVPDefenseHouse&) {}, true},
      {"units in another order", [](PVP::PVPDefenseHouse& h) { std::swap(h.Units[0], h.Units[1]); }, false},
      {"a unit one step to the side", [](PVP::PVPDefenseHouse& h) { h.Units[1].XOffset += 1; }, false},
      {"a unit one step down", [](PVP::PVPDefenseHouse& h) { h.Units[0].YOffset -= 1; }, false},
      {"another unit", [](PVP::PVPDefenseHouse& h) { h.Units[0].InvId = "inv-9"; }, false},
      {"a card of the other type", [](PVP::PVPDefenseHouse& h) { h.Units[0].Cards[1].Type = CardType::WEAPON; }, false},
      {"a card of another weapon", [](PVP::PVPDefenseHouse& h) { h.Units[0].Cards[0].InvId = "w-3"; }, false},
      {"cards in another order",
       [](PVP::PVPDefenseHouse& h) { std::swap(h.Units[0].Cards[0], h.Units[0].Cards[1]); }, false},
      {"one card more", [](PVP::PVPDefenseHouse& h) { h.Units[1].Cards.push_back({CardType::SKILL, ""}); }, false},
      {"one unit less", [](PVP::PVPDefenseHouse& h) { h.Units.pop_back(); }, false},
      {"another stronghold", [](PVP::PVPDefenseHouse& h) { h.StrongHold.Id = "_EnUnit_Other"; }, false},
  };
  const auto base = SampleHouse();
  for (const auto& c : cases) {
    // A new copy per case keeps the changes from adding up, so a failure points to the one
    // difference named in the case.
    auto other = SampleHouse();
    c.change(other);
    EXPECT_EQ(base == other, c.equal) << c.name;
    // The swapped operands check that the result does not depend on which side is longer, as with
    // one card more or one unit less.
    EXPECT_EQ(other == base, c.equal) << c.name;
  }
}

TEST(PvpDefenseHouse, ACloneIsEqualAndIndependentOfItsSource) {
  const auto source = SampleHouse();
  auto clone = source.Clone();
  EXPECT_EQ(clone, source);
  // The edits reach three depths: a field inside a card, a whole card list, and the stronghold.
  // Each is held by value, so copying the house copies them all; a member held by shared pointer
  // would let these edits show in the source.
  clone.Units[0].Cards[0].InvId = "w-9";
  clone.Units[1].Cards.clear();
  clone.StrongHold.Id = "x";
  // The source is compared with a new sample, since comparing it with the clone alone would not
  // tell which of the two had changed.
  EXPECT_EQ(source, SampleHouse());
  EXPECT_NE(clone, source);
}

TEST(PvpDefenseUnits, StoredKeysGiveTheLevelSetAndCardsWriteOnlyWhatTheyHold) {
  auto house = PVP::ReadReply<PVP::ConcreteDefenseHouse>(
      R"({"Units":[{"Id":"u1","Level":30,"LevelBreak":2,"Cards":[{"Type":"WEAPON","ActionId":"a1","Quality":3},)"
      R"({"Type":"SKILL"}]}],"StrongHold":{"Id":"s","Level":4},"Param":{"npc":{"Name":"Bot"}},"UserId":"7"})",
      nullptr);
  ASSERT_TRUE(house);
  ASSERT_EQ(house->Units.size(), 1u);
  const auto& unit = house->Units[0];
  // UnitId is optional; comparing it directly makes an absent id fail the check instead of being
  // dereferenced.
  EXPECT_EQ(unit.UnitId, "u1");
  EXPECT_EQ(unit.UnitLevel, 30);
  EXPECT_EQ(unit.BreakLevel, 2);
  // The 30 comes from "Level" and the 2 in fifth place from "LevelBreak". Levels the reply leaves
  // out stay 0. The 1 matches none of the unit's seven levels: it is the favorability default that
  // GetUnitLevel leaves alone.
  EXPECT_EQ(unit.GetUnitLevel(), CUnitLevel(30, 0, 0, 0, 2, 0, 1, 0));
  EXPECT_EQ(house->StrongHold.Level, 4);
  EXPECT_EQ(house->Param.Npc.Name, "Bot");
  EXPECT_EQ(house->GetCacheId(), "7");
  ASSERT_EQ(unit.Cards.size(), 2u);
  EXPECT_EQ(unit.Cards[0].Type, PVP::CardType::Weapon);
  EXPECT_EQ(unit.Cards[0].ToJson(), R"({"Type":"WEAPON","ActionId":"a1","Quality":3})");
  // The absent ActionId and Quality are dropped from the text instead of being written as null,
  // unlike the edited formation, which writes its defaults too.
  EXPECT_EQ(unit.Cards[1].ToJson(), R"({"Type":"SKILL"})");

  // An attacking team's unit reads the same levels under its own keys.
  auto match = PVP::ReadReply<PVP::Match>(R"({"attackTeam":{"units":[{"unitId":"u2","unitLevel":5,"skillLevel":2}]}})",
                                          nullptr);
  ASSERT_TRUE(match);
  ASSERT_EQ(match->AttackTeam.Units.size(), 1u);
  EXPECT_EQ(match->AttackTeam.Units[0].GetUnitLevel(), CUnitLevel(5, 2, 0, 0, 0, 0, 1, 0));
}

// The two card numberings share their texts: the same text reads as different numbers.
TEST(PvpDefenseUnits, TheTwoCardNumberingsStayApart) {
  // Convert between the two enums by name: a cast by number would turn a skill card into a weapon
  // card, since 0 is Skill in one and WEAPON in the other.
  EXPECT_EQ(static_cast<int>(*enumnames::Parse<PVP::CardType>("SKILL")), 0);
  EXPECT_EQ(static_cast<int>(*enumnames::Parse<PVP::PVPDefenseHouse_UnitCardType>("SKILL")), 1);
  EXPECT_EQ(static_cast<int>(*enumnames::Parse<PVP::CardType>("WEAPON")), 1);
  EXPECT_EQ(static_cast<int>(*enumnames::Parse<PVP::PVPDefenseHouse_UnitCardType>("WEAPON")), 0);
}

TEST(PvpMatches, DefaultsDatesAndBadInput) {
  auto bare = PVP::ReadReply<PVP::Match>(R"({"id":12})", nullptr);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->GetCacheId(), 12);
  // Win is also what a match without a result shows, so Result alone does not prove a victory;
  // here Status still says Playing.
  EXPECT_EQ(bare->Result, PVP::MatchResult::Win);
  EXPECT_EQ(bare->Status, PVP::MatchStatus::Playing);
  EXPECT_FALSE(bare->TimeStart);
  EXPECT_FALSE(bare->CreatedAt);

  auto full = PVP::ReadReply<PVP::MatchResignResult>(
      R"({"match":{"id":3,"createdAt":"2026-12-27T04:00:00","UPDATEDAT":"2026-12-27T05:00:00Z","timeStart":1000,)"
      R"("timeEndLimitClient":61000,"result":"loss","status":"completed","battleRecord":{"changeLog":)"
      R"({"attackScoreChange":-20,"afterAttackMedal":{"medal":"gold","medalLevel":2}}}}})",
      nullptr);
  ASSERT_TRUE(full);
  ASSERT_TRUE(full->Match);
  const auto& m = *full->Match;
  EXPECT_EQ(m.CreatedAt, PVP::Instant(std::chrono::sys_days(std::chrono::year(2026) / 12 / 27).time_since_epoch() + 4h));
  // The difference is one hour only if the text without a zone is read as UTC, like the one ending
  // in Z. It also shows that the key in capitals, "UPDATEDAT", still finds its member.
  EXPECT_EQ(*m.UpdatedAt - *m.CreatedAt, 1h);
  // Unlike the two ISO texts above, this time arrives as a number, counted in milliseconds since
  // the epoch.
  EXPECT_EQ(m.TimeStart, PVP::Instant(1000ms));
  EXPECT_EQ(m.TimeEndLimitClient, PVP::Instant(61000ms));
  EXPECT_EQ(m.Result, PVP::MatchResult::Loss);
  EXPECT_EQ(m.Status, PVP::MatchStatus::Completed);
  EXPECT_FLOAT_EQ(m.MatchRecord.ChangeLog.AttackScoreChange, -20.f);
  EXPECT_EQ(m.MatchRecord.ChangeLog.AfterAttackMedal.Medal, "gold");

  struct Bad {
    const char* name;
    const char* json;
  };
  const Bad bad[] = {
      {"a start time that is text", R"({"match":{"timeStart":"soon"}})"},
      {"a creation date that is no date", R"({"match":{"createdAt":"yesterday"}})"},
      {"an unknown status", R"({"match":{"status":"paused"}})"},
      {"a match that is a list", R"({"match":[]})"},
      {"no JSON", R"({"match":)"},
      {"no object", R"([1])"},
  };
  for (const auto& b : bad) {
    // Declared inside the loop so that a message left by one case cannot satisfy the check of the
    // next.
    std::string error;
    EXPECT_FALSE(PVP::ReadReply<PVP::MatchResignResult>(b.json, &error)) << b.name;
    EXPECT_FALSE(error.empty()) << b.name;
  }
}

TEST(PvpSeasons, PlayableWindowAndPhase) {
  const PVP::Instant now(1'000'000ms);
  struct Case {
    const char* name;
    PVP::Status status;
    std::chrono::milliseconds start, end;
    bool playable, notStarted;
  };
  // Start and end are offsets from now, which is 1,000,000 ms. The window includes its start but
  // not its end: a season from 999,990 to 1,000,000 is already over. The last case is neither
  // playable nor waiting to start, so the two queries are not opposites.
  const Case cases[] = {
      {"running, started right now", PVP::Status::Running, 0ms, 10ms, true, false},
      {"running, ending right now", PVP::Status::Running, -10ms, 0ms, false, false},
      {"running, starting later", PVP::Status::Running, 1ms, 10ms, false, true},
      {"preparing although started", PVP::Status::Preparing, -10ms, 10ms, false, true},
      {"settling inside its window", PVP::Status::Settling, -10ms, 10ms, false, false},
  };
  for (const auto& c : cases) {
    PVP::PVPSeason season;
    season.Status = c.status;
    season.TimeStart = now + c.start;
    season.TimeEnd = now + c.end;
    // The time is passed in, so the result does not depend on the server clock that the overload
    // without arguments uses.
    EXPECT_EQ(season.Playable(now), c.playable) << c.name;
    EXPECT_EQ(season.NotStartYet(now), c.notStarted) << c.name;
  }
}

TEST(PvpSeasons, BanListsAndCacheKeysFromTheReply) {
  auto reply = PVP::ReadReply<PVP::PVPSeasonResult>(
      R"({"seasonData":[{"seasonId":"s1","status":"running","timeStart":5,"timeEnd":9,)"
      R"("param":{"round":3,"attackBanList":["u1","u2"]}},{"seasonId":"s0"}],"currentSeasonIds":["s1"]})",
      nullptr);
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->SeasonData.size(), 2u);
  const auto& s1 = reply->SeasonData[0];
  EXPECT_EQ(s1.GetCacheId(), "s1");
  EXPECT_EQ(s1.GetTimeStart(), PVP::Instant(5ms));
  EXPECT_EQ(s1.GetAttackBanList(), (std::vector<std::string>{"u1", "u2"}));
  // Here the parameters exist but hold no such list; the season s0 below has no parameters at all.
  // Both must give an empty list.
  EXPECT_TRUE(s1.GetDefenseBanList().empty());
  const auto& s0 = reply->SeasonData[1];
  EXPECT_TRUE(s0.GetAttackBanList().empty());
  EXPECT_EQ(s0.Title(), "");
  EXPECT_EQ(reply->CurrentSeasonIds, std::vector<std::string>{"s1"});

  std::string error;
  // One bad status inside one season rejects the whole reply; the season is not skipped or given a
  // default.
  EXPECT_FALSE(PVP::ReadReply<PVP::PVPSeasonResult>(R"({"seasonData":[{"status":"paused"}]})", &error));
  EXPECT_FALSE(error.empty());
}

TEST(PvpBoards, RepliesOfOneQueryShareACacheKeyWhateverTheirCount) {
  PVP::PvpRankResult a, b, c;
  // Filled by position: season, slice, count, board type, data flag, user, guild. Compared with
  // this one, b changes count, flag and user, and c changes only the guild, to 4.
  a.QueryParam = {"s1", PVP::QueryType::Top, 10, PVP::QueryRankType::Individual, true, "", 0};
  b.QueryParam = {"s1", PVP::QueryType::Top, 50, PVP::QueryRankType::Individual, false, "7", 0};
  c.QueryParam = {"s1", PVP::QueryType::Top, 10, PVP::QueryRankType::Individual, true, "", 4};
  // A reply of 10 entries and one of 50 therefore take the same cache entry, so a cached board may
  // hold a different number of entries than a query asked for.
  EXPECT_EQ(a.GetCacheId(), b.GetCacheId());
  EXPECT_NE(a.GetCacheId(), c.GetCacheId());

  auto data = PVP::ReadReply<PVP::PvpPlayerData>(R"({"userId":"7","seasonId":"s1","status":1,"score":980.5})", nullptr);
  ASSERT_TRUE(data);
  // The status was sent as the number 1, so an enum member accepts its number as well as its name.
  EXPECT_EQ(data->Status, PVP::PvpLeaderboardStatus::Calibrating);
  EXPECT_EQ(data->GetCacheId(), (std::pair<std::string, std::string>{"7", "s1"}));
  EXPECT_DOUBLE_EQ(data->Score, 980.5);
}

using R = CLocalizationPackageRecord;
using T = ELocalizationRecordType;

// Medal tables and the season title come from the game's own tables, written as the table
// compiler writes them.
class PvpTablesTest : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    CGameSetting::Init();
  }
  // Settings, language and localization cache are reached through static calls and outlive the
  // fixture, so they are reset here to keep one test's tables out of the next. The base teardown
  // runs last, the reverse of SetUp.
  void TearDown() override {
    engine::Resources::ClearCache();
    CGameSetting::Init();
    CPlayerSetting::Language("zh-cn");
    CLocalizationManager::RefreshCache(nullptr);
    TableFixture::TearDown();
  }
  // Replaces the medal table in the middle of a test. The order matters: write the new settings,
  // drop the cached resources, then initialise, so that the settings are loaded from the new text.
  void Medals(const std::string& tiers) {
    WriteSettings("{PvPRank: {m_MedalInfo: [" + tiers + "]}}");
    engine::Resources::ClearCache();
    CGameSetting::Init();
  }
  // Rank and Index are left at 0, so what the tests see comes from looking up name and level in
  // the table.
  static PVP::PvpMedal Medal(std::string name, int32_t level) { return PVP::PvpMedal{std::move(name), level, 0, 0}; }
};

TEST_F(PvpTablesTest, MedalsArePlacedFromTheEndOfTheTable) {
  Medals("{m_MedalName: a, m_MedalLevel: 1}, {m_MedalName: a, m_MedalLevel: 2}, {m_MedalName: b, m_MedalLevel: 1}");
  struct Case {
    const char* name;
    int32_t level;
    int32_t index;
    bool top;
  };
  // With three tiers the place is 2 minus the tier's position: a/2 is at position 1 and gives 1,
  // b/1 at 2 gives 0, a/1 at 0 gives 2. The unknown medal c also gives 2, so it cannot be told
  // from the lowest tier by this number.
  const Case cases[] = {{"a", 2, 1, false}, {"b", 1, 0, true}, {"a", 1, 2, false}, {"c", 1, 2, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Medal(c.name, c.level).MedalTierIndex(), c.index) << c.name << c.level;
    EXPECT_EQ(Medal(c.name, c.level).IsTop(), c.top) << c.name << c.level;
    EXPECT_EQ(Medal(c.name, c.level).RankedMedal(), c.name);
  }

  Medals("{m_MedalName: a, m_MedalLevel: 1}");
  // A lone tier is at place 0 from the end and still not top, so IsTop cannot be replaced by a
  // test for place 0.
  EXPECT_FALSE(Medal("a", 1).IsTop());
  EXPECT_EQ(Medal("a", 1).MedalTierIndex(), 0);

  // A last tier without a name counts as "top".
  Medals("{m_MedalName: a, m_MedalLevel: 1}, {m_MedalLevel: 2}");
  // The medal's level 5 differs from the tier's 2, yet it is top: the name decides here.
  EXPECT_TRUE(Medal("top", 5).IsTop());
  EXPECT_FALSE(Medal("a", 1).IsTop());
}

TEST_F(PvpTablesTest, TheTitleNamesTheSeasonsRound) {
  // The nested directories spell the path of the key "Lobby.ArenaPvP.Title", and the package is
  // "en", which is why the language is switched to "en" below.
  CLocalizationPackageList list;
  list.packageList.push_back(
      {"en",
       {R{T::DIRECTORY, "Lobby", std::nullopt,
          {R{T::DIRECTORY, "ArenaPvP", std::nullopt, {R{T::VALUE, "Title", "Season {0}", {}, {}}}, {}}}, {}}},
       {}});
  WriteRaw("_db_localization", {{"l0", WriteProto(list, "l0")}});
  auto table = CB_Database_Localization::Get();
  table->LoadPackages();
  CLocalizationManager::RefreshCache(table);
  CPlayerSetting::Language("en");

  PVP::PVPSeason season;
  EXPECT_EQ(season.Title(), "");
  season.Param = CSON::FromJSON(R"({"round":3})");
  EXPECT_EQ(season.Title(), "Season 3");
  season.Param = CSON::FromJSON(R"({"round":"third"})");
  // A round that is present but not a number counts as 0 and still gives a title; only a missing
  // round, as in the last case, gives an empty one.
  EXPECT_EQ(season.Title(), "Season 0");
  season.Param = CSON::FromJSON(R"({"other":1})");
  EXPECT_EQ(season.Title(), "");
}

}  // namespace

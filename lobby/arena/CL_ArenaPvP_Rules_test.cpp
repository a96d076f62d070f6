// The arena's own rules of the client: which season counts as the latest, which ticket a new match
// asks the player for, and how the match's countdown reads.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPvP_NextOpponent.h"
#include "lobby/arena/CPVPSeasonManager.h"

namespace {

using namespace std::chrono_literals;
using PVP::Instant;

const Instant kArenaRulesNow = Instant{} + 1000h;

PVP::PVPSeason ArenaRulesSeason(const std::string& id, Instant start, Instant end, PVP::Status status) {
  PVP::PVPSeason s;
  s.SeasonId = id;
  s.TimeStart = start;
  s.TimeEnd = end;
  s.Status = status;
  return s;
}

TEST(PvpSeasonChoice, TheTenStepsPickTheLatestSeasonInTheirOrder) {
  using S = PVP::Status;
  struct Case {
    const char* name;
    std::vector<PVP::PVPSeason> seasons;
    std::vector<std::string> current, next, previous;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"a current one by its dates before a running one",
       {ArenaRulesSeason("a", kArenaRulesNow - 10h, kArenaRulesNow + 10h, S::Settled), ArenaRulesSeason("b", kArenaRulesNow - 10h, kArenaRulesNow + 10h, S::Running)},
       {"b", "a"}, {}, {}, "b"},
      {"a start equal to the server time is not inside (strict), the running one wins",
       {ArenaRulesSeason("a", kArenaRulesNow, kArenaRulesNow + 10h, S::Preparing), ArenaRulesSeason("b", kArenaRulesNow - 100h, kArenaRulesNow - 50h, S::Running)},
       {"a", "b"}, {}, {}, "b"},
      {"a current preparing one before the next ones",
       {ArenaRulesSeason("a", kArenaRulesNow, kArenaRulesNow + 10h, S::Preparing), ArenaRulesSeason("n", kArenaRulesNow + 20h, kArenaRulesNow + 30h, S::Running)},
       {"a"}, {"n"}, {}, "a"},
      {"next running ones: the earliest start, ties in list order",
       {ArenaRulesSeason("n1", kArenaRulesNow + 20h, kArenaRulesNow + 30h, S::Running), ArenaRulesSeason("n2", kArenaRulesNow + 10h, kArenaRulesNow + 30h, S::Running),
        ArenaRulesSeason("n3", kArenaRulesNow + 10h, kArenaRulesNow + 30h, S::Running)},
       {}, {"n1", "n3", "n2"}, {}, "n3"},
      {"previous preparing ones: the latest start",
       {ArenaRulesSeason("p1", kArenaRulesNow - 50h, kArenaRulesNow - 40h, S::Preparing), ArenaRulesSeason("p2", kArenaRulesNow - 30h, kArenaRulesNow - 20h, S::Preparing)},
       {}, {}, {"p1", "p2"}, "p2"},
      {"nothing running or preparing: the latest current one",
       {ArenaRulesSeason("a", kArenaRulesNow - 50h, kArenaRulesNow - 40h, S::Ended), ArenaRulesSeason("b", kArenaRulesNow - 30h, kArenaRulesNow - 20h, S::Ended)},
       {"a", "b"}, {}, {"b"}, "b"},
      {"only ended next and previous ones: the earliest next one",
       {ArenaRulesSeason("n", kArenaRulesNow + 10h, kArenaRulesNow + 20h, S::Ended), ArenaRulesSeason("p", kArenaRulesNow - 30h, kArenaRulesNow - 20h, S::Ended)},
       {}, {"n"}, {"p"}, "n"},
      {"an id the reply lacks is skipped", {ArenaRulesSeason("p", kArenaRulesNow - 30h, kArenaRulesNow - 20h, S::Ended)}, {"gone"}, {}, {"p"}, "p"},
      {"no ids at all", {ArenaRulesSeason("a", kArenaRulesNow - 10h, kArenaRulesNow + 10h, S::Running)}, {}, {}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PVP::PVPSeasonResult result;
    result.SeasonData = c.seasons;
    result.CurrentSeasonIds = c.current;
    result.NextSeasonIds = c.next;
    result.PreviousSeasonIds = c.previous;
    EXPECT_EQ(CPVPSeasonManager::ChooseLatestSeason(result, kArenaRulesNow), c.chosen);
  }
}

TEST(PvpSeasonChoice, IsActiveIncludesBothEnds) {
  CPVPSeasonManager::CSeasonCache cache;
  cache.Cache(std::make_shared<PVP::PVPSeason>(ArenaRulesSeason("s", kArenaRulesNow, kArenaRulesNow + 10h, PVP::Status::Preparing)));
  EXPECT_TRUE(cache.IsActive("s", kArenaRulesNow));
  EXPECT_TRUE(cache.IsActive("s", kArenaRulesNow + 10h));
  EXPECT_FALSE(cache.IsActive("s", kArenaRulesNow - 1ms));
  EXPECT_FALSE(cache.IsActive("s", kArenaRulesNow + 10h + 1ms));
  EXPECT_FALSE(cache.IsActive("other", kArenaRulesNow));
}

TEST(PvpTicketBox, AFreeTicketWhileTheDayLastsThenThePaidSeasonTicket) {
  struct Case {
    const char* name;
    std::optional<int32_t> dayCount;
    std::string item;
    int32_t possession;
    std::string message;
  };
  const Case cases[] = {
      {"day count 4 of 5", 4, "_Item_PVPTicketFree", 1, "Lobby.StageSelect.PVPTicketConsumeFree"},
      {"day count 5 of 5", 5, "_Item_PVPTicketPaid_pvp_s1", 2, "Lobby.StageSelect.PVPTicketConsumePaid"},
      {"no flag yet", std::nullopt, "_Item_PVPTicketFree", 5, "Lobby.StageSelect.PVPTicketConsumeFree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cost = CL_ArenaPvP_NextOpponent::TicketCostFor(c.dayCount, 5, 2, "pvp_s1");
    EXPECT_EQ(cost.line.itemId, c.item);
    EXPECT_EQ(cost.line.possession, c.possession);
    EXPECT_EQ(cost.line.usage, 1);
    EXPECT_EQ(cost.messageId, c.message);
  }
}

TEST(PvpCountdown, MinutesKeepCountingPastAnHourAndTimeUpReadsZero) {
  EXPECT_EQ(ArenaRows::Countdown(125), "2:05");
  EXPECT_EQ(ArenaRows::Countdown(59), "0:59");
  EXPECT_EQ(ArenaRows::Countdown(75 * 60 + 5), "75:05");
  EXPECT_EQ(ArenaRows::Countdown(-3), "0:00");
}

}  // namespace

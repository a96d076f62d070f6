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

const Instant kNow = Instant{} + 1000h;

PVP::PVPSeason Season(const std::string& id, Instant start, Instant end, PVP::Status status) {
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
       {Season("a", kNow - 10h, kNow + 10h, S::Settled), Season("b", kNow - 10h, kNow + 10h, S::Running)},
       {"b", "a"}, {}, {}, "b"},
      {"a start equal to the server time is not inside (strict), the running one wins",
       {Season("a", kNow, kNow + 10h, S::Preparing), Season("b", kNow - 100h, kNow - 50h, S::Running)},
       {"a", "b"}, {}, {}, "b"},
      {"a current preparing one before the next ones",
       {Season("a", kNow, kNow + 10h, S::Preparing), Season("n", kNow + 20h, kNow + 30h, S::Running)},
       {"a"}, {"n"}, {}, "a"},
      {"next running ones: the earliest start, ties in list order",
       {Season("n1", kNow + 20h, kNow + 30h, S::Running), Season("n2", kNow + 10h, kNow + 30h, S::Running),
        Season("n3", kNow + 10h, kNow + 30h, S::Running)},
       {}, {"n1", "n3", "n2"}, {}, "n3"},
      {"previous preparing ones: the latest start",
       {Season("p1", kNow - 50h, kNow - 40h, S::Preparing), Season("p2", kNow - 30h, kNow - 20h, S::Preparing)},
       {}, {}, {"p1", "p2"}, "p2"},
      {"nothing running or preparing: the latest current one",
       {Season("a", kNow - 50h, kNow - 40h, S::Ended), Season("b", kNow - 30h, kNow - 20h, S::Ended)},
       {"a", "b"}, {}, {"b"}, "b"},
      {"only ended next and previous ones: the earliest next one",
       {Season("n", kNow + 10h, kNow + 20h, S::Ended), Season("p", kNow - 30h, kNow - 20h, S::Ended)},
       {}, {"n"}, {"p"}, "n"},
      {"an id the reply lacks is skipped", {Season("p", kNow - 30h, kNow - 20h, S::Ended)}, {"gone"}, {}, {"p"}, "p"},
      {"no ids at all", {Season("a", kNow - 10h, kNow + 10h, S::Running)}, {}, {}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PVP::PVPSeasonResult result;
    result.SeasonData = c.seasons;
    result.CurrentSeasonIds = c.current;
    result.NextSeasonIds = c.next;
    result.PreviousSeasonIds = c.previous;
    EXPECT_EQ(CPVPSeasonManager::ChooseLatestSeason(result, kNow), c.chosen);
  }
}

TEST(PvpSeasonChoice, IsActiveIncludesBothEnds) {
  CPVPSeasonManager::CSeasonCache cache;
  cache.Cache(std::make_shared<PVP::PVPSeason>(Season("s", kNow, kNow + 10h, PVP::Status::Preparing)));
  EXPECT_TRUE(cache.IsActive("s", kNow));
  EXPECT_TRUE(cache.IsActive("s", kNow + 10h));
  EXPECT_FALSE(cache.IsActive("s", kNow - 1ms));
  EXPECT_FALSE(cache.IsActive("s", kNow + 10h + 1ms));
  EXPECT_FALSE(cache.IsActive("other", kNow));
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

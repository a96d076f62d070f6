// The arena's own rules of the client: which season counts as the latest, which ticket a new match
// asks the player for, and how the match's countdown reads.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPvP_NextOpponent.h"
#include "lobby/arena/CL_ArenaPvP_RankPreview.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/arena/CL_ArenaPvP_PlayerRankingObject.h"
#include "lobby/arena/CL_ArenaPvP_TopLeaderBoard.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"
#include "lobby/arena/CPVPSeasonManager.h"

namespace {

using namespace std::chrono_literals;
using PVP::Instant;

// A fixed server time, far enough from the epoch that seasons can lie hours before or after it. No
// test here depends on the real clock.
const Instant kArenaRulesNow = Instant{} + 1000h;

// Fills only the fields the season choice is tested on; the rest of the season keeps its defaults.
PVP::PVPSeason ArenaRulesSeason(const std::string& id, Instant start, Instant end, PVP::Status status) {
  PVP::PVPSeason s;
  s.SeasonId = id;
  s.TimeStart = start;
  s.TimeEnd = end;
  s.Status = status;
  return s;
}

// Each case is one server reply: the seasons themselves, and three lists that refer to them by id
// as current, next or previous. The cases fix the precedence between those lists, the status and
// the start times.
TEST(PvpSeasonChoice, TheTenStepsPickTheLatestSeasonInTheirOrder) {
  using S = PVP::Status;
  // The id lists carry an order of their own, which may differ from the order of the seasons. An
  // empty chosen value means that no season may be picked.
  struct Case {
    const char* name;
    std::vector<PVP::PVPSeason> seasons;
    std::vector<std::string> current, next, previous;
    std::optional<std::string> chosen;
  };
  // In the tie case n2 and n3 both start 10 hours from now and n1 starts 20 hours from now. The
  // next list names n3 before n2, so n3 wins although the seasons hold n2 first. In the strict
  // case the season starting exactly now loses to a running one that ended 50 hours ago.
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
    // Names the case in a failure message, since every case fails on the same line of the loop.
    SCOPED_TRACE(c.name);
    PVP::PVPSeasonResult result;
    result.SeasonData = c.seasons;
    result.CurrentSeasonIds = c.current;
    result.NextSeasonIds = c.next;
    result.PreviousSeasonIds = c.previous;
    // The server time is passed in rather than read inside, and a result without any ids must
    // compare equal to an empty optional.
    EXPECT_EQ(CPVPSeasonManager::ChooseLatestSeason(result, kArenaRulesNow), c.chosen);
  }
}

// The cached season runs from now to 10 hours later, and both of those instants count as active,
// while one millisecond outside either end does not. This differs from the choice of the latest
// season, where a start equal to the server time is not yet inside. The season is only preparing,
// so its dates decide here and not its status.
TEST(PvpSeasonChoice, IsActiveIncludesBothEnds) {
  CPVPSeasonManager::CSeasonCache cache;
  cache.Cache(std::make_shared<PVP::PVPSeason>(ArenaRulesSeason("s", kArenaRulesNow, kArenaRulesNow + 10h, PVP::Status::Preparing)));
  EXPECT_TRUE(cache.IsActive("s", kArenaRulesNow));
  EXPECT_TRUE(cache.IsActive("s", kArenaRulesNow + 10h));
  EXPECT_FALSE(cache.IsActive("s", kArenaRulesNow - 1ms));
  EXPECT_FALSE(cache.IsActive("s", kArenaRulesNow + 10h + 1ms));
  // The time fits the cached season, but the id is not the cached one, so the answer is false.
  EXPECT_FALSE(cache.IsActive("other", kArenaRulesNow));
}

// The free ticket is asked for while the day's count is below the limit, and its possession is
// what remains of the day: 5 - 4 = 1. At 5 of 5 nothing remains, so the cost changes to the paid
// ticket, whose item id ends in the season id and whose possession is the number of paid tickets
// owned.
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
    // The arguments after the day count are the daily limit of 5, the 2 paid tickets owned and the
    // season id. A missing count is taken as 0, which leaves all 5 free tickets.
    const auto cost = CL_ArenaPvP_NextOpponent::TicketCostFor(c.dayCount, 5, 2, "pvp_s1");
    EXPECT_EQ(cost.line.itemId, c.item);
    EXPECT_EQ(cost.line.possession, c.possession);
    // A match costs one ticket, whichever kind it is.
    EXPECT_EQ(cost.line.usage, 1);
    EXPECT_EQ(cost.messageId, c.message);
  }
}

// Minutes are not folded into hours: 75 * 60 + 5 seconds reads 75:05. Seconds are padded to two
// digits and minutes are not, so 125 gives 2:05. A negative remainder is held at zero instead of
// showing a minus sign.
TEST(PvpCountdown, MinutesKeepCountingPastAnHourAndTimeUpReadsZero) {
  EXPECT_EQ(ArenaRows::Countdown(125), "2:05");
  EXPECT_EQ(ArenaRows::Countdown(59), "0:59");
  EXPECT_EQ(ArenaRows::Countdown(75 * 60 + 5), "75:05");
  EXPECT_EQ(ArenaRows::Countdown(-3), "0:00");
}

// Builds the result and reward screens of a resigned match three times: from a full skip reply,
// from a reply without field-buff results, and from no reply at all against an NPC.
TEST(PvpResignScreens, ALossAgainstTheWholeDefenceThenTheSkipRepliesScoresAndGrants) {
  PVP::Match shown;
  shown.Id = 7;
  shown.DefenseUserId = "42";
  shown.DefenseHouse.Units.resize(2);
  shown.DefenseHouse.Units[0].UnitId = "_Unit_A";
  shown.DefenseHouse.Units[1].UnitId = "_Unit_B";
  // The known medal is level 2 and the one in the reply is level 3, so a mix-up of the medal
  // before and the medal after would show.
  PVP::PvpMedal known;
  known.Medal = "Bronze";
  known.MedalLevel = 2;

  // The skip reply as the client reads it off the wire.
  CGameServer::CStage::CAPI_SkipStage2::APIRespond reply;
  // The reply is parsed from text rather than built by hand, so the names of its fields are under
  // test as well. A failed read ends the test here, as everything below depends on it.
  ASSERT_TRUE(CGameServer::CStage::CAPI_SkipStage2::ReadReply(
      R"({"exp":0,"items":[{"itemId":"_Item_Gold","invId":"i1","quantity":50,"type":"item"},)"
      R"({"itemId":"_Unit_Cael","invId":"u9","quantity":1,"type":"unit"},)"
      R"({"itemId":"_Weapon_Sword","invId":"w3","quantity":1,"type":"weapon"}],"units":[],)"
      R"("fieldBuffResult":[{"ArenaPVP":{"oldScore":1000,"newScore":980,"attackWinStreak":0,)"
      R"("selfPvpData":{"userId":"9","score":980,"medal":{"medal":"Bronze","medalLevel":3}}}}]})",
      reply));

  // The player's own id is the userId of selfPvpData in the reply.
  const auto screens = CL_ArenaPvP_NextOpponent::ResignScreensFor(shown, &reply, "9", known, 100, 100);
  EXPECT_EQ(screens.result.result, "Lose");
  EXPECT_EQ(screens.result.attackerId, "9");
  EXPECT_EQ(screens.result.defenderId, "42");
  // The attacker's team stays empty, while the defender's team lists both units of the match in
  // their order, each of them alive.
  EXPECT_TRUE(screens.result.attackerTeamData.empty());
  ASSERT_EQ(screens.result.defenderTeamData.size(), 2u);
  EXPECT_EQ(screens.result.defenderTeamData[1].unitId, "_Unit_B");
  EXPECT_TRUE(screens.result.defenderTeamData[0].isAlive && screens.result.defenderTeamData[1].isAlive);
  EXPECT_EQ(screens.result.tick, 60);
  // Only an NPC defender fills this in; here the defender is a user, known by id.
  EXPECT_FALSE(screens.result.opponentParam);
  EXPECT_EQ(screens.reward.oldScore, 1000);
  EXPECT_EQ(screens.reward.newScore, 980);
  ASSERT_TRUE(screens.reward.medalBefore && screens.reward.medalAfter);
  EXPECT_EQ(screens.reward.medalBefore->MedalLevel, 2);
  EXPECT_EQ(screens.reward.medalAfter->MedalLevel, 3) << "the medal after is the own record's";
  ASSERT_TRUE(screens.selfPvpData);
  EXPECT_EQ(screens.selfPvpData->Score, 980);
  // An item and a unit are listed as such; a weapon is not.
  ASSERT_EQ(screens.reward.rewardList.size(), 2u);
  // Three items came in and two are listed. A plain item carries its item id and quantity; a unit
  // leaves the item id empty and carries a unit id instead, so a reader has to look at both.
  EXPECT_EQ(screens.reward.rewardList[0].itemId, "_Item_Gold");
  EXPECT_EQ(screens.reward.rewardList[0].count, 50);
  EXPECT_TRUE(screens.reward.rewardList[1].itemId.empty());
  EXPECT_EQ(screens.reward.rewardList[1].unitId, "_Unit_Cael");
  EXPECT_EQ(screens.reward.rewardList[1].count, 1);

  // A reply without field-buff results keeps both scores at 0 and the medal as it was known.
  CGameServer::CStage::CAPI_SkipStage2::APIRespond bareReply;
  // The field-buff results are optional on the wire: the read still succeeds without them.
  ASSERT_TRUE(CGameServer::CStage::CAPI_SkipStage2::ReadReply(R"({"exp":0,"items":[],"units":[]})", bareReply));
  const auto bare = CL_ArenaPvP_NextOpponent::ResignScreensFor(shown, &bareReply, "9", known, 100, 100);
  EXPECT_EQ(bare.reward.oldScore, 0);
  EXPECT_EQ(bare.reward.newScore, 0);
  ASSERT_TRUE(bare.reward.medalAfter);
  EXPECT_EQ(bare.reward.medalAfter->Medal, "Bronze");
  EXPECT_EQ(bare.reward.medalAfter->MedalLevel, 2);
  // Without an own record in the reply there is nothing to hand on, so this stays empty rather
  // than holding a default record.
  EXPECT_FALSE(bare.selfPvpData);

  // An NPC defender names itself.
  shown.DefenseIsNpc = true;
  shown.DefenseHouse.Param.Npc.Name = "Guard";
  // A null reply and an unknown medal are both accepted; the medal before then stays empty.
  const auto npc = CL_ArenaPvP_NextOpponent::ResignScreensFor(shown, nullptr, "9", std::nullopt, 0, 0);
  ASSERT_TRUE(npc.result.opponentParam);
  EXPECT_EQ(npc.result.opponentParam->Name, "Guard");
  EXPECT_FALSE(npc.reward.medalBefore);
}

// Four tiers of 100 points each: A covers 0 to 99, B 100 to 199, C 200 to 299, and D starts at
// 300. A tier's position in the table is the index the layout works with, and B at index 1 is the
// only safe line.
CL_ArenaPvP_RankPreview::MedalInfo ArenaRulesTable() {
  CL_ArenaPvP_RankPreview::MedalInfo info;
  const char* names[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    CL_ArenaPvP_RankPreview::MedalData tier;
    tier.m_MedalName = names[i];
    tier.m_MedalLevel = 1;
    tier.m_MedalScore = 100 * i;
    // The last tier holds -1 in place of an upper score; for B the sum is 100 * 1 + 99 = 199.
    tier.m_MedalScoreMax = i == 3 ? -1 : 100 * i + 99;
    tier.m_SafeLine = i == 1 ? 2 : 0;  // any non-zero value is a safe line
    info.m_MedalInfo.push_back(tier);
  }
  return info;
}

// A slot pairs a tier's index with whether it is dimmed, and a default slot is a hidden place. The
// previous list runs downwards from the player's tier and the next list upwards, so the nearest
// tier comes first in both.
TEST(PvpRankPreview, TiersBelowTheFirstSafeLineAreDimmedAndPlacesBeyondTheTableHidden) {
  using Slot = CL_ArenaPvP_RankPreview::PreviewSlot;
  const auto info = ArenaRulesTable();
  ASSERT_EQ(info.IndexOf("D", 1), 3);
  // Name and level must both match: D exists at level 1 only, so level 2 is not found.
  EXPECT_EQ(info.IndexOf("D", 2), -1);
  // From D three places down are asked for: C is plain, then B, the safe line itself, and A below
  // it are dimmed. Nothing lies above D, so both next places are hidden.
  const auto atTop = CL_ArenaPvP_RankPreview::Layout(info, 3, 3, 2);
  EXPECT_EQ(atTop.previous, (std::vector<Slot>{{2, false}, {1, true}, {0, true}}));
  EXPECT_EQ(atTop.next, (std::vector<Slot>{{}, {}}));
  const auto atBottom = CL_ArenaPvP_RankPreview::Layout(info, 0, 2, 2);
  EXPECT_EQ(atBottom.previous, (std::vector<Slot>{{}, {}}));
  EXPECT_EQ(atBottom.next, (std::vector<Slot>{{1, false}, {2, false}}));
  // A medal found nowhere: no tier below, the lowest tiers above.
  const auto nowhere = CL_ArenaPvP_RankPreview::Layout(info, -1, 1, 2);
  // With index -1 the next tiers start at -1 + 1 = 0, the bottom of the table.
  EXPECT_EQ(nowhere.previous, (std::vector<Slot>{{}}));
  EXPECT_EQ(nowhere.next, (std::vector<Slot>{{0, false}, {1, false}}));
}

// A tier name takes one of three forms: a percentage, which is kept as it is; a bare number, which
// is a place; or a medal name and level joined by an underscore.
TEST(PvpRankPreview, RewardCaptionsOfPercentagesRanksAndMedals) {
  const auto info = ArenaRulesTable();
  // Read from the localization rather than written out, so the test does not depend on the
  // wording.
  const std::string result = CLocalizationManager::GetString("Lobby.ArenaPvE.GuildResult");
  EXPECT_EQ(CL_ArenaPvP_RankPreview::RewardCaption("10%", info, "en"), "10%");
  EXPECT_EQ(CL_ArenaPvP_RankPreview::RewardCaption("2", info, "en"), "2nd " + result);
  // 11 ends in 1 but takes th, an exception that a rule based on the last digit alone would miss.
  // Outside English the number stands without an ending.
  EXPECT_EQ(CL_ArenaPvP_RankPreview::RewardCaption("11", info, "en"), "11th " + result);
  EXPECT_EQ(CL_ArenaPvP_RankPreview::RewardCaption("2", info, "zh-cn"), "2 " + result);
  // B_1 splits into the name B and level 1, which is the second tier of the table.
  EXPECT_EQ(CL_ArenaPvP_RankPreview::RewardCaption("B_1", info, "en"),
            CL_ArenaPvP_RankPreview::RewardText(info.m_MedalInfo[1]));
  // A medal the table lacks keeps its name with the result text.
  EXPECT_EQ(CL_ArenaPvP_RankPreview::RewardCaption("Z_1", info, "en"), "Z_1 " + result);
  // A level that is not a number reads as 0 and the name still counts as a medal; a text without
  // an underscore, such as 25, does not.
  EXPECT_EQ(CL_ArenaPvP_RankPreview::TierMedal("M_x"), (std::make_optional(std::make_pair(std::string("M"), 0))));
  EXPECT_EQ(CL_ArenaPvP_RankPreview::TierMedal("M_3"), (std::make_optional(std::make_pair(std::string("M"), 3))));
  EXPECT_FALSE(CL_ArenaPvP_RankPreview::TierMedal("25"));
}

TEST(PvpTopLeaderboard, APlayersScoreIsCutToWholePointsAndAGuildsRounded) {
  // A player's score goes into the point format; a guild's is written in points itself.
  const std::string format = CLocalizationManager::GetString("Lobby.ArenaPvP.PointChangeFormat");
  // The fraction is dropped, not rounded: 1234.9 stays 1,234 and 999.99 stays 999, so a player is
  // never shown a point not yet reached.
  EXPECT_EQ(CL_ArenaPvP_PlayerRankingObject::ScoreText(1234.9), CompositeFormat::Format(format, "1,234"));
  EXPECT_EQ(CL_ArenaPvP_PlayerRankingObject::ScoreText(999.99), CompositeFormat::Format(format, "999"));
  // Guild points are rounded to the nearest whole: 1234.6 becomes 1,235.
  EXPECT_EQ(ArenaRankingViews::PointsText(1234.6), "1,235 pt");
  EXPECT_EQ(ArenaRankingViews::PointsText(1234567), "1,234,567 pt");
}

// Checks the level data of a practice battle field by field, from the opponent's defence down to
// each unit's cards.
TEST(PvpFriendlyBattle, TheLevelDataCarriesTheWholeDefenceAndTheStrongholdAtTheOpponentsLevel) {
  PVP::ConcreteDefenseHouse house;
  house.UserId = "42";
  house.StrongHold.Id = "_EnUnit_ArenaStrongHold001";
  // The numbers all differ from one another, so a value written under the wrong key would be
  // noticed.
  PVP::PvpDefenseUnit unit;
  unit.UnitId = "_Unit_A";
  unit.UnitLevel = 12;
  unit.BreakLevel = 2;
  unit.XOffset = -3;
  unit.YOffset = 4;
  unit.AccessoryIds = {"acc1"};
  unit.Cards = {{PVP::CardType::Weapon, "_Act_Sword", 3}, {PVP::CardType::Weapon, "_Act_Bow", std::nullopt},
                {PVP::CardType::Skill, std::nullopt, std::nullopt}};
  house.Units = {unit};

  // 17 is the opponent's level. It becomes the level of the stronghold, while the unit keeps its
  // own level of 12.
  const auto param = CL_ArenaPvP_NextOpponent::FriendlyBattleParam(house, "42", 17);
  ASSERT_TRUE(param);
  auto arena = param->GetObject("ArenaPVP");
  ASSERT_TRUE(arena);
  EXPECT_EQ(arena->GetString("OpponentId", ""), "42");
  EXPECT_TRUE(arena->GetBoolean("PracticeMode", false));
  // A practice battle belongs to no match, so the key is absent rather than zero.
  EXPECT_FALSE(arena->ContainsKey("MatchId"));
  EXPECT_EQ(arena->GetObject("StrongHold")->GetString("Id", ""), "_EnUnit_ArenaStrongHold001");
  EXPECT_EQ(arena->GetObject("StrongHold")->GetInt("Level", 0), 17);
  auto units = arena->GetArray("Units");
  ASSERT_EQ(units->Count(), 1);
  auto first = units->Elements()[0]->Object();
  EXPECT_EQ(first->GetString("Id", ""), "_Unit_A");
  EXPECT_EQ(first->GetInt("Level", 0), 12);
  // The key differs from the field: BreakLevel is written as LevelBreak.
  EXPECT_EQ(first->GetInt("LevelBreak", 0), 2);
  EXPECT_EQ(first->GetInt("XOffset", 0), -3);
  EXPECT_EQ(first->GetInt("YOffset", 0), 4);
  auto cards = first->GetArray("Cards");
  // All three cards are written in their order, including the skill card that has neither an
  // action nor a quality.
  ASSERT_EQ(cards->Count(), 3);
  auto sword = cards->Elements()[0]->Object();
  EXPECT_EQ(sword->GetString("Type", ""), "WEAPON");
  EXPECT_EQ(sword->GetString("ActionId", ""), "_Act_Sword");
  EXPECT_EQ(sword->GetInt("Quality", 0), 3);
  EXPECT_FALSE(cards->Elements()[1]->Object()->ContainsKey("Quality")) << "a weapon without a quality names none";
  EXPECT_EQ(cards->Elements()[2]->Object()->GetString("Type", ""), "SKILL");

  // A defence without a stronghold leaves the stronghold empty.
  house.StrongHold.Id.reset();
  const auto bare = CL_ArenaPvP_NextOpponent::FriendlyBattleParam(house, "42", 17);
  // The StrongHold object itself is still written and only its Id is left out, so a reader can
  // open the object before it asks for the key.
  EXPECT_FALSE(bare->GetObject("ArenaPVP")->GetObject("StrongHold")->ContainsKey("Id"));
}

}  // namespace

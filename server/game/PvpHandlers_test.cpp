// The arena's PvP on the server: defences without the season's banned defenders and with weapons
// their units may carry; ranked battles entered through the stage requests for the player's own
// running match, without banned attackers, and ended once by the attempt's result (won or lost),
// by a resign, or by the match's time limit. Forged requests go through the real envelope and
// change nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/PVP.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PvpStore.h"
#include "server/game/StageDesign.h"
#include "server/game/UnitStore.h"

namespace {

using Json = nlohmann::json;
using server::PvpStore;
using server::StageDesign;

class PvpHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  void SetUp() override {
    ForgedRequestFixture::SetUp();
    // The fixture's player defends; a second player attacks.
    defender_ = PlayerId();
    ASSERT_FALSE(SaveDefense(House("u1", "1"))->isError());
    attackerId_ = LogIn(account_ + "_attacker");
    ASSERT_FALSE(attackerId_.empty());
    player_ = attackerId_;
  }
  static PVP::PVPDefenseHouse House(const std::string& unit, const std::string& weapon) {
    PVP::PVPDefenseHouse house;
    house.Units = {{unit, {{PVP::PVPDefenseHouse_UnitCardType::WEAPON, weapon}}, 0, 0}};
    return house;
  }
  std::shared_ptr<CGameServer::ServerRespond> SaveDefense(const PVP::PVPDefenseHouse& house) {
    return Send("UserPVPLeaderboard/API_updateDefense", {{"defenseHouse", house.ToJson()}});
  }
  static Json Mess(const std::shared_ptr<CGameServer::ServerRespond>& r) {
    Json mess = Json::parse(r->mess.value_or("{}"), nullptr, false);
    return mess.is_object() ? mess : Json::object();
  }
  int64_t NextMatch() {
    auto next = Send("UserPVPLeaderboard/API_getNextOpponent", {});
    EXPECT_FALSE(next->isError()) << next->ToString();
    return Mess(next)["match"].value("id", int64_t{0});
  }
  static std::string Ranked(int64_t matchId) {
    return Json{{"ArenaPVP", {{"MatchId", matchId}, {"PracticeMode", false}}}}.dump();
  }
  std::shared_ptr<CGameServer::ServerRespond> Enter(int64_t matchId, const std::string& stage = StageDesign::kArenaStage,
                                                    const std::string& level = StageDesign::kArenaLevel) {
    return Send("UserStage/API_enter", {{"chapterStageId", stage},
                                        {"levelId", level},
                                        {"teamIndex", "0"},
                                        {"friendId", "Empty"},
                                        {"param", Ranked(matchId)}});
  }
  // A won result comes as the client sends one: the recorder's summary first, then the result
  // with the arena's section.
  std::shared_ptr<CGameServer::ServerRespond> Result(const std::shared_ptr<CGameServer::ServerRespond>& entry, bool won,
                                                     bool recorded = true, std::string status = "") {
    // Refused, as it should be, once the attempt is closed.
    if (won && recorded) Send("UserStage/API_battleStatus", {{"fieldBuffName", "ArenaPVP"}, {"param", R"({"tick":12,"lastTick":10})"}});
    if (status.empty())
      status = Json{{"ArenaPVP", {{"Status", won ? "Win" : "Lose"}, {"EndTick", 40}, {"SurviveAlly", 2}, {"SurviveEnemy", 0}}}}.dump();
    return Send("UserStage/API_result", {{"chapterStageId", StageDesign::kArenaStage},
                                         {"levelId", StageDesign::kArenaLevel},
                                         {"stagePass", Mess(entry).value("stagePass", "")},
                                         {"gameClear", won ? "TRUE" : "FALSE"},
                                         {"star", "[]"},
                                         {"battleStatus", status}});
  }
  std::shared_ptr<CGameServer::ServerRespond> Resign(int64_t matchId) {
    return Send("UserStage/API_skipStage2", {{"levelId", StageDesign::kArenaLevel},
                                             {"chapterStageId", StageDesign::kArenaStage},
                                             {"count", "1"},
                                             {"skipType", "FREE"},
                                             {"param", Ranked(matchId)}});
  }
  Json MatchRow(int64_t id) {
    Json out;
    OnServer([&](server::GameDatabase::Transaction& t) {
      if (auto m = PvpStore::FindMatch(t, "id = ?1", id)) out = Json::parse(PvpStore::MatchJson(t, *m).dump());
    });
    return out;
  }
  double Score() {
    double score = 0;
    OnServer([&](server::GameDatabase::Transaction& t) { score = PvpStore::LoadRecord(t, PlayerId(), PvpStore::kSeason).score; });
    return score;
  }
  // Moves the match's start back by that much, as time passing would.
  void Age(int64_t matchId, int64_t ms) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE pvp_match SET time_start = time_start - ?1 WHERE id = ?2").Bind(1, ms).Bind(2, matchId).Run();
    });
  }
  int64_t defender_ = 0;
  std::string attackerId_;
};

TEST_F(PvpHandlersTest, ADefenceWithABannedDefenderOrAWeaponItsUnitCannotCarryIsRefused) {
  std::string banned;
  OnServer([&](server::GameDatabase::Transaction& t) {
    banned = server::UnitStore::AddUnit(t, PlayerId(), PvpStore::DefenseBanList().front(), 0).invId;
  });
  const std::string before = Holdings();
  EXPECT_EQ(SaveDefense(House(banned, "1"))->err, "ERROR_PVP_UNIT_BANNED");
  EXPECT_EQ(SaveDefense(House("u1", "3"))->err, "ERROR_PVP_DEFENSE_INVALID") << "a bow weapon on a sword unit";
  EXPECT_EQ(Holdings(), before);
  EXPECT_FALSE(SaveDefense(House("u3", "3"))->isError());
}

TEST_F(PvpHandlersTest, ARankedEntryNeedsThePlayersRunningMatchAndNoBannedAttacker) {
  const int64_t match = NextMatch();
  ASSERT_NE(match, 0);
  const std::string before = Holdings();
  EXPECT_EQ(Enter(match + 1000)->err, "ERROR_PVP_MATCH_NOT_FOUND") << "somebody else's or no match";
  EXPECT_EQ(Enter(match, "_Stage_C1S1", "_Level_C1S1")->err, "ERROR_STAGE_NOT_FOUND") << "a ranked match elsewhere";
  EXPECT_EQ(Holdings(), before);

  // A banned attacker in the team.
  std::string banned;
  OnServer([&](server::GameDatabase::Transaction& t) {
    banned = server::UnitStore::AddUnit(t, PlayerId(), PvpStore::AttackBanList().front(), 0).invId;
  });
  Json team = Json::array({{{"teamIndex", 0},
                            {"teamName", ""},
                            {"units", {{{"unitInvId", banned}, {"weaponInvIds", Json::array()}, {"posOffsetX", 0}, {"posOffsetY", 0}},
                                       {{"unitInvId", "u1"}, {"weaponInvIds", {"1"}}, {"posOffsetX", 0}, {"posOffsetY", 0}}}}}});
  ASSERT_FALSE(Send("UserTeamFormation/API_update", {{"team", team.dump()}})->isError());
  const std::string withBanned = Holdings();
  EXPECT_EQ(Enter(match)->err, "ERROR_PVP_UNIT_BANNED");
  EXPECT_EQ(Holdings(), withBanned);
  EXPECT_EQ(MatchRow(match).value("status", ""), "playing");
}

TEST_F(PvpHandlersTest, AMatchIsWonOrLostByItsAttemptsResultOnce) {
  const double start = Score();
  const int64_t first = NextMatch();
  auto entry = Enter(first);
  ASSERT_FALSE(entry->isError()) << entry->ToString();
  auto won = Result(entry, true);
  ASSERT_FALSE(won->isError()) << won->ToString();
  const Json arena = Mess(won)["fieldBuffResult"]["ArenaPVP"];
  EXPECT_EQ(arena.value("oldScore", 0), static_cast<int32_t>(start));
  EXPECT_EQ(arena.value("newScore", 0), static_cast<int32_t>(start + PvpStore::kWinScore));
  EXPECT_EQ(arena.value("attackWinStreak", 0), 1);
  EXPECT_EQ(MatchRow(first).value("result", ""), "win");
  EXPECT_EQ(Score(), start + PvpStore::kWinScore);
  // The match is over: neither another result nor a resign counts again (a result sent again
  // gets the first answer).
  auto again = Result(entry, true);
  ASSERT_FALSE(again->isError()) << again->ToString();
  EXPECT_EQ(again->mess, won->mess);
  EXPECT_EQ(Resign(first)->err, "ERROR_PVP_MATCH_NOT_FOUND");
  EXPECT_EQ(Score(), start + PvpStore::kWinScore);

  const int64_t second = NextMatch();
  ASSERT_NE(second, first);
  auto lost = Result(Enter(second), false);
  ASSERT_FALSE(lost->isError()) << lost->ToString();
  EXPECT_EQ(MatchRow(second).value("result", ""), "loss");
  EXPECT_EQ(Mess(lost)["fieldBuffResult"]["ArenaPVP"].value("attackWinStreak", -1), 0);
  EXPECT_EQ(Score(), start + PvpStore::kWinScore - PvpStore::kLossScore);
}

TEST_F(PvpHandlersTest, AResignEndsTheRunningMatchAsLostOnce) {
  const double start = Score();
  const int64_t match = NextMatch();
  EXPECT_EQ(Send("UserStage/API_skipStage2", {{"levelId", StageDesign::kArenaLevel},
                                              {"chapterStageId", StageDesign::kArenaStage},
                                              {"count", "3"},
                                              {"skipType", "FREE"},
                                              {"param", Ranked(match)}})
                ->err,
            "ERROR_BAD_FIELD");
  auto resigned = Resign(match);
  ASSERT_FALSE(resigned->isError()) << resigned->ToString();
  const Json results = Mess(resigned)["fieldBuffResult"];
  ASSERT_TRUE(results.is_array() && !results.empty());
  EXPECT_EQ(results[0]["ArenaPVP"].value("newScore", 0), static_cast<int32_t>(start - PvpStore::kLossScore));
  const Json row = MatchRow(match);
  EXPECT_EQ(row.value("result", ""), "loss");
  EXPECT_EQ(row["battleRecord"].value("endReason", ""), "resign");
  EXPECT_EQ(Resign(match)->err, "ERROR_PVP_MATCH_NOT_FOUND");
  EXPECT_EQ(Score(), start - PvpStore::kLossScore);
}

TEST_F(PvpHandlersTest, AMatchPastItsTimeLimitIsLost) {
  const double start = Score();
  // An entry after the limit is refused, and the match is lost.
  const int64_t late = NextMatch();
  Age(late, PvpStore::kMatchMs + 1000);
  EXPECT_EQ(Enter(late)->err, "ERROR_PVP_MATCH_EXPIRED");
  EXPECT_EQ(MatchRow(late).value("result", ""), "loss");
  EXPECT_EQ(MatchRow(late)["battleRecord"].value("endReason", ""), "timeout");
  EXPECT_EQ(Score(), start - PvpStore::kLossScore);

  // A win reported after the limit counts as lost.
  const int64_t slow = NextMatch();
  ASSERT_NE(slow, late);
  auto entry = Enter(slow);
  ASSERT_FALSE(entry->isError()) << entry->ToString();
  Age(slow, PvpStore::kMatchMs + 1000);
  auto result = Result(entry, true);
  ASSERT_FALSE(result->isError()) << result->ToString();
  EXPECT_EQ(MatchRow(slow).value("result", ""), "loss");
  EXPECT_EQ(Score(), start - 2 * PvpStore::kLossScore);

  // The next opponent after a match left past its limit is a new match.
  const int64_t left = NextMatch();
  Age(left, PvpStore::kMatchMs + 1000);
  EXPECT_NE(NextMatch(), left);
  EXPECT_EQ(MatchRow(left).value("result", ""), "loss");
}

TEST_F(PvpHandlersTest, AForgedWinIsLost) {
  const Json lost = {{"ArenaPVP", {{"Status", "Lose"}, {"EndTick", 40}, {"SurviveAlly", 2}, {"SurviveEnemy", 1}}}};
  const Json noAlly = {{"ArenaPVP", {{"Status", "Win"}, {"EndTick", 40}, {"SurviveAlly", 0}, {"SurviveEnemy", 0}}}};
  const Json noTick = {{"ArenaPVP", {{"Status", "Win"}, {"SurviveAlly", 1}, {"SurviveEnemy", 0}}}};
  // The recorder's summary came at tick 12: the battle did not end at tick 1.
  const Json tooSoon = {{"ArenaPVP", {{"Status", "Win"}, {"EndTick", 1}, {"SurviveAlly", 1}, {"SurviveEnemy", 0}}}};
  struct Case {
    const char* name;
    bool recorded;
    std::string status;
  };
  for (const Case& c : {Case{"no recorder report", false, ""}, Case{"the section says lost", true, lost.dump()},
                        Case{"no attacker survived", true, noAlly.dump()}, Case{"no end tick", true, noTick.dump()},
                        Case{"no section", true, "{}"}, Case{"no object", true, "[1,2]"},
                        Case{"an end before the last reported tick", true, tooSoon.dump()}}) {
    SCOPED_TRACE(c.name);
    const double before = Score();
    const int64_t match = NextMatch();
    auto entry = Enter(match);
    ASSERT_FALSE(entry->isError()) << entry->ToString();
    auto result = Result(entry, true, c.recorded, c.status);
    ASSERT_FALSE(result->isError()) << result->ToString();
    EXPECT_EQ(MatchRow(match).value("result", ""), "loss");
    EXPECT_EQ(Score(), before - PvpStore::kLossScore);
  }
}

TEST_F(PvpHandlersTest, APlayerWithNoStoredPlayerNearItsScoreMeetsTheSampleRivalsDefence) {
  // The attacker has fallen below every stored player who defends (they only gain from being
  // attacked), nearest to the rival the server keeps below the starting score.
  OnServer([&](server::GameDatabase::Transaction& t) {
    PvpStore::Record low = PvpStore::LoadRecord(t, PlayerId(), PvpStore::kSeason);
    low.score = PvpStore::kSampleRivalScore - 50;
    PvpStore::StoreRecord(t, low);
  });
  auto next = Send("UserPVPLeaderboard/API_getNextOpponent", {});
  ASSERT_FALSE(next->isError()) << next->ToString();
  const Json mess = Mess(next);
  const std::string rival = mess["opponent"]["defense"].value("userId", "");
  int64_t seeded = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    seeded = PvpStore::EnsureSampleRival(t, 0);
    EXPECT_EQ(PvpStore::EnsureSampleRival(t, 0), seeded) << "made once";
  });
  EXPECT_EQ(rival, std::to_string(seeded));
  EXPECT_EQ(mess["opponent"]["record"].value("userId", ""), rival) << "the rival stands on the season's board";

  // The match holds the defence as the battle meets it: two sample units with their own weapons.
  const Json units = mess["match"]["defenseHouse"]["Units"];
  ASSERT_EQ(units.size(), 2u) << mess.dump();
  EXPECT_EQ(units[0].value("Id", ""), "_Unit_Bram");
  EXPECT_EQ(units[1].value("Id", ""), "_Unit_Cael");
  EXPECT_EQ(units[0]["Cards"][0].value("ActionId", ""), "_Action_Bash");
  EXPECT_EQ(units[1]["Cards"][0].value("ActionId", ""), "_Action_Shot");
  EXPECT_NE(units[0].value("YOffset", 0), units[1].value("YOffset", 0)) << "the two stand apart";
  auto team = Send("UserPVPLeaderboard/API_getDefenseTeam", {{"userId", rival}});
  ASSERT_FALSE(team->isError()) << team->ToString();
  EXPECT_EQ(Mess(team)["Units"].size(), 2u);

  // The entry hands the battle the match's own defence, whatever the client's parameters hold.
  const int64_t match = mess["match"].value("id", int64_t{0});
  auto entry = Send("UserStage/API_enter",
                    {{"chapterStageId", StageDesign::kArenaStage},
                     {"levelId", StageDesign::kArenaLevel},
                     {"teamIndex", "0"},
                     {"friendId", "Empty"},
                     {"param", Json{{"ArenaPVP", {{"MatchId", match}, {"PracticeMode", false},
                                                  {"Units", Json::array({{{"Id", "_Unit_Kira"}, {"Level", 99}}})}}}}.dump()}});
  ASSERT_FALSE(entry->isError()) << entry->ToString();
  const Json battle = Mess(entry)["ArenaPVP"];
  EXPECT_EQ(Send("UserStage/API_enter", {{"chapterStageId", StageDesign::kArenaStage},
                                         {"levelId", StageDesign::kArenaLevel},
                                         {"teamIndex", "0"},
                                         {"friendId", "Empty"}})
                ->err,
            "ERROR_PVP_MATCH_NOT_FOUND")
      << "the arena's stage without a match";
  EXPECT_EQ(battle.value("MatchId", int64_t{0}), match);
  EXPECT_EQ(battle.value("OpponentId", ""), rival);
  EXPECT_FALSE(battle.value("TimeEnd", "").empty());
  ASSERT_EQ(battle["Units"].size(), 2u);
  EXPECT_EQ(battle["Units"][0].value("Id", ""), "_Unit_Bram");
  EXPECT_EQ(battle["Units"][0]["Cards"][0].value("Type", -1), 0) << "a weapon card in the arena AI's order";
  EXPECT_EQ(battle["StrongHold"].value("Id", ""), PVP::PVPDefenseHouse_StrongHold{}.Id);
}

}  // namespace

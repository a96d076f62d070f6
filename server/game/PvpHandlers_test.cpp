// The arena's PvP on the server: defences without the season's banned defenders and with weapons
// their units may carry; ranked battles entered through the stage requests for the player's own
// running match, without banned attackers, and ended once by the attempt's result (won or lost),
// by a resign, or by the match's time limit. Forged requests go through the real envelope and
// change nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "net/PVP.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"
#include "server/game/FriendStore.h"
#include "server/game/HitBounds.h"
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
    // A match needs the attacker's own defence too.
    ASSERT_FALSE(SaveDefense(House("u2", "2"))->isError());
  }
  // Paid season tickets for matches past the day's free ones.
  void GiveTickets(int32_t count) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      ASSERT_TRUE(server::PlayerStore::AddItem(t, PlayerId(), std::string("_Item_PVPTicketPaid_") + PvpStore::kSeason, "item", count));
    });
  }
  int32_t FreeMatchesToday() {
    int32_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      n = server::PlayerStore::DailyQuantity(t, PlayerId(), "_Flag_DailyPVP_Count", "flag", NowMs());
    });
    return n;
  }
  int32_t PaidTickets() {
    int32_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto item = server::PlayerStore::FindItem(t, PlayerId(), std::string("_Item_PVPTicketPaid_") + PvpStore::kSeason, "item");
      n = item ? item->quantity : 0;
    });
    return n;
  }
  static int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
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
  // The recorder's summary of a fight in which the attacker's team hurt the defence.
  static constexpr const char* kFought =
      R"({"tick":12,"lastTick":0,"unitDamage":{"maxDamage":[{"unitId":"_EnUnit_ArenaStrongHold002","team":"Enemy",)"
      R"("damagerId":"_Unit_Aria","damagerTeam":"Player1","damage":75,"tick":11}]}})";
  // The defence units the entry hands the battle (the stronghold besides them).
  static int64_t Defenders(const std::shared_ptr<CGameServer::ServerRespond>& entry) {
    const Json units = Mess(entry)["ArenaPVP"].value("Units", Json::array());
    return units.is_array() ? static_cast<int64_t>(units.size()) : 0;
  }
  // The result's section as the mode writes it: a win with the defenders the fight never reached
  // still standing (the recorder's summary hurt the stronghold alone).
  static std::string Section(bool won, int64_t standing) {
    return Json{{"ArenaPVP", {{"Status", won ? "Win" : "Lose"}, {"EndTick", 40}, {"SurviveAlly", 2}, {"SurviveEnemy", standing}}}}
        .dump();
  }
  // The battle's end as the recorder names it in its last upload, at that tick: the attacking
  // team's two units (the first `allies` standing), the match's stronghold fallen and its
  // defence's units (the first `defenders` standing).
  static Json EndOf(const std::shared_ptr<CGameServer::ServerRespond>& entry, int64_t tick, int64_t allies, int64_t defenders) {
    const Json battle = Mess(entry)["ArenaPVP"];
    Json units = Json::array();
    for (int64_t n = 0; n < 2; ++n)
      units.push_back({{"unitId", n == 0 ? "_Unit_Aria" : "_Unit_Bram"}, {"team", "Player1"}, {"unitLevel", 1},
                       {"alive", n < allies}, {"hp", n < allies ? 100 : 0}});
    const Json hold = battle.value("StrongHold", Json::object());
    units.push_back({{"unitId", hold.value("Id", "")}, {"team", "Enemy"}, {"unitLevel", hold.value("Level", 1)},
                     {"alive", false}, {"hp", 0}});
    int64_t n = 0;
    for (const auto& u : battle.value("Units", Json::array())) {
      const bool standing = n++ < defenders;
      units.push_back({{"unitId", u.value("Id", "")}, {"team", "Enemy"}, {"unitLevel", u.value("Level", 1)},
                       {"alive", standing}, {"hp", standing ? 10 : 0}});
    }
    return Json{{"tick", tick}, {"lastTick", tick}, {"units", units}};
  }
  // The blows the recorder lists of a fight that felled the units its end names fallen: for each
  // unit of the other side fallen there, blows of 75 by the team's first unit (as the fight's
  // summary reports its largest) that add up to the least health the unit can have at its levels
  // in the entry's defence: one on each such unit at the end's tick, and each one before it six
  // ticks earlier (as often as the unit's turns come), back to the start of the end's stretch.
  static Json ListedBlows(const std::shared_ptr<CGameServer::ServerRespond>& entry, const Json& end) {
    const Json battle = Mess(entry)["ArenaPVP"];
    std::vector<Json> defence{battle.value("StrongHold", Json::object())};
    for (const auto& u : battle.value("Units", Json::array())) defence.push_back(u);
    Json blows = Json::array();
    for (const auto& state : end.value("units", Json::array())) {
      if (state["team"] == "Player1" || state["alive"] == true || state.value("summoned", false)) continue;
      for (const auto& u : defence) {
        if (u.value("Id", "") != state["unitId"] || u.value("Level", 1) != state["unitLevel"]) continue;
        auto level = [&](const char* key, int32_t otherwise) { return u.value(key, otherwise); };
        const auto health = server::HitBounds::Get()->LeastHealth(
            {u.value("Id", ""),
             CUnitLevel(level("Level", 1), level("SkillLevel", 1), level("Passive1Level", 1), level("Passive2Level", 1),
                        level("LevelBreak", 0), level("ExtraStarLevel", 0), 1, level("DefenseLevel", 1)),
             true});
        int64_t tick = end["tick"].get<int64_t>();
        const int64_t from = end.value("lastTick", tick);
        for (int64_t dealt = 0; dealt < health.value_or(0); dealt += 75, tick = std::max(from, tick - 6))
          blows.push_back({{"unitId", state["unitId"]}, {"unitLevel", state["unitLevel"]}, {"team", "Enemy"},
                           {"damagerId", "_Unit_Aria"}, {"damagerTeam", "Player1"}, {"damage", 75}, {"tick", tick}});
        break;
      }
    }
    return blows;
  }
  // A won result comes with the battle's end after its summary (`withEnd`), as the client sends
  // it, naming the units standing as the result's section says (with the blows that felled the
  // others, after the test's own summary); `alterEnd` changes it first.
  std::shared_ptr<CGameServer::ServerRespond> Result(const std::shared_ptr<CGameServer::ServerRespond>& entry, bool won,
                                                     bool recorded = true, std::string status = "",
                                                     const std::string& summary = kFought, bool withEnd = true,
                                                     const std::function<void(Json&)>& alterEnd = {}) {
    // Refused, as it should be, once the attempt is closed.
    if (won && recorded) Send("UserStage/API_battleStatus", {{"fieldBuffName", "ArenaPVP"}, {"param", summary}});
    if (status.empty()) status = Section(won, Defenders(entry));
    const Json sent = Json::parse(summary, nullptr, false);
    if (won && recorded && withEnd && sent.is_object() && !sent.contains("units") && sent.value("tick", Json()).is_number_integer()) {
      const Json section = Json::parse(status, nullptr, false);
      const Json arena = section.is_object() ? section.value("ArenaPVP", Json::object()) : Json::object();
      auto count = [&](const char* key, int64_t otherwise) {
        return arena.is_object() && arena.value(key, Json()).is_number_integer() ? arena[key].get<int64_t>() : otherwise;
      };
      Json end = EndOf(entry, sent["tick"].get<int64_t>(), count("SurviveAlly", 2), count("SurviveEnemy", 0));
      // The fight the test's own summary tells of felled them; a forged summary's fight lists none.
      if (summary == kFought) end["unitDamage"]["blows"] = ListedBlows(entry, end);
      if (alterEnd) alterEnd(end);
      Send("UserStage/API_battleStatus", {{"fieldBuffName", "ArenaPVP"}, {"param", end.dump()}});
    }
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
  // The arena's formation offers no support: a friend's unit, or one of the players the server
  // offers beside the friends, is no part of a ranked team.
  // The defender lends: a player the server offers, then a friend.
  const std::string lender = std::to_string(defender_);
  for (bool befriended : {false, true}) {
    if (befriended)
      OnServer([&](server::GameDatabase::Transaction& t) {
        server::FriendStore::Put(t, PlayerId(), std::stoll(lender), server::FriendStore::Relation::Friend, 1);
        server::FriendStore::Put(t, std::stoll(lender), PlayerId(), server::FriendStore::Relation::Friend, 1);
      });
    const std::string unsupported = Holdings();
    EXPECT_EQ(Send("UserStage/API_enter", {{"chapterStageId", StageDesign::kArenaStage},
                                           {"levelId", StageDesign::kArenaLevel},
                                           {"teamIndex", "0"},
                                           {"friendId", lender},
                                           {"friendReplaceIndex", "0"},
                                           {"param", Ranked(match)}})
                  ->err,
              "ERROR_FRIEND_NOT_FOUND")
        << (befriended ? "a friend's support" : "an offered player's support");
    EXPECT_EQ(Holdings(), unsupported);
  }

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
  // The ended match keeps both sides' scores before and after, which its history rows read.
  const Json log = MatchRow(first)["battleRecord"]["changeLog"];
  EXPECT_DOUBLE_EQ(log.value("beforeAttackScore", -1.0), start);
  EXPECT_DOUBLE_EQ(log.value("afterAttackScore", -1.0), start + PvpStore::kWinScore);
  EXPECT_DOUBLE_EQ(log.value("attackScoreChange", -1.0), PvpStore::kWinScore);
  ASSERT_TRUE(log.contains("beforeDefenseScore") && log.contains("afterDefenseScore"));
  EXPECT_DOUBLE_EQ(log.value("defenseScoreChange", 0.0),
                   log["afterDefenseScore"].get<double>() - log["beforeDefenseScore"].get<double>());
  // ...the medals both sides wore before it and the attacker's streak after it.
  // The store's medal in the log's own kind of JSON, to compare as values.
  auto medal = [](double score) { return Json::parse(PvpStore::MedalJson(score).dump()); };
  EXPECT_EQ(log["beforeAttackMedal"], medal(start));
  EXPECT_EQ(log["beforeDefenseMedal"], medal(log["beforeDefenseScore"].get<double>()));
  EXPECT_EQ(log.value("afterAttackWinStreak", -1), 1);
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
  EXPECT_EQ(MatchRow(second)["battleRecord"]["changeLog"].value("afterAttackWinStreak", -1), 0) << "a loss ends the streak";
  EXPECT_EQ(Mess(lost)["fieldBuffResult"]["ArenaPVP"].value("attackWinStreak", -1), 0);
  EXPECT_EQ(Score(), start + PvpStore::kWinScore - PvpStore::kLossScore);
}

TEST_F(PvpHandlersTest, AMatchFoughtToItsResultEarnsBattlePassPoints) {
  auto points = [this] {
    int64_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      n = server::PlayerStore::FindItem(t, PlayerId(), "_Item_BP_Point", "item").value_or(server::PlayerStore::Item{}).quantity;
    });
    return n;
  };
  ASSERT_EQ(points(), 0);
  ASSERT_FALSE(Result(Enter(NextMatch()), true)->isError());
  const int64_t perMatch = points();
  EXPECT_GT(perMatch, 0);
  ASSERT_FALSE(Result(Enter(NextMatch()), false)->isError());
  EXPECT_EQ(points(), 2 * perMatch) << "a lost match counts too";
  // A resigned match, or one past its limit, was not fought to its result.
  ASSERT_FALSE(Resign(NextMatch())->isError());
  const int64_t slow = NextMatch();
  auto entry = Enter(slow);
  Age(slow, PvpStore::kMatchMs + 1000);
  ASSERT_FALSE(Result(entry, true)->isError());
  EXPECT_EQ(points(), 2 * perMatch);
}

TEST_F(PvpHandlersTest, AResignEndsTheRunningMatchAsLostOnce) {
  const double start = Score();
  const int64_t match = NextMatch();
  // A resign is a free skip of one of the arena stage, for the player's own running match.
  struct Case {
    const char* name;
    std::string stage, level, count, type;
    int64_t matchId;
    const char* err;
  };
  const Case cases[] = {
      {"three at once", StageDesign::kArenaStage, StageDesign::kArenaLevel, "3", "FREE", match, "ERROR_BAD_FIELD"},
      {"paid with a ticket", StageDesign::kArenaStage, StageDesign::kArenaLevel, "1", "TICKET", match, "ERROR_BAD_FIELD"},
      {"another stage", "_Stage_C1S1", "", "1", "FREE", match, "ERROR_BAD_FIELD"},
      {"another level", StageDesign::kArenaStage, "_Level_C1S1", "1", "FREE", match, "ERROR_STAGE_NOT_FOUND"},
      {"a match not held", StageDesign::kArenaStage, StageDesign::kArenaLevel, "1", "FREE", match + 1000,
       "ERROR_PVP_MATCH_NOT_FOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send("UserStage/API_skipStage2", {{"levelId", c.level},
                                                {"chapterStageId", c.stage},
                                                {"count", c.count},
                                                {"skipType", c.type},
                                                {"param", Ranked(c.matchId)}})
                  ->err,
              c.err);
  }
  EXPECT_EQ(Score(), start) << "a refused resign changes nothing";
  // An edition that charges tickets and stamina for skips still takes the arena's free resign.
  srv_.SetSkipWithTicketAndStamina(true);
  auto resigned = Resign(match);
  srv_.SetSkipWithTicketAndStamina(false);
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

// The recorder's last upload names how each unit ended the fight; where it does, the server takes
// the defenders' fall from it rather than from the few blows the summaries keep, and a win it
// contradicts is lost.
TEST_F(PvpHandlersTest, TheFightsEndNamesWhichOfTheDefenceFell) {
  GiveTickets(20);
  struct Case {
    const char* name;
    bool holdFell;
    int64_t defendersStanding;  // of the defence's units, in the end the upload names
    int64_t alliesStanding;     // of the attacking team's two, there
    int64_t sectionEnemies;     // the defence's units the result's section says are left standing
    bool won;
    bool listed = true;  // the summary lists the blows that felled the units its end names fallen
    // The ticks its one summary covers: enough for the team's blows of 75 to fell the defence.
    int64_t ticks = 120;
  };
  for (const Case& c : {Case{"every defender fallen though the summaries' largest blows show none hurt", true, 0, 2, 0, true},
                        Case{"every defender named fallen, no blow listed on any", true, 0, 2, 0, false, false},
                        Case{"every defender named fallen, their blows listed in the fight's first twelve ticks", true, 0, 2,
                             0, false, true, 12},
                        Case{"one defender standing, as the section says", true, 1, 2, 1, true},
                        Case{"the stronghold standing at the end", false, 0, 2, 0, false},
                        Case{"a defender standing the section says fell", true, 1, 2, 0, false},
                        Case{"fewer of the team standing than the section says", true, 0, 1, 0, false}}) {
    SCOPED_TRACE(c.name);
    const double before = Score();
    const int64_t match = NextMatch();
    auto entry = Enter(match);
    ASSERT_FALSE(entry->isError()) << entry->ToString();
    const Json battle = Mess(entry)["ArenaPVP"];
    ASSERT_GE(Defenders(entry), c.defendersStanding);
    Json units = Json::array();
    for (int64_t n = 0; n < 2; ++n)
      units.push_back({{"unitId", n == 0 ? "_Unit_Aria" : "_Unit_Bram"}, {"team", "Player1"}, {"unitLevel", 1},
                       {"alive", n < c.alliesStanding}, {"hp", n < c.alliesStanding ? 100 : 0}});
    const Json hold = battle["StrongHold"];
    units.push_back({{"unitId", hold.value("Id", "")}, {"team", "Enemy"}, {"unitLevel", hold.value("Level", 1)},
                     {"alive", !c.holdFell}, {"hp", c.holdFell ? 0 : 10}});
    int64_t n = 0;
    for (const auto& u : battle["Units"]) {
      const bool standing = n++ < c.defendersStanding;
      units.push_back({{"unitId", u.value("Id", "")}, {"team", "Enemy"}, {"unitLevel", u.value("Level", 1)},
                       {"alive", standing}, {"hp", standing ? 10 : 0}});
    }
    Json summary = Json::parse(kFought);
    summary["tick"] = c.ticks;
    summary["units"] = units;
    if (c.listed) summary["unitDamage"]["blows"] = ListedBlows(entry, summary);
    const std::string section =
        Json{{"ArenaPVP", {{"Status", "Win"}, {"EndTick", c.ticks}, {"SurviveAlly", 2}, {"SurviveEnemy", c.sectionEnemies}}}}
            .dump();
    auto result = Result(entry, true, true, section, summary.dump());
    ASSERT_FALSE(result->isError()) << result->ToString();
    EXPECT_EQ(MatchRow(match).value("result", ""), c.won ? "win" : "loss");
    EXPECT_EQ(Score(), c.won ? before + PvpStore::kWinScore : before - PvpStore::kLossScore);
  }
}

TEST_F(PvpHandlersTest, AForgedWinIsLost) {
  GiveTickets(40);
  const Json lost = {{"ArenaPVP", {{"Status", "Lose"}, {"EndTick", 40}, {"SurviveAlly", 2}, {"SurviveEnemy", 1}}}};
  const Json noAlly = {{"ArenaPVP", {{"Status", "Win"}, {"EndTick", 40}, {"SurviveAlly", 0}, {"SurviveEnemy", 0}}}};
  const Json noTick = {{"ArenaPVP", {{"Status", "Win"}, {"SurviveAlly", 1}, {"SurviveEnemy", 0}}}};
  // The recorder's summary came at tick 12: the battle did not end at tick 1.
  const Json tooSoon = {{"ArenaPVP", {{"Status", "Win"}, {"EndTick", 1}, {"SurviveAlly", 1}, {"SurviveEnemy", 0}}}};
  const Json standing = {{"ArenaPVP", {{"Status", "Win"}, {"EndTick", 40}, {"SurviveAlly", 1}, {"SurviveEnemy", 9}}}};
  // A genuine win's hits, on a defence the match was not made against: another defence's
  // stronghold, or the match's own at another level than it defends with.
  const auto onDefence = [](const std::string& unit, int level) {
    return Json{{"tick", 12},
                {"lastTick", 0},
                {"unitDamage",
                 {{"maxDamage",
                   {{{"unitId", unit}, {"unitLevel", level}, {"team", "Enemy"}, {"damagerId", "_Unit_Aria"},
                     {"damagerTeam", "Player1"}, {"damage", 75}, {"tick", 11}}}}}}}
        .dump();
  };
  // A genuine fight's hits on the match's first defender alone: its stronghold never hurt.
  const auto onFirstDefender = [](const std::shared_ptr<CGameServer::ServerRespond>& entry) {
    const Json unit = Mess(entry)["ArenaPVP"]["Units"][0];
    return Json{{"tick", 12},
                {"lastTick", 0},
                {"unitDamage",
                 {{"maxDamage",
                   {{{"unitId", unit.value("Id", "")}, {"unitLevel", unit.value("Level", 1)}, {"team", "Enemy"},
                     {"damagerId", "_Unit_Aria"}, {"damagerTeam", "Player1"}, {"damage", 75}, {"tick", 11}}}}}}}
        .dump();
  };
  // One blow of the attacker's unit on the match's stronghold, with the card it names (none: a
  // buff's), in a fight that the summary says lasted that many ticks.
  const auto blow = [](const std::string& action, int64_t damage, int64_t tick) {
    return Json{{"tick", tick},
                {"lastTick", 0},
                {"unitDamage",
                 {{"maxDamage",
                   {{{"unitId", "_EnUnit_ArenaStrongHold002"}, {"team", "Enemy"}, {"damagerId", "_Unit_Aria"},
                     {"damagerTeam", "Player1"}, {"actionId", action}, {"damageType", "PHYISCAL_DAMAGE"},
                     {"damage", damage}, {"tick", tick - 1}}}}}}}
        .dump();
  };
  // A win the section says ended at that tick.
  const auto endingAt = [](int64_t tick) {
    return Json{{"ArenaPVP", {{"Status", "Win"}, {"EndTick", tick}, {"SurviveAlly", 1}, {"SurviveEnemy", 0}}}}.dump();
  };
  // The longest fight the arena's design allows.
  const int64_t longest = StageDesign::Get()->ArenaFightTicks();
  struct Case {
    const char* name;
    bool recorded;
    std::string status;
    std::string summary = kFought;
    bool strongholdUnhurt = false;  // the summary hits the first defender, not the stronghold
    int64_t standingShort = 0;      // the section leaves that many of the unhurt defenders out
    bool withEnd = true;            // the battle's end follows the summary
    std::function<void(Json&)> alterEnd = {};
  };
  // Ends that do not name the match's own defence: one of its units left out, one of another
  // defence (a decoy's) named among its defenders, or one at another level than it defends with.
  const auto dropFirstDefender = [](Json& end) {
    auto& units = end["units"];
    for (auto it = units.begin(); it != units.end(); ++it)
      if ((*it)["team"] == "Enemy" && !(*it)["unitId"].get<std::string>().starts_with("_EnUnit_ArenaStrongHold")) {
        units.erase(it);
        return;
      }
  };
  const auto addDecoy = [](Json& end) {
    end["units"].push_back({{"unitId", "_Unit_Kira"}, {"team", "Enemy"}, {"unitLevel", 1}, {"alive", false}, {"hp", 0}});
  };
  const auto raiseDefenders = [](Json& end) {
    for (auto& u : end["units"])
      if (u["team"] == "Enemy") u["unitLevel"] = u["unitLevel"].get<int64_t>() + 5;
  };
  // The decoy's units marked as summoned in the battle are passed over, and the match's defence is
  // still missing.
  const auto decoyDefence = [](Json& end) {
    for (auto& u : end["units"])
      if (u["team"] == "Enemy" && !u["unitId"].get<std::string>().starts_with("_EnUnit_ArenaStrongHold")) u["summoned"] = true;
    end["units"].push_back({{"unitId", "_Unit_Kira"}, {"team", "Enemy"}, {"unitLevel", 1}, {"alive", false}, {"hp", 0}});
  };
  for (const Case& c : {Case{"no recorder report", false, ""}, Case{"the section says lost", true, lost.dump()},
                        Case{"no attacker survived", true, noAlly.dump()}, Case{"no end tick", true, noTick.dump()},
                        Case{"no section", true, "{}"}, Case{"no object", true, "[1,2]"},
                        Case{"an end before the last reported tick", true, tooSoon.dump()},
                        Case{"a report in which the defence took no hit", true, "", R"({"tick":12,"lastTick":0})"},
                        Case{"more of the defence left standing than it has", true, standing.dump()},
                        Case{"a report of a battle against another defence", true, "", onDefence("_EnUnit_ArenaStrongHold001", 1)},
                        Case{"the defence's stronghold at another level", true, "", onDefence("_EnUnit_ArenaStrongHold002", 7)},
                        Case{"a hit on the defence by a unit the attacker did not enter with", true, "",
                             R"({"tick":12,"lastTick":0,"unitDamage":{"maxDamage":[{"unitId":"_EnUnit_ArenaStrongHold002",)"
                             R"("team":"Enemy","damagerId":"_Unit_Stranger","damagerTeam":"Player1","damage":75,"tick":11}]}})"},
                        Case{"a win whose report never shows the stronghold hurt", true, "", "", true},
                        Case{"a win without the battle's end that says a defender never shown hurt has fallen", true, "",
                             kFought, false, 1, false},
                        Case{"a win without the battle's end that says every defender has fallen, none shown hurt", true, "",
                             kFought, false, 99, false},
                        Case{"a win without the battle's end", true, "", kFought, false, 0, false},
                        Case{"an end that leaves one of the match's defenders out", true, "", kFought, false, 0, true,
                             dropFirstDefender},
                        Case{"an end that names a defender of another defence", true, "", kFought, false, 0, true, addDecoy},
                        Case{"an end naming the defence at other levels", true, "", kFought, false, 0, true, raiseDefenders},
                        Case{"an end of another defence's battle, the match's defenders said summoned", true, "", kFought,
                             false, 0, true, decoyDefence},
                        // Blows the attacking team's units cannot deal, and blows too few or too light to
                        // have brought the stronghold down.
                        Case{"a card's blow far past what its unit deals with it", true, "",
                             blow("_Action_SlashPlus", 2000000000, 12)},
                        Case{"a blow of no card far past what any buff deals", true, "", blow("", 2000000000, 12)},
                        Case{"a blow too light to have felled the stronghold in the fight's ticks", true, "", blow("", 10, 12)},
                        // Light blows stretched over a fight longer than the arena lets one last.
                        Case{"one light blow over a fight of a million ticks", true, endingAt(1000000), blow("", 10, 1000000)},
                        Case{"a fight said to end a tick past the longest the arena allows", true, endingAt(longest + 1)},
                        Case{"light blows over a report past the longest fight", true, endingAt(longest + 10),
                             blow("", 10, longest + 10)}}) {
    SCOPED_TRACE(c.name);
    const double before = Score();
    const int64_t match = NextMatch();
    auto entry = Enter(match);
    ASSERT_FALSE(entry->isError()) << entry->ToString();
    std::string status = c.status;
    if (c.standingShort > 0) {
      ASSERT_GE(Defenders(entry), 1) << "a defence with units";
      status = Section(true, std::max<int64_t>(0, Defenders(entry) - c.standingShort));
    }
    auto result = Result(entry, true, c.recorded, status, c.strongholdUnhurt ? onFirstDefender(entry) : c.summary, c.withEnd,
                         c.alterEnd);
    ASSERT_FALSE(result->isError()) << result->ToString();
    EXPECT_EQ(MatchRow(match).value("result", ""), "loss");
    EXPECT_EQ(Score(), before - PvpStore::kLossScore);
  }
}

TEST_F(PvpHandlersTest, APlayerWithNoStoredPlayerNearItsScoreMeetsTheSampleRivalsDefence) {
  // The attacker has fallen to the standing of the rival the server keeps below the starting
  // score (made here if no test has met it yet), so it meets the rival at no distance.
  OnServer([&](server::GameDatabase::Transaction& t) {
    PvpStore::Record low = PvpStore::LoadRecord(t, PlayerId(), PvpStore::kSeason);
    low.score = PvpStore::LoadRecord(t, PvpStore::EnsureSampleRival(t, 0), PvpStore::kSeason).score;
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
  // The battle meets the stronghold at the level the match keeps, which its win is judged by.
  const Json kept = MatchRow(match)["defenseHouse"]["StrongHold"];
  EXPECT_EQ(battle["StrongHold"], kept);
  EXPECT_EQ(kept.value("Level", -1), 1);
}

// The shapes a defence may not take, each refused without a change: the team and deck limits,
// the strongholds, the skill card, the offsets and the units' owners.
TEST_F(PvpHandlersTest, AForgedDefenceIsRefusedAndChangesNothing) {
  std::vector<std::string> extra;
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (const char* unit : {"_Unit_Aria", "_Unit_Bram"}) extra.push_back(server::UnitStore::AddUnit(t, PlayerId(), unit, 0).invId);
  });
  using Card = PVP::PVPDefenseHouse_UnitCard;
  const Card weapon{PVP::PVPDefenseHouse_UnitCardType::WEAPON, "1"};
  const Card skill{PVP::PVPDefenseHouse_UnitCardType::SKILL, ""};
  auto unit = [](const std::string& id, std::vector<Card> cards = {}, int32_t x = 0, int32_t y = 0) {
    return PVP::PVPDefenseHouse_Unit{id, std::move(cards), x, y};
  };
  auto house = [](std::vector<PVP::PVPDefenseHouse_Unit> units, std::string strongHold = "_EnUnit_ArenaStrongHold002") {
    PVP::PVPDefenseHouse h;
    h.Units = std::move(units);
    h.StrongHold.Id = std::move(strongHold);
    return h;
  };
  // The largest defence allowed, on the other stronghold: four units, one with six cards (four
  // slashes, the deck's limit, Aria's own guard and the skill).
  std::vector<Card> six{weapon, skill};
  std::string fifthSlash;
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (int i = 0; i < 3; ++i)
      six.push_back({PVP::PVPDefenseHouse_UnitCardType::WEAPON, server::UnitStore::AddWeapon(t, PlayerId(), "_Action_Slash", 1).invId});
    six.push_back({PVP::PVPDefenseHouse_UnitCardType::WEAPON, server::UnitStore::AddWeapon(t, PlayerId(), "_Action_SlashGuard", 1).invId});
    fifthSlash = server::UnitStore::AddWeapon(t, PlayerId(), "_Action_Slash", 1).invId;
  });
  std::vector<Card> fiveSlashes(six.begin(), six.begin() + 5);
  fiveSlashes.push_back({PVP::PVPDefenseHouse_UnitCardType::WEAPON, fifthSlash});
  const auto full = house({unit("u1", six, -10, 10), unit("u2"), unit("u3"), unit(extra[0])}, "_EnUnit_ArenaStrongHold001");
  struct Case {
    const char* name;
    PVP::PVPDefenseHouse house;
    const char* err;
  };
  const Case cases[] = {
      {"a fifth unit", house({unit("u1"), unit("u2"), unit("u3"), unit(extra[0]), unit(extra[1])}), "ERROR_BAD_FIELD"},
      {"a seventh card", house({unit("u1", {skill, weapon, weapon, weapon, weapon, weapon, weapon})}), "ERROR_BAD_FIELD"},
      {"two skill cards", house({unit("u1", {skill, skill})}), "ERROR_BAD_FIELD"},
      {"a skill card naming a weapon", house({unit("u1", {Card{PVP::PVPDefenseHouse_UnitCardType::SKILL, "1"}})}),
       "ERROR_BAD_FIELD"},
      {"a stronghold of neither id", house({unit("u1")}, "_EnUnit_Golem"), "ERROR_BAD_FIELD"},
      {"an offset past the field", house({unit("u1", {}, 11, 0)}), "ERROR_BAD_FIELD"},
      {"a doubled unit", house({unit("u1"), unit("u1")}), "ERROR_PVP_DEFENSE_INVALID"},
      {"a foreign unit", house({unit("u1"), unit("no_such_unit")}), "ERROR_PVP_DEFENSE_INVALID"},
      {"a foreign weapon", house({unit("u1", {Card{PVP::PVPDefenseHouse_UnitCardType::WEAPON, "999"}})}),
       "ERROR_PVP_DEFENSE_INVALID"},
      {"a fifth slash in one deck", house({unit("u1", fiveSlashes)}), "ERROR_PVP_DEFENSE_INVALID"},
      {"one weapon in two decks", house({unit("u1", {weapon}), unit(extra[0], {weapon})}), "ERROR_PVP_DEFENSE_INVALID"},
      {"one weapon twice in a deck", house({unit("u1", {weapon, weapon})}), "ERROR_PVP_DEFENSE_INVALID"},
  };
  const std::string before = Holdings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaveDefense(c.house)->err, c.err);
    EXPECT_EQ(Holdings(), before);
  }
  // A weapon whose stock never runs out may sit in two decks.
  std::vector<std::string> staffs;
  std::string bolt;
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (const char* u : {"_Unit_Dara", "_Unit_Gwen"}) staffs.push_back(server::UnitStore::AddUnit(t, PlayerId(), u, 0).invId);
    bolt = server::UnitStore::AddWeapon(t, PlayerId(), "_Action_Bolt", 1).invId;
  });
  const Card boltCard{PVP::PVPDefenseHouse_UnitCardType::WEAPON, bolt};
  auto shared = SaveDefense(house({unit(staffs[0], {boltCard}), unit(staffs[1], {boltCard})}));
  EXPECT_FALSE(shared->isError()) << shared->ToString();
  auto saved = SaveDefense(full);
  ASSERT_FALSE(saved->isError()) << saved->ToString();
  auto mine = Send("UserPVPLeaderboard/API_getDefense", {});
  ASSERT_FALSE(mine->isError());
  EXPECT_EQ(Mess(mine)["defenseHouse"]["StrongHold"].value("Id", ""), "_EnUnit_ArenaStrongHold001");
  EXPECT_EQ(Mess(mine)["defenseHouse"]["Units"].size(), 4u);
}

// A new match takes one of the day's free matches while they last, then a paid season ticket,
// then none is left; the running match is answered again without a charge, and a player without
// a defence of its own gets no match at all.
TEST_F(PvpHandlersTest, TheNextOpponentTakesAFreeMatchThenAPaidTicketThenIsRefused) {
  const int32_t free = server::StageDesign::Get()->dailyFreePvpMatches;
  ASSERT_GT(free, 0);
  for (int32_t i = 0; i < free; ++i) {
    const int64_t match = NextMatch();
    ASSERT_NE(match, 0);
    EXPECT_EQ(FreeMatchesToday(), i + 1);
    EXPECT_EQ(NextMatch(), match) << "the running match costs nothing again";
    EXPECT_EQ(FreeMatchesToday(), i + 1);
    ASSERT_FALSE(Resign(match)->isError());
  }
  GiveTickets(1);
  auto paid = Send("UserPVPLeaderboard/API_getNextOpponent", {});
  ASSERT_FALSE(paid->isError()) << paid->ToString();
  EXPECT_EQ(PaidTickets(), 0);
  EXPECT_EQ(FreeMatchesToday(), free);
  ASSERT_FALSE(Resign(Mess(paid)["match"].value("id", int64_t{0}))->isError());

  const std::string before = Holdings();
  EXPECT_EQ(Send("UserPVPLeaderboard/API_getNextOpponent", {})->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);

  player_ = LogIn(account_ + "_newcomer");
  const std::string newcomer = Holdings();
  EXPECT_EQ(Send("UserPVPLeaderboard/API_getNextOpponent", {})->err, "DEFENSE_MUST_BE_SETUP_FIRST");
  EXPECT_EQ(Holdings(), newcomer);
}

// Another player's match can be neither resigned nor entered.
TEST_F(PvpHandlersTest, AnotherPlayersMatchIsNeitherResignedNorEntered) {
  const int64_t match = NextMatch();
  ASSERT_NE(match, 0);
  ASSERT_EQ(LogIn(account_), std::to_string(defender_));
  const std::string before = Holdings();
  EXPECT_EQ(Resign(match)->err, "ERROR_PVP_MATCH_NOT_FOUND");
  EXPECT_EQ(Enter(match)->err, "ERROR_PVP_MATCH_NOT_FOUND");
  EXPECT_EQ(Holdings(), before);
  player_ = LogIn(account_ + "_attacker");
  EXPECT_EQ(MatchRow(match).value("status", ""), "playing");
}

// The defence histories report what the player's defence went through since they were last
// fetched, once.
TEST_F(PvpHandlersTest, TheDefenceHistoriesReportTheDefencesScoreChangeOnce) {
  // A standing no other stored player shares, so the attacker meets the fixture's defender.
  const double unique = 50000 + static_cast<double>(defender_ % 100000);
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (int64_t id : {defender_, PlayerId()}) {
      PvpStore::Record r = PvpStore::LoadRecord(t, id, PvpStore::kSeason);
      r.score = unique;
      PvpStore::StoreRecord(t, r);
    }
  });
  const int64_t match = NextMatch();
  ASSERT_EQ(MatchRow(match).value("defenseUserId", ""), std::to_string(defender_));
  ASSERT_FALSE(Resign(match)->isError());
  ASSERT_EQ(LogIn(account_), std::to_string(defender_));
  auto fetch = [&] {
    auto h = Send("UserPVPLeaderboard/API_fetchDefenseHistories", {{"seasonId", PvpStore::kSeason}});
    EXPECT_FALSE(h->isError()) << h->ToString();
    return Mess(h)["uncheckedChange"];
  };
  const Json first = fetch();
  EXPECT_EQ(first.value("matchCount", -1), 1);
  EXPECT_DOUBLE_EQ(first.value("scoreChange", 0.0), PvpStore::kDefenseWinScore);
  EXPECT_DOUBLE_EQ(first.value("lastScore", 0.0), unique);
  const Json again = fetch();
  EXPECT_EQ(again.value("matchCount", -1), 0);
  EXPECT_DOUBLE_EQ(again.value("scoreChange", -1.0), 0.0);
}

// A trial battle on the arena's stage (practice or a friendly battle) is not run by this server:
// an entry without a match, whoever it names as the opponent, is refused and changes nothing.
TEST_F(PvpHandlersTest, ATrialOnTheArenaStageWithoutAMatchIsRefused) {
  const std::string before = Holdings();
  for (const std::string& opponent : {std::to_string(defender_), std::string("999999999"), attackerId_}) {
    SCOPED_TRACE(opponent);
    auto entry = Send("UserStage/API_enter",
                      {{"chapterStageId", StageDesign::kArenaStage},
                       {"levelId", StageDesign::kArenaLevel},
                       {"teamIndex", "0"},
                       {"friendId", "Empty"},
                       {"param", Json{{"ArenaPVP", {{"PracticeMode", true}, {"OpponentId", opponent}}}}.dump()}});
    EXPECT_EQ(entry->err, "ERROR_PVP_MATCH_NOT_FOUND");
    EXPECT_EQ(Holdings(), before);
  }
}

TEST_F(PvpHandlersTest, GuildBoardsRankGuildsByTheirMembersSeasonScores) {
  // The defender founds a guild that takes anyone; the attacker joins it. A third player with a
  // defence of its own stays out of guilds.
  // Each request goes as the player last logged in.
  const std::string attacker = attackerId_, defender = std::to_string(defender_);
  player_ = LogIn(account_);
  ASSERT_EQ(player_, defender);
  OnServer([&](server::GameDatabase::Transaction& t) {
    ASSERT_TRUE(server::PlayerStore::AddItem(t, defender_, "_Item_GCoin_001", "item", 100000));  // the guild's cost
  });
  auto made = Send("Guild/API_create", {{"name", "PvpBoard" + std::to_string(defender_ % 100000)}, {"message", "hello"},
                                        {"notice", "welcome"}, {"autoAccept", "true"}, {"public", "true"},
                                        {"icon", "{}"}, {"type", "pve"}});
  ASSERT_FALSE(made->isError()) << made->ToString();
  int64_t guild = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto q = t.Prepare("SELECT guild_id FROM guild_members WHERE player_id = ?");
    q.Bind(1, defender_);
    if (q.Step()) guild = q.Int(0);
  });
  ASSERT_NE(guild, 0);
  player_ = LogIn(account_ + "_attacker");
  ASSERT_EQ(player_, attacker);
  auto joined = Send("Guild/API_join", {{"guildId", std::to_string(guild)}});
  ASSERT_FALSE(joined->isError()) << joined->ToString();
  player_ = LogIn(account_ + "_loner");
  ASSERT_FALSE(player_.empty());
  ASSERT_FALSE(SaveDefense(House("u1", "1"))->isError());
  const std::string loner = player_;
  double sum = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (const std::string& id : {attacker, defender}) sum += PvpStore::LoadRecord(t, std::stoll(id), PvpStore::kSeason).score;
  });
  auto board = [&](const char* query, const char* type, int64_t guildId) {
    return Mess(Send("UserPVPLeaderboard/API_fetchScore", {{"seasonId", PvpStore::kSeason},
                                                          {"query", query},
                                                          {"count", "10"},
                                                          {"rankType", type},
                                                          {"fetchData", "true"},
                                                          {"guildId", std::to_string(guildId)}}));
  };
  // The guild is on the top board with both members' scores, and carries no player records.
  const Json top = board("top", "guild", guild);
  bool found = false;
  for (const auto& r : top["ranks"]) {
    EXPECT_NE(r.value("id", ""), loner) << "a player is no guild";
    if (r.value("id", "") != std::to_string(guild)) continue;
    found = true;
    EXPECT_DOUBLE_EQ(r.value("score", 0.0), sum);
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(top["data"].empty());
  // Its own entry is the guild named; a player in no guild names none and has no entry.
  struct Case {
    int64_t guild;
    size_t entries;
  };
  for (const Case& c : {Case{guild, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.guild);
    const Json self = board("self", "guild", c.guild);
    ASSERT_EQ(self["ranks"].size(), c.entries);
    if (c.entries) {
      EXPECT_EQ(self["ranks"][0].value("id", ""), std::to_string(guild));
    }
    EXPECT_EQ(self.value("myRank", int64_t{-1}) > 0, c.entries == 1);
  }
  // A player's own entry on the players' board does not depend on the guild it names.
  player_ = LogIn(account_ + "_attacker");
  for (int64_t named : {int64_t{0}, guild}) {
    const Json self = board("self", "individual", named);
    ASSERT_EQ(self["ranks"].size(), 1u) << named;
    EXPECT_EQ(self["ranks"][0].value("id", ""), attacker);
  }
  // The guild's own entry carries its members' records, best first, to a member only: the loner
  // who names the guild sees its place but not its members.
  const Json own = board("self", "guild", guild);
  ASSERT_EQ(own["guildData"].size(), 2u);
  std::set<std::string> members;
  double previous = 1e300;
  for (const auto& r : own["guildData"]) {
    members.insert(r.value("userId", ""));
    EXPECT_LE(r.value("score", 0.0), previous);
    previous = r.value("score", 0.0);
    EXPECT_GT(r.value("rank", int64_t{0}), 0);
  }
  EXPECT_EQ(members, (std::set<std::string>{attacker, defender}));
  EXPECT_TRUE(board("top", "guild", guild)["guildData"].empty()) << "only the own entry carries members";
  player_ = LogIn(account_ + "_loner");
  const Json foreign = board("self", "guild", guild);
  EXPECT_EQ(foreign["ranks"].size(), 1u);
  EXPECT_TRUE(foreign["guildData"].empty());
}

TEST(PvpSeasonRewards, AStandingFallsInTheFirstTierItReaches) {
  struct Case {
    int64_t rank, players;
    double score;
    const char* tier;
  };
  const Case cases[] = {
      {1, 50, 900, "1"},          {10, 50, 900, "10"},         {20, 200, 900, "10%"},  {21, 200, 1550, "gold_1"},
      {21, 200, 1500, "gold_1"},  {21, 200, 1499, "silver_1"}, {21, 200, 1200, "silver_1"},
      {11, 100, 1199, "bronze_1"}, {0, 100, 2000, ""},         {5, 4, 2000, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PvpStore::RewardTierOf(c.rank, c.players, c.score), c.tier) << c.rank << "/" << c.players << " " << c.score;
  // Every tier the server grants is one the season's record lists.
  std::set<std::string> listed;
  const auto table = PvpStore::RewardTable();
  for (const auto& tier : table["individual"]) listed.insert(tier.value("tier", ""));
  for (const Case& c : cases) {
    if (*c.tier) EXPECT_TRUE(listed.count(c.tier)) << c.tier;
  }
}

TEST_F(PvpHandlersTest, ASettledSeasonsRewardIsMailedOnceToThePlayersWhoPlayedIt) {
  const std::string mailId = std::string("pvp_season_reward_") + PvpStore::kPreviousSeason;
  auto mails = [&] {
    int64_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT COUNT(*) FROM user_mails WHERE player_id = ? AND mail_id = ?");
      q.Bind(1, PlayerId()).Bind(2, mailId);
      if (q.Step()) n = q.Int(0);
    });
    return n;
  };
  auto crystals = [&] {
    int32_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto item = server::PlayerStore::FindItem(t, PlayerId(), "_Item_Crystal", "item");
      n = item ? item->quantity : 0;
    });
    return n;
  };
  // The attacker played the running season only: nothing comes.
  ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  EXPECT_EQ(mails(), 0);
  // With a record of the settled season, one mail comes, however often the mailbox is read.
  OnServer([&](server::GameDatabase::Transaction& t) {
    PvpStore::Record r{PlayerId(), PvpStore::kPreviousSeason};
    r.score = 1550;
    PvpStore::StoreRecord(t, r);
  });
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  EXPECT_EQ(mails(), 1);
  const int32_t before = crystals();
  auto collect = Send("UserMailbox/API_collect", {{"mailId", Json::array({mailId}).dump()}});
  ASSERT_FALSE(collect->isError()) << collect->ToString();
  EXPECT_GT(crystals(), before);
  // Collected, it is never sent again, and a second collect is refused.
  const int32_t after = crystals();
  ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  EXPECT_EQ(mails(), 1);
  EXPECT_EQ(Send("UserMailbox/API_collect", {{"mailId", Json::array({mailId}).dump()}})->err, "ERROR_MAIL_COLLECTED");
  EXPECT_EQ(crystals(), after);
}

TEST(PvpSeasonRewards, AGuildsPlaceFallsInTheFirstGuildTierItReaches) {
  struct Case {
    int64_t rank, guilds;
    const char* tier;
  };
  const Case cases[] = {{1, 1, "1"}, {2, 10, "3"}, {3, 10, "3"}, {4, 10, "50%"}, {5, 10, "50%"},
                        {6, 10, ""}, {0, 10, ""},  {4, 3, ""}};
  std::set<std::string> listed;
  const auto table = PvpStore::RewardTable();
  for (const auto& tier : table["guild"]) listed.insert(tier.value("tier", ""));
  for (const Case& c : cases) {
    EXPECT_EQ(PvpStore::GuildRewardTierOf(c.rank, c.guilds), c.tier) << c.rank << "/" << c.guilds;
    if (*c.tier) EXPECT_TRUE(listed.count(c.tier)) << "granted but not listed: " << c.tier;
  }
}

TEST_F(PvpHandlersTest, ASettledSeasonsGuildRewardGoesOnceToMembersWhoJoinedBeforeItsEnd) {
  // The fixture's defender founds a guild; the attacker joins it.
  const int64_t attacker = std::stoll(attackerId_);
  player_ = LogIn(account_);
  OnServer([&](server::GameDatabase::Transaction& t) {
    ASSERT_TRUE(server::PlayerStore::AddItem(t, defender_, "_Item_GCoin_001", "item", 100000));  // the guild's cost
  });
  auto made = Send("Guild/API_create", {{"name", "PvpReward" + std::to_string(defender_ % 100000)}, {"message", "hello"},
                                        {"notice", "welcome"}, {"autoAccept", "true"}, {"public", "true"},
                                        {"icon", "{}"}, {"type", "pve"}});
  ASSERT_FALSE(made->isError()) << made->ToString();
  int64_t guild = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto q = t.Prepare("SELECT guild_id FROM guild_members WHERE player_id = ?");
    q.Bind(1, defender_);
    if (q.Step()) guild = q.Int(0);
  });
  ASSERT_NE(guild, 0);
  player_ = LogIn(account_ + "_attacker");
  ASSERT_FALSE(Send("Guild/API_join", {{"guildId", std::to_string(guild)}})->isError());
  const std::string mailId = std::string("pvp_season_guild_reward_") + PvpStore::kPreviousSeason;
  auto mails = [&](int64_t pid) {
    int64_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT COUNT(*) FROM user_mails WHERE player_id = ? AND mail_id = ?");
      q.Bind(1, pid).Bind(2, mailId);
      if (q.Step()) n = q.Int(0);
    });
    return n;
  };
  const int64_t seasonEnd = PvpStore::SeasonStartMs(NowMs());
  // Both played the settled season; the defender founded the guild before it ended, the attacker
  // joined only now.
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (int64_t pid : {defender_, attacker}) {
      PvpStore::Record r{pid, PvpStore::kPreviousSeason};
      r.score = 1100;
      PvpStore::StoreRecord(t, r);
    }
    t.Prepare("UPDATE guild_members SET joined_ms = ? WHERE player_id = ?").Bind(1, seasonEnd - 1000).Bind(2, defender_).Run();
  });
  ASSERT_EQ(PlayerId(), attacker);
  ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  EXPECT_EQ(mails(attacker), 0) << "a member who joined after the season's end";
  player_ = LogIn(account_);
  for (int i = 0; i < 2; ++i) ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  EXPECT_EQ(mails(defender_), 1);
  auto collect = Send("UserMailbox/API_collect", {{"mailId", Json::array({mailId}).dump()}});
  ASSERT_FALSE(collect->isError()) << collect->ToString();
  ASSERT_FALSE(Send("UserMailbox/API_fetch", {})->isError());
  EXPECT_EQ(mails(defender_), 1) << "collected, it is not sent again";
}

}  // namespace

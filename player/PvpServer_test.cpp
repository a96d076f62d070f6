// The PvP season module against the local game server: seasons and boards with the forms the
// client sends, defences the server checks before it keeps them, and the match cycle (the next
// opponent made from another stored player, the running match, resigning) as the PvP season
// manager follows it. Replies the client cannot read fail their request.
#include <gtest/gtest.h>

#include "net/CGameServer_PVPSeason.h"

#include "core/app/CGlobalManager.h"
#include "core/cache/ExpirableDataCache.h"
#include "engine/app/Resources.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using Role = server::GameApiServer::Role;

// Each test starts as a newly logged-in player on a running local server. The helpers send a
// request, wait for its end and hand back either the request or the form the server recorded for
// it.
class PvpServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The server checks defences against the sample game's design data.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    // The base set-up starts the server and boots the client, so the resource root has to be in
    // place before this call.
    LocalServerFixture::SetUp();
    // A fresh account per run: the suite shares one server database, also across repeats.
    static int runs = 0;
    // The counter lives as long as the process and is shared with the fixtures derived from this
    // one, so a repeated test gets a new name: a first run ends in "_1", the next in "_2".
    name_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    self_ = LogIn(name_);
    // LogIn gives an empty id when a step failed. A fatal failure here makes gtest skip the test
    // body, so the tests can rely on a logged-in player.
    ASSERT_FALSE(self_.empty());
  }
  void TearDown() override {
    // The root is changed only after the base has stopped the server and torn down the client, the
    // reverse of SetUp.
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  static CGameServer::CPVPSeason* Pvp() { return CGlobalManager::GameServer()->PVPSeason(); }
  // Goes through all recorded requests and overwrites the form on each match, so the latest one
  // wins. A path that was not requested gives a default form, where a count of 0 holds as well;
  // callers therefore make sure first that the request was answered.
  CGameServer::Form LastForm(const std::string& path) {
    CGameServer::Form form;
    for (auto& r : srv_.Requests())
      if (r.path == path) form = r.form;
    return form;
  }
  // A defence of the player's first two units, the first carrying its first weapon.
  static PVP::PVPDefenseHouse OwnHouse() {
    auto units = CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(false);
    auto weapons = CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false);
    PVP::PVPDefenseHouse house;
    EXPECT_GE(units.size(), 2u);
    EXPECT_GE(weapons.size(), 1u);
    // ASSERT cannot be used in a function that returns a value, and EXPECT carries on after a
    // failure, so this check is what keeps the indexing below within range.
    if (units.size() < 2 || weapons.empty()) return house;
    // The number after the cards is the unit's XOffset; the defence test reads the 1 back from the
    // server. One unit has cards and the other none, so both shapes are sent.
    house.Units = {{units[0]->InvId(), {{PVP::PVPDefenseHouse_UnitCardType::WEAPON, weapons[0]->InvId()},
                                        {PVP::PVPDefenseHouse_UnitCardType::SKILL, ""}}, 1, 0},
                   {units[1]->InvId(), {}, -1, 2}};
    return house;
  }
  // Returns the finished request without judging it, so the same helper serves saves that must
  // succeed and saves that must be refused.
  std::shared_ptr<CGameServer::CPVPSeason::CAPI_UpdateDefense> Save(const PVP::PVPDefenseHouse& house) {
    auto r = Pvp()->API_UpdateDefense();
    Run(r->Request(house));
    return r;
  }
  // The account name, from which tests derive a second account, and the id of the first player. A
  // later LogIn switches the client to another player but leaves self_ as it is.
  std::string name_, self_;
};

TEST_F(PvpServerTest, SeasonsBoardsAndMedalsWithTheirForms) {
  auto seasons = Pvp()->API_FetchPVPSeason();
  EXPECT_TRUE(seasons->IgnoreQueue);
  Run(seasons->Request());
  ASSERT_TRUE(seasons->Respond) << seasons->ToString();
  ASSERT_EQ(seasons->Respond->CurrentSeasonIds.size(), 1u);
  const std::string current = seasons->Respond->CurrentSeasonIds[0];
  for (const auto& s : seasons->Respond->SeasonData) {
    // Taken together, no season in the reply lies ahead, and the one listed in CurrentSeasonIds is
    // the only one that can be played.
    EXPECT_EQ(s.Playable(), s.GetCacheId() == current) << s.GetCacheId();
    EXPECT_FALSE(s.NotStartYet()) << s.GetCacheId();
  }
  // The two lists name different units, so mixing up the defence and attack bans would show.
  EXPECT_EQ(seasons->Respond->SeasonData.back().GetDefenseBanList(), std::vector<std::string>{"_Unit_Lorn"});
  EXPECT_EQ(seasons->Respond->SeasonData.back().GetAttackBanList(), std::vector<std::string>{"_Unit_Kira"});
  // The arena keeps the seasons and the running one as the latest, for the pages that read bans.
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  ASSERT_TRUE(manager);
  // The test hands nothing to the manager: running the request is enough to fill SeasonCache and
  // set the latest season id.
  EXPECT_EQ(manager->LatestSeasonId(), std::optional<std::string>(current));
  for (const auto& s : seasons->Respond->SeasonData) EXPECT_TRUE(manager->SeasonCache.Get(s.GetCacheId(), true)) << s.GetCacheId();

  ASSERT_FALSE(Save(OwnHouse())->isError());  // a player with a defence is on the board
  auto board = Pvp()->API_FetchScore();
  PVP::FetchScoreParam param{current, PVP::QueryType::Self, 10, PVP::QueryRankType::Individual, true, "", 0};
  Run(board->Request(param));
  ASSERT_TRUE(board->Respond) << board->ToString();
  const auto form = LastForm("UserPVPLeaderboard/API_fetchScore");
  // Missing ids are not treated alike: userId is left out of the form, while guildId is still sent
  // as "0".
  EXPECT_EQ(form.count("userId"), 0u);
  EXPECT_EQ(form.at("guildId"), "0");
  EXPECT_EQ(form.at("query"), "self");
  EXPECT_EQ(form.at("rankType"), "individual");
  EXPECT_EQ(form.at("fetchData"), "true");
  EXPECT_EQ(form.at("count"), "10");
  // Only the presence of the field is checked, not its value.
  EXPECT_EQ(form.count("enableLog"), 1u);
  // A result that holds nothing but the query gives the expected cache id. The reply must come to
  // the same id, or a board stored from it would not be found under the key of its query.
  PVP::PvpRankResult asked;
  asked.QueryParam = param;
  EXPECT_EQ(board->Respond->GetCacheId(), asked.GetCacheId());
  // The database is emptied for each test, so the player who just saved a defence is the only one
  // on the board.
  ASSERT_EQ(board->Respond->Ranks.size(), 1u);
  EXPECT_EQ(board->Respond->Ranks[0].Id, self_);
  EXPECT_EQ(board->Respond->Ranks[0].Rank, board->Respond->MyRank);
  ASSERT_EQ(board->Respond->Data.size(), 1u);
  // The player has a defence but has not played a match yet.
  EXPECT_EQ(board->Respond->Data[0].Status, PVP::PvpLeaderboardStatus::Calibrating);

  auto medal = Pvp()->API_GetMedal();
  Run(medal->Request("", ""));
  ASSERT_TRUE(medal->Respond) << medal->ToString();
  const auto medalForm = LastForm("UserPVPLeaderboard/API_getMedal");
  // Counts cannot be negative, so a sum of 0 means both fields are absent. The server then answers
  // for the logged-in player and the running season, as the next two checks show.
  EXPECT_EQ(medalForm.count("userId") + medalForm.count("seasonId"), 0u);
  EXPECT_EQ(medal->Respond->UserId, self_);
  EXPECT_EQ(medal->Respond->SeasonId, current);

  auto unknown = Pvp()->API_GetMedal();
  Run(unknown->Request(self_, "no_such_season"));
  // A refusal puts the server's code in err and leaves Respond unset.
  EXPECT_EQ(unknown->err, "ERROR_PVP_SEASON_NOT_FOUND");
  EXPECT_FALSE(unknown->Respond);
}

// Saves one valid defence, tries altered copies of it, then reads the stored one back to see that
// it survived the refusals.
TEST_F(PvpServerTest, TheServerKeepsOnlyDefencesOfThePlayersOwnUnitsAndWeapons) {
  auto none = Pvp()->API_GetDefense();
  Run(none->Request());
  // Having no defence is not an error: the request succeeds with Respond unset, so callers have to
  // check both.
  EXPECT_FALSE(none->isError()) << none->ToString();
  EXPECT_FALSE(none->Respond);

  const auto house = OwnHouse();
  auto saved = Save(house);
  EXPECT_FALSE(saved->IgnoreQueue);
  ASSERT_TRUE(saved->Respond) << saved->ToString();
  EXPECT_EQ(LastForm("UserPVPLeaderboard/API_updateDefense").at("defenseHouse"), house.ToJson());
  EXPECT_EQ(saved->Respond->Self.Defense.DefenseHouse, house);
  EXPECT_EQ(saved->Respond->Self.Defense.GetCacheId(), self_);

  struct Case {
    const char* name;
    // A plain function pointer, to which only lambdas without captures convert; each change works
    // on its argument alone.
    void (*change)(PVP::PVPDefenseHouse&);
    const char* err;
  };
  // Each case changes a single thing in a defence the server has just accepted, so the refusal can
  // only come from that change. In the second case both ids belong to the player, and the
  // repetition alone is refused.
  const Case cases[] = {
      {"a unit of somebody else", [](PVP::PVPDefenseHouse& h) { h.Units[0].InvId = "not-mine"; },
       "ERROR_PVP_DEFENSE_INVALID"},
      {"one unit twice", [](PVP::PVPDefenseHouse& h) { h.Units[1].InvId = h.Units[0].InvId; },
       "ERROR_PVP_DEFENSE_INVALID"},
      {"a weapon card of somebody else", [](PVP::PVPDefenseHouse& h) { h.Units[0].Cards[0].InvId = "not-mine"; },
       "ERROR_PVP_DEFENSE_INVALID"},
      {"another stronghold", [](PVP::PVPDefenseHouse& h) { h.StrongHold.Id = "_EnUnit_Boss"; }, "ERROR_BAD_FIELD"},
  };
  for (const auto& c : cases) {
    // A new copy for each case keeps the changes from adding up and leaves the original intact for
    // the comparison below.
    auto bad = house.Clone();
    c.change(bad);
    EXPECT_EQ(Save(bad)->err, c.err) << c.name;
  }

  auto stored = Pvp()->API_GetDefense();
  Run(stored->Request());
  ASSERT_TRUE(stored->Respond) << stored->ToString();
  EXPECT_EQ(stored->Respond->DefenseHouse, house);  // the refused ones changed nothing

  auto team = Pvp()->API_GetDefenseTeam();
  Run(team->Request(self_));
  ASSERT_TRUE(team->Respond) << team->ToString();
  ASSERT_EQ(team->Respond->Units.size(), 2u);
  // The same call and index as in OwnHouse, so this is the unit that was placed first in the
  // defence.
  const auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(false)[0];
  // The defence names its units by inventory id, while the team names them by UnitId, so this
  // shows the server has resolved one into the other.
  EXPECT_EQ(team->Respond->Units[0].UnitId, unit->UnitId);
  EXPECT_EQ(team->Respond->Units[0].XOffset, 1);
  // The cards keep the order they were sent in: the weapon, now with an action id, and then the
  // skill.
  ASSERT_EQ(team->Respond->Units[0].Cards.size(), 2u);
  EXPECT_EQ(team->Respond->Units[0].Cards[0].Type, PVP::CardType::Weapon);
  EXPECT_TRUE(team->Respond->Units[0].Cards[0].ActionId);
  EXPECT_EQ(team->Respond->Units[0].Cards[1].Type, PVP::CardType::Skill);

  auto nobody = Pvp()->API_GetDefenseTeam();
  Run(nobody->Request(std::nullopt));
  // Without a player the field is still sent, unlike in API_GetMedal, which drops it, and the
  // server refuses the request.
  EXPECT_EQ(LastForm("UserPVPLeaderboard/API_getDefenseTeam").at("userId"), "");
  EXPECT_EQ(nobody->err, "ERROR_BAD_FIELD");
}

// Two players with defences are needed: the first becomes the opponent, and the second, logged in
// last, is the attacker for whom the rest of the requests are made.
TEST_F(PvpServerTest, AMatchAgainstAnotherStoredPlayerEndsOnlyForItsAttacker) {
  ASSERT_FALSE(Save(OwnHouse())->isError());
  const std::string attacker = LogIn(name_ + "_attacker");
  ASSERT_FALSE(attacker.empty());
  ASSERT_FALSE(Save(OwnHouse())->isError());
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  ASSERT_NE(manager, nullptr);
  auto earlier = std::make_shared<PVP::Match>();
  // A marker match that the server does not know. If it is still the current one after the
  // request, the empty reply has not touched the manager.
  earlier->Id = -1;
  manager->CurrentMatch(earlier);

  auto before = Pvp()->API_GetCurrentMatch();
  Run(before->Request());
  EXPECT_FALSE(before->isError()) << before->ToString();
  EXPECT_FALSE(before->Respond);
  EXPECT_EQ(manager->CurrentMatch(), earlier);  // no running match changes nothing

  auto next = Pvp()->API_GetNextOpponent();
  Run(next->Request());
  ASSERT_TRUE(next->Respond && next->Respond->Match && next->Respond->Opponent) << next->ToString();
  const auto match = next->Respond->Match;
  EXPECT_EQ(match->Status, PVP::MatchStatus::Playing);
  EXPECT_EQ(match->AttackUserId, attacker);
  // The attacker has a stored defence too, so this also shows that players are not matched with
  // themselves.
  EXPECT_NE(match->DefenseUserId, attacker);
  EXPECT_EQ(next->Respond->Opponent->Defense.UserId, match->DefenseUserId);
  EXPECT_EQ(next->Respond->Opponent->Team.UnitIds.size(), match->DefenseHouse.Units.size());
  EXPECT_TRUE(match->CreatedAt);
  ASSERT_TRUE(match->TimeEndLimitClient && match->TimeEndLimit);
  // The client's limit comes before the server's, so a client that keeps to its own limit is still
  // within the one the server applies.
  EXPECT_LT(*match->TimeEndLimitClient, *match->TimeEndLimit);
  // These compare pointers: the manager's current match and the history entry are the very object
  // in the reply, so a change made through one is seen through the others.
  EXPECT_EQ(manager->CurrentMatch(), match);
  EXPECT_EQ(manager->MatchHistoryCache.Get(match->Id, true), match);

  // While it runs, asking again gives the same match.
  auto again = Pvp()->API_GetNextOpponent();
  Run(again->Request());
  ASSERT_TRUE(again->Respond && again->Respond->Match);
  EXPECT_EQ(again->Respond->Match->Id, match->Id);
  auto running = Pvp()->API_GetCurrentMatch();
  Run(running->Request());
  ASSERT_TRUE(running->Respond && running->Respond->Match) << running->ToString();
  EXPECT_EQ(running->Respond->Match->Id, match->Id);

  auto wrong = Pvp()->API_ResignMatch();
  // This test has made a single match, so the shifted id belongs to none. The refused resign must
  // leave the manager's current match in place.
  Run(wrong->Request(match->Id + 1000));
  EXPECT_EQ(wrong->err, "ERROR_PVP_MATCH_NOT_FOUND");
  EXPECT_EQ(LastForm("UserPVPLeaderboard/API_resignMatch").at("matchId"), std::to_string(match->Id + 1000));
  EXPECT_TRUE(manager->CurrentMatch());

  auto resign = Pvp()->API_ResignMatch();
  Run(resign->Request(match->Id));
  ASSERT_TRUE(resign->Respond && resign->Respond->Match) << resign->ToString();
  EXPECT_EQ(resign->Respond->Match->Status, PVP::MatchStatus::Completed);
  EXPECT_EQ(resign->Respond->Match->Result, PVP::MatchResult::Loss);
  // The reply carries the attacker's scores and medals for the resign's screens.
  const auto& log = resign->Respond->Match->MatchRecord.ChangeLog;
  // Resigning costs the attacker 20 points here, 1000 before and 980 after; the medal record
  // further down must show the same 980.
  EXPECT_FLOAT_EQ(log.BeforeAttackScore, 1000);
  EXPECT_FLOAT_EQ(log.AfterAttackScore, 980);
  EXPECT_FALSE(log.BeforeAttackMedal.Medal.empty());
  EXPECT_FALSE(log.AfterAttackMedal.Medal.empty());
  // A resign that succeeds clears the current match, while the history keeps it under the same id,
  // now as completed.
  EXPECT_FALSE(manager->CurrentMatch());
  EXPECT_EQ(manager->MatchHistoryCache.Get(match->Id, true)->Status, PVP::MatchStatus::Completed);

  auto twice = Pvp()->API_ResignMatch();
  Run(twice->Request(match->Id));
  // A completed match can no longer be resigned and gives the same error as an unknown id.
  EXPECT_EQ(twice->err, "ERROR_PVP_MATCH_NOT_FOUND");

  auto history = Pvp()->API_FetchAttackHistory();
  Run(history->Request(*match->SeasonId));
  ASSERT_TRUE(history->Respond) << history->ToString();
  ASSERT_FALSE(history->Respond->Matches.empty());
  EXPECT_EQ(history->Respond->Matches[0]->Id, match->Id);
  EXPECT_EQ(history->Respond->Matches[0]->Result, PVP::MatchResult::Loss);
  ASSERT_FALSE(history->Respond->Users.empty());
  // Besides the matches the history carries the players in them, here the defender.
  EXPECT_EQ(history->Respond->Users[0].id, *match->DefenseUserId);

  auto record = Pvp()->API_GetMedal();
  Run(record->Request(attacker, *match->SeasonId));
  ASSERT_TRUE(record->Respond) << record->ToString();
  // The resigned match counts as an attack but not towards the win streak.
  EXPECT_EQ(record->Respond->AttackCount, 1);
  EXPECT_EQ(record->Respond->AttackWinStreak, 0);
  EXPECT_DOUBLE_EQ(record->Respond->Score, 980);
}

// The manager's caches on a cache clock the test moves: each reply is reused for two minutes.
class PvpCacheTest : public PvpServerTest {
 protected:
  void SetUp() override {
    PvpServerTest::SetUp();
    // The lambda reads a member of this fixture, so TearDown has to remove it before the fixture
    // is destroyed.
    CacheClock::Set([this] { return now_; });
    manager_ = CGlobalManager::PVPManager();
    ASSERT_NE(manager_, nullptr);
    // Drops whatever the boot and the login may have loaded, so that the first load in a test
    // really has to ask the server.
    manager_->SeasonCache.Clear();
    manager_->MatchHistoryCache.Clear();
    manager_->LeaderboardCache.Clear();
    manager_->PlayerDataCache.Clear();
    manager_->DefenseHouseCache.Clear();
  }
  void TearDown() override {
    CacheClock::Set(nullptr);
    PvpServerTest::TearDown();
  }
  // Counts every recorded request for the path, those of the set-up included. Tests subtract an
  // earlier count where they are interested only in what follows it.
  size_t Asked(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == path;
    return n;
  }
  // Initialised when the fixture is constructed, before SetUp installs the lambda, so it takes its
  // start from the normal clock and then moves only when a test adds to it.
  CDateTimeOffset now_ = CacheClock::Now();
  CPVPSeasonManager* manager_ = nullptr;
};

TEST_F(PvpCacheTest, SeasonsAndHistoriesAreAskedForAgainOnlyAfterTwoMinutes) {
  using namespace std::chrono_literals;
  // The field later is the time added since the previous step, whereas asked is the running total
  // of requests and not the number made in that step.
  struct Step {
    const char* name;
    std::chrono::seconds later;
    size_t asked;
  };
  const std::string seasons = "PVPSeason/API_fetchPVPSeason";
  const std::string defences = "UserPVPLeaderboard/API_fetchDefenseHistories";
  const std::string attacks = "UserPVPLeaderboard/API_fetchAttackHistories";
  const size_t before = Asked(seasons);
  // The steps add up to 0, 119 and 121 seconds after the first load. At 119 the seasons are still
  // fresh and the total stays 1; at 121 the two minutes are over and it becomes 2.
  for (const Step& step : {Step{"the first load", 0s, 1}, Step{"1 minute 59 seconds on", 119s, 1},
                           Step{"2 minutes and 1 second on", 2s, 2}}) {
    SCOPED_TRACE(step.name);
    now_ += step.later;
    Run(manager_->LoadAllSeasons());
    EXPECT_EQ(Asked(seasons) - before, step.asked);
  }
  ASSERT_TRUE(manager_->LatestSeasonId());

  // One resigned match, so the attack history has something to keep (an empty reply stores
  // nothing, and an empty cache is asked again).
  ASSERT_FALSE(Save(OwnHouse())->isError());
  ASSERT_FALSE(LogIn(name_ + "_attacker").empty());
  ASSERT_FALSE(Save(OwnHouse())->isError());
  auto next = Pvp()->API_GetNextOpponent();
  Run(next->Request());
  ASSERT_TRUE(next->Respond && next->Respond->Match) << next->ToString();
  auto resign = Pvp()->API_ResignMatch();
  Run(resign->Request(next->Respond->Match->Id));
  ASSERT_FALSE(resign->isError()) << resign->ToString();
  // Asking for an opponent and resigning have already put the match into this cache. Without
  // clearing it the first load below could find it fresh and ask for nothing.
  manager_->MatchHistoryCache.Clear();
  Run(manager_->LoadAllSeasons());

  for (const Step& step : {Step{"the first load", 0s, 1}, Step{"1 minute 59 seconds on", 119s, 1},
                           Step{"2 minutes and 1 second on", 2s, 2}}) {
    SCOPED_TRACE(step.name);
    now_ += step.later;
    Run(manager_->MatchHistoryCache.LoadAll());
    // No baseline is subtracted, since neither history has been requested earlier in this test.
    // Each refresh asks once for both.
    EXPECT_EQ(Asked(defences), step.asked);
    EXPECT_EQ(Asked(attacks), step.asked);
    ASSERT_EQ(manager_->MatchHistoryCache.GetAll().size(), 1u);
  }

  // A failed defence history asks for no attack history and leaves the cache empty, so the next
  // load tries again at once.
  srv_.Script(Role::Game, defences, {server::GameApiServer::Reply{.json = R"({"err":"ERROR_UNKNOWN","mess":{}})"}});
  // The last refresh was at the current clock time, so another 121 seconds make the history stale
  // and force a load, which meets the scripted error.
  now_ += 121s;
  Run(manager_->MatchHistoryCache.LoadAll());
  // The defence count goes from 2 to 3 while the attack count stays at 2, so the defence history
  // is asked for first and its failure ends the load. The match kept until then is dropped too.
  EXPECT_EQ(Asked(defences), 3u);
  EXPECT_EQ(Asked(attacks), 2u);
  EXPECT_EQ(manager_->MatchHistoryCache.GetAll().size(), 0u);
  Run(manager_->MatchHistoryCache.LoadAll());  // the scripted failure repeats
  // The clock has not moved since the failed load, so a failure is not held back for two minutes
  // as a good reply is.
  EXPECT_EQ(Asked(defences), 4u);
  EXPECT_EQ(Asked(attacks), 2u);
}

TEST_F(PvpCacheTest, RecordsBoardsAndDefenceTeamsAreAskedForOncePerKeyWhileFresh) {
  using namespace std::chrono_literals;
  ASSERT_FALSE(Save(OwnHouse())->isError());
  // The second login makes this first player somebody else from the client's point of view.
  const std::string other = self_;
  const std::string me = LogIn(name_ + "_second");
  ASSERT_FALSE(me.empty());
  ASSERT_FALSE(Save(OwnHouse())->isError());
  Run(manager_->LoadAllSeasons());
  ASSERT_TRUE(manager_->LatestSeasonId());
  const std::string season = *manager_->LatestSeasonId();

  // The same player twice: one record request; all fresh: none.
  const std::string medal = "UserPVPLeaderboard/API_getMedal";
  // Nothing in this test has asked for a record before, so the absolute count shows that the
  // repeated id is merged into one request.
  Run(manager_->LoadCurrentRanks({other, other}));
  EXPECT_EQ(Asked(medal), 1u);
  ASSERT_TRUE(manager_->PlayerDataCache.Get({other, season}, false));
  Run(manager_->LoadCurrentRanks({other}));
  EXPECT_EQ(Asked(medal), 1u);
  Run(manager_->LoadMyCurrentRank());
  // The player's own record has its own key, so the fresh record of the other player does not
  // cover it: one more request, 2 in all.
  EXPECT_EQ(Asked(medal), 2u);
  ASSERT_TRUE(manager_->MyRank());
  EXPECT_EQ(manager_->MyRank()->UserId, me);
  // Past the two minutes the other player's record is stale, and loading it brings the total to 3.
  now_ += 121s;
  Run(manager_->LoadCurrentRanks({other}));
  EXPECT_EQ(Asked(medal), 3u);

  // Two board keys: one request, for the first; the players' board fills the records too.
  const std::string score = "UserPVPLeaderboard/API_fetchScore";
  const size_t boards = Asked(score);
  // The keys differ only in the kind of query, which is enough to make them separate entries.
  const CPVPSeasonManager::LeaderboardKey top{season, PVP::QueryType::Top, PVP::QueryRankType::Individual, 0};
  const CPVPSeasonManager::LeaderboardKey around{season, PVP::QueryType::Around, PVP::QueryRankType::Individual, 0};
  // Emptied so that the records found further down can only have come with the board.
  manager_->PlayerDataCache.Clear();
  // Only the first key is requested, and the second is still missing afterwards, so a caller who
  // needs both boards has to load them one at a time.
  Run(manager_->LeaderboardCache.Load(std::vector<CPVPSeasonManager::LeaderboardKey>{top, around}, false));
  EXPECT_EQ(Asked(score) - boards, 1u);
  const auto form = LastForm(score);
  EXPECT_EQ(form.at("query"), "top");
  EXPECT_EQ(form.at("count"), "10");
  EXPECT_EQ(form.at("fetchData"), "true");
  auto board = manager_->LeaderboardCache.Get(top, false);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->GetCacheId(), top);
  EXPECT_FALSE(manager_->LeaderboardCache.Get(around, true));
  ASSERT_FALSE(board->Data.empty());
  // Each record is stored under its own cache id, where a later lookup of that player finds it.
  for (const auto& record : board->Data) EXPECT_TRUE(manager_->PlayerDataCache.Get(record.GetCacheId(), false));
  Run(manager_->LeaderboardCache.Load(std::vector<CPVPSeasonManager::LeaderboardKey>{top}, false));
  EXPECT_EQ(Asked(score) - boards, 1u);

  // Another player's defence team, kept under the id asked for, once while fresh.
  const std::string team = "UserPVPLeaderboard/API_getDefenseTeam";
  const size_t teams = Asked(team);
  Run(manager_->DefenseHouseCache.Load(std::vector<std::string>{other}, false));
  // A repeat with the clock unmoved, which the cache answers without a second request.
  Run(manager_->DefenseHouseCache.Load(std::vector<std::string>{other}, false));
  EXPECT_EQ(Asked(team) - teams, 1u);
  auto house = manager_->DefenseHouseCache.Get(other, false);
  ASSERT_TRUE(house);
  EXPECT_EQ(house->UserId, other);
  EXPECT_EQ(house->Units.size(), 2u);
}

TEST_F(PvpServerTest, RepliesTheClientCannotReadFailTheirRequest) {
  srv_.Script(Role::Game, "UserPVPLeaderboard/API_fetchDefenseHistories",
              {server::GameApiServer::Reply{.json = R"({"err":"","mess":"not json"})"}});
  auto history = Pvp()->API_FetchDefenseHistory();
  // The scripted reply reports no error itself, but its mess is a string that does not hold JSON.
  // The client has to fill err on its own and leave Respond unset.
  Run(history->Request("pvp_s1"));
  EXPECT_TRUE(history->isError());
  EXPECT_FALSE(history->err.empty());
  EXPECT_FALSE(history->Respond);

  srv_.Script(Role::Game, "UserPVPLeaderboard/API_getCurrentMatch",
              {server::GameApiServer::Reply{.json = R"({"err":"","mess":{"match":{"id":4,"timeStart":"soon"}}})"}});
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  // Starts without a current match, so that finding none afterwards means the unreadable reply
  // stored nothing, not even the id it did contain.
  manager->CurrentMatch(nullptr);
  auto current = Pvp()->API_GetCurrentMatch();
  // The id could be read but the start time is not a date, and that one field is enough to fail
  // the whole request.
  Run(current->Request());
  EXPECT_TRUE(current->isError());
  EXPECT_FALSE(manager->CurrentMatch());

  // A resign reply without a match leaves the running match as it was.
  auto running = std::make_shared<PVP::Match>();
  manager->CurrentMatch(running);
  srv_.Script(Role::Game, "UserPVPLeaderboard/API_resignMatch",
              {server::GameApiServer::Reply{.json = R"({"err":"","mess":{}})"}});
  auto resign = Pvp()->API_ResignMatch();
  Run(resign->Request(4));
  // A reply that can be read but has no match counts as a success, so callers should look at the
  // match and not only at isError. The current match is cleared only when a resigned one comes
  // back.
  EXPECT_FALSE(resign->isError()) << resign->ToString();
  EXPECT_EQ(manager->CurrentMatch(), running);
  // Takes the match made by this test out of the manager again before tear-down.
  manager->CurrentMatch(nullptr);
}

}  // namespace

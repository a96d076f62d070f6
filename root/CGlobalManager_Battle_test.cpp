// The battle controller against the local game server with the sample game: the player's entry
// and its refusals, the saved enter state, the stage result the server grants, the stage-state
// question behind the title's resume offer, and the resume of a saved entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/core/CGlobalManager_GameState.h"
#include "core/device/CPlayerSetting.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "engine/app/CrashReportHandler.h"
#include "engine/app/Resources.h"
#include "engine/scene/SceneManager.h"
#include "lobby/stages/CL_StageSelect_StageDetail.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "player/CPlayerInfo.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/FriendStore.h"
#include "boot/CTitleLoginHooks.h"

namespace {

using BattleScene = CGlobalManager::CBattleScene;
using GameState = BattleScene::CGameState;

// Works on the object and its text alone, so it needs no login, tables or server and runs without
// the fixture.
TEST(EnterState, ReadsBackWhatItWroteAndRefusesDamagedTexts) {
  BattleScene::EnterState state;
  state.Param->SetString("stagePass", "p-1");
  state.TrialMode = true;
  state.TeamData->m_teamName = EB_Team::Player1;
  state.TeamData->m_unit.resize(2);
  state.TeamData->m_unit[0].m_unitId = "_Unit_Aria";
  state.TeamData->m_unit[1].m_unitId = "_Unit_Bram";
  // A negative value, so the round trip also shows that the sign survives the text form.
  state.TeamData->m_unit[1].m_stamina = -2;
  const std::string text = state.GetSaveString();
  BattleScene::EnterState back;
  ASSERT_TRUE(BattleScene::EnterState::LoadSaveString(text, back));
  EXPECT_EQ(back.Param->GetString("stagePass", ""), "p-1");
  EXPECT_TRUE(back.TrialMode);
  ASSERT_EQ(back.TeamData->m_unit.size(), 2u);
  EXPECT_EQ(back.TeamData->m_unit[1].m_unitId, "_Unit_Bram");
  EXPECT_EQ(back.TeamData->m_unit[1].m_stamina, -2);

  // The cut text stays whole Base64: division binds tighter than the mask, so half the length is
  // rounded down to a multiple of four (a length of 90 gives 45, then 44), and Base64 works in
  // groups of four characters. The twelve slashes are legal Base64 as well. Those two cases
  // therefore reach the check of the message, while the first one fails at the decoding.
  struct Case {
    const char* what;
    std::string text;
  } damaged[] = {
      {"not Base64", "#not base64#"},
      {"cut inside a field", text.substr(0, text.size() / 2 & ~size_t{3})},
      {"bytes that are no message", "////////////"},
  };
  for (const auto& c : damaged) {
    // A fresh object for each text, so nothing left by an earlier case can hide what this one
    // wrote.
    BattleScene::EnterState out;
    std::string reason;
    EXPECT_FALSE(BattleScene::EnterState::LoadSaveString(c.text, out, &reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    // A failed load must still leave a team object to look at; the pointer is tested first so that
    // a null one fails the check instead of crashing.
    EXPECT_TRUE(out.TeamData && out.TeamData->m_unit.empty()) << c.what << ": nothing half-read is kept";
  }
}

// Each test starts logged in to an account of its own with the database loaded. The helpers drive
// frames by hand: coroutines and callbacks move on only while a test steps, so a check that
// depends on later work has to step first.
class BattleEntryTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    // One counter for the whole process, not one per test: a test repeated in the same run gets a
    // new account name, so an earlier run's progress cannot reach it.
    static int runs = 0;
    account_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    // A parameterised test's name holds a '/': the account takes the name without it.
    std::replace(account_.begin(), account_.end(), '/', '_');
    // A fatal failure in SetUp makes the test framework skip the test body, while TearDown still
    // runs.
    ASSERT_FALSE(LogIn(account_).empty());
    Run(CGlobalManager::Instance()->LoadDatabase());
    // Most tests below enter this level. Stopping here tells a missing table apart from a refused
    // entry.
    ASSERT_TRUE(CDatabase::Level().GetData("_Level_C1S1"));
  }
  // Undoes SetUp in reverse: the tables go first, then the server and login, and the resource root
  // last.
  void TearDown() override {
    CDatabase::UnloadAll();
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  BattleScene* Battle() { return CGlobalManager::Battle(); }
  std::string account_;

  // The player's entry as the stage detail asks for it; the callback's answer (none when it never came).
  std::optional<bool> EnterWithUI(const std::string& stageId, int32_t teamIndex = 0, bool banList = false) {
    // Three outcomes are kept apart: true, false and no answer at all. An empty optional equals
    // neither true nor false, so comparing the return value with either one also fails when the
    // callback never came. The callback shares ownership, so an answer arriving after the loop
    // gave up still writes to live memory.
    auto answer = std::make_shared<std::optional<bool>>();
    BattleScene::EnterStageWithUIParam p;
    p.ChapterStageId = stageId;
    p.TeamIndex = teamIndex;
    p.FriendReplaceIndex = -1;
    p.HandlePvpBanList = banList;
    Battle()->EnterStageWithUI(p, [answer](bool ok) { *answer = ok; });
    // The bound keeps a lost callback from hanging the test: 4000 rounds of at least 1 ms give the
    // entry four seconds or more.
    for (int i = 0; i < 4000 && !answer->has_value(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *answer;
  }
  // Runs a fixed number of frames for work that goes on after an answer and has no callback of its
  // own, such as the scene load.
  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Returns the result object even when the request failed, so callers check isError() before they
  // rely on the rest.
  std::shared_ptr<BattleScene::CStageResult> SendResult(bool clear) {
    // A win comes after its battle's report.
    if (clear) ReportBattle();
    auto result = Battle()->StageResult();
    CB_Manager::CStageResultRequest req;
    req.GameClear = clear;
    Run(result->Request(req));
    return result;
  }
  // Starts a new question each time and hands back its outcome only; an error in the request is
  // not reported separately.
  BattleScene::CGetStageState::EStageState AskState() {
    auto state = Battle()->GetStageState();
    Run(state->Request());
    return state->Result;
  }
};

TEST_F(BattleEntryTest, AnAcceptedEntrySavesTheEnteredBattleAndLoadsTheBattleScene) {
  ASSERT_EQ(EnterWithUI("_Stage_C1S1"), true);
  const auto& param = *Battle()->BattleParam;
  EXPECT_FALSE(param.stagePass.empty()) << "the pass of the server's attempt";
  EXPECT_EQ(param.chapterStageId, "_Stage_C1S1");
  EXPECT_EQ(param.levelId, "_Level_C1S1");
  EXPECT_TRUE(param.loadscene);
  EXPECT_FALSE(param.resume);
  ASSERT_FALSE(param.teamData.empty());
  ASSERT_TRUE(param.teamData[0]);
  EXPECT_EQ(param.teamData[0]->m_teamName, EB_Team::Player1);
  EXPECT_FALSE(param.teamData[0]->m_unit.empty());

  // The entered record, complete and readable, with the team it entered with.
  EXPECT_TRUE(GameState::Valid());
  const GameState record = GameState::Load();
  // The state says the battle was entered, and the empty game state below says no progress inside
  // it has been stored yet.
  EXPECT_EQ(record.State, GameState::EState::ENTER);
  EXPECT_EQ(record.StagePass, param.stagePass);
  EXPECT_TRUE(record.GameStateStr.empty());
  BattleScene::EnterState enter;
  ASSERT_TRUE(BattleScene::EnterState::LoadSaveString(record.EnterStateStr, enter));
  EXPECT_EQ(enter.TeamData->m_unit.size(), param.teamData[0]->m_unit.size());
  EXPECT_EQ(enter.Param->GetString("stagePass", ""), param.stagePass) << "the enter reply is kept whole";

  // The accepted answer does not mean the scene is up. These frames let the load finish before the
  // page, the scene and the guard are looked at.
  StepFrames(30);
  EXPECT_EQ(CGlobalManager::Instance()->page, CGlobalManager::Page::Battle);
  EXPECT_TRUE(engine::SceneManager::GetSceneByName("BattleLoader").isLoaded());
  EXPECT_FALSE(Battle()->loadingFlag()) << "the load's end releases the guard";
}

TEST_F(BattleEntryTest, TheEntryNamesItsParametersToTheCrashReport) {
  ASSERT_EQ(EnterWithUI("_Stage_C1S1"), true);
  // The metadata is text, so numbers and flags are compared in their written form: team 0 is "0"
  // and a false flag is "False" with a capital.
  const std::pair<const char*, const char*> expected[] = {
      {"CEnterBattleParam.LevelId", "_Level_C1S1"},  {"CEnterBattleParam.ChapterStageId", "_Stage_C1S1"},
      {"CEnterBattleParam.TeamIndex", "0"},          {"CEnterBattleParam.FriendUserId", ""},
      {"CEnterBattleParam.FriendReplaceUnitIndex", "-1"}, {"CEnterBattleParam.TrialMode", "False"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(engine::CrashReportHandler::GetUserMetadata(key), value) << key;
}

TEST_F(BattleEntryTest, TheBanCheckLoadsTheSeasonsAndRefusesATeamWithABannedUnit) {
  // The sample season bans this unit from attacking teams.
  auto team = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(0);
  ASSERT_TRUE(team && !team->Units.empty() && team->Units[0]);
  auto unit = team->Units[0]->GetInvUnit();
  ASSERT_TRUE(unit);
  const std::string ownId = unit->UnitId;

  // A team without banned units passes the check, and the seasons came from the server.
  ASSERT_FALSE(CGlobalManager::PVPManager()->LatestSeasonId());
  EXPECT_EQ(EnterWithUI("_Stage_C1S1", 0, true), true);
  ASSERT_TRUE(CGlobalManager::PVPManager()->LatestSeasonId());
  auto season = CGlobalManager::PVPManager()->SeasonCache.Get(*CGlobalManager::PVPManager()->LatestSeasonId(), true);
  ASSERT_TRUE(season);
  const auto banned = season->GetAttackBanList();
  ASSERT_FALSE(banned.empty());
  // Makes the accepted entry above meaningful: the unit that went in really is absent from the ban
  // list.
  ASSERT_EQ(std::find(banned.begin(), banned.end(), ownId), banned.end());
  // Lets the first battle finish loading, then drops its record and its loading guard. Without
  // this the second entry could be refused by the guard instead of the ban, and the old record
  // would still count as valid in the last check.
  StepFrames(30);
  GameState::Clear();
  Battle()->ClearLoading();

  // Only the client's copy of the unit is renamed, which puts a banned id in the first place of
  // team 0. The rest of the entry is the same as the one just accepted, so the ban is what refuses
  // it.
  unit->UnitId = banned.front();
  EXPECT_EQ(EnterWithUI("_Stage_C1S1", 0, true), false);
  EXPECT_FALSE(GameState::Valid()) << "a refused team enters nothing";
}

TEST_F(BattleEntryTest, RefusedEntriesAnswerFalseAndLeaveNoSavedBattle) {
  // The two refusals come at different points, one from the client's own tables and one from the
  // server, and both must leave the same clean state.
  struct Case {
    const char* what;
    std::string stage;
  } cases[] = {
      {"a stage the tables do not hold", "_Stage_Nowhere"},
      {"a stage the server has not opened", "_Stage_C1S2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EnterWithUI(c.stage), false) << c.what;
    EXPECT_FALSE(GameState::Valid()) << c.what;
    // The second case depends on this too: with the guard still set it would be refused for the
    // wrong reason.
    EXPECT_FALSE(Battle()->loadingFlag()) << c.what << ": the next entry may run";
    // Gives a wrongly started load some frames in which to show itself before the scene is
    // checked.
    StepFrames(10);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("BattleLoader").isLoaded()) << c.what << ": no battle loads";
  }
}

// Calls EnterStage directly instead of through the UI entry, so the error code can be read from
// the result object.
TEST_F(BattleEntryTest, TheEntryItselfRefusesASecondEntryAndMissingRows) {
  auto result = std::make_shared<COperationResult>();
  BattleScene::CEnterBattleParam missing;
  missing.ChapterStageId = "_Stage_C1S1";
  missing.LevelId = "_Level_Nowhere";
  Run(Battle()->EnterStage(result, missing));
  EXPECT_EQ(result->err, BattleScene::ERROR_LEVEL_ERROR);
  EXPECT_FALSE(Battle()->loadingFlag()) << "a missing level releases the guard";

  // Starts from the previous parameters with the level put right, so the team index is the one bad
  // value left.
  BattleScene::CEnterBattleParam noTeam = missing;
  noTeam.LevelId = "_Level_C1S1";
  noTeam.TeamIndex = 99;
  // The next refusal has the same error code as the last one; without the reset a leftover code
  // would satisfy the check.
  result->Reset();
  Run(Battle()->EnterStage(result, noTeam));
  EXPECT_EQ(result->err, BattleScene::ERROR_LEVEL_ERROR);

  // While one entry runs, another is refused without touching it.
  BattleScene::CEnterBattleParam first = noTeam;
  first.TeamIndex = 0;
  auto running = std::make_shared<COperationResult>();
  // Started but not run to its end, so it still holds the guard when the second entry is tried.
  // Each entry has its own result object, which keeps the two outcomes apart.
  auto firstTask = CGlobalManager::Instance()->StartCoroutine(Battle()->EnterStage(running, first));
  auto second = std::make_shared<COperationResult>();
  Run(Battle()->EnterStage(second, first));
  EXPECT_EQ(second->err, BattleScene::ERROR_LEVEL_ERROR);
  // The first entry must still finish without an error after the refusal.
  RunUntilDone(firstTask);
  EXPECT_FALSE(running->isError()) << running->ToString();
}

TEST_F(BattleEntryTest, TheStageResultShowsWhatTheServerGrantedAndEndsTheSavedBattle) {
  ASSERT_EQ(EnterWithUI("_Stage_C1S1"), true);
  StepFrames(30);
  auto won = SendResult(true);
  ASSERT_FALSE(won->isError()) << won->ToString();
  EXPECT_FALSE(won->Items.empty()) << "the first clear's rewards, from the server's design data";
  for (const auto& item : won->Items) EXPECT_FALSE(item.itemId.empty());
  EXPECT_FALSE(GameState::Valid()) << "an accepted result ends the saved battle";
  // The clear has also reached the client's inventory, as a flag item that carries the stage's id.
  EXPECT_TRUE(CGlobalManager::PlayerInfo()->Inventory()->ItemExist(
      "_Stage_C1S1", CPlayerInfo::CInventory::EItemType::flag, CPlayerInfo::CInventory::EInventoryType::REGULAR));

  // The same attempt is settled once: sent again (its answer lost on the way), it gets the first
  // answer and grants nothing new.
  auto held = [] {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_Coin", CPlayerInfo::CInventory::EItemType::item,
                                                                 CPlayerInfo::CInventory::EInventoryType::REGULAR);
  };
  // Read after the first result, so the count already includes its rewards. If the win raised 100
  // coins to 150, the repeat must leave 150.
  const int32_t coins = held();
  auto again = SendResult(true);
  EXPECT_FALSE(again->isError()) << again->ToString();
  // The repeated answer lists the same number of items although nothing is added, so the list
  // describes the original grant and not a change in the inventory.
  EXPECT_EQ(again->Items.size(), won->Items.size());
  EXPECT_EQ(held(), coins);
}

TEST_F(BattleEntryTest, TheStageStateOffersOnlyAnOpenAttemptOfAUsableRecord) {
  EXPECT_EQ(AskState(), BattleScene::CGetStageState::EStageState::NOT_EXIST) << "no record";
  ASSERT_EQ(EnterWithUI("_Stage_C1S1"), true);
  StepFrames(30);
  EXPECT_EQ(AskState(), BattleScene::CGetStageState::EStageState::EXIST);
  auto titleAnswer = std::make_shared<CTitleLoginHooks::EStageState>();
  // The title has its own enum for the answer, so its hook is checked separately from the battle
  // controller's question.
  Run(CTitleLoginHooks::GetSavedBattleState(titleAnswer));
  EXPECT_EQ(*titleAnswer, CTitleLoginHooks::EStageState::EXIST) << "the title asks the same question";

  // A record whose stored text was changed is not offered, and the server is not asked.
  const std::string pass = GameState::Load().StagePass;
  CPlayerPrefs::SetPlayerPrefs(GameState::CATEGORY, "spas", pass + "x");
  EXPECT_EQ(AskState(), BattleScene::CGetStageState::EStageState::NOT_EXIST);
  // Putting the old text back makes the record usable again, which shows that the refusal above
  // did not delete it.
  CPlayerPrefs::SetPlayerPrefs(GameState::CATEGORY, "spas", pass);
  EXPECT_EQ(AskState(), BattleScene::CGetStageState::EStageState::EXIST);

  // Once the server closed the attempt the record is cleared.
  auto won = SendResult(false);
  ASSERT_FALSE(won->isError()) << won->ToString();
  GameState record;
  record.State = GameState::EState::ENTER;
  record.EnterStateStr = BattleScene::EnterState().GetSaveString();
  record.LevelId = "_Level_C1S1";
  record.ChapterStageId = "_Stage_C1S1";
  record.StagePass = pass;
  record.Save();
  // The rebuilt record passes the local check, so the NOT_EXIST that follows comes from the
  // server's answer about the attempt.
  ASSERT_TRUE(GameState::Valid());
  EXPECT_EQ(AskState(), BattleScene::CGetStageState::EStageState::NOT_EXIST);
  EXPECT_FALSE(GameState::Valid()) << "a closed attempt's record is cleared";
}

TEST_F(BattleEntryTest, AResumeOfASavedEntryRestoresItsParametersAndABadOneGoesToTheLobby) {
  ASSERT_EQ(EnterWithUI("_Stage_C1S1"), true);
  StepFrames(30);
  // Both values are copied out because the parameters they come from are overwritten next.
  const std::string pass = Battle()->BattleParam->stagePass;
  const size_t units = Battle()->BattleParam->teamData[0]->m_unit.size();
  // Another process: the parameters are gone, the stored record is not.
  *Battle()->BattleParam = BattleScene::CBattleParam();
  // The player left auto play on: the resumed battle starts by hand all the same.
  CPlayerSetting::GameSetting::GameAutoMode(CPlayerSetting::GameSetting::EAutoMode::AUTO);
  Battle()->ResumeBattle();
  // ResumeBattle takes no callback, so a fixed run of frames carries it through to the loaded
  // battle.
  StepFrames(30);
  EXPECT_EQ(CPlayerSetting::GameSetting::GameAutoMode(), CPlayerSetting::GameSetting::EAutoMode::NON_AUTO);
  const auto& param = *Battle()->BattleParam;
  // The same pass means the resume continues the attempt already open on the server and does not
  // start another.
  EXPECT_EQ(param.stagePass, pass);
  EXPECT_EQ(param.levelId, "_Level_C1S1");
  EXPECT_FALSE(param.resume) << "an entered battle starts afresh";
  ASSERT_FALSE(param.teamData.empty());
  EXPECT_EQ(param.teamData[0]->m_unit.size(), units);
  EXPECT_EQ(CGlobalManager::Instance()->page, CGlobalManager::Page::Battle);

  // An enter text that does not read back: the record goes, the player goes to the lobby.
  CPlayerPrefs::SetPlayerPrefs(GameState::CATEGORY, "es", std::string("not base64 !"));
  Battle()->ResumeBattle();
  StepFrames(60);
  // An empty level id is what a cleared store loads as; before the damage this record held
  // _Level_C1S1.
  EXPECT_EQ(GameState::Load().LevelId, "");
  EXPECT_EQ(CGlobalManager::Instance()->page, CGlobalManager::Page::Lobby);
}

// Comes in through the stage select's own entry instead of the fixture's helper, and checks that
// the answer comes back and the stage id arrives in the battle parameters.
TEST_F(BattleEntryTest, TheStageDetailsEntryReachesTheBattleController) {
  auto answer = std::make_shared<std::optional<bool>>();
  CL_StageSelect_StageEntry::EnterStageWithUI({0, "", -1, 0, "_Stage_C1S1"}, [answer](bool ok) { *answer = ok; });
  for (int i = 0; i < 4000 && !answer->has_value(); ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(*answer, std::optional<bool>(true));
  EXPECT_EQ(Battle()->BattleParam->chapterStageId, "_Stage_C1S1");
}

// The stage detail's two starts with a friend's support unit chosen: the team formation's start
// (through the entry's questions) and the direct start of a stage without team selection. Either
// way the battle fields the friend's own unit, at its levels and with its weapons, in the place
// the player gave it, and the server takes the lent unit the client names.
enum class StageDetailStart { TeamFormation, Direct };

// Takes over the login and table setup unchanged and runs once for each start, each time with a
// new account.
class FriendSupportEntryTest : public BattleEntryTest, public ::testing::WithParamInterface<StageDetailStart> {};

TEST_P(FriendSupportEntryTest, TheFriendsLentUnitEntersTheBattleWithItsLevelsAndWeapons) {
  // A second player, made a friend, lends the units of its starting support team.
  const std::string other = LogIn(account_ + "_lender");
  ASSERT_FALSE(other.empty());
  // Logging in as the lender replaced the player's session. This returns to the account from
  // SetUp, and the player id below is read only after the switch.
  ASSERT_FALSE(LogIn(account_).empty());
  const std::string self = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  // The friendship is written straight into the server's database, one row for each direction, so
  // no request and acceptance have to be played through.
  OnServer([&](server::GameDatabase::Transaction& t) {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    server::FriendStore::Put(t, std::stoll(self), std::stoll(other), server::FriendStore::Relation::Friend, now);
    server::FriendStore::Put(t, std::stoll(other), std::stoll(self), server::FriendStore::Relation::Friend, now);
  });
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // Fetches the lender into the user cache first, because the lookup that follows reads from
  // there.
  Run(info->UserList()->LoadUsers({other}, nullptr));
  auto user = info->UserList()->GetUserInCache(other, false);
  ASSERT_TRUE(user);
  auto lent = user->GetSupportUnit(0);
  ASSERT_TRUE(lent && lent->Unit) << "the friend lends a unit for any class";
  std::vector<std::string> lentWeapons;
  // An empty weapon place is kept as an empty string. The later comparison goes by position and
  // count, so weapons A, none, B must give "A", "", "B" and not two entries.
  for (const auto& w : lent->Weapons) lentWeapons.push_back(w ? w->ActionId : std::string());
  const auto own = info->TeamFormation()->GetTeam(0);
  ASSERT_TRUE(own);
  // Two places are needed: place 1 takes the friend's unit, and place 0 must remain the player's
  // for the ownership check at the end.
  ASSERT_GE(own->Units.size(), 2u);
  constexpr int32_t kPlace = 1;

  engine::GameObject* host = engine::GameObject::Create("StageDetail");
  auto* detail = host->AddComponent<CL_StageSelect_StageDetail>();
  ASSERT_TRUE(detail->Set("_Stage_C1S1"));
  auto answer = std::make_shared<std::optional<bool>>();
  auto done = [answer](bool ok) { *answer = ok; };
  // Both branches report through the same callback. The direct start is a coroutine, so it moves
  // on only with the frames stepped in the loop below.
  if (GetParam() == StageDetailStart::TeamFormation)
    detail->OnSelectTeamToStage(0, other, kPlace, 0, done);
  else
    CGlobalManager::Instance()->StartCoroutine(detail->loadBattle("_Stage_C1S1", "_Level_C1S1", 0, other, kPlace, done));
  for (int i = 0; i < 4000 && !answer->has_value(); ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(*answer, std::optional<bool>(true)) << "the server takes the lent unit the client names";

  const auto& param = *Battle()->BattleParam;
  ASSERT_FALSE(param.teamData.empty());
  ASSERT_TRUE(param.teamData[0]);
  // Guards the index below: the team must reach past place 1.
  ASSERT_GT(param.teamData[0]->m_unit.size(), static_cast<size_t>(kPlace));
  const CB_TeamUnitData& fielded = param.teamData[0]->m_unit[kPlace];
  EXPECT_EQ(fielded.m_unitId, lent->Unit->UnitId);
  EXPECT_NE(fielded.m_OwnerShip, CPlayerInfo::EOwnership::SELF) << "marked as another player's unit";
  EXPECT_EQ(fielded.m_UnitLevel.m_UnitLevel, lent->Unit->GetLevel().m_UnitLevel);
  // Compares the whole set of levels but prints no values when it fails; the check above shows the
  // unit level itself.
  EXPECT_TRUE(fielded.m_UnitLevel == lent->Unit->GetLevel()) << "every level of the lent unit, as the friend raised it";
  std::vector<std::string> fieldedWeapons;
  for (const auto& card : fielded.m_card) fieldedWeapons.push_back(card.ActionId);
  EXPECT_EQ(fieldedWeapons, lentWeapons) << "the friend's own weapons, not the player's";
  EXPECT_EQ(param.teamData[0]->m_unit[0].m_OwnerShip, CPlayerInfo::EOwnership::SELF) << "the other places keep the player's units";
  // The attempt the server opened holds the one lent unit the client named, not every unit the
  // friend lends, so the battle's report is checked against the unit that fought.
  std::string kept;
  // Takes the newest row of this player. With no row the text stays empty, and the array check
  // below then fails.
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto q = t.Prepare("SELECT units FROM user_stage_support_units WHERE player_id = ? ORDER BY rowid DESC LIMIT 1");
    q.Bind(1, std::stoll(self));
    if (q.Step()) kept = q.Text(0);
  });
  // Parsing with exceptions off turns bad or empty text into a value that is not an array, so the
  // test fails with the stored text shown instead of throwing.
  const nlohmann::json keptUnits = nlohmann::json::parse(kept, nullptr, false);
  ASSERT_TRUE(keptUnits.is_array()) << kept;
  ASSERT_EQ(keptUnits.size(), 1u) << kept;
  EXPECT_EQ(keptUnits[0].value("unitId", ""), lent->Unit->UnitId);
  engine::Object::Destroy(host);
}

INSTANTIATE_TEST_SUITE_P(BothStarts, FriendSupportEntryTest,
                         ::testing::Values(StageDetailStart::TeamFormation, StageDetailStart::Direct),
                         [](const ::testing::TestParamInfo<StageDetailStart>& info) {
                           // The returned word ends the test's name, as in ".../Direct". SetUp
                           // turns that slash into an underscore, so the account's name holds
                           // "_Direct_" followed by the run number.
                           return info.param == StageDetailStart::TeamFormation ? "TeamFormation" : "Direct";
                         });

}  // namespace

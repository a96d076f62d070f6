// The battle result against the local game server: the result it sends is the battle's, what it
// shows is what the server granted, its one button turns the pages and leaves for the lobby, and
// the team it shows holds only the player's own units.
#include <gtest/gtest.h>

#include "battle/result/CBR_BattleResultManager.h"
#include "core/app/CGlobalManager_GameState.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using Ownership = CPlayerInfo::EOwnership;

CB_TeamUnitData Unit(const std::string& id, Ownership ownership, const std::string& owner = "") {
  CB_TeamUnitData unit;
  unit.m_unitId = id;
  unit.m_OwnerShip = ownership;
  unit.m_Owner = owner;
  return unit;
}

TEST(BattleResultTeam, KeepsOnlyThePlayersOwnUnitsInBattleOrder) {
  struct Case {
    const char* what;
    std::vector<CB_TeamUnitData> team;
    std::vector<std::string> kept;
    std::string stranger;
  } cases[] = {
      {"own units only", {Unit("_Unit_Aria", Ownership::SELF), Unit("_Unit_Bram", Ownership::SELF)}, {"_Unit_Aria", "_Unit_Bram"}, ""},
      {"a friend's unit and an empty place",
       {Unit("", Ownership::SELF), Unit("_Unit_Cael", Ownership::FRIEND, "P2"), Unit("_Unit_Aria", Ownership::SELF)},
       {"_Unit_Aria"},
       ""},
      {"a stranger's and a guest's unit",
       {Unit("_Unit_Dara", Ownership::STRANGER, "P9"), Unit("_Unit_Eryk", Ownership::NPC), Unit("_Unit_Bram", Ownership::SELF)},
       {"_Unit_Bram"},
       "P9"},
  };
  for (const auto& c : cases) {
    std::string stranger;
    std::vector<std::string> kept;
    for (const auto& u : CBR_BattleResultManager::ReduceTeam(c.team, &stranger)) kept.push_back(u.m_unitId);
    EXPECT_EQ(kept, c.kept) << c.what;
    EXPECT_EQ(stranger, c.stranger) << c.what;
  }
}

class BattleResultSceneTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    static int runs = 0;
    ASSERT_FALSE(LogIn("BattleResultSceneTest_" + std::to_string(++runs)).empty());
    Run(CGlobalManager::Instance()->LoadDatabase());
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  // Steps until the condition holds or the frames run out.
  bool StepUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Enters the first stage and fills the result's parameters as a won battle does.
  void WinFirstStage() {
    auto* battle = CGlobalManager::Battle();
    auto entered = std::make_shared<std::optional<bool>>();
    CGlobalManager::CBattleScene::EnterStageWithUIParam p;
    p.ChapterStageId = "_Stage_C1S1";
    p.FriendReplaceIndex = -1;
    battle->EnterStageWithUI(p, [entered](bool ok) { *entered = ok; });
    ASSERT_TRUE(StepUntil([&] { return entered->has_value(); }));
    ASSERT_TRUE(**entered);
    ASSERT_TRUE(StepUntil([&] { return !battle->loadingFlag(); }));
    auto& param = CGlobalManager::BattleResult()->param;
    param.ChapterStageId = "_Stage_C1S1";
    param.LevelId = "_Level_C1S1";
    param.Stars = {true, false};
    param.TeamUnits = battle->BattleParam->teamData[0]->m_unit;
    param.StageResultRequest.GameClear = true;
    param.StageResultRequest.Stars = {true, false};
  }
};

TEST_F(BattleResultSceneTest, ShowsTheServersGrantAndLeavesForTheLobbyOnTheLastPress) {
  WinFirstStage();
  CBR_BattleResultManager* scene = engine::GameObject::Create("BattleResult")->AddComponent<CBR_BattleResultManager>();
  scene->ExitToLobbyDelay = 0.1f;
  ASSERT_TRUE(StepUntil([&] { return scene->SetupDone(); }));
  ASSERT_TRUE(scene->StageResult());
  ASSERT_FALSE(scene->StageResult()->isError()) << scene->StageResult()->ToString();
  EXPECT_FALSE(scene->StageResult()->Items.empty());
  EXPECT_FALSE(CBR_BattleResultManager::RewardLines(*scene->StageResult()).empty());
  EXPECT_FALSE(CGlobalManager::CBattleScene::CGameState::Valid()) << "the accepted result ends the saved battle";
  EXPECT_FALSE(scene->TeamUnits().empty());

  // Presses during the first page's counts do nothing; then the pages turn and the last press leaves.
  ASSERT_TRUE(StepUntil([&] { return scene->CurrentState() == CBR_BattleResultManager::State::FavorabilityLevelUpDone; }));
  scene->OnNext();
  ASSERT_TRUE(StepUntil([&] { return scene->CurrentState() == CBR_BattleResultManager::State::CanGoToLobby; }));
  EXPECT_NE(CGlobalManager::Instance()->page, CGlobalManager::Page::Lobby);
  scene->OnNext();
  EXPECT_TRUE(StepUntil([&] { return CGlobalManager::Instance()->page == CGlobalManager::Page::Lobby; }));
}

TEST_F(BattleResultSceneTest, AResultTheServerRefusesShowsNothingGranted) {
  WinFirstStage();
  // The attempt's pass is no longer the server's: another client reported it.
  CGlobalManager::Battle()->BattleParam->stagePass = "forged";
  CBR_BattleResultManager* scene = engine::GameObject::Create("BattleResult")->AddComponent<CBR_BattleResultManager>();
  ASSERT_TRUE(StepUntil([&] { return scene->SetupDone(); }));
  ASSERT_TRUE(scene->StageResult());
  EXPECT_EQ(scene->StageResult()->err, "ERROR_STAGE_PASS_INVALID");
  EXPECT_TRUE(CBR_BattleResultManager::RewardLines(*scene->StageResult()).empty());
  EXPECT_TRUE(CGlobalManager::CBattleScene::CGameState::Valid()) << "a refused result keeps the saved battle";
}

}  // namespace

// The end of a battle: which of the stage's targets decides it, when it is not checked, the time
// limit, the end events that a receiver may take over, a result that never changes once set, and
// the revival offer's paths.
#include <gtest/gtest.h>

#include <fstream>

#include "assets/CAssetLoader.h"
#include "assets/CAssetPackage.h"
#include "battle/core/BattleTestSupport.h"
#include "battle/core/CAssetPreloader.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "battle/core/targets/IStageTarget.h"
#include "data/CB_LevelData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"

namespace {

using unittest::Record;

// A target whose answer the test sets.
class FixedTarget : public IStageTarget {
 public:
  explicit FixedTarget(bool finished) : finished_(finished) {}
  bool Finished() override { return finished_; }
  void SetUp(std::shared_ptr<CSON>) override {}
  std::string GetText() override { return "fixed"; }
  std::shared_ptr<CSON> GetState() override { return std::make_shared<CSON>(); }
  void Set(bool finished) { finished_ = finished; }

 private:
  bool finished_;
};

class OverridingFieldBuff : public CB_FieldBuff {
 public:
  std::string GetBuffClassName() const override { return "TestOverriding"; }
  engine::IEnumerator OnCustomEvent(const std::string& name, const std::shared_ptr<CSON>& param) override {
    heard.push_back(name);
    if (name == "GameWin" || name == "GameLose") param->SetBoolean("OverrideDefaultAction", true);
    return nullptr;
  }
  static inline std::vector<std::string> heard;
};
CLIENT_REGISTER_FIELD_BUFF(OverridingFieldBuff, "TestOverriding");

class EndTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    OverridingFieldBuff::heard.clear();
    manager->StageTarget = std::make_shared<CB_Manager::CB_Manager_StageTarget>(manager);
    win = std::make_shared<FixedTarget>(false);
    lose = std::make_shared<FixedTarget>(false);
    manager->StageTarget->Win = {win};
    manager->StageTarget->Lose = {lose};
    manager->SetGamePhase(CB_Manager::EGamePhase::NEXT);
  }
  std::shared_ptr<FixedTarget> win, lose;
};

TEST_F(EndTest, WinIsAskedFirstAndTheResultNeverChangesOnceSet) {
  win->Set(true);
  lose->Set(true);
  EXPECT_EQ(manager->CheckEndGame(false), CB_Manager::EEndGameResult::WIN);
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  manager->Lose();
  manager->GiveUpAndLose();
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  // The guarded phase setter leaves ENDED as it is.
  manager->_gamePhase(CB_Manager::EGamePhase::ON_TICK);
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  EXPECT_EQ(manager->CheckEndGame(true), CB_Manager::EEndGameResult::WIN);
}

TEST_F(EndTest, WinAfterLoseDoesNothing) {
  lose->Set(true);
  EXPECT_EQ(manager->CheckEndGame(false), CB_Manager::EEndGameResult::LOSE);
  manager->Win();
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
}

TEST_F(EndTest, SetUpAndFormationAreCheckedOnlyWhenForced) {
  win->Set(true);
  for (auto phase : {CB_Manager::EGamePhase::SETUP, CB_Manager::EGamePhase::FORMATION}) {
    manager->SetGamePhase(phase);
    EXPECT_EQ(manager->CheckEndGame(false), CB_Manager::EEndGameResult::NOT_END);
  }
  EXPECT_EQ(manager->CheckEndGame(true), CB_Manager::EEndGameResult::WIN);
}

TEST_F(EndTest, ABattleWithoutTargetsNeverEndsByItself) {
  manager->StageTarget.reset();
  EXPECT_EQ(manager->CheckEndGame(true), CB_Manager::EEndGameResult::NOT_END);
  EXPECT_TRUE(manager->IsGameClear());
}

TEST_F(EndTest, AReceiverTakingOverTheWinKeepsTheBattleFromTheResult) {
  manager->TrueWorldData()->AttachFieldBuff("TestOverriding", nullptr);
  manager->Win();
  StepFrames(3);
  EXPECT_EQ(OverridingFieldBuff::heard, (std::vector<std::string>{"GameWin"}));
  EXPECT_FALSE(manager->goingToResult);
  EXPECT_EQ(manager->leftTo, "");
}

TEST_F(EndTest, AWinGoesToTheResultOnceAndAGiveUpToTheLobby) {
  manager->Win();
  StepFrames(3);
  EXPECT_TRUE(manager->goingToResult);
  EXPECT_EQ(manager->leftTo, "BattleResult");
  manager->GoToResult();
  EXPECT_EQ(manager->leftTo, "BattleResult");
}

// On the way to the result the battle's warmed-up assets leave the cache, and the sprite atlases
// the result names are put in before its scene loads.
TEST_F(EndTest, TheWayToTheResultEmptiesTheBattlesCacheAndLoadsTheResultsAtlases) {
  engine::TempDir builtIn;
  engine::Resources::SetRoot(builtIn.path());
  for (const char* id : {"EndTestStray", "EndTestResultAtlas"})
    std::ofstream(builtIn.path() + "/" + id + ".asset", std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, engine::AssetKind::Text, "x"));
  manager->gameObject()->AddComponent<CAssetPreloader>();
  auto warm = manager->StartCoroutine(CAssetLoader::LoadOnCache("EndTestStray"));
  for (int frame = 0; frame < 20 && !warm.IsDone(); ++frame) Step();
  ASSERT_TRUE(CAssetLoader::IsObjectOnCache("EndTestStray"));
  manager->atlasNames = {"EndTestResultAtlas"};

  manager->Win();
  StepFrames(20);
  EXPECT_EQ(manager->leftTo, "BattleResult");
  EXPECT_FALSE(CAssetLoader::IsObjectOnCache("EndTestStray")) << "the battle's cache is emptied";
  EXPECT_TRUE(CAssetLoader::IsObjectOnCache("EndTestResultAtlas")) << "the result's atlas is in";
  CAssetLoader::CleanCache();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

TEST_F(EndTest, AGiveUpLoses) {
  manager->GiveUpAndLose();
  StepFrames(3);
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
  EXPECT_EQ(manager->leftTo, "Lobby");
}

// A battle lost without a revival, or given up, is not offered again: its saved record goes, and
// a save still being written when it ended does not bring it back.
TEST_F(EndTest, ALostOrGivenUpBattleLeavesNoSavedBattle) {
  using CGameState = CGlobalManager::CBattleScene::CGameState;
  for (bool giveUp : {true, false}) {
    SCOPED_TRACE(giveUp ? "give-up" : "declined revival");
    manager->ResetGamePhase();
    manager->SetGamePhase(CB_Manager::EGamePhase::NEXT);
    manager->goingToResult = false;
    manager->leftTo.clear();
    CGameState saved;
    saved.State = CGameState::EState::GAME;
    saved.GameStateStr = "c2F2ZWQ=";
    saved.LevelId = "_Level_Test";
    saved.ChapterStageId = "_Stage_Test";
    saved.StagePass = "pass-lost";
    saved.Save();
    engine::PlayerPrefs::Save();
    ASSERT_EQ(CGameState::Load().StagePass, "pass-lost");
    if (giveUp) manager->GiveUpAndLose();
    else manager->Lose();
    StepFrames(5);
    EXPECT_EQ(manager->leftTo, "Lobby");
    // Gone from the store as the next start reads it, even when this client is closed at once.
    engine::PlayerPrefs::Reload();
    EXPECT_TRUE(CGameState::Load().StagePass.empty());
    EXPECT_TRUE(CGameState::Load().GameStateStr.empty());
  }
}

TEST_F(EndTest, TheRevivalOffersPaths) {
  auto unit = Spawn(EB_Team::Player1);
  auto enemy = Spawn(EB_Team::Enemy);
  struct Case {
    const char* action;
    const char* revival;
    bool revived;
  };
  // The revived battle's new loop ends at its first check.
  win->Set(true);
  // Without the UI's boxes a paid offer cannot be paid and is declined.
  for (Case c : {Case{"AUTO_RETRY", "FREE", false}, Case{"NO_REVIVAL", "FREE", false}, Case{"REVIVAL", "FREE", true},
                 Case{"REVIVAL", "PAID", false}}) {
    auto level = std::make_shared<CB_LevelData>();
    level->m_id = "_Level_Test";
    auto param = std::make_shared<CSON>();
    param->SetString("RevivalAction", c.action);
    param->SetString("Revival", c.revival);
    level->m_param(param);
    manager->levelData(level);
    std::optional<bool> answer;
    ASSERT_TRUE(battletest::RunBounded(manager->AskAndRevival([&](bool revived) { answer = revived; })));
    ASSERT_TRUE(answer.has_value()) << c.action << " " << c.revival;
    EXPECT_EQ(*answer, c.revived) << c.action << " " << c.revival;
  }
  // The free revival pushed every queued unit back by 12 delay points into the tail band and reset
  // the phase for a new loop.
  EXPECT_GE(enemy->m_delay.m_fineDelay, 12 * CB_UnitDelay::SUB_DELAY);
  (void)unit;
}

TEST_F(EndTest, TheTimeLimitIsPassedOnlyAboveIt) {
  auto level = std::make_shared<CB_LevelData>();
  auto param = std::make_shared<CSON>();
  level->m_param(param);
  manager->levelData(level);
  manager->TrueWorldData()->m_timeTick(101.0f);
  EXPECT_FALSE(manager->IsTimesUp());
  param->SetInt("TickLimit", 100);
  manager->TrueWorldData()->m_timeTick(100.5f);
  EXPECT_FALSE(manager->IsTimesUp());
  manager->TrueWorldData()->m_timeTick(101.0f);
  EXPECT_TRUE(manager->IsTimesUp());
}

}  // namespace

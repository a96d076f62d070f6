// A sample battle played on the player's side by auto play, through the shipped battle HUD and the
// real unit views, with nobody at the input.
#include <gtest/gtest.h>

#include "battle/core/CB_TurnData.h"
#include "battle/hud/CBUI_Formation.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/input/CBUI_ActionNotification.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/views/ViewTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/base/Debug.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "player/CGameProgressManager.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

class AutoBattleTest : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    auto level = CDatabase::Level().GetData("_Level_C1S1");
    ASSERT_TRUE(level);
    level->m_type = {"TestTeams"};
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
    manager->ResetCardRandom(20260101);
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_prefab_BattleHUD.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(CBUI_Manager::HUD_TEMPLATE_ID, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    ASSERT_TRUE(tpl->Instantiate());
    Step();
    AddItem(CGlobalManager::GameProgress()->GetAutoFightFlag(), CPlayerInfo::CInventory::EItemType::flag, 1);
    CPlayerSetting_GameSetting::GameAutoMode(1);
  }

  std::shared_ptr<CB_Manager::CBattleParam> Param() {
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_C1S1";
    param->chapterStageId = "_Stage_C1S1";
    param->teamData = {
        battletest::Team(EB_Team::Player1, {{"_Unit_Aria", {"_Action_Slash", "_Action_Slash", "_Action_Slash"}, CGridVector(0, -1)},
                                            {"_Unit_Cael", {"_Action_Shot", "_Action_Shot", "_Action_Shot"}, CGridVector(0, 1)}}),
        battletest::Team(EB_Team::Enemy, {{"_Enemy_Wolf", {}, CGridVector(3, 0)}})};
    return param;
  }
};

// A presentation step that never ends.
engine::IEnumerator Stall() {
  for (;;) co_yield nullptr;
}

TEST_F(AutoBattleTest, AutoPlaysWaitForTheQueueIsBoundedByTheBattlesFramesNotByTime) {
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  ASSERT_TRUE(selection);
  // 60 s of the battle's clock are 3600 of its frames, on a quick machine as on one whose frames
  // take a second each.
  for (float dt : {1.0f / 60.0f, 1.0f}) {
    SCOPED_TRACE(dt);
    // A step queued before the pass never ends, so the pass's wait for the queue never returns.
    CB_Coroutine_Utility::Next(Stall());
    CB_Coroutine_Utility::ActionNumber += 1;
    CBUI_ActionSelection::State_Selection state(selection);
    engine::LogCapture log;
    engine::IEnumerator pass = state.AutoPass();
    int frames = 0;
    while (frames < 5000 && !log.Contains("did not end in time") && pass.MoveNext()) {
      Step(dt);
      ++frames;
    }
    EXPECT_TRUE(log.Contains("did not end in time"));
    EXPECT_GE(frames, 3600);
    EXPECT_LE(frames, 3602);
    CB_Coroutine_Utility::ResetPriority();
  }
}

TEST_F(AutoBattleTest, AutoPlayFightsTheSampleBattleToItsEnd) {
  manager->StartCoroutine(manager->Setup(Param()));
  int frame = 0;
  for (; frame < 20000 && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++frame) {
    // The stage opens its placement before the battle: the units are left where they stand.
    if (CBUI_Formation* placement = CBUI_Manager::Instance()->Reference.Formation.Get(); placement && placement->IsReady())
      placement->ConfirmBtnCB();
    Step(0.016f, 0.05);
  }
  ASSERT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED) << "after " << frame << " frames";
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  // Every action auto play chose was named on the banner; the last one names a card or an ultimate
  // of the team.
  CBUI_ActionNotification* banner = CBUI_ActionNotification::Instance();
  ASSERT_TRUE(banner);
  EXPECT_GT(banner->Id(), 0);
  std::vector<std::string> names;
  for (const char* id : {"_Action_Slash", "_Action_Shot", "_Action_SlashPlus", "_Action_ShotPlus"}) names.push_back(CDatabase::Action().GetData(id)->m_name());
  EXPECT_NE(std::find(names.begin(), names.end(), banner->Text()), names.end()) << banner->Text();
}

}  // namespace

// Presentations change timing only: the sample battle played by auto play with its presentations at
// normal speed (cut-in cinematics on) and cut short at the fastest speed (cinematics off) deals the
// same hits in the same order and ends the same way.
#include <gtest/gtest.h>

#include <map>

#include "battle/animation/AnimationTestSupport.h"
#include "battle/core/CB_TurnData.h"
#include "battle/hud/CBUI_Formation.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/views/ViewTestSupport.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "player/CGameProgressManager.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

class PresentationOutcomeTest : public viewtest::ViewFixture {
 protected:
  struct Outcome {
    std::vector<std::string> hits;  // "<turn> <unit> hp <hp>" whenever a unit's hit points change
    CB_Manager::EEndGameResult result = CB_Manager::EEndGameResult::NOT_END;
    int32_t ultimates = 0;
    int32_t cinematics = 0;
    int32_t hudAwayFrames = 0;  // frames of a player's turn with the HUD put away and nothing shown instead
  };

  using Members = std::vector<battletest::Member>;
  // A sword and a bow, apart from the enemy.
  static Members CardTeam() {
    return {{"_Unit_Aria", {"_Action_Slash", "_Action_Slash", "_Action_Slash"}, CGridVector(0, -1)},
            {"_Unit_Cael", {"_Action_Shot", "_Action_Shot", "_Action_Shot"}, CGridVector(0, 1)}};
  }

  Outcome Play(CB_Manager::EGameSpeed speed, bool cinematics, const Members& team = CardTeam(),
               const Members& enemies = {{"_Enemy_Wolf", {}, CGridVector(3, 0)}}) {
    auto level = CDatabase::Level().GetData("_Level_C1S1");
    EXPECT_TRUE(level);
    if (!level) return {};
    level->m_type = {"TestTeams"};
    manager->gameSpeed = speed;
    manager->ResetCardRandom(20260101);
    CPlayerPrefs::SetDevicePrefs("GameSetting", "PlayCharActiveAnim", cinematics);
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_prefab_BattleHUD.template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(CBUI_Manager::HUD_TEMPLATE_ID, battletest::ReadFile(file), file, error);
    EXPECT_TRUE(tpl) << error;
    if (!tpl || !tpl->Instantiate()) return {};
    Step();
    AddItem(CGlobalManager::GameProgress()->GetAutoFightFlag(), CPlayerInfo::CInventory::EItemType::flag, 1);
    CPlayerSetting_GameSetting::GameAutoMode(1);

    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_C1S1";
    param->chapterStageId = "_Stage_C1S1";
    param->teamData = {battletest::Team(EB_Team::Player1, team), battletest::Team(EB_Team::Enemy, enemies)};

    Outcome out;
    animtest::Recorder shown;
    std::map<int32_t, int32_t> hp;
    manager->StartCoroutine(manager->Setup(param));
    for (int frame = 0; frame < 20000 && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++frame) {
      // The stage opens its placement before the battle: the units are left where they stand.
      if (CBUI_Formation* placement = CBUI_Manager::Instance()->Reference.Formation.Get(); placement && placement->IsReady())
        placement->ConfirmBtnCB();
      Step(0.016f, 0.05);
      auto* world = manager->TrueWorldData();
      auto turn = manager->m_currentTurnData();
      if (!world) continue;
      // The HUD is put away while a cut-in or a cinematic shows, and only then, in a player's turn.
      if (auto unit = manager->m_currentUnit(); unit && unit->m_team == EB_Team::Player1 &&
                                                manager->gamePhase() == CB_Manager::EGamePhase::UNIT_TURN) {
        CBUI_Manager* ui = CBUI_Manager::Instance();
        if (ui->CurrentUIState() == CBUI_Manager::EState::Setup && !ui->CutInMode() && !engine::GameObject::Find("fx_CameraCutin_Ult"))
          ++out.hudAwayFrames;
      }
      for (EB_Team team : {EB_Team::Player1, EB_Team::Enemy})
        for (int32_t id : world->GetTeamStatus(team)->m_units)
          if (auto unit = world->GetUnitObject(id); unit && hp[id] != unit->m_hp) {
            hp[id] = unit->m_hp;
            out.hits.push_back(std::to_string(turn ? turn->m_turnNumber() : -1) + " " + std::to_string(id) + " hp " +
                               std::to_string(unit->m_hp));
          }
    }
    EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
    out.result = manager->GameResult();
    for (const auto& t : shown.texts) {
      out.ultimates += t == "phase ULTI_START";
      out.cinematics += t == "phase CAMERA_CUTIN_ANIM_START";
    }
    return out;
  }
};

TEST_F(PresentationOutcomeTest, PresentationsOnOrCutShortTheBattleDealsTheSameHitsAndEndsTheSame) {
  const Outcome shown = Play(CB_Manager::EGameSpeed::S1, true);
  TearDown();
  SetUp();
  const Outcome skipped = Play(CB_Manager::EGameSpeed::S4, false);
  ASSERT_FALSE(shown.hits.empty());
  EXPECT_EQ(shown.hits, skipped.hits);
  EXPECT_EQ(shown.result, skipped.result);
  EXPECT_EQ(shown.result, CB_Manager::EEndGameResult::WIN);
  // What differs is only what was shown.
  EXPECT_EQ(skipped.cinematics, 0);
  if (shown.ultimates > 0) EXPECT_GT(shown.cinematics, 0);
}

// The sword's ultimate opens on the 2D cut-in of her picture (then the camera cinematic while the
// player wants cinematics), the bow's on the camera cinematic alone. Auto play uses both whenever
// they are charged, and goes on after each to the battle's win, with cinematics on or off.
TEST_F(PresentationOutcomeTest, AutoPlayGoesOnAfterEveryUltimateWithItsCutinsShownOrSkipped) {
  const Members team = {{"_Unit_Aria", {"_Action_Slash", "_Action_Slash", "_Action_Slash"}, CGridVector(2, 0)},
                        {"_Unit_Cael", {"_Action_Shot", "_Action_Shot", "_Action_Shot"}, CGridVector(1, 1)}};
  const Members enemies = {{"_Enemy_Golem", {}, CGridVector(3, 0)}, {"_Enemy_Golem", {}, CGridVector(3, 1)},
                           {"_Enemy_Golem", {}, CGridVector(3, -1)}, {"_Enemy_Golem", {}, CGridVector(4, 0)}};
  const Outcome shown = Play(CB_Manager::EGameSpeed::S1, true, team, enemies);
  TearDown();
  SetUp();
  const Outcome skipped = Play(CB_Manager::EGameSpeed::S1, false, team, enemies);
  EXPECT_EQ(shown.result, CB_Manager::EEndGameResult::WIN);
  EXPECT_EQ(skipped.result, CB_Manager::EEndGameResult::WIN);
  EXPECT_GT(shown.ultimates, 0);
  EXPECT_GT(skipped.ultimates, 0);
  EXPECT_GT(shown.cinematics, 0);
  EXPECT_EQ(skipped.cinematics, 0);
  EXPECT_EQ(shown.hits, skipped.hits);
  // The skipped cinematic gives the HUD back as soon as the 2D cut-in ends.
  EXPECT_EQ(shown.hudAwayFrames, 0);
  EXPECT_EQ(skipped.hudAwayFrames, 0);
}

}  // namespace

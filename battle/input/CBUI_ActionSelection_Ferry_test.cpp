// The plains ferry of the sample's fifth stage, played as a player plays it: the shipped battle
// HUD, the real unit views, the level's own scene from its bundle, and the player's turns given
// through the battle's action selection (the move card aimed at the raft, the move confirmed, the
// end-turn button pressed).
#include <gtest/gtest.h>

#include <cmath>

#include "assets/bundles/Utility.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/hud/CBUI_Formation.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/views/ViewTestSupport.h"
#include "data/CDatabase.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

using UnitPtr = CB_UnitObject::UnitPtr;

class SampleFerryTest : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
    manager->ResetCardRandom(20260101);
    engine::Random::InitState(7);
    const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                             AssetBundles::Utility::GetPlatformName() + "/scenes_battle";
    std::string error;
    scenes_ = engine::AssetBundle::LoadFromFile("scenes_battle", path, 0, error);
    ASSERT_NE(scenes_, nullptr) << error;
    auto scene = scenes_->LoadAsset<engine::SceneAsset>("field_plains");
    ASSERT_NE(scene, nullptr);
    scene->Build();
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_prefab_BattleHUD.template.yaml";
    auto tpl = engine::ObjectTemplate::Parse(CBUI_Manager::HUD_TEMPLATE_ID, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    ASSERT_TRUE(tpl->Instantiate());
    Step();
    // Nobody has opened auto play: every turn of the team waits for the player.
    CPlayerSetting_GameSetting::GameAutoMode(0);
    CPlayerSetting_GameSetting::AutoMoveConfirm(false);
  }

  std::shared_ptr<CB_Manager::CBattleParam> Param() {
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_C1S5";
    param->chapterStageId = "_Stage_C1S5";
    param->loadscene = false;
    param->teamData = {battletest::Team(
        EB_Team::Player1, {{"_Unit_Aria", {"_Action_Slash", "_Action_SlashPlus", "_Action_Slash"}},
                           {"_Unit_Cael", {"_Action_Shot", "_Action_ShotPlus", "_Action_Shot"}}})};
    return param;
  }

  // One frame of the player at the battle's input: on the rider's turn the move card aimed at the
  // point and its move confirmed; every other turn of the team (and the rider's once it has moved)
  // ended with the end-turn button.
  void PlayerFrame(const UnitPtr& rider, CGridVector aim) {
    CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
    if (!selection || !selection->InActionSelection()) {
      inTurn_ = false;
      return;
    }
    if (!inTurn_) {
      inTurn_ = true;
      aimed_ = false;
    }
    auto state = selection->StateSelection();
    if (!state || state->IsPlayerControlling()) return;
    if (selection->IsMoving()) {
      selection->UIEvent_MoveConfirm();
      return;
    }
    if (!selection->IsWaitingNextAction()) return;
    const UnitPtr current = state->TrueUnit();
    if (!aimed_ && current && rider && current->m_id == rider->m_id && selection->UIEvent_MoveCard()) {
      aimed_ = true;
      ASSERT_TRUE(state->moveAVC);
      state->moveAVC->OnControlMove(aim.ToVector3());
      state->moveAVC->OnConfirm();
      ++moves;
      return;
    }
    if (CBUI_EndTurnButton* button = CBUI_EndTurnButton::Instance()) button->OnPress();
  }

  // Steps frames with the player at the input until the condition holds or the bound passes.
  bool PlayUntil(const std::function<bool()>& done, const UnitPtr& rider, CGridVector aim, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      if (done()) return true;
      if (CBUI_Formation* placement = CBUI_Manager::Instance()->Reference.Formation.Get(); placement && placement->IsReady())
        placement->ConfirmBtnCB();
      PlayerFrame(rider, aim);
      Step(0.016f, 0.05);
      if (manager->gamePhase() == CB_Manager::EGamePhase::ENDED) return done();
    }
    return done();
  }

  static UnitPtr Member(CB_WorldData& world, const std::string& row) {
    CB_WorldData::UnitList all;
    for (const auto& unit : world.GetAllUnits(all))
      if (unit && unit->unitData && unit->unitData->m_id == row) return unit;
    return nullptr;
  }
  static float WorldDistance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
  }

  int moves = 0;

 private:
  std::shared_ptr<engine::AssetBundle> scenes_;
  bool inTurn_ = false;
  bool aimed_ = false;
};

// A member of the team walks onto the raft with the move card, over as many turns as the way
// takes; the raft then carries the member round the ford's bend to the east landing, shown as
// it rides, keeps the rider a while and takes the rider still aboard back.
TEST_F(SampleFerryTest, AMemberWhoWalksOntoTheRaftRidesItToTheOtherLandingAndBack) {
  engine::LogCapture log;
  manager->StartCoroutine(manager->Setup(Param()));
  for (int frame = 0; frame < 600 && !manager->setupEnded(); ++frame) Step(0.016f, 0.05);
  ASSERT_TRUE(manager->setupEnded());
  ASSERT_FALSE(manager->setupFailed());
  CB_WorldData_True* world = manager->TrueWorldData();
  const UnitPtr ferry = world->GetUnitObject(std::string("Ferry"));
  const UnitPtr west = world->GetUnitObject(std::string("FerryWest"));
  const UnitPtr east = world->GetUnitObject(std::string("FerryEast"));
  const UnitPtr aria = Member(*world, "_Unit_Aria");
  ASSERT_TRUE(ferry && west && east && aria);
  EXPECT_EQ(ferry->m_position, west->m_position) << "the raft waits at its first landing";
  EXPECT_NE(aria->m_position, ferry->m_position) << "the member starts off the raft";
  const CGridVector raft = ferry->m_position;
  CB_BuffStepRecorder::Clear();

  // Aria's turns: the move card aimed at the raft's cell, until she stands on it; the raft sets
  // off at once.
  ASSERT_TRUE(PlayUntil([&] { return ferry->m_position == east->m_position; }, aria, raft, 30000))
      << "Aria at " << aria->m_position.x.unit << "," << aria->m_position.y.unit << " after " << moves << " moves";
  EXPECT_GE(moves, 1);
  EXPECT_EQ(aria->m_position, east->m_position) << "the rider is carried with the raft";
  // The ride shown: the rider set on the raft at the landing, then raft and rider round the bend
  // and on to the east landing.
  CBS_FieldMarker* marker = CBS_Manager::Instance()->m_fieldMarker.Get();
  ASSERT_TRUE(marker);
  const CGridVector bend = marker->GetAreaById("FordBend")->GridPosition();
  const CGridVector landing = marker->GetAreaById("FerryEast")->GridPosition();
  const std::pair<UnitPtr, std::vector<CGridVector>> rides[] = {{ferry, {bend, landing}},
                                                                {aria, {west->m_position, bend, landing}}};
  for (const auto& [who, expected] : rides) {
    std::vector<CGridVector> legs;
    for (const auto& step : CB_BuffStepRecorder::Steps())
      if (step.kind == CB_BuffStepRecorder::EKind::Move && step.unitId == who->m_id)
        legs.emplace_back(step.x, step.y);
    EXPECT_EQ(legs, expected) << who->unitData->m_id;
  }
  EXPECT_FALSE(CB_Buff::GetBuffOnUnit(*aria, "LiveEmpty").empty()) << "the rider's mark";
  // The views follow: once the ride has played, raft and rider are drawn at the east landing.
  CB_UnitView* ferryView = ViewOf(ferry);
  CB_UnitView* ariaView = ViewOf(aria);
  ASSERT_TRUE(ferryView && ariaView);
  const engine::Vector3 there = east->m_position.ToVector3();
  for (int frame = 0; frame < 1200 && WorldDistance(ferryView->transform()->position(), there) > 0.05f; ++frame)
    Step(0.016f, 0.05);
  EXPECT_LT(WorldDistance(ferryView->transform()->position(), there), 0.05f);
  EXPECT_LT(WorldDistance(ariaView->transform()->position(), there), 0.3f);

  // The rider stays aboard (her turns ended without a move): once her mark has gone with her
  // turns, the raft takes her back.
  ASSERT_TRUE(PlayUntil([&] { return ferry->m_position == west->m_position; }, nullptr, raft, 30000));
  EXPECT_EQ(aria->m_position, west->m_position);
  EXPECT_EQ(log.Count(engine::LogType::Log, "Trap not valid"), 0u);
}

}  // namespace

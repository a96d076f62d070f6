// The plains ferry of the sample's fifth stage, played as a player plays it: the shipped battle
// HUD, the real unit views, the level's own scene from its bundle, and the player's turns given
// with the pointer only (a press on the acting member dragged to the raft's cell on the field, the
// move confirmed and the turns ended by taps on the turn button, the placement confirmed by a tap).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "assets/bundles/Utility.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/core/CB_Camera.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/hud/CBUI_Formation.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/views/ViewTestSupport.h"
#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/DataNode.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "net/CGameServer.h"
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
    // The battle system's camera rig, through which the pointer's aim reaches the floor (the rest
    // of that template carries the battle manager, which the fixture has made already).
    const std::string systemFile = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/battle/_BattleSystem.template.yaml";
    engine::DataNode system;
    ASSERT_TRUE(engine::DataNode::ParseYaml(battletest::ReadFile(systemFile), system, error)) << error;
    engine::DataNode rig = engine::DataNode::MakeMap();
    rig.Set("name", engine::DataNode::MakeScalar("_BattleSystem"));
    engine::DataNode children = engine::DataNode::MakeList();
    if (const engine::DataNode* all = system.Find("children"))
      for (const engine::DataNode& child : all->items())
        if (const engine::DataNode* name = child.Find("name"); name && name->text() == "BattleCamera") children.Add(child);
    ASSERT_EQ(children.items().size(), 1u);
    rig.Set("children", std::move(children));
    auto rigTpl = engine::ObjectTemplate::FromNode("_BattleSystem", rig, systemFile, error);
    ASSERT_TRUE(rigTpl) << error;
    ASSERT_TRUE(rigTpl->Instantiate());
    Step();
    ASSERT_TRUE(CB_Camera::Instance() && CB_Camera::Instance()->mainCamera.Get());
    // No server answers this battle: without a game server the battle sends nothing, where each
    // unanswered upload would end in a box asking the player to try the network again.
    if (CGameServer* server = CGlobalManager::GameServer()) engine::Object::DestroyImmediate(server);
    ASSERT_FALSE(CGlobalManager::GameServer());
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

  // The player's pointer: the mouse, which the field reads, and the interface's event system,
  // which the screen's buttons hear, at one screen point, as the running client moves them.
  engine::EventSystem* Events() {
    if (engine::EventSystem* current = engine::EventSystem::current()) return current;
    engine::GameObject* go = engine::GameObject::Create("EventSystem");
    return go->AddComponent<engine::EventSystem>();
  }
  static std::optional<engine::Vector2> ScreenOf(engine::Vector3 world) {
    CB_Camera* rig = CB_Camera::Instance();
    engine::Camera* eye = rig ? rig->mainCamera.Get() : nullptr;
    if (!eye) return std::nullopt;
    const engine::Vector3 screen = eye->WorldToScreenPoint(world);
    return engine::Vector2(screen.x, screen.y);
  }
  void PointerMove(engine::Vector2 at) {
    engine::InputSystem::mouse().MoveTo(at);
    if (pointerDown_) Events()->PointerMove(engine::EventSystem::kMouseLeft, at);
    pointer_ = at;
  }
  void PointerDown() {
    engine::InputSystem::mouse().Press("leftButton");
    Events()->PointerDown(engine::EventSystem::kMouseLeft, pointer_);
    pointerDown_ = true;
  }
  void PointerUp() {
    engine::InputSystem::mouse().Release("leftButton");
    Events()->PointerUp(engine::EventSystem::kMouseLeft, pointer_);
    pointerDown_ = false;
  }

  // A tap on a shown button of the screen, over a few frames: the pointer comes to its middle,
  // goes down, and comes up two frames later.
  void StartTap(const engine::GameObject* button) {
    gesture_ = EGesture::Tap;
    gestureFrame_ = 0;
    tapAt_ = engine::EventSystem::CenterOf(button);
  }
  // The move as a player makes it: the pointer goes down on the acting unit (its field mark takes
  // the press and starts the move), drags across the field to the aimed cell, and lets go there,
  // which places the move.
  void StartMoveDrag(const UnitPtr& rider, CGridVector aim) {
    gesture_ = EGesture::MoveDrag;
    gestureFrame_ = 0;
    dragFrom_ = rider->m_position.ToVector3();
    if (CB_UnitView* view = ViewOf(rider); view && view->hud()) dragFrom_ = view->hud()->transform()->position();
    dragTo_ = aim.ToVector3();
  }
  static constexpr int kDragFrames = 12;
  // One frame of the gesture under way; false once it has ended.
  bool GestureFrame() {
    const int f = gestureFrame_++;
    if (gesture_ == EGesture::Tap) {
      if (f == 0) PointerMove(tapAt_);
      else if (f == 1) PointerDown();
      else if (f == 3) PointerUp();
      else if (f > 12) gesture_ = EGesture::None;  // the screen answers before the next gesture
      return gesture_ != EGesture::None;
    }
    if (gesture_ == EGesture::MoveDrag) {
      if (f == 0) {
        if (auto at = ScreenOf(dragFrom_)) PointerMove(*at);
      } else if (f == 1) {
        PointerDown();
      } else if (f < 2 + kDragFrames) {
        // The camera may follow the aim: the cell's screen point is taken again at each step.
        const float t = static_cast<float>(f - 1) / static_cast<float>(kDragFrames);
        if (f == 3 && !CBUI_ActionSelection::Instance()->IsPlayerControlling()) ++missedPresses;
        const engine::Vector3 w{dragFrom_.x + (dragTo_.x - dragFrom_.x) * t, dragTo_.y,
                                dragFrom_.z + (dragTo_.z - dragFrom_.z) * t};
        if (auto at = ScreenOf(w)) PointerMove(*at);
      } else if (f == 2 + kDragFrames) {
        if (auto at = ScreenOf(dragTo_)) PointerMove(*at);
      } else if (f == 3 + kDragFrames) {
        PointerUp();
      } else if (f > 12 + kDragFrames) {
        gesture_ = EGesture::None;
      }
      return gesture_ != EGesture::None;
    }
    return false;
  }

  // One frame of the player at the pointer: on the rider's turn the move dragged from the rider to
  // the point and confirmed with the turn button (then showing the move's confirm face); every
  // other turn of the team (and the rider's once it has moved) ended with the same button.
  void PlayerFrame(const UnitPtr& rider, CGridVector aim) {
    if (GestureFrame()) return;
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
    CBUI_EndTurnButton* button = CBUI_EndTurnButton::Instance();
    if (!button || !button->gameObject()->activeInHierarchy()) return;
    if (selection->IsMoving()) {
      if (button->Mode() == CBUI_EndTurnButton::EMode::MOVE_CONFIRM) {
        ++confirms;
        StartTap(button->gameObject());
      }
      return;
    }
    if (!selection->IsWaitingNextAction()) return;
    const UnitPtr current = state->TrueUnit();
    if (!aimed_ && current && rider && current->m_id == rider->m_id) {
      aimed_ = true;
      ++moves;
      StartMoveDrag(current, aim);
      return;
    }
    StartTap(button->gameObject());
  }

  // Steps frames with the player at the input until the condition holds or the bound passes.
  bool PlayUntil(const std::function<bool()>& done, const UnitPtr& rider, CGridVector aim, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      if (done()) return true;
      if (gesture_ == EGesture::None)
        if (CBUI_Formation* placement = CBUI_Manager::Instance()->Reference.Formation.Get(); placement && placement->IsReady())
          if (CUI_UGUIButton* confirm = placement->ConfirmButton(); confirm && confirm->gameObject()->activeInHierarchy())
            StartTap(confirm->gameObject());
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
  int confirms = 0;
  // Drags whose press on the acting unit did not start its move.
  int missedPresses = 0;

 private:
  enum class EGesture { None, Tap, MoveDrag };
  std::shared_ptr<engine::AssetBundle> scenes_;
  bool inTurn_ = false;
  bool aimed_ = false;
  EGesture gesture_ = EGesture::None;
  int gestureFrame_ = 0;
  engine::Vector2 pointer_{};
  bool pointerDown_ = false;
  engine::Vector2 tapAt_{};
  engine::Vector3 dragFrom_{};
  engine::Vector3 dragTo_{};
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
  EXPECT_EQ(missedPresses, 0) << "every press on the acting member starts its move";
  EXPECT_GE(confirms, 1) << "the move is confirmed with the turn button";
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

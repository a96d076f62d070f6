// The three previews as the battle takes them from its object pool: the sample content's
// templates read by the template reader, driven as the view controllers drive them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_ObjectPool.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/input/CB_ANVSupport.h"
#include "battle/input/CB_ANV_Circle.h"
#include "battle/input/CB_ANV_Line.h"
#include "battle/input/CB_ANV_Single.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

using EMode = CB_ANVComponent_ActionAreaCircle::EMode;
using engine::Vector3;

// Reads the template from the source tree, so the tests cover the content as it is kept there. A
// failed parse is reported but doesn't stop the function, and the caller then gets an empty
// pointer.
std::shared_ptr<const engine::ObjectTemplate> SampleTemplate(const std::string& id) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/" + id + ".template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(id, text.str(), file, error);
  EXPECT_TRUE(tpl) << error;
  return tpl;
}

// Asks for activity in the whole hierarchy, so a piece under a hidden parent counts as hidden. A
// null piece does too, so a check that something is not shown would also pass for an unbound
// reference; the binding test covers that case.
bool Shown(const engine::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// Adds an object pool with the three preview templates to the sample battle, and one player unit
// to plan the actions for.
class PreviewViewsTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    pool = manager->gameObject()->AddComponent<CB_ObjectPool>();
    for (const char* id : {"_anv_circle", "_anv_line", "_anv_single"}) pool->AddPoolPrefab(id, SampleTemplate(id));
    player = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    ASSERT_TRUE(player);
    // A known position lets the tests read distances off their aims: (2, 4) is two grid units away
    // and (3, 2) is one.
    player->m_position = CGridVector(2.0f, 2.0f);
    CPlayerSetting_GameSetting::ReduceUIScale(false);
  }
  // Builds a plan that goes nowhere: start, end and aim are all the player's position. Each test
  // then moves only the points it is about and calls SetView again.
  std::shared_ptr<CB_ActionNode> NodeOf(const std::string& actionId) {
    auto node = std::make_shared<CB_ActionNode>();
    node->m_unitId = player->m_id;
    node->actionContainer = CB_ActionContainer::Build(actionId, EWeaponQuality::NORMAL, false);
    node->actionContainer->SetOwner(*player);
    node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = player->m_position;
    return node;
  }
  // Gets the view through the action's own factory, so the test also covers which view class an
  // action asks for. If it is another class the cast gives null, which the callers assert against
  // before using it.
  template <class View>
  View* ViewOf(const std::string& actionId) {
    auto data = CDatabase::Action().GetData(actionId);
    EXPECT_TRUE(data) << actionId;
    std::shared_ptr<CB_Action> action = data ? data->m_action() : nullptr;
    std::shared_ptr<CB_ActionNodeView> view = action ? action->CreateActionNodeView(0) : nullptr;
    EXPECT_TRUE(view) << actionId;
    Step();
    return dynamic_cast<View*>(view.get());
  }
  static float World(float grid) { return anv::World(CGridUnit(grid)); }

  CB_ObjectPool* pool = nullptr;
  CB_UnitObject::UnitPtr player;
};

// Checks the references that the templates have to fill. A piece missing from a template would
// otherwise show up only as something not drawn, since the views skip empty references.
TEST_F(PreviewViewsTest, EveryPieceOfTheSampleTemplatesIsBound) {
  auto* circle = ViewOf<CB_ANV_Circle>("_Action_Slash");
  ASSERT_TRUE(circle);
  EXPECT_TRUE(circle->m_ActionArea && circle->m_MovementLine && circle->m_UnitCircle && circle->m_ActionLine &&
              circle->ActionRange && circle->m_SelectingCircle && circle->PosStart && circle->PosEnd && circle->MoveGO &&
              circle->MoveCostView && circle->Moving && circle->MoveConfirmBtn && circle->MoveConfirmWrap &&
              circle->MoveCancelBtn && circle->MoveCancelWrap && circle->UIReduceTrs.size() == 1);
  EXPECT_EQ(circle->m_ActionArea->m_actionAreaNormal->Areas.size(), 6u) << "one ring set per look";
  auto* line = ViewOf<CB_ANV_Line>("_Action_Bash");
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->m_ActionArea && line->m_ActionArea->lineNormal && line->m_ActionArea->lineNormal->Frame &&
              line->m_ActionLine && line->m_ActionLine->m_actionLineNormal->m_pointer && line->m_MovementLine &&
              line->m_UnitCircle->m_unitCircleNormal->HudBase && line->ActionRange->AttackCircleMax);
  // As many line looks as the circle has ring sets, since both outlines are switched by the same
  // modes.
  EXPECT_EQ(line->m_ActionArea->lineNormal->LineConfigs.size(), 6u);
  auto* single = ViewOf<CB_ANV_Single>("_Action_SlashPlus");
  ASSERT_TRUE(single);
  EXPECT_TRUE(single->m_ActionArea && single->m_ActionLine && single->m_MovementLine && single->m_UnitCircle &&
              single->ActionRange);
}

// Takes one card through its life: aimed at its own feet, aimed at a distance, refused, accepted
// again, and finished.
TEST_F(PreviewViewsTest, CircleCardFollowsTheAimAndShowsItsErrors) {
  auto* view = ViewOf<CB_ANV_Circle>("_Action_Slash");
  ASSERT_TRUE(view);
  auto node = NodeOf("_Action_Slash");
  view->SetView(player, node, true);
  CB_ANVComponent_ActionAreaCircleWrap* area = view->m_ActionArea.Get();
  EXPECT_TRUE(Shown(area));
  EXPECT_EQ(area->GetMode(), EMode::Instant);
  EXPECT_EQ(area->m_actionAreaNormal->Size(), World(1.5f));
  EXPECT_FALSE(Shown(view->MoveGO.Get())) << "a card is no move";
  EXPECT_FALSE(Shown(view->m_ActionLine.Get())) << "aimed at its own feet: no line";
  EXPECT_TRUE(Shown(view->ActionRange.Get()));
  // The rings and MaxDistance are set in different steps, so their agreement is checked here and
  // not taken for granted.
  EXPECT_EQ(view->ActionRange->MaxRadius().unit, view->MaxDistance.unit) << "the rings and the tint agree";
  EXPECT_TRUE(Shown(view->ActionRange->AttackCircleMax.Get())) << "an enemy target: the attack rings";
  EXPECT_FALSE(Shown(view->ActionRange->FriendlyCircleMax.Get()));

  // Moves the aim from the unit's own (2, 2) to two grid units away, which gives the line a length
  // and makes it appear.
  node->m_actionPosition = CGridVector(2.0f, 4.0f);
  view->SetView(player, node, true);
  EXPECT_TRUE(Shown(view->m_ActionLine.Get()));
  EXPECT_EQ(area->transform()->position(), node->m_actionPosition.ToVector3());
  EXPECT_EQ(view->m_ActionLine->m_actionLineNormal->originEnd, node->m_actionPosition.ToVector3());

  // A refused place swaps the normal piece for its error twin. The twin was hidden when the look
  // was set, so its mode is checked as well as its visibility.
  view->SetLocationAvailable(false);
  EXPECT_TRUE(Shown(area->m_actionAreaError.Get()));
  EXPECT_FALSE(Shown(area->m_actionAreaNormal.Get()));
  EXPECT_EQ(area->m_actionAreaError->Mode(), EMode::Instant) << "the error twin takes the stored look";
  EXPECT_TRUE(Shown(view->m_ActionLine->m_actionLineError.Get()));
  view->SetLocationAvailable(true);
  EXPECT_TRUE(Shown(area->m_actionAreaNormal.Get()));

  // Ending the aim hides the range rings.
  view->MockMode();
  EXPECT_FALSE(Shown(view->ActionRange.Get()));
}

// Uses the same view twice, first with a move that ends where it starts and then with a real one,
// to show which widgets depend on the distance and which on the action being a move.
TEST_F(PreviewViewsTest, MoveWidgetsFollowWhetherTheMoveGoesSomewhere) {
  auto* view = ViewOf<CB_ANV_Circle>("_Action_Move");
  ASSERT_TRUE(view);
  auto node = NodeOf("_Action_Move");
  view->SetView(player, node, true);
  EXPECT_FALSE(Shown(view->m_ActionArea.Get())) << "a move's area of radius 0 draws no outline";
  EXPECT_TRUE(Shown(view->MoveGO.Get()));
  EXPECT_TRUE(Shown(view->m_UnitCircle.Get()));
  EXPECT_TRUE(Shown(view->m_MovementLine.Get()));
  EXPECT_FALSE(Shown(view->MoveCostView.Get())) << "a move to where it stands costs nothing to show";
  EXPECT_FALSE(Shown(view->Moving.Get()));
  // The reach is the MoveDistance status plus the unit's own radius, so a larger unit has a larger
  // ring for the same status.
  EXPECT_EQ(view->MaxDistance.unit, player->GetStatusGridUnit("MoveDistance").unit + player->m_radius.unit);
  EXPECT_TRUE(Shown(view->ActionRange->MoveMaxCircle.Get()));
  EXPECT_EQ(view->m_UnitCircle->transform()->rotation(), player->m_rotation.ToQuaternion()) << "the unit's own facing";

  // The end of the move and the aim are changed together. The move path and the facing use the end
  // position, so changing the aim alone would leave them as they were.
  node->m_posUnitEnd = node->m_actionPosition = CGridVector(3.0f, 2.0f);
  view->SetView(player, node, true);
  EXPECT_TRUE(Shown(view->MoveCostView.Get()));
  EXPECT_TRUE(Shown(view->Moving.Get()));
  // While the player is still aiming, the confirm button stays hidden; MockMode brings it up
  // below.
  EXPECT_FALSE(Shown(view->MoveConfirmWrap.Get()));
  EXPECT_EQ(view->m_MovementLine->m_movementLineNormal->_end, node->m_posUnitEnd.ToVector3());
  // Turns the forward axis by the circle's rotation, so the facing can be compared with the
  // direction of the move without comparing quaternions.
  const Vector3 facing = view->m_UnitCircle->transform()->rotation() * Vector3(0, 0, 1);
  const Vector3 along = anv::Normalized(node->m_posUnitEnd.ToVector3() - node->m_posUnitStart.ToVector3());
  EXPECT_NEAR(facing.x, along.x, 1e-5f);
  EXPECT_NEAR(facing.z, along.z, 1e-5f);
  // The end marker floats 0.35 above the ground point, so the expected height is added to the
  // converted position.
  EXPECT_EQ(view->PosEnd->transform()->position(), node->m_posUnitEnd.ToVector3() + Vector3(0, 0.35f, 0));

  // The two buttons start 40 apart: the cancel button moves 60 away from the confirm button.
  view->MoveConfirmWrap->transform()->localPosition(Vector3(40, 0, 0));
  view->MockMode();
  EXPECT_TRUE(Shown(view->MoveConfirmWrap.Get()));
  EXPECT_TRUE(Shown(view->MoveCancelWrap.Get()));
  EXPECT_FALSE(Shown(view->Moving.Get()));
  // The confirm button lies at a positive x, so away from it means negative: the cancel button
  // goes from 0 to -60.
  EXPECT_NEAR(view->MoveCancelWrap->transform()->localPosition().x, -60.0f, 1e-4f);
}

// Checks the line view and then the single view, each with an aim straight ahead of the unit.
TEST_F(PreviewViewsTest, LineAndSingleViews) {
  auto* line = ViewOf<CB_ANV_Line>("_Action_Bash");
  ASSERT_TRUE(line);
  auto node = NodeOf("_Action_Bash");
  node->m_actionPosition = CGridVector(2.0f, 5.0f);
  line->SetView(player, node, true);
  CB_ANVComponent_ActionAreaLine* outline = line->m_ActionArea->lineNormal.Get();
  EXPECT_TRUE(Shown(line->m_ActionArea.Get()));
  EXPECT_EQ(outline->Mode(), EMode::Instant);
  EXPECT_EQ(outline->Size().x, anv::World(line->lineInfo->GetWidth())) << line->lineInfo->GetWidth().unit;
  // The expected ends come from the same function the view calls, so this checks that the outline
  // is sized and placed by them, not that the function's geometry is right.
  const auto [from, to] = line->lineInfo->GetPosStartAndEndByActionNode(player, node);
  EXPECT_NEAR(outline->Size().y, World((to - from).magnitudeFloat()), 1e-5f);
  EXPECT_EQ(line->m_ActionArea->transform()->position(), from.ToVector3());
  // Follows the view's own choice, so the test holds whether the sample's line has a fixed length
  // or not: a fixed one shows the line, another only from a gap of 0.5 between the unit's edge and
  // the area.
  if (line->lineInfo->GetLengthMode() == ELengthMode::FixedLength)
    EXPECT_TRUE(Shown(line->m_ActionLine.Get())) << "a fixed line points at the aim";
  else
    EXPECT_EQ(Shown(line->m_ActionLine.Get()), (line->MinDistance - player->m_radius).unit >= 0.5f);
  // The unit circle belongs to movable areas, and this action doesn't move its unit.
  EXPECT_FALSE(Shown(line->m_UnitCircle.Get()));

  auto* single = ViewOf<CB_ANV_Single>("_Action_SlashPlus");
  ASSERT_TRUE(single);
  auto target = NodeOf("_Action_SlashPlus");
  target->m_actionPosition = CGridVector(2.0f, 3.0f);
  single->SetView(player, target, true);
  // The outline sits on the aimed point and the line ends at the same place, so both must follow
  // the one action position.
  EXPECT_EQ(single->m_ActionArea->transform()->position(), target->m_actionPosition.ToVector3());
  EXPECT_EQ(single->m_ActionLine->m_actionLineNormal->originEnd, target->m_actionPosition.ToVector3());
  EXPECT_TRUE(single->m_ActionLine->m_actionLineNormal->_single) << "the single view always shows the pointer";
}

// Checks the looks of an area that is already placed. Showing the preview turns Delay and Aura
// into their preview looks, hiding turns them back, and Instant and Delay_Control stay as they are
// when it is shown.
TEST_F(PreviewViewsTest, PreviewLooksOfPlacedAreas) {
  auto* view = ViewOf<CB_ANV_Circle>("_Action_Slash");
  ASSERT_TRUE(view);
  CB_ANVComponent_ActionAreaCircleWrap* area = view->m_ActionArea.Get();
  struct Case {
    EMode from;
    bool show;
    EMode to;
  } cases[] = {{EMode::Instant, true, EMode::Instant},      {EMode::Delay_Control, true, EMode::Delay_Control},
               {EMode::Delay, true, EMode::Preview_Delay},  {EMode::Aura, true, EMode::Preview_Aura},
               {EMode::Preview_Delay, false, EMode::Delay}, {EMode::Preview_Aura, false, EMode::Aura},
               {EMode::Delay, false, EMode::Delay}};
  for (const Case& c : cases) {
    // The starting look is put in directly, so every case is independent of the one before it and
    // of the card's own timing.
    area->Set(c.from, 1.0f);
    view->ShowPreview(c.show);
    EXPECT_EQ(area->GetMode(), c.to) << static_cast<int>(c.from) << " " << c.show;
  }
}

}  // namespace

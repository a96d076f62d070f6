// The difficulty ring of the campaign page, from the sample content's template: its presses turn
// through the story difficulties, the side-quest switch comes back to the last story difficulty,
// and the page follows the ring.
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Text.h"
#include "engine/testing/EngineFixture.h"
#include "lobby/stages/CL_StageSelect_LevelNameSelector.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "lobby/stages/StageSelectTestSupport.h"

namespace {

using Level = EStageLevelName;

class MainPageOverlayTest : public stage_testing::StageSelectFixture {
 protected:
  CL_StageSelect_MainPage_Overlay* Ring() { return Main() ? Main()->StageListOverlay.Get() : nullptr; }
  void Turn() { StepFrames(40, 1.0f / 60.0f); }
  // The mark of the ring shown highest on the screen: the turn brings the chosen one to the top.
  engine::GameObject* TopOfRing(CL_StageSelect_MainPage_Overlay* ring) {
    engine::GameObject* top = nullptr;
    float highest = -1e9f;
    for (engine::GameObject* g : {ring->normalBtn->gameObject(), ring->hardBtn->gameObject(), ring->lunaticBtn->gameObject(),
                                  ring->sideQuestIcon.Get()}) {
      const float y = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(g->transform())).center().y;
      if (y > highest) highest = y, top = g;
    }
    return top;
  }
};

TEST_F(MainPageOverlayTest, PressesTurnThroughTheDifficultiesAndThePageFollows) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}}));
  CL_StageSelect_MainPage_Overlay* ring = Ring();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(Main()->GetStageListOverlay(), ring);
  EXPECT_TRUE(ring->IsShown()) << "the ring stands beside a chapter's stage list";
  EXPECT_EQ(ring->LevelName(), Level::NORMAL);
  std::vector<Level> heard;
  ring->OnLevelNameChanged.Add([&](Level l) { heard.push_back(l); });

  struct Press {
    engine::Ref<IUI_Button> CL_StageSelect_MainPage_Overlay::*button;
    Level after;
    float angle;
  } presses[] = {
      {&CL_StageSelect_MainPage_Overlay::normalBtn, Level::HARD, 90.0f},
      {&CL_StageSelect_MainPage_Overlay::hardBtn, Level::LUNATIC, 180.0f},
      {&CL_StageSelect_MainPage_Overlay::lunaticBtn, Level::NORMAL, 0.0f},
      {&CL_StageSelect_MainPage_Overlay::normalBtn, Level::HARD, 90.0f},
  };
  for (const Press& p : presses) {
    (ring->*p.button)->SimulateClickOnce();
    Turn();
    EXPECT_EQ(ring->LevelName(), p.after);
    EXPECT_EQ(ring->RingAngle(), p.angle);
    EXPECT_EQ(Main()->stageLevelName(), p.after) << "the page lists the ring's difficulty";
    const IUI_Button* chosen = p.after == Level::NORMAL ? ring->normalBtn.Get() : p.after == Level::HARD ? ring->hardBtn.Get() : ring->lunaticBtn.Get();
    EXPECT_EQ(TopOfRing(ring), chosen->gameObject()) << "the turn shows the chosen difficulty at the top";
    // Every label on the ring, the side-quest mark's too, reads upright whatever the turn.
    for (engine::GameObject* mark : {ring->normalBtn->gameObject(), ring->hardBtn->gameObject(), ring->lunaticBtn->gameObject(),
                                     ring->sideQuestIcon.Get()}) {
      engine::Transform* label = mark->transform()->Find("Label");
      ASSERT_NE(label, nullptr) << mark->name();
      const engine::Vector3 right = label->rotation() * engine::Vector3(1.0f, 0.0f, 0.0f);
      EXPECT_NEAR(right.x, 1.0f, 0.001f) << mark->name() << " at " << p.angle;
      EXPECT_NEAR(right.y, 0.0f, 0.001f) << mark->name() << " at " << p.angle;
    }
  }
  EXPECT_EQ(heard, (std::vector<Level>{Level::HARD, Level::LUNATIC, Level::NORMAL, Level::HARD}));
  // The labels on the turned ring read upright.
  engine::Transform* label = ring->hardBtn->transform()->Find("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(std::remainder(label->localEulerAngles().z + ring->rotationRingWrap->localEulerAngles().z, 360.0f), 0.0f, 0.01f);
  EXPECT_TRUE(ring->hardRoll->activeSelf());
  EXPECT_FALSE(ring->normalBar->activeSelf());
  // Slid in, the ring turns inside its own difficulty's decoration, centred on it.
  EXPECT_EQ(ring->rotationRingWrap->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
  const auto centreOf = [](engine::Transform* t) {
    return engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(t)).center();
  };
  const engine::Vector2 ringCentre = centreOf(ring->rotationRingWrap.Get()), rollCentre = centreOf(ring->hardRoll->transform());
  EXPECT_NEAR(ringCentre.x, rollCentre.x, 0.5f);
  EXPECT_NEAR(ringCentre.y, rollCentre.y, 0.5f);

  // The side quests and back: the story difficulty left is the one that comes back.
  ring->SwitchMainState->SimulateClickOnce();
  Turn();
  EXPECT_EQ(ring->LevelName(), Level::SIDE_QUEST);
  EXPECT_EQ(ring->RingAngle(), 270.0f);
  EXPECT_EQ(TopOfRing(ring), ring->sideQuestIcon.Get());
  EXPECT_FALSE(ring->SwitchMainState->gameObject()->activeSelf());
  EXPECT_TRUE(ring->SwitchSideState->gameObject()->activeSelf());
  EXPECT_EQ(ring->LastNonSideLevelName(), Level::HARD);
  ring->SwitchSideState->SimulateClickOnce();
  Turn();
  EXPECT_EQ(ring->LevelName(), Level::HARD);

  // The difficulty already shown raises nothing; none shows the story switch and no marks.
  heard.clear();
  ring->SetLevelName(Level::HARD, true);
  EXPECT_TRUE(heard.empty());
  // ...but the shown difficulty's button still pulses: squeezed at once, back to its size after.
  EXPECT_EQ(ring->hardBtn->transform()->localScale(), engine::Vector3(0.9f, 0.85f, 0.9f));
  Turn();
  EXPECT_EQ(ring->hardBtn->transform()->localScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(ring->RingAngle(), 90.0f);
  ring->SetLevelName(Level::NONE, false);
  EXPECT_TRUE(ring->SwitchMainState->gameObject()->activeSelf());
  for (auto* mark : {&ring->normalRoll, &ring->hardRoll, &ring->lunaticRoll, &ring->sideQuestRoll, &ring->normalBar,
                     &ring->hardBar, &ring->lunaticBar, &ring->sideQuestBar})
    EXPECT_FALSE((*mark)->activeSelf());

  // On the map itself the ring slides away.
  GoAndSettle("Lobby/StageSelect/Main", Param({}));
  EXPECT_FALSE(ring->IsShown());
  EXPECT_EQ(ring->rotationRingWrap->localPosition(), engine::Vector3(1000.0f, 0.0f, 0.0f));
  EXPECT_EQ(ring->decoWrapTrans->localPosition(), engine::Vector3(1000.0f, 0.0f, 0.0f));
}

// With a chapter open the ring is the one way the page offers to choose the difficulty: each
// story difficulty's name stands once on the page, on the ring, and no second set of buttons
// stands beside it.
TEST_F(MainPageOverlayTest, TheRingIsTheOnlyDifficultyChoiceBesideAChaptersStages) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}}));
  CL_StageSelect_MainPage_Overlay* ring = Ring();
  ASSERT_NE(ring, nullptr);
  StepFrames(60, 1.0f / 60.0f);
  ASSERT_TRUE(ring->IsShown());
  for (IUI_Button* b : {ring->normalBtn.Get(), ring->hardBtn.Get(), ring->lunaticBtn.Get()}) {
    auto* label = b->gameObject()->GetComponentInChildren<engine::Text>(false);
    ASSERT_NE(label, nullptr) << b->name();
    int drawn = 0;
    for (engine::Text* t : engine::GameObject::FindObjectsOfType<engine::Text>(false))
      if (t->gameObject()->activeInHierarchy() && t->text() == label->text()) ++drawn;
    EXPECT_EQ(drawn, 1) << "\"" << label->text() << "\" is offered " << drawn << " times";
  }
  EXPECT_TRUE(engine::GameObject::FindObjectsOfType<CL_StageSelect_LevelNameSelector>(true).empty());
}

// The sliding row of the three story difficulties, on its own: shown it bounces in and its
// buttons take presses; hidden it slides out of its frame, is switched off and takes none.
class LevelNameSelectorTest : public engine::testing::EngineFixture {};

TEST_F(LevelNameSelectorTest, SlidesInAndOutOfItsFrameAndOnlyTakesPressesShown) {
  auto* root = engine::GameObject::CreateUI("Row");
  auto* row = root->AddComponent<CL_StageSelect_LevelNameSelector>();
  auto* wrap = engine::GameObject::CreateUI("Wrap");
  wrap->transform()->SetParent(root->transform(), false);
  row->wrap = engine::Ref<engine::Transform>(wrap->transform());
  for (engine::Ref<IUI_Button>* slot : {&row->NormalBtn, &row->HardBtn, &row->LunaticBtn}) {
    auto* b = engine::GameObject::CreateUI("Button");
    b->transform()->SetParent(wrap->transform(), false);
    *slot = engine::Ref<IUI_Button>(b->AddComponent<CUI_UGUIButton>());
  }
  struct Step {
    bool show, anim;
    float x;
  } steps[] = {{false, false, CL_StageSelect_LevelNameSelector::kHiddenX},
               {true, true, 0.0f},
               {false, true, CL_StageSelect_LevelNameSelector::kHiddenX},
               {true, false, 0.0f}};
  for (const Step& s : steps) {
    row->Show(s.show, s.anim);
    StepFrames(60, 1.0f / 60.0f);
    SCOPED_TRACE(std::string(s.show ? "shown" : "hidden") + (s.anim ? " with its slide" : " at once"));
    EXPECT_EQ(row->IsShown(), s.show);
    EXPECT_EQ(wrap->transform()->localPosition(), engine::Vector3(s.x, 0.0f, 0.0f));
    EXPECT_EQ(wrap->activeSelf(), s.show);
    for (IUI_Button* b : {row->NormalBtn.Get(), row->HardBtn.Get(), row->LunaticBtn.Get()}) EXPECT_EQ(b->IsEnabled(), s.show);
  }
}

}  // namespace

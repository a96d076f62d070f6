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

// Beside the ring, the row of the three story difficulties: each press picks its own difficulty
// at once, the page follows; the row bounces in with the ring and, when the ring goes, slides out
// of its frame and takes no presses.
TEST_F(MainPageOverlayTest, TheRowBesideTheRingPicksEachDifficultyStraightAndGoesWithTheRing) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}}));
  CL_StageSelect_MainPage_Overlay* ring = Ring();
  ASSERT_NE(ring, nullptr);
  CL_StageSelect_LevelNameSelector* row = ring->LevelNameSelector.Get();
  ASSERT_NE(row, nullptr) << "the campaign page's template places the row beside the ring";
  ASSERT_TRUE(row->wrap && row->NormalBtn && row->HardBtn && row->LunaticBtn);
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_TRUE(row->wrap->gameObject()->activeInHierarchy());
  EXPECT_EQ(row->wrap->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
  for (IUI_Button* b : {row->NormalBtn.Get(), row->HardBtn.Get(), row->LunaticBtn.Get()}) EXPECT_TRUE(b->IsEnabled()) << b->name();
  // Each button shows its difficulty's name and stands inside the row's frame.
  const engine::Rect frame = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(row->transform()));
  struct Pick {
    engine::Ref<IUI_Button> CL_StageSelect_LevelNameSelector::*button;
    Level level;
    const char* label;
  } picks[] = {
      {&CL_StageSelect_LevelNameSelector::LunaticBtn, Level::LUNATIC, "LUNATIC"},
      {&CL_StageSelect_LevelNameSelector::HardBtn, Level::HARD, "HARD"},
      {&CL_StageSelect_LevelNameSelector::NormalBtn, Level::NORMAL, "NORMAL"},
      {&CL_StageSelect_LevelNameSelector::HardBtn, Level::HARD, "HARD"},
  };
  for (const Pick& p : picks) {
    IUI_Button* b = (row->*p.button).Get();
    auto* label = b->transform()->Find("Label");
    ASSERT_NE(label, nullptr);
    auto* text = label->gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), p.label);
    const engine::Rect r = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(b->transform()));
    EXPECT_TRUE(r.xMin() >= frame.xMin() - 0.5f && r.xMax() <= frame.xMax() + 0.5f && r.yMin() >= frame.yMin() - 0.5f &&
                r.yMax() <= frame.yMax() + 0.5f)
        << p.label;
    b->SimulateClickOnce();
    Turn();
    EXPECT_EQ(ring->LevelName(), p.level) << p.label;
    EXPECT_EQ(ring->RingAngle(), *CL_StageSelect_MainPage_Overlay::Angle(p.level)) << p.label;
    EXPECT_EQ(Main()->stageLevelName(), p.level) << p.label << ": the page lists the row's difficulty";
  }

  // On the map itself the row goes with the ring: slid out of its frame, switched off, no presses.
  GoAndSettle("Lobby/StageSelect/Main", Param({}));
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_FALSE(row->IsShown());
  EXPECT_EQ(row->wrap->localPosition(), engine::Vector3(CL_StageSelect_LevelNameSelector::kHiddenX, 0.0f, 0.0f));
  EXPECT_FALSE(row->wrap->gameObject()->activeInHierarchy());
  for (IUI_Button* b : {row->NormalBtn.Get(), row->HardBtn.Get(), row->LunaticBtn.Get()}) EXPECT_FALSE(b->IsEnabled()) << b->name();
  // Back to a chapter's stages it bounces in again.
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_TRUE(row->IsShown());
  EXPECT_TRUE(row->wrap->gameObject()->activeInHierarchy());
  EXPECT_EQ(row->wrap->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(row->HardBtn->IsEnabled());
}

}  // namespace

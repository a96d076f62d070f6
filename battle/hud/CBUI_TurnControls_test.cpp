#include "battle/hud/CBUI_TurnControls.h"

#include <gtest/gtest.h>

#include "battle/core/SampleBattleSupport.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using hudtest::Part;

class TurnControlsLookTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    Step();
    meter = CBUI_CostMeter::Instance();
    button = CBUI_EndTurnButton::Instance();
    panel = CBUI_PlayerTurnPanel::Instance();
    ASSERT_TRUE(meter && button && panel);
    unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    ASSERT_TRUE(unit);
  }
  void GiveSP(int32_t sp, int32_t maxSp) {
    unit->Sp = sp;
    unit->m_status->SetInt("MaxSP", maxSp);
    unit->CleanAllCachedStatus();
  }
  engine::GameObject* MeterPart(const char* name) { return Part(hud, std::string("PlayerTurnPanel/CostMeter/") + name); }
  float Fill(const char* name) { return MeterPart(name)->GetComponent<engine::Image>()->fillAmount(); }

  engine::GameObject* hud = nullptr;
  CBUI_CostMeter* meter = nullptr;
  CBUI_EndTurnButton* button = nullptr;
  CBUI_PlayerTurnPanel* panel = nullptr;
  std::shared_ptr<CB_UnitObject> unit;
};

TEST_F(TurnControlsLookTest, TheMeterEasesToTheShownSpAndBlinksTheTrueSpBehindAPreview) {
  struct Case {
    int32_t sp, maxSp, preview;
    float bar, over;
    bool overShown, usingShown;
  };
  const Case cases[] = {
      {8, 12, 8, 8.0f / 12.0f, 0.0f, false, false},
      {8, 12, 3, 3.0f / 12.0f, 0.0f, false, true},
      // Above one bar of 12 the over bar carries the rest.
      {15, 18, 15, 1.0f, 3.0f / 12.0f, true, false},
  };
  for (const Case& c : cases) {
    GiveSP(c.sp, c.maxSp);
    meter->SetSP(unit, c.preview);
    EXPECT_EQ(Part<engine::Text>(hud, "PlayerTurnPanel/CostMeter/SPNumber")->text(), std::to_string(c.preview));
    EXPECT_EQ(MeterPart("SPBarUsing")->activeSelf(), c.usingShown) << c.sp << " " << c.preview;
    if (c.usingShown) {
      EXPECT_FLOAT_EQ(Fill("SPBarUsing"), static_cast<float>(c.sp) / 12.0f);
    }
    // The bar eases in real time, the same at every game speed.
    engine::Time::timeScale(0.0f);
    StepFrames(120);
    engine::Time::timeScale(1.0f);
    EXPECT_NEAR(meter->DrawnSP(), static_cast<float>(c.preview), 1e-3f);
    EXPECT_NEAR(Fill("SPBar"), c.bar, 1e-3f) << c.sp << " " << c.preview;
    EXPECT_EQ(MeterPart("SPBarOver")->activeSelf(), c.overShown);
    if (c.overShown) {
      EXPECT_NEAR(Fill("SPBarOver"), c.over, 1e-3f);
    }
    EXPECT_NEAR(Part(hud, "PlayerTurnPanel/CostMeter/SPNumber")->transform()->localScale().x, 1.0f, 1e-3f);
  }
}

TEST_F(TurnControlsLookTest, TheButtonShowsTheFaceOfItsModeAndTheHintGrowsOnce) {
  using M = CBUI_EndTurnButton::EMode;
  for (M mode : {M::END, M::MOVE_CONFIRM, M::WAIT}) {
    button->Mode(mode);
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/EndTurnButton/WaitParts")->activeSelf(), mode == M::WAIT);
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/EndTurnButton/ConfirmMoveParts")->activeSelf(), mode == M::MOVE_CONFIRM);
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/EndTurnButton/EndTurnParts")->activeSelf(), mode == M::END);
  }
  engine::Transform* hint = Part(hud, "PlayerTurnPanel/EndTurnButton/NothingCanDoNow")->transform();
  button->AnythingCanDoNow(false);
  StepFrames(40);
  const float grown = hint->localScale().x;
  EXPECT_GT(grown, 0.0f);
  // Asked again while it grows, the hint is not started over.
  button->AnythingCanDoNow(false);
  EXPECT_FLOAT_EQ(hint->localScale().x, grown);
  StepFrames(60);
  EXPECT_NEAR(hint->localScale().x, 1.7f, 1e-3f);
  button->AnythingCanDoNow(true);
  EXPECT_FLOAT_EQ(hint->localScale().x, 0.0f);
}

TEST_F(TurnControlsLookTest, ThePanelFollowsTheStateAndShowsTheUnit) {
  auto* group = Part<engine::CanvasGroup>(hud, "PlayerTurnPanel");
  ASSERT_TRUE(group);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(Part(hud, "PlayerTurnPanel/Block")->activeSelf());
  panel->SetChar(unit);
  EXPECT_EQ(Part<engine::Text>(hud, "PlayerTurnPanel/CharIcon/Name")->text(), CBUI_Utility::UnitLabel(*unit));
  const bool hasSkill = !unit->m_skill.empty() && unit->m_skill.front();
  EXPECT_EQ(Part(hud, "PlayerTurnPanel/SkillBarGameObject")->activeSelf(), hasSkill);

  // Animated, the panel fades out over a fifth of a second of real time.
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::EnemyTurn, true);
  EXPECT_FALSE(Part(hud, "PlayerTurnPanel/Block")->activeSelf());
  StepFrames(20);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(TurnControlsLookTest, AnErrorLineLeavesAfterEightTenthsOfASecondAndItsBackgroundFades) {
  CBUI_ErrorMessage* line = CBUI_ErrorMessage::Instance();
  ASSERT_TRUE(line);
  auto* text = Part<engine::Text>(hud, "ErrorLine/Text");
  auto* group = Part<engine::CanvasGroup>(hud, "ErrorLine");
  ASSERT_TRUE(text && group);
  line->Show("Not enough SP.");
  EXPECT_EQ(text->text(), "Not enough SP.");
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  AdvanceRealtime(0.5);
  Step(0.016f, 0.0);
  EXPECT_EQ(text->text(), "Not enough SP.");
  AdvanceRealtime(0.4);
  Step(0.016f, 0.0);
  EXPECT_EQ(text->text(), "");
  EXPECT_FALSE(line->Shown());
  StepFrames(120);
  EXPECT_LT(group->alpha(), 0.01f);

  // Hide starts the fade at the next frame.
  line->Show("Auto play is on.");
  line->Hide();
  Step();
  EXPECT_EQ(text->text(), "");
}

}  // namespace

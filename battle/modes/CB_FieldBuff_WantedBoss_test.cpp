// The wanted-boss mode: its score over many reports (past 32 bits), what the panel and the stage
// result hear, the saved score, and the figures of the digit panel.
#include "battle/modes/CB_FieldBuff_WantedBoss.h"

#include <gtest/gtest.h>

#include "battle/modes/ModesTestSupport.h"

namespace {

class WantedBossModeTest : public modestest::WaveBattleFixture {
 protected:
  static void Run(engine::IEnumerator routine) {
    for (int i = 0; routine && i < 1000 && routine.MoveNext(); ++i) {
    }
  }
  static std::shared_ptr<CSON> Report(int32_t points) {
    auto p = CSON::New();
    p->SetInt(CB_FieldBuff_WantedBoss::SCORE, points);
    p->SetObject("param", CSON::New());
    return p;
  }
};

TEST_F(WantedBossModeTest, ScoreAddsUpInSixtyFourBitsAndSurvivesAResume) {
  auto record = std::make_shared<CB_FieldBuffData>();
  record->m_fieldBuffTypeName = CB_FieldBuff_WantedBoss::TYPE_NAME;
  auto* boss = dynamic_cast<CB_FieldBuff_WantedBoss*>(record->m_buff().get());
  ASSERT_NE(boss, nullptr);
  const std::string event = CB_FieldBuff_WantedBoss::EVENT_WANTED_BOSS_SCORE;
  Run(boss->OnCustomEvent(event, Report(2000000000)));
  Run(boss->OnCustomEvent(event, Report(2000000000)));
  // A report without points, or with negative ones, changes nothing.
  Run(boss->OnCustomEvent(event, CSON::New()));
  Run(boss->OnCustomEvent(event, Report(-5)));
  EXPECT_EQ(boss->Score(), 4000000000LL);
  auto status = boss->EndGameBattleStatus();
  EXPECT_EQ(status->Item("Score")->Long(), 4000000000LL);

  auto resumed = std::make_shared<CB_FieldBuffData>();
  resumed->ResumeState(record->GetCurrentState());
  auto* again = dynamic_cast<CB_FieldBuff_WantedBoss*>(resumed->m_buff().get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Score(), 4000000000LL);
}

TEST_F(WantedBossModeTest, DigitPanelFigures) {
  using P = CB_FieldBuffView_WantedBoss_NumberPanel;
  struct Case {
    int64_t from, to;
    std::string text;
    int32_t changed;
    float width;
  };
  for (const Case& c : {Case{0, 950, "950", 3, 90.0f}, Case{950, 1200, "1,200", 3, 140.0f},
                        Case{1200, 1234567, "1,234,567", 9, 250.0f}, Case{5, 0, "0", 2, 30.0f}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(P::ScoreText(c.to), c.text);
    EXPECT_EQ(P::ChangedLength(c.from, c.to), c.changed);
    EXPECT_FLOAT_EQ(P::BackgroundWidth(static_cast<int32_t>(c.text.size())), c.width);
  }
  // The roll moves a part of the way each frame and lands exactly on the score.
  double shown = 0;
  int frames = 0;
  while (shown != 1200.0 && frames < 1000) {
    const double next = P::Roll(shown, 1200.0, 0.016f);
    EXPECT_GT(next, shown);
    shown = next;
    ++frames;
  }
  EXPECT_EQ(shown, 1200.0);
  EXPECT_GT(frames, 1);
}

TEST_F(WantedBossModeTest, PracticeResultNamesTheScore) {
  EXPECT_NE(CB_FieldBuff_WantedBoss::PracticeResultText(12345).find("12,345"), std::string::npos)
      << CB_FieldBuff_WantedBoss::PracticeResultText(12345);
}

}  // namespace

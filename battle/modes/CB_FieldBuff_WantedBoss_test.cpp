// The wanted-boss mode: its score over many reports (past 32 bits), what the panel and the stage
// result hear, the saved score, and the figures of the digit panel.
#include "battle/modes/CB_FieldBuff_WantedBoss.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "ui/widgets/CUI_Transition.h"

#include "battle/modes/ModesTestSupport.h"
#include "battle/core/CB_WorldData_True.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenManager.h"
#include "ui/widgets/CUI_UGUITextView.h"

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

TEST_F(WantedBossModeTest, ChangedPositionsFlashFromTheLeadingChangeOn) {
  using P = CB_FieldBuffView_WantedBoss_NumberPanel;
  struct Cue {
    int32_t position;
    bool leading;
    float start, end, fadeOut, front;
  };
  struct Case {
    const char* name;
    int32_t text, changed;
    std::vector<Cue> cues;
  };
  const Case cases[] = {
      // 950 -> 1,200: the last three positions, the highest changed one first.
      {"three of five", 5, 3, {{0, false, 0.25f, 0.45f, 0.1f, 0.15f}, {1, false, 0.2f, 0.35f, 0.1f, 0.15f},
                               {2, false, 0.15f, 0.25f, 0.1f, 0.15f}}},
      // 0 -> 7: the single character leads; a delay never runs before the change.
      {"one of one", 1, 1, {{0, true, 0.0f, 0.05f, 0.4f, 1.0f}}},
      // 0 -> 950: every position changed, the third one leads.
      {"three of three", 3, 3, {{0, false, 0.05f, 0.25f, 0.1f, 0.15f}, {1, false, 0.0f, 0.15f, 0.1f, 0.15f},
                                {2, true, 0.0f, 0.05f, 0.4f, 1.0f}}},
      {"nothing changed", 4, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cues = P::LightCues(c.text, c.changed);
    ASSERT_EQ(cues.size(), c.cues.size());
    for (size_t i = 0; i < cues.size(); ++i) {
      EXPECT_EQ(cues[i].position, c.cues[i].position);
      EXPECT_EQ(cues[i].leading, c.cues[i].leading);
      EXPECT_NEAR(cues[i].startDelay, c.cues[i].start, 1e-5f);
      EXPECT_NEAR(cues[i].endDelay, c.cues[i].end, 1e-5f);
      EXPECT_FLOAT_EQ(cues[i].fadeOut, c.cues[i].fadeOut);
      EXPECT_FLOAT_EQ(cues[i].frontPeak, c.cues[i].front);
      EXPECT_FLOAT_EQ(cues[i].backPeak, 0.5f);
    }
  }
  // A drop shown with its sign is longer than the score: no more positions than the panel has.
  EXPECT_EQ(P::LightCues(2, 40).size(), static_cast<size_t>(P::kPositions));
}

// The characters' wave on the shipped panel, on unscaled time (the battle may be paused): each
// character drops to the ground, swells, jumps once with the panel's power and shrinks back, the
// leading character first and a tenth of a second apart; the leading one swells by its extra.
TEST_F(WantedBossModeTest, DigitsSwellAndJumpInAWaveFromTheLeadingOne) {
  using P = CB_FieldBuffView_WantedBoss_NumberPanel;
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>("_prefab_WantedBossView");
  ASSERT_TRUE(tpl);
  engine::GameObject* object = tpl->Instantiate();
  ASSERT_NE(object, nullptr);
  auto* view = object->GetComponent<CB_FieldBuffView_WantedBoss>();
  ASSERT_NE(view, nullptr);
  P* panel = view->NumberPanel.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->digitJumpPower, 10.0f);
  // Scales apart enough to tell which tween set them.
  panel->digitScale = 3.0f;
  panel->digitEachScale = 1.5f;
  panel->firstDigitScaleAdd = 0.5f;
  const P::CharacterCue lead = panel->CharacterCueOf(0), third = panel->CharacterCueOf(2);
  EXPECT_FLOAT_EQ(lead.firstScale, 3.5f);
  EXPECT_FLOAT_EQ(lead.eachScale, 2.0f);
  EXPECT_FLOAT_EQ(third.firstScale, 3.0f);
  EXPECT_FLOAT_EQ(third.eachScale, 1.5f);
  EXPECT_NEAR(third.eachDelay, 0.16f, 1e-6f);
  EXPECT_NEAR(third.jumpDelay, 0.2f, 1e-6f);
  EXPECT_NEAR(third.backDelay, 0.3f, 1e-6f);

  view->Show(true, false);
  CUI_UGUITextView* digits = panel->UITextView.Get();
  ASSERT_NE(digits, nullptr);
  digits->SetText("1,200", true);
  digits->Digit[4].Get()->transform()->localPosition({-120, 7, 0});  // a height left over
  engine::Time::timeScale(0.0f);
  panel->TextAnimation(5, 3);
  // Glyph j is character n = 4 - j; frames of 10 ms.
  auto y = [&](int32_t j) { return digits->Digit[j].Get()->transform()->localPosition().y; };
  auto scale = [&](int32_t j) { return digits->Digit[j].Get()->transform()->localScale().x; };
  EXPECT_FLOAT_EQ(y(4), 0.0f) << "the wave starts from the ground";
  std::vector<int32_t> firstUp(5, -1);
  std::vector<float> peak(5, 0.0f);
  float leadAtTenth = 0, lastAtFifth = 0, lastAtNearHalf = 0;
  for (int32_t frame = 1; frame <= 80; ++frame) {
    Step(0.01f);
    for (int32_t j = 0; j < 5; ++j) {
      if (y(j) > 0.01f && firstUp[j] < 0) firstUp[j] = frame;
      peak[j] = std::max(peak[j], y(j));
    }
    if (frame == 10) leadAtTenth = scale(4);
    if (frame == 20) lastAtFifth = scale(0);
    if (frame == 45) lastAtNearHalf = scale(0);
  }
  engine::Time::timeScale(1.0f);
  for (int32_t n = 0; n < 5; ++n) {
    const int32_t j = 4 - n;
    // Character n leaves the ground in the frame after n tenths of a second.
    EXPECT_EQ(firstUp[j], 10 * n + 1) << n;
    EXPECT_NEAR(peak[j], 10.0f, 0.1f) << n;
    EXPECT_FLOAT_EQ(y(j), 0.0f) << n;
    EXPECT_FLOAT_EQ(scale(j), 1.0f) << n;
  }
  // The second swell, started together with the first on the leading character, is the one that
  // holds; it carries the leading extra.
  EXPECT_NEAR(leadAtTenth, 2.0f, 1e-4f);
  EXPECT_NEAR(lastAtFifth, 3.0f, 1e-4f) << "the last character swells to the first scale";
  EXPECT_NEAR(lastAtNearHalf, 1.5f, 1e-4f) << "then to the second, before it jumps";
  EXPECT_FLOAT_EQ(panel->backgroundRect.Get()->sizeDelta().x, 140.0f);
  engine::Object::Destroy(object);
}

// The sample wanted boss fought through its level: the score buff of the boss's unit row reports
// every hit, and the panel made from the shipped template shows the total with its lights.
TEST_F(WantedBossModeTest, TheSampleBossIsScoredOnItsShippedPanel) {
  // The stage's bonus buffs bring their icons' sprite board: with no content network here, the
  // bundle front end counts as started, so the board comes from the built-in resources at once.
  if (CAssetBundleManager* abm = CGlobalManager::AssetBundleManager()) abm->SetInitializedForTests(true);
  BuildScene("field_ruins");
  Script(EB_Team::Player1, 3);
  manager->StartCoroutine(manager->Setup(Param("_Stage_WantedBoss_01", "_Level_WantedBoss_01")));
  for (int frame = 0; frame < 4000 && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++frame) Step();
  ASSERT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  auto record = manager->TrueWorldData()->GetFieldBuff(CB_FieldBuff_WantedBoss::TYPE_NAME);
  auto* boss = record ? dynamic_cast<CB_FieldBuff_WantedBoss*>(record->m_buff().get()) : nullptr;
  ASSERT_NE(boss, nullptr);
  std::shared_ptr<CB_UnitObject> colossus;
  CB_WorldData::UnitList all;
  manager->TrueWorldData()->GetAllUnits(all);
  for (const auto& unit : all)
    if (unit && unit->unitData && unit->unitData->m_id == "_Enemy_WantedBoss") colossus = unit;
  ASSERT_TRUE(colossus);
  // Three scripted hits of a third of its hit points and one more each.
  const int64_t hit = colossus->GetStatusInt("HpMax") / 3 + 1;
  EXPECT_EQ(boss->Score(), 3 * hit);
  EXPECT_EQ(manager->MakeStageResult().BattleStatus->GetObject("WantedBoss")->Item("Score")->Long(), 3 * hit);

  ASSERT_FALSE(boss->FieldBuffView.empty());
  auto* view = dynamic_cast<CB_FieldBuffView_WantedBoss*>(boss->FieldBuffView.front().Get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->score, 3 * hit);
  auto* panel = view->NumberPanel.Get();
  ASSERT_NE(panel, nullptr);
  // The battle UI shows the panel in the player's turn; this battle runs without one. The panel
  // fades through its transition.
  auto* fade = panel->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(panel->Transition.Get() && fade);
  view->OnUIState(static_cast<int32_t>(IB_BattleUI::EUIState::Menu), false);
  EXPECT_FLOAT_EQ(fade->alpha(), 0.0f);
  view->OnUIState(static_cast<int32_t>(IB_BattleUI::EUIState::PlayerTurn), true);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_GT(fade->alpha(), 0.0f);
  EXPECT_LT(fade->alpha(), 1.0f) << "part way in";
  for (int i = 0; i < 120; ++i) Step();
  const std::string text = CB_FieldBuffView_WantedBoss_NumberPanel::ScoreText(3 * hit);
  CUI_UGUITextView* digits = panel->UITextView.Get();
  ASSERT_NE(digits, nullptr);
  EXPECT_EQ(digits->m_text(), text);
  // Every character is drawn with its glyph of the shipped atlas, the last character first.
  ASSERT_EQ(digits->Digit.size(), static_cast<size_t>(CB_FieldBuffView_WantedBoss_NumberPanel::kPositions));
  for (size_t i = 0; i < digits->Digit.size(); ++i) {
    IUI_AtlasSpriteAssigner_Single* glyph = digits->Digit[i].Get();
    ASSERT_NE(glyph, nullptr) << i;
    EXPECT_EQ(glyph->gameObject()->activeSelf(), i < text.size()) << i;
    if (i < text.size())
      EXPECT_EQ(glyph->GetComponent<engine::Image>()->sprite()->name,
                std::string("Score_") + text[text.size() - 1 - i]) << i;
  }
  // One light a position, each with its own glow, standing over its character, lit for the
  // characters shown.
  ASSERT_EQ(panel->frontLightList.size(), static_cast<size_t>(CB_FieldBuffView_WantedBoss_NumberPanel::kPositions));
  ASSERT_EQ(panel->backLightList.size(), panel->frontLightList.size());
  for (size_t k = 0; k < panel->frontLightList.size(); ++k)
    for (const auto* list : {&panel->frontLightList, &panel->backLightList}) {
      const engine::Vector3 at = (*list)[k].Get()->transform()->localPosition();
      EXPECT_FLOAT_EQ(at.x, -30.0f * static_cast<float>(k)) << k;
      EXPECT_FLOAT_EQ(at.y, 5.0f) << k;
    }
  EXPECT_EQ(panel->frontLightTrs.Get()->GetSiblingIndex(),
            static_cast<int32_t>(panel->frontLightTrs.Get()->parent()->childCount()) - 1)
      << "the front flashes are drawn over the digits";
  EXPECT_NE(panel->frontLightList[1].Get()->lights.front().Get(), panel->frontLightList[0].Get()->lights.front().Get());
  for (size_t k = 0; k < panel->frontLightList.size(); ++k)
    EXPECT_EQ(panel->frontLightList[k].Get()->gameObject()->activeSelf(), k < text.size()) << k;
  EXPECT_FLOAT_EQ(panel->backgroundRect.Get()->sizeDelta().x,
                  CB_FieldBuffView_WantedBoss_NumberPanel::BackgroundWidth(static_cast<int32_t>(text.size())));
  EXPECT_FLOAT_EQ(fade->alpha(), 1.0f);
}

TEST_F(WantedBossModeTest, PracticeResultNamesTheScore) {
  EXPECT_NE(CB_FieldBuff_WantedBoss::PracticeResultText(12345).find("12,345"), std::string::npos)
      << CB_FieldBuff_WantedBoss::PracticeResultText(12345);
}

}  // namespace

/*
 * Steps the two announcement screens through frames of 0.1 s and counts the callbacks they make.
 * The target-complete screen is built alone from its template file, while the banner is found
 * inside the whole HUD. Both tests show their screen twice with counters that run on from one
 * showing to the next, so a callback fired too early or twice turns up as a wrong total.
 */
#include "battle/hud/CBUI_PreparationScreens.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using hudtest::Part;

class PreparationScreensTest : public battletest::SampleBattleFixture {};

TEST_F(PreparationScreensTest, TheTargetCompleteButtonsCountOnceAfterTwoSeconds) {
  const std::string id = "_BattleSystemUI_TargetComplete";
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/" + id + ".template.yaml";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(id, battletest::ReadFile(file), file, error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* go = tpl->Instantiate();
  auto* screen = go->GetComponent<CB_TargetCompleteScreen>();
  // The screen sounds a moment after it shows, with a clip the sample holds.
  EXPECT_EQ(screen->sfx.id, "sfx_battle_target_complete");
  EXPECT_TRUE(std::filesystem::exists(std::string(CLIENT_SOURCE_DIR) + "/content/bundles/audio_sfx/" + screen->sfx.id + ".audio.yaml"));
  int goOn = 0, stop = 0;
  auto show = [&] { screen->Show([&] { ++goOn; }, [&] { ++stop; }); };
  show();
  Step(0.1f);
  Part<CUI_UGUIButton>(go, "Continue")->SimulateClickOnce();
  Part<CUI_UGUIButton>(go, "NoContinue")->SimulateClickOnce();
  EXPECT_EQ(goOn + stop, 0) << "both buttons wait their two seconds";
  // With the 0.1 s already stepped, twenty frames make 2.1 s, just past the two-second wait.
  StepFrames(20, 0.1f);
  // No-continue answers and leaves the screen; a later continue no longer counts.
  Part<CUI_UGUIButton>(go, "NoContinue")->SimulateClickOnce();
  Part<CUI_UGUIButton>(go, "Continue")->SimulateClickOnce();
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(goOn, 0);
  EXPECT_TRUE(go->activeSelf());
  // The answer given above must not block this showing, and the 21 frames give it its own 2.1 s.
  show();
  StepFrames(21, 0.1f);
  Part<CUI_UGUIButton>(go, "Continue")->SimulateClickOnce();
  EXPECT_EQ(goOn, 1);
  EXPECT_FALSE(go->activeSelf()) << "continue hides the screen";
}

TEST_F(PreparationScreensTest, TheBannerCallsBackAfterItsTimeOrAtTheFirstPress) {
  engine::GameObject* hud = hudtest::MakeShippedHud();
  ASSERT_TRUE(hud);
  auto* banner = Part<CB_PreparationScreen>(hud, "PreparationScreen");
  ASSERT_TRUE(banner);
  // The banner's animation event plays its sound through the audio manager.
  EXPECT_EQ(banner->Sfx.id, "sfx_battle_preparation");
  EXPECT_TRUE(std::filesystem::exists(std::string(CLIENT_SOURCE_DIR) + "/content/bundles/audio_sfx/" + banner->Sfx.id + ".audio.yaml"));
  int calls = 0;
  banner->Show([&] { ++calls; });
  Step(0.1f);
  EXPECT_TRUE(banner->gameObject()->activeSelf());
  // 0.1 s plus thirteen frames is 1.4 s, one frame before the callback's 1.5 s; the two frames
  // after the check reach 1.6 s.
  StepFrames(13, 0.1f);
  EXPECT_EQ(calls, 0) << "not at 1.4 s";
  StepFrames(2, 0.1f);
  EXPECT_EQ(calls, 1) << "by 1.6 s";
  // Eleven frames are 1.1 s, enough for the last second even if the callback came in the frame
  // just stepped.
  StepFrames(11, 0.1f);
  EXPECT_FALSE(banner->gameObject()->activeSelf()) << "gone a second after the callback";

  // The count stands at 1 here, so the press below must bring it to 2.
  banner->Show([&] { ++calls; });
  Step(0.1f);
  Part<CUI_UGUIButton>(hud, "PreparationScreen/Button")->SimulateClickOnce();
  EXPECT_EQ(calls, 2) << "the first press calls back at once";
  Part<CUI_UGUIButton>(hud, "PreparationScreen/Button")->SimulateClickOnce();
  EXPECT_EQ(calls, 2) << "a second press does nothing";
  StepFrames(12, 0.1f);
  EXPECT_FALSE(banner->gameObject()->activeSelf());
  EXPECT_EQ(calls, 2) << "the stopped play does not call back again";
}

}  // namespace

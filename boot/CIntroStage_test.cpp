// The sample prologue stage: its level names the intro mode, which plays the shipped intro
// cinematic at the battle's start and lets the fight begin only once the cinematic has ended.
#include <gtest/gtest.h>

#include "battle/core/CB_WorldData_True.h"
#include "battle/modes/CB_FieldBuff_Scripted.h"
#include "battle/modes/ModesTestSupport.h"
#include "engine/anim/PlayableDirector.h"
#include "boot/CIntroManager.h"

namespace {

class IntroStageTest : public modestest::WaveBattleFixture {};

TEST_F(IntroStageTest, TheProloguePlaysItsCinematicBeforeTheFight) {
  BuildScene("field_plains");
  Script(EB_Team::Player1, 2);
  manager->StartCoroutine(manager->Setup(Param("_Stage_Intro_01", "_Level_Intro_01")));
  CB_FieldBuff_Intro* intro = nullptr;
  // Set if the shared battle trace holds a line while the intro is still unfinished, which would
  // mean that the fight had started too early.
  bool hitBeforeTheEnd = false;
  // The frame limit turns a battle that never ends into failed checks below instead of an endless
  // loop.
  for (int frame = 0; frame < 4000 && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++frame) {
    Step();
    // Setup runs as a coroutine, so the world data and the buff may not exist in the first frames;
    // the lookup repeats until it finds the buff, then keeps the pointer.
    if (!intro)
      if (auto record = manager->TrueWorldData() ? manager->TrueWorldData()->GetFieldBuff(CB_FieldBuff_Intro::TYPE_NAME)
                                                 : nullptr)
        intro = dynamic_cast<CB_FieldBuff_Intro*>(record->m_buff().get());
    if (intro && !intro->finished && !battletest::SharedTrace().lines.empty()) hitBeforeTheEnd = true;
  }
  ASSERT_NE(intro, nullptr) << "the level's type list names the intro mode";
  // The buff knows its player only by an interface; the cast shows that it is this cinematic and
  // gives access to its timeline and root.
  auto* player = dynamic_cast<CIntroManager*>(intro->introPlayer);
  ASSERT_NE(player, nullptr) << "the shipped intro carries the intro player";
  EXPECT_TRUE(intro->finished);
  EXPECT_FALSE(hitBeforeTheEnd) << "the fight waits for the cinematic";
  ASSERT_NE(player->playbleScript.Get(), nullptr);
  EXPECT_TRUE(player->playbleScript.Get()->reachedEnd()) << "the timeline played to its end";
  ASSERT_NE(player->allRoot.Get(), nullptr);
  EXPECT_FALSE(player->allRoot.Get()->activeSelf()) << "the intro is put away at its end";
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
}

}  // namespace

/*
 * Runs the controller against an animator with a single one-second state whose speed comes from a
 * float parameter. One second of Advance at speed 1 therefore moves the normalised time by 1, and
 * the expected times follow from step times speed.
 */
#include "ui/widgets/CUI_AnimatorController.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class AnimatorControllerTest : public engine::testing::EngineFixture {
 protected:
  // A panel whose one clip of 1 s opens it, played at the speed of the float "Speed".
  engine::Animator* MakePanel() {
    auto* a = engine::GameObject::CreateUI("Panel")->AddComponent<engine::Animator>();
    a->AddParameter("Speed", engine::AnimatorControllerParameterType::Float);
    a->AddState("Open", 1.0f);
    a->SetStateSpeedParameter("Open", "Speed");
    // Set before the first step so that the state runs forwards on entry.
    a->SetFloat("Speed", 1.0f);
    Step();  // enters the state
    return a;
  }
  static float Time(engine::Animator* a) { return a->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};

TEST_F(AnimatorControllerTest, RestartsOnlyPastAnEnd) {
  engine::Animator* a = MakePanel();
  CUI_AnimatorController c(a, 0, "Speed", "Open");
  // Seventeen steps of 0.1 bring the time to 1.7, as it is not capped at 1, which gives Play
  // something to clamp.
  for (int i = 0; i < 17; ++i) a->Advance(0.1f);
  EXPECT_NEAR(Time(a), 1.7f, 1e-4) << "ran on past the end";
  c.Play(-1);
  EXPECT_FLOAT_EQ(Time(a), 1.0f) << "restarted at the end";
  a->Advance(0.25f);
  EXPECT_FLOAT_EQ(Time(a), 0.75f) << "running back";
  c.Play(1);  // interrupted closing: reverses from where it stands
  // The time must be unchanged right after the call: 0.75 lies within 0 to 1, so only the
  // direction turns, and the next 0.1 leads to 0.85.
  EXPECT_FLOAT_EQ(Time(a), 0.75f);
  a->Advance(0.1f);
  EXPECT_NEAR(Time(a), 0.85f, 1e-5);
  EXPECT_EQ(c.speed(), 1.0f);
}

TEST_F(AnimatorControllerTest, LocationHoldsAndInactiveObjectsAreLeft) {
  engine::Animator* a = MakePanel();
  CUI_AnimatorController c(a, 0, "Speed", "Open");
  // The seek also sets the speed parameter to 0, so the half second that follows moves the time by
  // 0.5 times 0.
  c.SetLocation(0);
  a->Advance(0.5f);
  EXPECT_EQ(Time(a), 0.0f) << "held";
  c.Play(1);
  a->Advance(0.5f);
  EXPECT_FLOAT_EQ(Time(a), 0.5f) << "from the start";

  // From here both calls must do nothing: the speed stays 1 although -1 is asked for, and the time
  // stays 0.5 although 0.9 is.
  a->gameObject()->SetActive(false);
  c.Play(-1);
  EXPECT_EQ(c.speed(), 1.0f) << "not even the speed is stored";
  EXPECT_EQ(a->GetFloat("Speed"), 1.0f);
  c.SetLocation(0.9f);
  EXPECT_FLOAT_EQ(Time(a), 0.5f);
}

}  // namespace

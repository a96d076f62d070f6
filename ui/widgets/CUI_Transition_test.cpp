/*
 * Drives a CUI_Transition on a UI panel and checks what its entries do to the objects they point
 * at. The fixture builds a panel for each test, and its helpers return entries complete with their
 * own target objects. A test copies such entries into TransitionData, calls Show or ShowCor, then
 * advances the frames itself, so a tween's value at a given moment follows from the step size and
 * the entry's time. The entries hold references, so a test can read a result through its local
 * copy or through the list.
 */
#include "ui/widgets/CUI_Transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Type = CUI_Transition::ETransitionType;
using Data = CUI_Transition::CTransitionData;

// Owns nothing itself: root and transition are plain pointers to objects made in SetUp, which runs
// anew before each test.
class TransitionTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up before the first object is created.
    EngineFixture::SetUp();
    root = GameObject::CreateUI("Panel");
    transition = root->AddComponent<CUI_Transition>();
  }
  GameObject* Child(const std::string& name) { return GameObject::CreateUI(name, root->transform()); }
  // Yields null for an object whose transform is not a RectTransform, so it is used only on
  // objects made with CreateUI.
  static engine::RectTransform* Rt(GameObject* go) { return dynamic_cast<engine::RectTransform*>(go->transform()); }

  // A position entry moving "Mover" between markers at (0, 100) on and (0, -100) off.
  Data Move(float time, Type type = Type::LOCAL_POSISTION) {
    // Each call makes three new children, so two entries in one list never share a mover or a
    // marker, although the names repeat.
    Data d;
    d.TransitionType = type;
    d.TrsForTransition = Child("Mover")->transform();
    GameObject* on = Child("On");
    GameObject* off = Child("Off");
    // The mover itself is not placed: it starts at y = 0, midway between the markers, and the
    // expected values further down count from there.
    on->transform()->localPosition({0, 100, 0});
    off->transform()->localPosition({0, -100, 0});
    // The same markers carry distinct scales, which lets one helper serve the scale entries too.
    on->transform()->localScale({2, 2, 2});
    off->transform()->localScale({0.5f, 0.5f, 1});
    d.Trs_On = on->transform();
    d.Trs_Off = off->transform();
    d.Time = time;
    // Linear easing keeps the value proportional to elapsed time, so tests can state exact
    // intermediate positions.
    d.Ease = engine::Ease::Linear;
    return d;
  }
  // Alpha_On and Alpha_Off keep their defaults of 1 and 0, so a hide fades down from full.
  Data Fade(float time) {
    Data d;
    d.TransitionType = Type::CANVAS_GROUP_ALPHA;
    d.CanvasGroupForTransistion = Child("Group")->AddComponent<engine::CanvasGroup>();
    d.Time = time;
    d.Ease = engine::Ease::Linear;
    return d;
  }
  Data Active(float time) {
    Data d;
    d.TransitionType = Type::GAMEOBJECT_ACTIVE;
    d.GameObjectForTransition = Child("Thing");
    d.Time = time;
    d.Ease = engine::Ease::Linear;
    return d;
  }
  // Ease stays unset because the only test using this entry applies its end colours without
  // animation.
  Data Tint(float time) {
    Data d;
    d.TransitionType = Type::IMAGE_COLOR;
    d.ImageForTransition = Child("Image")->AddComponent<engine::Image>();
    d.Color_On = Color(1, 0, 0, 1);
    d.Color_Off = Color(0, 0, 1, 0);
    d.Time = time;
    return d;
  }
  // Looks the mover up through the list, so the index is the entry's place in TransitionData and
  // must be in range.
  Vector3 MoverPos(size_t i) const { return transition->TransitionData[i].TrsForTransition->localPosition(); }

  GameObject* root = nullptr;
  CUI_Transition* transition = nullptr;
};

TEST_F(TransitionTest, AShowWithoutAnimationSetsEveryEntryAndCallsBackOnceAtOnce) {
  Data scale = Move(0.4f, Type::LOCAL_SCALE);
  Data anchored = Move(0.4f, Type::ANCHORED_POSISTION);
  // The anchored entry must read the marker's anchored position, so this replaces the value left
  // by Move with one no other entry uses.
  Rt(anchored.Trs_On->gameObject())->anchoredPosition({30, 40});
  transition->TransitionData = {Move(0.4f), scale, anchored, Tint(0.4f), Fade(0.4f), Active(0.4f)};
  // Switched off beforehand, so finding it active later proves that Show did it.
  transition->TransitionData[5].GameObjectForTransition->SetActive(false);
  int calls = 0;
  transition->Show(true, false, [&] { ++calls; });
  // Six entries end within this one call, yet the callback has run only once: the first end uses
  // it up.
  EXPECT_EQ(calls, 1);
  auto& d = transition->TransitionData;
  EXPECT_EQ(MoverPos(0), Vector3(0, 100, 0));
  EXPECT_EQ(d[1].TrsForTransition->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(Rt(d[2].TrsForTransition->gameObject())->anchoredPosition(), Vector2(30, 40));
  EXPECT_EQ(d[3].ImageForTransition->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(d[4].CanvasGroupForTransistion->alpha(), 1.0f);
  EXPECT_TRUE(d[4].CanvasGroupForTransistion->blocksRaycasts());
  EXPECT_TRUE(d[5].GameObjectForTransition->activeSelf());
  transition->Show(false, false);
  EXPECT_EQ(MoverPos(0), Vector3(0, -100, 0));
  EXPECT_EQ(d[1].TrsForTransition->localScale(), Vector3(0.5f, 0.5f, 1));
  EXPECT_EQ(d[3].ImageForTransition->color(), Color(0, 0, 1, 0));
  EXPECT_EQ(d[4].CanvasGroupForTransistion->alpha(), 0.0f);
  EXPECT_FALSE(d[4].CanvasGroupForTransistion->interactable());
  EXPECT_FALSE(d[5].GameObjectForTransition->activeSelf());
  // Frames pass to show that nothing was left pending which could call back late, and that the
  // hide did not bring the first callback back.
  StepFrames(40);
  EXPECT_EQ(calls, 1);
}

TEST_F(TransitionTest, TheCallbackRunsWhenTheFirstEntryEnds) {
  transition->TransitionData = {Move(0.4f), Move(1.0f)};
  double calledAt = -1;
  transition->Show(true, true, [&] { calledAt = engine::Time::time(); });
  // 42 frames of 0.01 s make 0.42 s: the 0.4 s entry has just ended, while the 1 s entry has
  // covered 42 of its 100 units.
  StepFrames(42, 0.01f);
  EXPECT_NEAR(calledAt, 0.4, 0.011);
  EXPECT_NEAR(MoverPos(1).y, 42.0f, 1.0f) << "the slower entry is still on its way";
  // Brings the total to 1.12 s, past the end of the slower entry.
  StepFrames(70, 0.01f);
  EXPECT_EQ(MoverPos(1), Vector3(0, 100, 0));
}

TEST_F(TransitionTest, AnInterruptedShowRunsItsCallbackAndTheHideStartsFromWhereItStopped) {
  transition->TransitionData = {Move(1.0f)};
  std::vector<std::string> calls;
  transition->Show(true, true, [&] { calls.push_back("A"); });
  // After 0.1 s of a 1 s move the mover is near y = 10, well short of the marker at 100.
  StepFrames(10, 0.01f);
  const Vector3 stopped = MoverPos(0);
  EXPECT_GT(stopped.y, 0.0f);
  EXPECT_LT(stopped.y, 100.0f);
  transition->Show(false, true, [&] { calls.push_back("B"); });
  EXPECT_EQ(calls, std::vector<std::string>{"A"}) << "the old callback runs at the second call";
  EXPECT_EQ(MoverPos(0), stopped) << "the show tween stopped where it stood";
  // The hide covers about 110 units, from near 10 down to -100, in 1 s, so one step moves it
  // roughly 1.1. A jump to the on marker or to the origin would break one of the two bounds.
  Step(0.01f);
  EXPECT_LT(MoverPos(0).y, stopped.y);
  EXPECT_GT(MoverPos(0).y, stopped.y - 10.0f) << "the hide starts from there";
  StepFrames(110, 0.01f);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(MoverPos(0), Vector3(0, -100, 0));
}

// The callback hangs on an entry ending. An empty list therefore never calls back, while an entry
// that cannot move counts as ended and calls back within Show itself.
TEST_F(TransitionTest, NoEntriesNoCallbackAndMissingMarkersEndTheirEntry) {
  int calls = 0;
  transition->Show(true, true, [&] { ++calls; });
  transition->Show(true, false, [&] { ++calls; });
  StepFrames(40);
  EXPECT_EQ(calls, 0) << "nothing ends, so nothing calls back";

  Data noMarker = Move(0.4f);
  noMarker.Trs_On = nullptr;
  Data noMover = Move(0.4f);
  noMover.TrsForTransition = nullptr;
  // The second, intact entry lasts 1 s, so the immediate callback can only come from the broken
  // one.
  for (const Data& d : {noMarker, noMover}) {
    transition->TransitionData = {d, Move(1.0f)};
    // Created inside the loop so that each case counts just its own messages.
    engine::LogCapture log;
    calls = 0;
    transition->Show(true, true, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "the broken entry ends at once";
    // Each case is expected to log one of the two messages once, so the sum is 1 whichever
    // reference is absent.
    EXPECT_EQ(log.Count(engine::LogType::Error, "ToPos == null, TrsMode") +
                  log.Count(engine::LogType::Error, "transitionData.TrsForTransition == null, TrsMode"),
              1u);
  }
}

TEST_F(TransitionTest, IgnoredAxesKeepTheirCurrentValue) {
  struct Case {
    bool ignoreX, ignoreY;
    Vector3 end;
  } cases[] = {
      {false, false, {0, 100, 0}},
      {true, false, {7, 100, 0}},
      {false, true, {0, 9, 0}},
      {true, true, {0, 9, 0}},  // only y stays
  };
  for (const Case& c : cases) {
    Data d = Move(0.4f);
    d.Trs_IgnoreX = c.ignoreX;
    d.Trs_IgnoreY = c.ignoreY;
    // 7 and 9 match neither marker, so a kept axis is easy to tell from a moved one. With x
    // ignored, for example, (7, 9, 0) moves to (7, 100, 0).
    d.TrsForTransition->localPosition({7, 9, 0});
    transition->TransitionData = {d};
    transition->Show(true, false);
    EXPECT_EQ(MoverPos(0), c.end) << c.ignoreX << c.ignoreY;
  }
}

TEST_F(TransitionTest, AHidingGroupStopsTakingInputAtOnceAndAnObjectStaysUntilTheEnd) {
  Data fade = Fade(0.5f);
  Data active = Active(0.5f);
  transition->TransitionData = {fade, active};
  transition->Show(false, true);
  // The list holds copies of the two entries, but their references lead to the same group and
  // object, so these pointers stay good for the whole test.
  engine::CanvasGroup* g = fade.CanvasGroupForTransistion.Get();
  GameObject* thing = active.GameObjectForTransition.Get();
  EXPECT_FALSE(g->blocksRaycasts());
  EXPECT_FALSE(g->interactable());
  // Half of the 0.5 s fade: alpha has gone from 1 to 0.5, although input was already cut off in
  // the Show call.
  Step(0.25f);
  EXPECT_NEAR(g->alpha(), 0.5f, 1e-4f) << "still fading";
  EXPECT_TRUE(thing->activeSelf());
  // 0.49 s of 0.5 s leaves a value of 1 - 0.98 = 0.02, and the object must stay active for as long
  // as any of it remains.
  Step(0.24f);
  EXPECT_TRUE(thing->activeSelf()) << "the value is 0.02 and the object still on";
  // Total 0.51 s, just past the end, where the object goes off.
  Step(0.02f);
  EXPECT_FALSE(thing->activeSelf());
  // Set on the list's entry, since changing the local copy would no longer reach the transition.
  transition->TransitionData[0].InvertInteractable = true;
  transition->Show(false, false);
  EXPECT_TRUE(g->blocksRaycasts()) << "inverted: interactive while hidden";
  transition->Show(true, true);
  Step(0.01f);
  EXPECT_TRUE(thing->activeSelf()) << "on at the first step of a show";
}

TEST_F(TransitionTest, RealTimeTweensRunAtTimeScaleZero) {
  transition->TransitionData = {Move(0.2f)};
  engine::Time::timeScale(0.0f);
  transition->Show(true, true);
  // 20 frames of 0.016 s make 0.32 s, more than the 0.2 s tween needs, so a mover still at the
  // origin shows that the clock and not the duration held it back.
  StepFrames(20, 0.016f);
  EXPECT_EQ(MoverPos(0), Vector3(0, 0, 0)) << "game time stands still";
  transition->RealTimeSpeed = true;
  // RealTimeSpeed is changed before a new Show, which starts new tweens; the one from the first
  // Show is superseded.
  transition->Show(true, true);
  StepFrames(20, 0.016f);
  EXPECT_EQ(MoverPos(0), Vector3(0, 100, 0));
  // The time scale is static state, not part of this fixture's objects. Failed EXPECT checks do
  // not leave the function, so this line is still reached.
  engine::Time::timeScale(1.0f);
}

TEST_F(TransitionTest, ShowCorWaitsForTheSlowestEntryInGameTime) {
  Data d = Move(0.4f);
  // The wait counts delay plus time: 0.2 + 0.4 = 0.6 s for this entry against 0.1 s for the fade,
  // even though the end state is applied without animation.
  d.OffDelay = 0.2f;
  transition->TransitionData = {d, Fade(0.1f)};
  engine::Coroutine task = transition->StartCoroutine(transition->ShowCor(false, false));
  EXPECT_EQ(MoverPos(0), Vector3(0, -100, 0)) << "hidden at once";
  // 29 frames of 0.02 s reach 0.58 s, still inside the wait; two more reach 0.62 s and finish it.
  StepFrames(29, 0.02f);
  EXPECT_FALSE(task.IsDone());
  StepFrames(2, 0.02f);
  EXPECT_TRUE(task.IsDone());
}

TEST_F(TransitionTest, AnimatorEntriesSettleThreeFramesAfterTheirTimeStops) {
  GameObject* animated = Child("Animated");
  auto* animator = animated->AddComponent<engine::Animator>();
  animator->AddParameter("Speed", engine::AnimatorControllerParameterType::Float);
  animator->AddState("Open", 0.1f);
  animator->SetStateSpeedParameter("Open", "Speed");
  Data clip;
  clip.TransitionType = Type::ANIMATOR_SINGLE_CLIP;
  clip.Animator = animator;
  clip.AnimationState = "Open";
  clip.AnimationParam_SpeedControl = "Speed";
  // The slow move stands first, so the clip has index 1 and the reported index cannot be mistaken
  // for a default of 0.
  transition->TransitionData = {Move(5.0f), clip};
  std::vector<int32_t> settled;
  transition->OnAnimatorAnimationCompleted.Add([&](int32_t i) { settled.push_back(i); });
  int calls = 0;
  Step();  // the animator enters its first state
  transition->Show(false, true, [&] { ++calls; });  // zero is on: hiding plays towards 1
  EXPECT_EQ(animator->GetFloat("Speed"), 1.0f);
  int reachedEnd = -1, settledAt = -1;
  // Ends at the first settling or after 30 frames, so a clip that never settles fails the checks
  // below instead of looping for ever.
  for (int frame = 0; frame < 30 && settledAt < 0; ++frame) {
    Step();
    // Keeps only the first frame at the end of the clip, as the three still frames are counted
    // from it.
    if (reachedEnd < 0 && animator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f) reachedEnd = frame;
    if (!settled.empty()) settledAt = frame;
  }
  // An assertion that stops the test, because reachedEnd = -1 would make the comparison below
  // meaningless.
  ASSERT_GE(reachedEnd, 0);
  EXPECT_EQ(settledAt, reachedEnd + 3);
  EXPECT_EQ(settled, std::vector<int32_t>{1});
  // A settled entry leaves its animator disabled, so the next Show has to enable it again, as
  // checked below.
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(calls, 1) << "the first entry to end calls back";
  EXPECT_EQ(transition->TransitionData[1]._AnimationFrameCount, -1);

  // Without animation the state jumps to its end and holds.
  transition->Show(true, false);
  EXPECT_TRUE(animator->enabled());
  // Time 0 is the on end because Animation_ZeroIsOn keeps its default of true, and a speed of 0
  // keeps the clip there.
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
}

TEST_F(TransitionTest, OnOffClipsSetTheirBooleanAndWatchTheDirectionsState) {
  GameObject* animated = Child("Animated");
  auto* animator = animated->AddComponent<engine::Animator>();
  animator->AddParameter("IsOn", engine::AnimatorControllerParameterType::Bool);
  // Added first, so this is the state the animator enters, and neither direction's clip is playing
  // when Show is called.
  animator->AddState("Idle", 0.2f);
  animator->AddState("In", 0.2f);
  animator->AddState("Out", 0.2f);
  Data clip;
  clip.TransitionType = Type::ANIMATOR_ONOFF_CLIP;
  clip.Animator = animator;
  clip.AnimationState_Off2On = "In";
  clip.AnimationState_On2Off = "Out";
  clip.AnimationBoolean_Off2On = "IsOn";
  transition->TransitionData = {clip};
  Step();
  transition->Show(true, false);
  EXPECT_TRUE(animator->GetBool("IsOn"));
  EXPECT_EQ(transition->TransitionData[0]._AnimationStatNamePlaying, "In");
  // No transitions were added between the states, so reaching In at time 1 shows that Show without
  // animation jumps there itself.
  EXPECT_EQ(animator->currentStateName(), "In");
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  std::vector<int32_t> settled;
  transition->OnAnimatorAnimationCompleted.Add([&](int32_t i) { settled.push_back(i); });
  StepFrames(10);
  EXPECT_EQ(settled, std::vector<int32_t>{0});
  // With animation only the boolean is set and the watched name changed; entering Out is left to
  // the state machine, which has no way there in this test.
  transition->Show(false, true);
  EXPECT_FALSE(animator->GetBool("IsOn"));
  EXPECT_EQ(transition->TransitionData[0]._AnimationStatNamePlaying, "Out");
  StepFrames(10);
  EXPECT_EQ(settled.size(), 1u) << "the state machine never entered Out: no settling";
}

}  // namespace

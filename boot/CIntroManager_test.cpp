/*
 * Steps the intro cinematic frame by frame through its ways of ending: the timeline's end marker,
 * a confirmed skip, a missing timeline and a time-out. MakeIntro builds the scene and Play runs it
 * up to a playing timeline; Tap and Answer then stand in for the player. The finished counter goes
 * up with each OnFinish, so the tests can tell a single end from none or several.
 */
#include "boot/CIntroManager.h"

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

class IntroTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
    StepFrames(2);
  }
  void TearDown() override {
    engine::InputSystem::ResetForTests();
    PopupFixture::TearDown();
  }

  // The intro as its scene lays it out: a timeline of the given length whose end marker it
  // switches on, a black cover and the intro's UI under one root.
  CIntroManager* MakeIntro(bool withTimeline = true, double length = 10.0) {
    // The manager sits beside the intro's root, which it hides at the end.
    engine::GameObject* manager = engine::GameObject::CreateUI("IntroManager");
    // The object stays inactive until its references are wired, so that Awake does not run on a
    // half-built intro.
    manager->SetActive(false);
    root = engine::GameObject::CreateUI("Intro", manager->transform());
    intro = manager->AddComponent<CIntroManager>();
    director = manager->AddComponent<engine::PlayableDirector>();
    director->hasTimeline = withTimeline;
    director->duration = length;
    engine::GameObject* end = engine::GameObject::CreateUI("End", root->transform());
    director->activateAtEnd.push_back(end);
    intro->playbleScript = director;
    intro->isEndTrigger = end;
    cover = engine::GameObject::CreateUI("Cover", root->transform())->AddComponent<engine::Image>();
    cover->color(engine::Color(1, 1, 1, 0));
    intro->darkenOverlayBlack = cover;
    intro->canvasGroup = engine::GameObject::CreateUI("UI", root->transform())->AddComponent<engine::CanvasGroup>();
    intro->allRoot = root;
    manager->SetActive(true);
    intro->OnFinish.Add([this] { ++finished; });
    return intro;
  }
  // Plays the intro up to its timeline.
  void Play() {
    intro->PlayNow();
    // The timeline starts some frames after PlayNow, so this waits for it, but for 200 frames at
    // most, so that a timeline that never starts fails the check below instead of hanging.
    for (int i = 0; i < 200 && director->state() != engine::PlayableDirector::PlayState::Playing; ++i) Step();
    ASSERT_EQ(director->state(), engine::PlayableDirector::PlayState::Playing);
  }
  // Press and release get a frame each, so a tap takes two frames and three taps in a row fit well
  // within a second.
  void Tap() {
    engine::InputSystem::mouse().Press("leftButton");
    Step();
    engine::InputSystem::mouse().Release("leftButton");
    Step();
  }
  CUI_MessageBox* Question() {
    auto boxes = ui->OpenBoxes();
    return boxes.empty() ? nullptr : boxes.back();
  }
  void Answer(bool yes) {
    // 25 frames are about 0.42 s at 60 frames a second.
    StepFrames(25);  // a box takes presses only 0.3 s after it opened
    CUI_MessageBox* box = Question();
    ASSERT_NE(box, nullptr);
    (yes ? box->Yes : box->No)->SimulateClickOnce();
    StepFrames(3);
  }

  engine::GameObject* root = nullptr;
  CIntroManager* intro = nullptr;
  engine::PlayableDirector* director = nullptr;
  engine::Image* cover = nullptr;
  int finished = 0;
};

TEST_F(IntroTest, ThreeQuickTapsAskAndNoResumesWhereItPaused) {
  MakeIntro();
  Play();
  Tap();
  Tap();
  EXPECT_EQ(Question(), nullptr);
  Tap();
  ASSERT_NE(Question(), nullptr);
  EXPECT_EQ(director->rootSpeed(), 0.0);
  // Answer steps 25 frames before its press and 3 after it. Only the last 3, about 0.05 s, may
  // move the timeline, which the tolerance of 0.1 allows; a timeline that ran on under the
  // question would be about 0.4 s further.
  const double paused = director->time();
  Answer(false);
  EXPECT_EQ(Question(), nullptr);
  EXPECT_EQ(director->rootSpeed(), 1.0);
  EXPECT_NEAR(director->time(), paused, 0.1) << "the timeline held while the question was open";

  // The taps before the question do not count again.
  Tap();
  Tap();
  EXPECT_EQ(Question(), nullptr);
  Tap();
  EXPECT_NE(Question(), nullptr);
  EXPECT_EQ(finished, 0);
}

TEST_F(IntroTest, TapsSpreadOverMoreThanASecondAskNothingAndTheFourthCountsFromTheSecond) {
  MakeIntro();
  Play();
  Tap();            // t
  // With the tap's own two frames the presses lie 38 frames apart. The third comes 76 frames,
  // about 1.27 s, after the first, which is too late; the fourth comes 50 frames, about 0.83 s,
  // after the second, so taps two to four count together.
  StepFrames(36);   // t + 0.61
  Tap();
  StepFrames(36);   // t + 1.22
  Tap();
  EXPECT_EQ(Question(), nullptr);
  StepFrames(10);   // the second tap lies 0.8 s back
  Tap();
  EXPECT_NE(Question(), nullptr);
}

TEST_F(IntroTest, ASkipEndsOnACoverFromSixtyPercentBlack) {
  MakeIntro();
  Play();
  Tap();
  Tap();
  Tap();
  Answer(true);
  // Answer has stepped three frames since the press, so the fade has begun at 0.6 but is not yet
  // complete.
  EXPECT_GE(cover->color().a, 0.6f);
  EXPECT_LT(cover->color().a, 1.0f);
  StepFrames(80);
  EXPECT_EQ(cover->color(), engine::Color(0, 0, 0, 1));
  EXPECT_EQ(intro->canvasGroup->alpha(), 0.0f);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(finished, 1);
}

TEST_F(IntroTest, TheTimelinesEndFadesFromTransparentAndFinishesOnce) {
  MakeIntro(true, 2.0);
  Play();
  for (int i = 0; i < 200 && !intro->isEndTrigger->activeSelf(); ++i) Step();
  ASSERT_TRUE(intro->isEndTrigger->activeSelf()) << "the timeline switches its end marker on";
  StepFrames(2);
  // A skip would start at 0.6, so a value under 0.3 after the first frames tells the two endings
  // apart.
  EXPECT_LT(cover->color().a, 0.3f) << "an unskipped intro fades from transparent";
  StepFrames(80);
  EXPECT_EQ(cover->color(), engine::Color(0, 0, 0, 1));
  EXPECT_EQ(finished, 1);
}

TEST_F(IntroTest, WithoutItsTimelineTheIntroEndsAtOnce) {
  MakeIntro(false);
  // Play insists on a playing timeline, so this test calls PlayNow itself.
  intro->PlayNow();
  StepFrames(250);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(IntroTest, ATimelineWhoseEndMarkerNeverComesEndsAfterItsTimeOut) {
  MakeIntro(true, 1.0);
  // With nothing to switch on, the end marker stays off and only the time-out can end the intro.
  // The 13 s stepped below cover the timeline's one second and the wait after it.
  director->activateAtEnd.clear();
  Play();
  StepFrames(60 * 13);
  EXPECT_EQ(finished, 1);
}

}  // namespace

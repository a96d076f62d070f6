/*
 * Drives the director through stepped frames, covering speed, the end of the timeline, replay and
 * a missing timeline. The fixture's StepFrames supplies the delta time that Update reads.
 */
#include "engine/anim/PlayableDirector.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"

namespace {

using engine::PlayableDirector;

class PlayableDirectorTest : public engine::testing::EngineFixture {};

TEST_F(PlayableDirectorTest, PlaysAtItsRootSpeedAndSwitchesItsEndMarkerOn) {
  auto* go = engine::GameObject::Create("Timeline");
  auto* director = go->AddComponent<PlayableDirector>();
  engine::GameObject* end = engine::GameObject::Create("End");
  end->SetActive(false);
  director->activateAtEnd.push_back(end);
  director->hasTimeline = true;
  director->duration = 1.0;

  director->Play();
  // 25 frames of 0.02 s make 0.5 s, half of the duration.
  StepFrames(25, 0.02f);
  EXPECT_NEAR(director->time(), 0.5, 1e-6);
  director->rootSpeed(0.0);
  StepFrames(25, 0.02f);
  EXPECT_NEAR(director->time(), 0.5, 1e-6) << "speed 0 holds it";
  director->rootSpeed(1.0);
  // 24 more frames reach about 0.98, just short of the end. The next two cross 1.0 even if
  // rounding leaves the first slightly under it.
  StepFrames(24, 0.02f);
  EXPECT_FALSE(end->activeSelf());
  StepFrames(2, 0.02f);
  EXPECT_TRUE(end->activeSelf());
  EXPECT_TRUE(director->reachedEnd());
  EXPECT_EQ(director->state(), PlayableDirector::PlayState::Paused);
  // Exact equality holds because Update sets the time to the duration on arrival.
  EXPECT_EQ(director->time(), 1.0);

  // Played again it starts over.
  director->Play();
  EXPECT_EQ(director->time(), 0.0);
  EXPECT_EQ(director->state(), PlayableDirector::PlayState::Playing);
}

TEST_F(PlayableDirectorTest, WithoutATimelineNothingPlays) {
  auto* director = engine::GameObject::Create("Timeline")->AddComponent<PlayableDirector>();
  director->Play();
  director->Resume();
  StepFrames(5);
  EXPECT_EQ(director->state(), PlayableDirector::PlayState::Paused);
  EXPECT_EQ(director->time(), 0.0);
}

}  // namespace

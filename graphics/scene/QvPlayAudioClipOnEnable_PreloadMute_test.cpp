#include "graphics/scene/QvPlayAudioClipOnEnable_PreloadMute.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Manager.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using PreloadMuteTest = engine::testing::EngineFixture;

// Each enabling plays the source, except while a battle is being set up; it never plays on its own.
TEST_F(PreloadMuteTest, EachEnablePlaysTheSourceButNotDuringABattlesSetUp) {
  engine::GameObject* go = engine::GameObject::Create("Chime");
  go->SetActive(false);
  auto* chime = go->AddComponent<QvPlayAudioClipOnEnable_PreloadMute>();
  chime->audioSource.playOnAwake = true;
  chime->audioSource.loop = true;
  chime->audioSource.clip(std::make_shared<engine::AudioClip>(engine::AudioClip{"chime", 0.0f}));
  go->SetActive(true);
  EXPECT_FALSE(chime->audioSource.playOnAwake);
  EXPECT_TRUE(chime->audioSource.isPlaying());
  EXPECT_EQ(chime->audioSource.clip()->name, "chime") << "no clip named keeps the source's";

  chime->audioSource.Stop();
  auto* battle = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  ASSERT_EQ(battle->gamePhase(), CB_Manager::EGamePhase::SETUP);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(chime->audioSource.isPlaying()) << "set-up only loads";
  battle->_gamePhase(CB_Manager::EGamePhase::UNIT_TURN);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(chime->audioSource.isPlaying());
}

}  // namespace

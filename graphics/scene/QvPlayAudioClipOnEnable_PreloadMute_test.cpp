/*
 * Drives the component through whole objects: one built from a template with the source before or
 * after it, one put together by hand with no battle, and one with no source at all. Each template
 * pass enables the object twice, first in the set-up phase, where silence is expected, and then in
 * a unit's turn, where sound is.
 */
#include "graphics/scene/QvPlayAudioClipOnEnable_PreloadMute.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/core/CB_Manager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using PreloadMuteTest = engine::testing::EngineFixture;

// Each enabling plays the object's audio source, except while a battle is being set up; the source
// never plays on its own, wherever it stands on the object.
TEST_F(PreloadMuteTest, EachEnablePlaysTheObjectsSourceButNotDuringABattlesSetUp) {
  // With the source listed first it may already have started before the component wakes, so
  // stopping it matters; with the component first, clearing playOnAwake is enough.
  for (bool sourceFirst : {true, false}) {
    const std::string source = "  - {type: AudioSource, fields: {playOnAwake: true, loop: true}}\n";
    const std::string chimeLine = "  - {type: QvPlayAudioClipOnEnable_PreloadMute}\n";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(
        "chime", "name: Chime\nactive: false\ncomponents:\n" + (sourceFirst ? source + chimeLine : chimeLine + source), "chime.yaml",
        error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* go = tpl->Instantiate();
    auto* audio = go->GetComponent<engine::AudioSourceComponent>();
    ASSERT_NE(audio, nullptr);
    // The template is inactive, so the clip and the battle are in place before the first enabling.
    audio->clip(std::make_shared<engine::AudioClip>(engine::AudioClip{"chime", 0.0f}));
    auto* battle = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    ASSERT_EQ(battle->gamePhase(), CB_Manager::EGamePhase::SETUP);
    go->SetActive(true);
    auto* chime = go->GetComponent<QvPlayAudioClipOnEnable_PreloadMute>();
    ASSERT_NE(chime, nullptr);
    EXPECT_EQ(chime->audioSource.Get(), audio) << "the source of its object";
    EXPECT_FALSE(audio->playOnAwake);
    EXPECT_FALSE(audio->isPlaying()) << "set-up only loads (source first: " << sourceFirst << ")";

    battle->_gamePhase(CB_Manager::EGamePhase::UNIT_TURN);
    // OnEnable runs on the change to active, so the object has to go off first.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(audio->isPlaying()) << sourceFirst;
    // Each pass makes its own battle and object, so this pair goes before the next.
    engine::Object::Destroy(battle->gameObject());
    engine::Object::Destroy(go);
    Step();
  }
  // No battle at all: it plays at once; an object without a source does nothing.
  engine::GameObject* go = engine::GameObject::Create("Chime");
  go->SetActive(false);
  auto* audio = go->AddComponent<engine::AudioSourceComponent>();
  audio->clip(std::make_shared<engine::AudioClip>(engine::AudioClip{"chime", 0.0f}));
  go->AddComponent<QvPlayAudioClipOnEnable_PreloadMute>();
  go->SetActive(true);
  EXPECT_TRUE(audio->isPlaying());
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  // Without a source, Awake leaves the reference empty.
  EXPECT_FALSE(bare->AddComponent<QvPlayAudioClipOnEnable_PreloadMute>()->audioSource);
}

}  // namespace

// The audio source as a component of a scene object, placed by a template.
#include "engine/audio/AudioSourceComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

// Places objects through a real template text, so the tests cover the registered type name and the
// field keys as well as the component.
class AudioSourceComponentTest : public engine::testing::EngineFixture {
 protected:
  void TearDown() override {
    // The loader is a static shared by the whole process; left in place, it would serve the next
    // test and keep its captured clip alive.
    engine::AudioSourceComponent::ClipLoader() = nullptr;
    EngineFixture::TearDown();
  }
  engine::GameObject* Place(const std::string& fields) {
    std::string error;
    // The fields are pasted into a YAML flow map, so the caller passes a complete map with its own
    // braces.
    auto tpl = engine::ObjectTemplate::Parse("bell", "name: Bell\ncomponents:\n  - {type: AudioSource, fields: " + fields + "}\n",
                                             "bell.yaml", error);
    // A fatal assertion cannot be used in a function that returns a value, so a failed parse gives
    // null and the callers assert on that.
    EXPECT_TRUE(tpl) << error;
    return tpl ? tpl->Instantiate() : nullptr;
  }
};

TEST_F(AudioSourceComponentTest, ATemplatesSourceTakesItsClipFromTheContentAndPlaysOnEachEnable) {
  auto bell = std::make_shared<engine::AudioClip>(engine::AudioClip{"sfx_bell", 2.0f});
  // The loader hands out the captured pointer itself, which lets the test compare clips by
  // identity.
  engine::AudioSourceComponent::ClipLoader() = [bell](const std::string& id) {
    return id == "sfx_bell" ? bell : std::shared_ptr<const engine::AudioClip>();
  };
  engine::GameObject* go = Place("{clip: sfx_bell, volume: 0.5, loop: false, playOnAwake: true}");
  ASSERT_NE(go, nullptr);
  auto* source = go->GetComponent<engine::AudioSourceComponent>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip(), bell);
  EXPECT_FLOAT_EQ(source->volume, 0.5f);
  EXPECT_TRUE(source->isPlaying()) << "play-on-awake plays when the object comes in";
  // Half a second more than the 2 s clip, so it has ended without any call to Stop.
  AdvanceRealtime(2.5);
  EXPECT_FALSE(source->isPlaying()) << "the clip has run its length";
  go->SetActive(false);
  // Enabling calls Play again, which takes a new start time; without that the clip would still
  // count as over.
  go->SetActive(true);
  EXPECT_TRUE(source->isPlaying()) << "and again on the next enable";
  go->SetActive(false);
  EXPECT_FALSE(source->isPlaying()) << "a disabled source stops";

  // A copy is a source of its own with the same clip and settings.
  engine::GameObject* copy = engine::Object::Instantiate(go);
  // The original was inactive when copied, so the copy is switched on by itself. The original
  // stays off, and the last check shows that the two do not share playing state.
  copy->SetActive(true);
  auto* copied = copy->GetComponent<engine::AudioSourceComponent>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->clip(), bell);
  EXPECT_TRUE(copied->isPlaying());
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceComponentTest, AClipNamedButNotThereIsLoggedAndAnUnnamedOneIsLeftToTheCode) {
  // This loader knows no clip, so each named lookup ends in a warning.
  engine::AudioSourceComponent::ClipLoader() = [](const std::string&) { return std::shared_ptr<const engine::AudioClip>(); };
  engine::LogCapture log;
  engine::GameObject* missing = Place("{clip: sfx_gone, playOnAwake: true}");
  ASSERT_NE(missing, nullptr);
  auto* source = missing->GetComponent<engine::AudioSourceComponent>();
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_FALSE(source->isPlaying()) << "nothing to play";
  EXPECT_EQ(log.Count(engine::LogType::Warning, "sfx_gone"), 1u);

  engine::GameObject* quiet = Place("{playOnAwake: false}");
  ASSERT_NE(quiet, nullptr);
  auto* own = quiet->GetComponent<engine::AudioSourceComponent>();
  // The count is still the one from the first object, so the second added no warning.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u) << "no clip named, nothing to look up";
  own->clip(std::make_shared<engine::AudioClip>(engine::AudioClip{"given", 1.0f}));
  // Play is called by hand because playOnAwake is off and the clip arrives only after the object
  // was placed.
  own->Play();
  EXPECT_TRUE(own->isPlaying());
}

}  // namespace

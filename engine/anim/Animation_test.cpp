#include "engine/anim/Animation.h"

#include <gtest/gtest.h>

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class AnimationTest : public testing::EngineFixture {};

constexpr const char* kHammer =
    "name: Hammer\n"
    "components:\n"
    "  - type: Animation\n"
    "    fields:\n"
    "      clip: Strike\n"
    "      clips: [{name: Prepare, length: 1, loop: true}, {name: Swing, length: 0.4}, {name: Strike, length: 0.25}]\n";

GameObject* MakeHammer() {
  std::string error;
  auto tpl = ObjectTemplate::Parse("hammer", kHammer, "hammer.yaml", error);
  EXPECT_TRUE(tpl) << error;
  return tpl ? tpl->Instantiate() : nullptr;
}

TEST_F(AnimationTest, ATemplatesClipsKeepTheirLengthsInACopy) {
  GameObject* go = MakeHammer();
  ASSERT_TRUE(go);
  GameObject* copy = Object::Instantiate(go);
  for (GameObject* g : {go, copy}) {
    auto* a = g->GetComponent<Animation>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->clip, "Strike");
    struct Case {
      const char* name;
      float length;
      bool loop;
    } cases[] = {{"Prepare", 1.0f, true}, {"Swing", 0.4f, false}, {"Strike", 0.25f, false}};
    for (const Case& c : cases) {
      const AnimationClip* clip = a->GetClip(c.name);
      ASSERT_NE(clip, nullptr) << c.name;
      EXPECT_FLOAT_EQ(clip->length, c.length) << c.name;
      EXPECT_EQ(clip->loop, c.loop) << c.name;
    }
    EXPECT_EQ(a->GetClip("Missing"), nullptr);
  }
}

TEST_F(AnimationTest, AClipPlaysFromItsStartAndOneThatDoesNotLoopStopsAtItsEnd) {
  struct Case {
    const char* play;  // null: the default clip
    int frames;        // of 0.1 s
    const char* playing;
  } cases[] = {
      {"Swing", 3, "Swing"},     // 0.3 s of 0.4
      {"Swing", 4, ""},          // its end reached
      {nullptr, 2, "Strike"},    // the default clip, 0.2 s of 0.25
      {nullptr, 3, ""},
      {"Prepare", 25, "Prepare"},  // a loop goes on past its length
  };
  for (const Case& c : cases) {
    GameObject* go = MakeHammer();
    ASSERT_TRUE(go);
    auto* a = go->GetComponent<Animation>();
    EXPECT_TRUE(c.play ? a->Play(c.play) : a->Play());
    for (int i = 0; i < c.frames; ++i) Step(0.1f);
    EXPECT_EQ(a->playingClip(), c.playing) << (c.play ? c.play : "default") << " after " << c.frames;
    EXPECT_EQ(a->isPlaying(), std::string(c.playing) != "");
    Object::DestroyImmediate(go);
  }
}

TEST_F(AnimationTest, PlayingAgainRestartsAndAnUnknownClipChangesNothing) {
  GameObject* go = MakeHammer();
  ASSERT_TRUE(go);
  auto* a = go->GetComponent<Animation>();
  a->Play("Swing");
  Step(0.1f);
  Step(0.1f);
  a->Play("Swing");
  EXPECT_FLOAT_EQ(a->time(), 0.0f);
  Step(0.1f);
  Step(0.1f);
  Step(0.1f);
  EXPECT_TRUE(a->IsPlaying("Swing")) << "0.3 s since the restart";
  LogCapture capture;
  EXPECT_FALSE(a->Play("Nowhere"));
  EXPECT_TRUE(a->IsPlaying("Swing"));
  EXPECT_EQ(capture.Count(LogType::Warning), 1u);
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  a->clip.clear();
  EXPECT_FALSE(a->Play());
}

}  // namespace
}  // namespace engine

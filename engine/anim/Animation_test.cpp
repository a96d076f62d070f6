#include "engine/anim/Animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/ComponentMessages.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class AnimationTest : public testing::EngineFixture {};

// Answers two operations that clip events name: one with the event's object, one without.
struct EventReceiver : MonoBehaviour {
  std::vector<std::string> calls;
  bool destroyOnPing = false;
  void Spawn(Object* parameter) { calls.push_back(parameter ? "Spawn " + parameter->name() : "Spawn -"); }
  void Ping() {
    calls.push_back("Ping");
    if (destroyOnPing) Object::DestroyImmediate(gameObject());
  }
  static constexpr auto Fields() { return record::FieldList{}; }
};
CLIENT_REGISTER_COMPONENT_AS(EventReceiver, "AnimationTest_EventReceiver");
CLIENT_REGISTER_MESSAGE(EventReceiver, Spawn);
CLIENT_REGISTER_MESSAGE(EventReceiver, Ping);

// A looping clip with three events, one of them handing over an object of the template, and a
// clip that plays once with an event no component answers.
constexpr const char* kDrum =
    "name: Drum\n"
    "components:\n"
    "  - {type: AnimationTest_EventReceiver}\n"
    "  - type: Animation\n"
    "    fields:\n"
    "      clip: Beat\n"
    "      clips:\n"
    "        - name: Beat\n"
    "          length: 1\n"
    "          loop: true\n"
    "          events: [{time: 0.75, functionName: Ping}, {time: 0.5, functionName: Spawn}]\n"
    "        - name: Once\n"
    "          length: 0.5\n"
    "          events: [{time: 0.1, functionName: Ping}, {time: 0.2, functionName: Nobody}]\n"
    "      objectEvents:\n"
    "        - {clip: Beat, time: 0.25, functionName: Spawn, objectReferenceParameter: Stick}\n"
    "children:\n"
    "  - name: Stick\n";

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

TEST_F(AnimationTest, ClipEventsCallTheNamedOperationsOfTheObjectsComponentsWithTheirObject) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("drum", kDrum, "drum.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* original = tpl->Instantiate();
  ASSERT_TRUE(original);
  // A copy's events name the copy's own objects.
  GameObject* go = Object::Instantiate(original);
  Object::DestroyImmediate(original);
  auto* receiver = go->GetComponent<EventReceiver>();
  auto* a = go->GetComponent<Animation>();
  ASSERT_TRUE(receiver && a);
  ASSERT_TRUE(a->Play());
  Step(0.3f);
  EXPECT_EQ(receiver->calls, std::vector<std::string>{"Spawn Stick"});
  EXPECT_EQ(a->objectEvents.at(0).objectReferenceParameter.Get(), go->transform()->Find("Stick")->gameObject());
  Step(0.3f);
  Step(0.3f);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Spawn Stick", "Spawn -", "Ping"}));

  // A long frame passes every event of each cycle it crosses, in order.
  receiver->calls.clear();
  Step(1.5f);  // 0.9 .. 2.4
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Spawn Stick", "Spawn -", "Ping", "Spawn Stick"}));

  // A clip that plays once calls out once; a name nobody answers is passed over.
  receiver->calls.clear();
  ASSERT_TRUE(a->Play("Once"));
  for (int i = 0; i < 10; ++i) Step(0.3f);
  EXPECT_EQ(receiver->calls, std::vector<std::string>{"Ping"});
  EXPECT_FALSE(a->isPlaying());

  // A receiver that destroys the animated object ends the frame's events there.
  receiver->destroyOnPing = true;
  ASSERT_TRUE(a->Play());
  const Ref<GameObject> alive(go);
  Step(2.0f);
  EXPECT_FALSE(alive.Get());
}

}  // namespace
}  // namespace engine

/*
 * Tests the small debugging components by driving a headless engine frame by frame through the
 * fixture. A test builds its objects, sets the component's fields, calls Step with or without a
 * frame length, and then reads what the component left behind: the time scale, button presses, a
 * trigger, a spawned copy, drawn boxes, a label or captured log lines. Input is fed in before a
 * Step, since that is when the components see it. Static switches outlive a test's objects, so the
 * test that uses one sets it before and clears it after.
 */
#include "debug/tools/ScratchTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ai/CB_AI_PathSearch.h"
#include "engine/anim/Animator.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_Button.h"

namespace {

using engine::GameObject;

// Adds nothing to the base fixture and only names the suite; GoogleTest builds a fresh fixture
// object for each test.
class ScratchToolsTest : public engine::testing::EngineFixture {};

TEST_F(ScratchToolsTest, TimeScaleControlHoldsItsScaleAgainstOtherChanges) {
  auto* control = GameObject::Create("Clock")->AddComponent<TimeScaleControl>();
  control->timeScale = 0.0f;
  Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  // An outside change has to be undone by the component's next frame, so the scale must read 0
  // again after one Step.
  engine::Time::timeScale(1.0f);
  Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "the next frame puts it back";
  control->enabled(false);
  engine::Time::timeScale(1.0f);
  Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "only while active";
}

TEST_F(ScratchToolsTest, ScratchTestPressesTheSecondButtonTheGivenFramesAfterTheFirst) {
  const struct {
    int32_t frameToWait;
    // The expected distance between the two presses: a wait of 0 or -3 puts both in the same
    // frame, a wait of 2 puts them two frames apart.
    int32_t framesApart;
  } cases[] = {{0, 0}, {-3, 0}, {2, 2}};
  for (const auto& c : cases) {
    auto* one = GameObject::Create("One")->AddComponent<CUI_Button>();
    auto* two = GameObject::Create("Two")->AddComponent<CUI_Button>();
    std::vector<int> pressedAt;
    int frame = 0;
    // The callbacks capture frame by reference, so they record the number of the Step that is
    // running when the press arrives.
    one->OnPressed.Add([&](IUI_Button*) { pressedAt.push_back(frame); });
    two->OnPressed.Add([&](IUI_Button*) { pressedAt.push_back(frame); });
    GameObject* go = GameObject::Create("Scratch");
    // The object is inactive while the component is added and filled in, so the buttons and the
    // wait are in place before it is first enabled.
    go->SetActive(false);
    auto* scratch = go->AddComponent<ScratchTest>();
    scratch->Button1 = engine::Ref<IUI_Button>(one);
    scratch->Button2 = engine::Ref<IUI_Button>(two);
    scratch->FrameToWait = c.frameToWait;
    go->SetActive(true);
    for (frame = 1; frame <= 5; ++frame) Step();
    ASSERT_EQ(pressedAt.size(), 2u) << c.frameToWait;
    EXPECT_EQ(pressedAt[1] - pressedAt[0], c.framesApart) << c.frameToWait;
    // Each enabling runs the pair again.
    go->SetActive(false);
    go->SetActive(true);
    // The first loop leaves frame at 6, so this one runs five more frames, 6 to 10, enough for the
    // second pair of presses.
    for (; frame <= 10; ++frame) Step();
    EXPECT_EQ(pressedAt.size(), 4u) << c.frameToWait;
  }
}

TEST_F(ScratchToolsTest, EachPressOfDQueuesADelayedHitAndSpawnsTheParticleAtOnce) {
  auto* unit = GameObject::Create("Unit");
  unit->transform()->position({3, 0, 1});
  auto* animator = unit->AddComponent<engine::Animator>();
  // The animator gets a parameter but no states, so no transition can consume the trigger and it
  // stays readable once set.
  animator->AddParameter(Debug_PressDtoTakeDamage::kTrigger, engine::AnimatorControllerParameterType::Trigger);
  auto* hit = unit->AddComponent<Debug_PressDtoTakeDamage>();
  hit->takeDamageAnimationDelay = 0.5f;
  GameObject* spark = GameObject::Create("Spark");
  engine::Keyboard& keys = engine::InputSystem::keyboard();

  // Without a particle only the trigger comes, after the delay.
  keys.Press("d");
  Step(0.1f);
  keys.Release("d");
  EXPECT_FALSE(animator->GetBool(Debug_PressDtoTakeDamage::kTrigger));
  // These three frames bring the time since the press to about 0.4 s, still short of the 0.5 s
  // delay; the next three bring it to about 0.7 s. Neither check sits on the boundary itself.
  StepFrames(3, 0.1f);
  EXPECT_FALSE(animator->GetBool(Debug_PressDtoTakeDamage::kTrigger));
  StepFrames(3, 0.1f);
  EXPECT_TRUE(animator->GetBool(Debug_PressDtoTakeDamage::kTrigger));
  // The two transforms are those of the unit and the spark; a spawned copy would make three.
  EXPECT_EQ(GameObject::FindObjectsOfType<engine::Transform>().size(), 2u) << "nothing spawned";

  hit->particleToSpawn = engine::Ref<GameObject>(spark);
  keys.Press("d");
  Step(0.1f);
  keys.Release("d");
  GameObject* copy = GameObject::Find("Spark(Clone)");
  ASSERT_NE(copy, nullptr);
  // The copy must appear at the unit's place, (3, 0, 1), and not at the spark's own.
  EXPECT_FLOAT_EQ(copy->transform()->position().x, 3.0f);
  EXPECT_FLOAT_EQ(copy->transform()->position().z, 1.0f);
}

TEST_F(ScratchToolsTest, ThePathSearchSwitchNamesWhatItWillDoAndFlipsTheStepView) {
  engine::Screen::SetResolution(1280, 720);
  CB_AI_PathSearch::tooglePathFindingStep = false;
  GameObject::Create("Switch")->AddComponent<tooglePathfinding>();
  Step();
  ASSERT_EQ(engine::GUI::drawnBoxes().size(), 1u);
  EXPECT_EQ(engine::GUI::drawnBoxes()[0].content, "Turn On Path Finding Step");
  EXPECT_FLOAT_EQ(engine::GUI::drawnBoxes()[0].position.x, 200.0f);
  EXPECT_FLOAT_EQ(engine::GUI::drawnBoxes()[0].position.y, 100.0f);
  engine::Mouse& mouse = engine::InputSystem::mouse();
  // The box is placed from the top of the screen and the mouse from the bottom: 720 - 125 is a
  // point 125 below the top, 25 under the box's upper edge and 100 right of its left edge.
  mouse.MoveTo({300.0f, 720.0f - 125.0f});
  mouse.Press("leftButton");
  Step();
  // Press and release fall in separate frames, so the control sees the button go down and then
  // come up.
  mouse.Release("leftButton");
  Step();
  EXPECT_TRUE(CB_AI_PathSearch::tooglePathFindingStep);
  EXPECT_EQ(engine::GUI::drawnBoxes()[0].content, "Turn Off Path Finding Step");
  CB_AI_PathSearch::tooglePathFindingStep = false;
}

TEST_F(ScratchToolsTest, PlaygroundEndsWithTheEnumerationNameAfterTheWayThereAndBack) {
  auto* label = GameObject::CreateUI("Label")->AddComponent<engine::Text>();
  auto* playground = GameObject::Create("Playground")->AddComponent<Playground>();
  playground->text = engine::Ref<engine::Text>(label);
  Step();
  EXPECT_EQ(label->text(), "TEST2");

  testClass record;
  record.int1 = 2;
  record.string1 = "jjj";
  record.intArr = {1, 3, 10};
  // A name before :: is looked up only among namespaces, types and templates, so the local
  // variable called record does not get in the way.
  record.intArr2 = record::Array<int32_t>{2, 3, 4};
  record.testEnum = ETEST::TEST2;
  CSON::CSONPtr cson = CSON::FromObject(record);
  ASSERT_TRUE(cson);
  auto back = CSON::ToObject<testClass>(*cson);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->int1, 2);
  EXPECT_EQ(back->string1, "jjj");
  EXPECT_EQ(back->intArr, (std::vector<int32_t>{1, 3, 10}));
  // The cast brings the array field to a plain vector, so that it can be compared with one.
  EXPECT_EQ(static_cast<const std::vector<int32_t>&>(back->intArr2), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_FLOAT_EQ(back->v.y.unit, 2.0f) << "the parent's default survives";
}

TEST_F(ScratchToolsTest, TheJsonTimingReadsBothGuildsInEachOfItsFiveRuns) {
  // The capture has to exist before the call, because it is the log lines that are counted: three
  // "a: " and two "b: " make up the five runs.
  engine::LogCapture logs;
  ScratchTest::JsonDeserializePerformanceTest();
  EXPECT_EQ(logs.Count(engine::LogType::Log, "(200 guilds read)"), 5u);
  EXPECT_EQ(logs.Count(engine::LogType::Log, "a: "), 3u);
  EXPECT_EQ(logs.Count(engine::LogType::Log, "b: "), 2u);
  EXPECT_NE(ScratchTest::SampleGuildReply().find("\r\n"), std::string::npos);
}

}  // namespace

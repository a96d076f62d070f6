/*
 * Checks how an Animator moves between states, plays them at a speed and applies what they carry,
 * without any controller asset. Two tests build the machine in code from parameters, states and
 * transitions; the others parse an object template whose Animator component lists states with
 * lengths, shown objects and curves. Time moves through the fixture's Step or directly through
 * Advance, and the first such update enters a state without playing any of it. Expected values
 * follow from that: seconds played, times speed, over length gives the normalised time, and curves
 * are read at that point.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Writes the calls it gets into a list owned by the test, which must outlive the animator's use of
// it. One instance serves several states, so the list shows the order of exits and entries across
// them.
struct Recorder : StateMachineBehaviour {
  explicit Recorder(std::vector<std::string>* log) : log(log) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int32_t) override { log->push_back("enter " + s.name); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int32_t) override { log->push_back("update " + s.name); }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int32_t) override { log->push_back("exit " + s.name); }
  std::vector<std::string>* log;
};

class AnimatorTest : public testing::EngineFixture {};

TEST_F(AnimatorTest, StatesTransitionsAndBehaviours) {
  std::vector<std::string> log;
  auto* a = GameObject::Create("unit")->AddComponent<Animator>();
  a->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
  a->AddParameter("Pose", AnimatorControllerParameterType::Int);
  // Shared by all three states below; the state's name in each entry tells them apart.
  auto rec = std::make_shared<Recorder>(&log);
  a->AddState("Idle", 2.0f, {rec});
  a->AddState("Attack", 1.0f, {rec});
  a->AddState("Pose2", 1.0f, {rec});
  a->AddTransition({"Idle", "Attack", {{AnimatorCondition::Mode::If, "Attack"}}});
  // The empty source means any state, so this one can be taken from Idle and Attack alike once
  // Pose equals 2.
  a->AddTransition({"", "Pose2", {{AnimatorCondition::Mode::Equals, "Pose", 2}}});
  EXPECT_EQ(a->currentStateName(), "");

  // The first step enters Idle and the second plays 0.5 s of its 2 s, hence a normalised time of
  // 0.25 rather than 0.5.
  Step(0.5f);
  Step(0.5f);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  a->SetTrigger("Attack");
  Step(0.5f);
  EXPECT_EQ(a->currentStateName(), "Attack");
  EXPECT_FALSE(a->GetBool("Attack")) << "the transition consumed its trigger";
  // Pose is an ordinary value and no trigger, so it stays 2 after the transition. The second step
  // below still plays Pose2 instead of entering it again, as the log shows with a single "update
  // Pose2".
  a->SetInteger("Pose", 2);
  Step(0.5f);
  Step(0.5f);
  EXPECT_EQ(a->currentStateName(), "Pose2");
  // Pose is still 2, so the transition from any state is ready to fire all along; it is held off
  // for the update that shows Idle and takes over again on the one after.
  a->Play("Idle");
  Step(0.5f);
  EXPECT_EQ(a->currentStateName(), "Idle") << "Play wins over the transitions for one update";
  Step(0.5f);
  EXPECT_EQ(a->currentStateName(), "Pose2");
  // An update that changes state records an exit and an entry but no update, which is why Attack,
  // left on the very next step, has no "update" entry.
  EXPECT_EQ(log, (std::vector<std::string>{"enter Idle", "update Idle", "exit Idle", "enter Attack", "exit Attack",
                                           "enter Pose2", "update Pose2", "exit Pose2", "enter Idle", "exit Idle",
                                           "enter Pose2"}));

  // Three calls that cannot be carried out: an unknown parameter, a float for an Int parameter and
  // an unknown state. Each gives a warning and leaves the machine as it was, so Pose still reads
  // 2.
  LogCapture capture;
  a->SetInteger("Missing", 1);
  a->SetFloat("Pose", 1.0f);
  a->Play("Nowhere");
  EXPECT_EQ(capture.Count(LogType::Warning), 3u);
  EXPECT_EQ(a->GetInteger("Pose"), 2);
}

TEST_F(AnimatorTest, StateSpeedParameterAndHashedPlay) {
  auto* a = engine::GameObject::Create("Anim")->AddComponent<engine::Animator>();
  a->AddParameter("Speed", engine::AnimatorControllerParameterType::Float);
  a->AddState("Idle", 2.0f);
  a->AddState("Clip", 2.0f);
  // The parameter multiplies the speed of Clip, so a negative value runs it backwards.
  a->SetStateSpeedParameter("Clip", "Speed");
  a->Advance(0.0f);  // enters Idle
  // The last argument is normalised time: 0.5 of a 2 s state starts it at 1 s.
  a->Play(engine::Animator::StringToHash("Clip"), 0, 0.5f);
  EXPECT_EQ(a->currentStateName(), "Clip") << "at once, not at the next update";
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  // Set by hash and read back by name below, so both must reach the same parameter.
  a->SetFloat(engine::Animator::StringToHash("Speed"), -1.0f);
  EXPECT_EQ(a->GetFloat("Speed"), -1.0f);
  // Half a second at speed -1 goes from 1 s back to 0.5 s, which is 0.25 of the state's 2 s.
  a->Advance(0.5f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f) << "played backwards";
  EXPECT_NE(engine::Animator::StringToHash("Clip"), engine::Animator::StringToHash("Idle"));
}

TEST_F(AnimatorTest, ATemplateNamesTheStatesWithTheirLengthsAndACopyKeepsThem) {
  std::string error;
  auto tpl = ObjectTemplate::Parse(
      "t", "name: A\ncomponents: [{type: Animator, fields: {states: [{name: Idle, length: 1}, {name: Pop, length: 0.5}]}}]\n",
      "t.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  // Copies the live object, not the template, so the states have to come across with the
  // component.
  GameObject* copy = Object::Instantiate(go);
  for (GameObject* g : {go, copy}) {
    auto* a = g->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    a->Advance(0.0f);
    EXPECT_EQ(a->currentStateName(), "Idle") << "the first listed is entered first";
    // Play warns about a state it does not know, so a copy that had lost Pop would be caught here
    // as well.
    LogCapture capture;
    a->Play(Animator::StringToHash("Pop"), 0, 0.0f);
    a->Advance(0.25f);
    EXPECT_EQ(a->currentStateName(), "Pop");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f) << "half of its 0.5 s";
    EXPECT_EQ(capture.Count(LogType::Warning), 0u);
  }
  // The reader refuses a key that a template state does not declare, and the error gives the whole
  // path to it, down to the index in the list.
  EXPECT_FALSE(ObjectTemplate::Parse("t", "name: A\ncomponents: [{type: Animator, fields: {states: [{name: X, speed: 2}]}}]\n",
                                     "t.yaml", error));
  EXPECT_NE(error.find("Animator.states[0].speed: no such field"), std::string::npos) << error;
}

TEST_F(AnimatorTest, ATemplateStateShowsItsObjectsOnlyWhileItPlays) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("t",
                                   "name: A\n"
                                   "components: [{type: Animator, fields: {states: [{name: Idle, length: 1}, "
                                   "{name: Left, length: 1, shows: [Pane/L, Both]}, {name: Right, length: 1, shows: [R, Both]}]}}]\n"
                                   "children:\n"
                                   "  - {name: Pane, children: [{name: L}]}\n"
                                   "  - {name: R, active: false}\n"
                                   "  - {name: Both}\n"
                                   "  - {name: Other}\n",
                                   "t.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  auto* a = go->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // Reads the object's own flag and not its parents', so a hidden parent could not be mistaken for
  // a hidden child.
  auto active = [go](const char* path) { return go->transform()->Find(path)->gameObject()->activeSelf(); };
  // The rows run in order on one animator, so each also checks what the state before it leaves
  // behind. Both is named by Left and Right and stays shown between them, Idle names nothing and
  // hides all three, and the second Left shows its objects again.
  struct Case {
    const char* state;
    bool left, right, both;
  } cases[] = {{"Left", true, false, true}, {"Right", false, true, true}, {"Idle", false, false, false}, {"Left", true, false, true}};
  for (const Case& c : cases) {
    // No Advance follows: the objects must be switched by the jump itself.
    a->Play(Animator::StringToHash(c.state), 0, 0.0f);
    EXPECT_EQ(active("Pane/L"), c.left) << c.state;
    EXPECT_EQ(active("R"), c.right) << c.state;
    EXPECT_EQ(active("Both"), c.both) << c.state;
    EXPECT_TRUE(active("Other")) << "an object no state names is left alone";
    EXPECT_TRUE(active("Pane"));
  }
}


// A template state's clip sets its curves' values as it plays, held at its ends, and its speed
// follows its float parameter: played backwards it runs from the end to the start.
TEST_F(AnimatorTest, ATemplateClipSetsItsCurvesAlongItsTimeAtItsParametersSpeed) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("t",
                                   "name: A\n"
                                   "rect: {sizeDelta: [100, 100]}\n"
                                   "components:\n"
                                   "  - {type: CanvasGroup}\n"
                                   "  - type: Animator\n"
                                   "    fields:\n"
                                   "      states:\n"
                                   "        - name: Play\n"
                                   "          length: 1\n"
                                   "          speedParameter: Speed\n"
                                   "          curves:\n"
                                   "            - {path: '', property: alpha, curve: {keys: [{time: 0, value: 1}, {time: 1, value: 0}]}}\n"
                                   "            - {path: Body, property: anchoredPosition.y, curve: {keys: [{time: 0, value: 0}, {time: 1, value: -80}]}}\n"
                                   "            - {path: Body, property: localScale, curve: {keys: [{time: 0, value: 1}, {time: 1, value: 1.5}]}}\n"
                                   "children:\n"
                                   "  - {name: Body, rect: {sizeDelta: [10, 10], anchoredPosition: [7, 0]}}\n",
                                   "t.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  auto* a = go->GetComponent<Animator>();
  auto* group = go->GetComponent<CanvasGroup>();
  // Body has a rect in the template, so its transform is a RectTransform; the cast gives null
  // otherwise and the assertion below stops the test.
  auto* body = dynamic_cast<RectTransform*>(go->transform()->Find("Body"));
  ASSERT_TRUE(a && group && body);
  // The template lists no parameters, so naming one as a state's speedParameter has to be enough
  // to create it.
  ASSERT_TRUE(a->HasParameter("Speed"));
  // Jumps to the end of the clip, where the last keys hold: alpha 0, y -80 and scale 1.5.
  a->Play(Animator::StringToHash("Play"), 0, 1.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f) << "a jump sets the values at once";
  EXPECT_FLOAT_EQ(body->anchoredPosition().y, -80.0f);
  EXPECT_FLOAT_EQ(body->anchoredPosition().x, 7.0f) << "only the curve's axis moves";
  EXPECT_EQ(body->localScale(), Vector3(1.5f, 1.5f, 1.5f)) << "a scale curve scales every axis alike";
  // The new parameter starts at 0, which multiplies the speed to nothing, so the clip stays at its
  // end.
  a->Advance(0.5f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f) << "speed 0 until the parameter is set";
  a->SetFloat("Speed", -1.0f);
  // From the end at 1 s and speed -1, the steps reach 0.75 s, 0.25 s and then a point before the
  // start. The keys ease in and out, so 0.75 s gives about 0.156 and not the 0.25 of a straight
  // line; past the start, alpha holds the first key's 1. Inside this test the name hides the
  // fixture's Step.
  struct Step {
    float dt, alpha;
  } steps[] = {{0.25f, 0.156f}, {0.5f, 0.844f}, {0.5f, 1.0f}};  // eased keys; held at the start once past it
  for (const Step& s : steps) {
    a->Advance(s.dt);
    EXPECT_NEAR(group->alpha(), s.alpha, 0.02f) << s.dt;
  }
}

// A template state marked to loop starts its clip over at its end, its curves wrapping round,
// and its state reports the loop; an unmarked one holds its last values.
TEST_F(AnimatorTest, ATemplateStateThatLoopsStartsItsCurvesOverWhereAHeldOneStops) {
  // The curve climbs from 0 to 8 over 4 s with both tangents at 2, so it is a straight line and x
  // is twice the clip time. Held, 5 s or 6 s both give 8; looping, 5 s is 1 s into the second pass
  // and gives 2, and 10 s is 2 s into the third and gives 4.
  struct Case {
    const char* loopField;
    bool loops;
    float after, x;  // seconds played, the curve's value then
  } cases[] = {
      {"", false, 1.0f, 2.0f},           {"", false, 6.0f, 8.0f},           {", loop: false", false, 5.0f, 8.0f},
      {", loop: true", true, 1.0f, 2.0f}, {", loop: true", true, 5.0f, 2.0f}, {", loop: true", true, 10.0f, 4.0f},
  };
  // Each row builds its own object from its own template text, so no played time carries over
  // between them.
  for (const Case& c : cases) {
    std::string error;
    auto tpl = ObjectTemplate::Parse("t",
                                     std::string("name: Rig\n"
                                                 "components:\n"
                                                 "  - type: Animator\n"
                                                 "    fields:\n"
                                                 "      states:\n"
                                                 "        - {name: Fly, length: 4") +
                                         c.loopField +
                                         ", curves: [{path: '', property: localPosition.x, curve: {keys: "
                                         "[{time: 0, value: 0, outTangent: 2}, {time: 4, value: 8, inTangent: 2}]}}]}\n",
                                     "t.yaml", error);
    ASSERT_TRUE(tpl) << error;
    GameObject* go = tpl->Instantiate();
    auto* a = go->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // Spending a zero-length update on the entry makes all the time below count as played.
    a->Advance(0.0f);  // enters the state
    // In steps of half a second, as frames would run it.
    for (float t = 0.0f; t < c.after - 0.001f; t += 0.5f) a->Advance(0.5f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).loop, c.loops) << c.loopField;
    EXPECT_NEAR(go->transform()->localPosition().x, c.x, 0.01f) << c.loopField << " after " << c.after << " s";
    // For the looping row of 10 s this is 2.5: two whole passes and half of a third, not wrapped
    // back to 0.5.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.after / 4.0f, 0.001f)
        << "the state's own time runs on past its end either way";
    Object::Destroy(go);
  }
}

// A turn curve turns its transform about that one axis of its own, keeping the others: a body
// that falls over where it faces.
TEST_F(AnimatorTest, ATurnCurveTurnsItsTransformAboutOneAxisAndKeepsTheOthers) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("t",
                                   "name: Model\n"
                                   "transform: {rotation: [0, 30, 0]}\n"
                                   "components:\n"
                                   "  - type: Animator\n"
                                   "    fields:\n"
                                   "      states:\n"
                                   "        - {name: Fall, length: 1, curves: [{path: '', property: localEulerAngles.x, curve: {keys: "
                                   "[{time: 0, value: 0}, {time: 1, value: 80}]}}, {path: Body, property: localEulerAngles.z, curve: {keys: "
                                   "[{time: 0, value: 0}, {time: 1, value: -40}]}}]}\n"
                                   "children:\n"
                                   "  - {name: Body, transform: {position: [0, 0.9, 0]}}\n",
                                   "t.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  auto* a = go->GetComponent<Animator>();
  Transform* body = go->transform()->Find("Body");
  ASSERT_TRUE(a && body);
  // The clip lasts 1 s, so the row at 2 s checks that both turns are held at their last keys. The
  // first row checks that the update entering the state already applies the curves' start.
  struct Case {
    float after, rootX, bodyZ;
  } cases[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 80.0f, -40.0f}, {2.0f, 80.0f, -40.0f}};
  float played = 0.0f;
  for (const Case& c : cases) {
    // The rows give total seconds while Advance takes a step, so the time already played is
    // subtracted: 0, then 1, then 1 again.
    a->Advance(c.after - played);
    played = c.after;
    const Vector3 root = go->transform()->localEulerAngles(), turned = body->localEulerAngles();
    EXPECT_NEAR(root.x, c.rootX, 0.01f) << c.after;
    // The template turns the root by 30 degrees about y, and the curve names just x, so y must
    // come through unchanged.
    EXPECT_NEAR(root.y, 30.0f, 0.01f) << "the facing stays, " << c.after;
    // The same turn can read as -40 or as 320 degrees, so both sides are brought into the range
    // from 0 to 360 before they are compared.
    EXPECT_NEAR(std::fmod(turned.z + 360.0f, 360.0f), std::fmod(c.bodyZ + 360.0f, 360.0f), 0.01f) << c.after;
    EXPECT_NEAR(body->localPosition().y, 0.9f, 1e-5f) << "a turn moves nothing";
  }
  Object::Destroy(go);
}

}  // namespace
}  // namespace engine

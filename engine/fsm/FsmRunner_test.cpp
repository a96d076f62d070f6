/*
 * Drives graphs written as template text through the runner and through bare instances, using
 * three small actions registered here. TestAdd chooses between two events, TestCount finishes on
 * entry and leaves a count behind, and TestWait holds a state until the test releases it. Graph
 * turns the text into a template, and the tests then compare the current state, the variables and
 * the logged errors. The last test calls only the graph check and compares its messages.
 */
#include "engine/fsm/FsmRunner.h"

#include <gtest/gtest.h>

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace fsmtest {
// The int32_t base matches FsmValue::integer, which carries enum values.
enum class ETestMode : int32_t { Near = 0, Far = 1 };
}
CLIENT_ENUM(fsmtest::ETestMode, Near, Far);

namespace engine {
namespace {

using fsmtest::ETestMode;

// Copies In to Out (both floats) plus Add; sends Done when Out passes Limit, else Again.
class TestAdd : public FsmStateAction {
 public:
  std::vector<FsmFieldDecl> FieldDecls() const override {
    // Mode is the one field with a name parser, which lets a graph write Far instead of 1.
    return {{"In", FsmFieldDecl::Use::Variable, FsmVariableKind::Float},
            {"Add", FsmFieldDecl::Use::Variable, FsmVariableKind::Float},
            {"Limit", FsmFieldDecl::Use::Variable, FsmVariableKind::Float},
            {"Out", FsmFieldDecl::Use::Variable, FsmVariableKind::Float},
            {"Mode", FsmFieldDecl::Use::Variable, FsmVariableKind::Enum, &FsmParseEnum<ETestMode>},
            {"Done", FsmFieldDecl::Use::Event},
            {"Again", FsmFieldDecl::Use::Event}};
  }
  void OnEnter() override {
    // Unset fields take the fallbacks: Add counts as 1 and Mode as Near. With Add 1 and Mode Far
    // the step is 1 * 10, so 0.5 becomes 10.5.
    const float v = GetFloat("In") + GetFloat("Add", 1.0f) * (GetEnum("Mode", ETestMode::Near) == ETestMode::Far ? 10 : 1);
    SetFloat("Out", v);
    // The names given here are fields, not graph events; the graph maps Done to DONE and Again to
    // AGAIN. The action does not finish, so its state sends no FINISHED.
    SendEvent(v > GetFloat("Limit") ? "Done" : "Again");
  }
};
CLIENT_REGISTER_FSM_ACTION(TestAdd, "TestAdd");

// Finishes on enter and counts its entries in the Int variable Count.
class TestCount : public FsmStateAction {
 public:
  std::vector<FsmFieldDecl> FieldDecls() const override {
    return {{"Count", FsmFieldDecl::Use::Variable, FsmVariableKind::Int}};
  }
  void OnEnter() override {
    // Reads and writes the same bound variable, so the count outlives the action object, which is
    // made anew on each entry.
    SetInt("Count", GetInt("Count") + 1);
    Finish();
  }
};
CLIENT_REGISTER_FSM_ACTION(TestCount, "TestCount");

// Stays until released from outside, as an action waiting on a step task does.
class TestWait : public FsmStateAction {
 public:
  // Weak, so that it does not keep the action alive and a test can see when the graph has dropped
  // it.
  static inline std::weak_ptr<FsmStateAction> last;
  std::vector<FsmFieldDecl> FieldDecls() const override { return {{"Then", FsmFieldDecl::Use::Event}}; }
  void OnEnter() override { last = WeakSelf(); }
  // The event goes first. If it leaves the state, fsm_ is already null when Finish runs, and no
  // FINISHED is sent on behalf of the old state.
  void Release() {
    SendEvent("Then");
    Finish();
  }
};
CLIENT_REGISTER_FSM_ACTION(TestWait, "TestWait");

// The text is placed below "fields:", so its top-level keys must be indented by six spaces to
// parse as fields of the component.
std::shared_ptr<ObjectTemplate> Graph(const std::string& fields) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("g", "components:\n  - type: FsmTemplate\n    fields:\n" + fields, "g.template.yaml", error);
  EXPECT_TRUE(tpl) << error;
  return tpl;
}

// The raw string opens with the six spaces themselves, so that startState lines up with the keys
// below it. Step loops through AGAIN until TestAdd sends DONE, and Wait then holds the graph until
// GO or FINISHED.
constexpr const char* kCounter = R"(      startState: Idle
      variables:
        - {name: X, kind: Float, value: "0.5"}
        - {name: Count, kind: Int}
        - {name: Who, kind: Object}
      globalTransitions: [{event: ON_ACTION, to: Step}]
      states:
        - name: Idle
        - name: Step
          actions:
            - type: TestCount
              fields: [{name: Count, var: Count}]
            - type: TestAdd
              fields:
                - {name: In, var: X}
                - {name: Out, var: X}
                - {name: Add, value: "1"}
                - {name: Mode, value: Far}
                - {name: Limit, value: "25"}
                - {name: Done, event: DONE}
                - {name: Again, event: AGAIN}
          transitions: [{event: AGAIN, to: Step}, {event: DONE, to: Wait}]
        - name: Wait
          actions:
            - type: TestWait
              fields: [{name: Then, event: GO}]
          transitions: [{event: GO, to: Idle}, {event: FINISHED, to: Step}]
)";

using FsmTest = testing::EngineFixture;

TEST_F(FsmTest, EventsRunStatesThroughTheirActionsAndVariables) {
  auto tpl = Graph(kCounter);
  ASSERT_TRUE(tpl);
  GameObject* go = GameObject::Create("unit");
  auto* runner = go->AddComponent<FsmRunner>();
  ASSERT_TRUE(runner->SetTemplate(tpl));
  ASSERT_TRUE(runner->SetObjectVariable("Who", go));
  EXPECT_FALSE(runner->SetObjectVariable("X", go)) << "X is a Float";
  EXPECT_TRUE(runner->IsActive());

  // This first event also starts the graph. Idle has no actions and sends FINISHED on entry, for
  // which it has no transition, so the state stays Idle.
  runner->SendEvent("NOT_KNOWN");
  EXPECT_EQ(runner->Instance()->CurrentState(), "Idle");
  runner->SendEvent("ON_ACTION");
  // 0.5 + 10 per entry: three entries pass 25, the action after a leaving event is not entered.
  EXPECT_EQ(runner->Instance()->CurrentState(), "Wait");
  // In and Out are both bound to X, so each entry builds on the last: 10.5 and 20.5 do not pass 25
  // and send AGAIN, 30.5 does and sends DONE.
  EXPECT_FLOAT_EQ(runner->Variable("X")->number, 30.5f);
  EXPECT_EQ(runner->Variable("Count")->integer, 3);
  EXPECT_EQ(runner->Instance()->GetObjectVariable("Who"), go);

  // The waiting action sends GO and finishes: the event leaves first, FINISHED finds Idle deaf.
  auto wait = std::static_pointer_cast<TestWait>(TestWait::last.lock());
  ASSERT_TRUE(wait);
  // No dispatch is running, so GO is handled inside this call: Wait is left and Idle entered
  // before Release goes on to Finish.
  wait->Release();
  EXPECT_EQ(runner->Instance()->CurrentState(), "Idle");
  EXPECT_EQ(wait->Fsm(), nullptr) << "a left action no longer reaches the graph";
  wait->Release();  // a late report changes nothing
  EXPECT_EQ(runner->Instance()->CurrentState(), "Idle");
  // Gives up the last reference; the graph released its own when it left Wait.
  wait.reset();
  EXPECT_TRUE(TestWait::last.expired()) << "the left state's actions are dropped";
}

// Entering B raises Count to 1 and its own FINISHED leads to C, which raises it to 2. Had A's
// FINISHED carried over, B's action would have been skipped and Count would be 1.
TEST_F(FsmTest, WhatALeftStateSentLeavesWithIt) {
  // A's action sends GO and finishes: GO leaves, and A's FINISHED must not skip B's action.
  auto tpl = Graph(R"(      startState: A
      variables: [{name: Count, kind: Int}]
      states:
        - name: A
          actions: [{type: TestWait, fields: [{name: Then, event: GO}]}]
          transitions: [{event: GO, to: B}, {event: FINISHED, to: C}]
        - name: B
          actions: [{type: TestCount, fields: [{name: Count, var: Count}]}]
          transitions: [{event: FINISHED, to: C}]
        - name: C
          actions: [{type: TestCount, fields: [{name: Count, var: Count}]}]
)");
  ASSERT_TRUE(tpl);
  FsmInstance fsm(tpl, *FsmTemplate::Of(*tpl), "left");
  ASSERT_TRUE(fsm.Start());
  // Nothing else holds the action here, so the temporary shared_ptr from lock() keeps it alive
  // until Release returns, although the graph drops it midway.
  std::static_pointer_cast<TestWait>(TestWait::last.lock())->Release();
  EXPECT_EQ(fsm.CurrentState(), "C");
  EXPECT_EQ(fsm.Variable("Count")->integer, 2);
}

// A finishes at once and B has no actions, so both send FINISHED while being entered, and the loop
// runs entirely inside Start.
TEST_F(FsmTest, AGraphLoopingWithoutPauseIsCut) {
  auto tpl = Graph(R"(      startState: A
      variables: [{name: Count, kind: Int}]
      states:
        - name: A
          actions: [{type: TestCount, fields: [{name: Count, var: Count}]}]
          transitions: [{event: FINISHED, to: B}]
        - name: B
          transitions: [{event: FINISHED, to: A}]
)");
  ASSERT_TRUE(tpl);
  LogCapture log;
  FsmInstance fsm(tpl, *FsmTemplate::Of(*tpl), "loop");
  ASSERT_TRUE(fsm.Start());
  EXPECT_EQ(log.Count(LogType::Error, "without a pause"), 1u);
  // Start enters A once, and every second one of the 256 permitted transitions enters it again:
  // 256 / 2 + 1 = 129.
  EXPECT_EQ(fsm.Variable("Count")->integer, FsmInstance::kMaxTransitionsPerDispatch / 2 + 1);
}

TEST_F(FsmTest, AGraphThatDoesNotCheckOutNeverStarts) {
  auto tpl = Graph("      startState: Nowhere\n      states: [{name: A}]\n");
  ASSERT_TRUE(tpl);
  LogCapture log;
  FsmInstance fsm(tpl, *FsmTemplate::Of(*tpl), "bad");
  EXPECT_FALSE(fsm.Start());
  // Ignored, as the instance is not started. A bare instance does not retry the start on an event,
  // so the error below is still logged once.
  fsm.SendEvent("FINISHED");
  EXPECT_EQ(fsm.CurrentState(), "");
  EXPECT_EQ(log.Count(LogType::Error, "Nowhere"), 1u);

  std::string error;
  auto plain = ObjectTemplate::Parse("p", "name: p\n", "p.template.yaml", error);
  GameObject* go = GameObject::Create("unit");
  auto* runner = go->AddComponent<FsmRunner>();
  EXPECT_FALSE(runner->SetTemplate(plain));
  // The rejected template left the runner without an instance, so the event goes nowhere.
  runner->SendEvent("ON_ACTION");  // nothing to run, nothing breaks
  EXPECT_FALSE(runner->HasGraph());
}

// Each row is a graph and a part of the message expected from Check; an empty expectation marks a
// graph that must pass. The two rows with variable N differ only in its kind, Int against Float,
// so the second shows that the kind alone is refused.
TEST(FsmCheck, NamesTheFaultyElement) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {"      startState: A\n      states: [{name: A, actions: [{type: NoSuchAction}]}]\n",
       "state A, action 1 (NoSuchAction): no state action of this type"},
      {"      startState: A\n      states: [{name: A, transitions: [{event: E, to: Z}]}]\n",
       "state A: the transition on E goes to Z, which is not a state"},
      {"      startState: A\n      variables: [{name: N, kind: Int}]\n"
       "      states: [{name: A, actions: [{type: TestCount, fields: [{name: Count, var: N}]}]}]\n",
       ""},
      {"      startState: A\n      variables: [{name: N, kind: Float}]\n"
       "      states: [{name: A, actions: [{type: TestCount, fields: [{name: Count, var: N}]}]}]\n",
       "field Count: variable N is Float, the field wants Int"},
      {"      startState: A\n      states: [{name: A, actions: [{type: TestCount, fields: [{name: Count, var: M}]}]}]\n",
       "variable M is not declared"},
      {"      startState: A\n      states: [{name: A, actions: [{type: TestCount, fields: [{name: Cnt, value: \"1\"}]}]}]\n",
       "field Cnt: the action has no such field"},
      {"      startState: A\n      states: [{name: A, actions: [{type: TestAdd, fields: [{name: Mode, value: Middle}]}]}]\n",
       "field Mode: \"Middle\" is not a member"},
      {"      startState: A\n      states: [{name: A, actions: [{type: TestAdd, fields: [{name: Done, value: x}]}]}]\n",
       "field Done: an event field names an event"},
      {"      startState: A\n      states: [{name: A}, {name: A}]\n", "state A is declared twice"},
      {"      startState: B\n      states: [{name: A}]\n", "startState B is not a state"},
  };
  for (const Case& c : cases) {
    auto tpl = Graph(c.fields);
    ASSERT_TRUE(tpl) << c.fields;
    const std::string error = FsmTemplate::Of(*tpl)->Check();
    // Needs its own branch: find("") succeeds at position 0 of any text, so the substring test
    // would accept every error here.
    if (std::string(c.expected).empty())
      EXPECT_EQ(error, "") << c.fields;
    else
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine

/*
 * Runs graphs with one state of actions against the view of a spawned simple enemy and checks the
 * graph variables or the state reached. RunState builds the graph, hands it the view and sends GO
 * once, so the actions have already run when a test gets the graph back. The tests then change the
 * status of that enemy and send GO again; the transition on GO is global, so it enters Run anew
 * from whatever state the graph is in. Checks after the second GO therefore see the changed
 * status.
 */
#include "battle/views/ai/CB_AI_StateActions.h"

#include <gtest/gtest.h>

#include "battle/views/ViewTestSupport.h"
#include "battle/views/ai/CB_UnitView_AI_Simple.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/fsm/FsmInstance.h"

namespace viewtest {
namespace {

// Runs one state of state actions on the view of a simple enemy and hands back the graph.
class StateActionTest : public ViewFixture {
 protected:
  // Both arguments are YAML flow lists pasted into the template text, so a mistake in them shows
  // up as a parse error. A further call spawns another enemy and replaces the members, so a loop
  // over cases starts each one with a fresh status.
  std::unique_ptr<engine::FsmInstance> RunState(const std::string& actions, const std::string& transitions = "[]") {
    enemy = Spawn("E", EB_Team::Enemy, IB_UnitView::EBehaviourType::AI_SIMPLE);
    view = dynamic_cast<CB_UnitView_AI_Simple*>(ViewOf(enemy));
    std::string error;
    tpl = engine::ObjectTemplate::Parse(
        "g",
        "components:\n  - type: FsmTemplate\n    fields:\n      startState: Idle\n"
        "      variables:\n"
        "        - {name: UnitView, kind: Object}\n        - {name: F, kind: Float}\n"
        "        - {name: I, kind: Int}\n        - {name: S, kind: String}\n        - {name: B, kind: Bool}\n"
        "      globalTransitions: [{event: GO, to: Run}]\n"
        "      states:\n        - name: Idle\n        - name: Yes\n        - name: No\n"
        "        - name: Run\n          actions: " + actions + "\n          transitions: " + transitions + "\n",
        "g.template.yaml", error);
    EXPECT_TRUE(tpl) << error;
    auto fsm = std::make_unique<engine::FsmInstance>(tpl, *engine::FsmTemplate::Of(*tpl), "g");
    EXPECT_TRUE(fsm->Start());
    // The view has to be in the variable before GO, because the actions look it up when Run is
    // entered. Idle has no actions, so starting the graph first needs no view.
    fsm->SetObjectVariable("UnitView", view);
    fsm->SendEvent("GO");
    return fsm;
  }
  CB_UnitObject::UnitPtr enemy;
  CB_UnitView_AI_Simple* view = nullptr;
  std::shared_ptr<engine::ObjectTemplate> tpl;
};

// The three actions run in order within one entry of Run: the first writes Angry, the second reads
// it back both as a boolean and as an integer, and the third reads a name that nothing wrote.
TEST_F(StateActionTest, AFlagSetAsABooleanReadsBackAndAMissingOneGivesItsDefault) {
  auto fsm = RunState(
      "[{type: AIFlagOperation, fields: [{name: Unit, var: UnitView}, {name: Type, value: Set},"
      " {name: FlagName, value: Angry}, {name: BoolValue, value: \"true\"}]},"
      " {type: AIFlagOperation, fields: [{name: Unit, var: UnitView}, {name: Type, value: Get},"
      " {name: FlagName, value: Angry}, {name: BoolValue, var: B}, {name: IntValue, var: I}, {name: DefaultInt, value: \"7\"}]},"
      " {type: FlagOperation, fields: [{name: Unit, var: UnitView}, {name: Type, value: Get},"
      " {name: FlagName, value: Missing}, {name: Value, var: F}]}]");
  // Without a status object "AI" the flags are a fresh object that is not kept.
  EXPECT_FALSE(fsm->Variable("B")->flag);
  EXPECT_FALSE(enemy->m_status->ContainsKey("AI"));
  // With the object in place, the write and the read of the next run share it, so Angry survives
  // from one action to the next.
  enemy->m_status->SetObject("AI", std::make_shared<CSON>());
  fsm->SendEvent("GO");
  EXPECT_TRUE(fsm->Variable("B")->flag);
  EXPECT_EQ(fsm->Variable("I")->integer, 7) << "a boolean flag does not read as an integer";
  EXPECT_EQ(fsm->Variable("F")->number, 0.0f);
  EXPECT_TRUE(enemy->m_status->GetObject("AI")->GetBoolean("Angry", false)) << "flags live in the status object AI";
}

TEST_F(StateActionTest, StatusReadsFillEachReceiverByTheElementsKind) {
  struct Case {
    const char* name;
    std::function<void(CSON&)> set;
    float f;
    int32_t i;
    const char* s;
    bool b;
  };
  // The defaults are 9, 8 and "dflt". Text fills just the string receiver and leaves the numbers
  // at 9 and 8; -2.5 becomes -2 because the fraction is cut toward zero; a missing element gives
  // every default, and false for the boolean, which has none.
  const Case cases[] = {
      {"integer", [](CSON& c) { c.SetInt("X", 3); }, 3.0f, 3, "3", true},
      {"float", [](CSON& c) { c.SetFloat("X", -2.5f); }, -2.5f, -2, "-2.5", true},
      {"text", [](CSON& c) { c.SetString("X", "hi"); }, 9.0f, 8, "hi", false},
      {"boolean", [](CSON& c) { c.SetBoolean("X", true); }, 1.0f, 1, "True", true},
      {"missing", [](CSON&) {}, 9.0f, 8, "dflt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fsm = RunState(
        "[{type: GetUnitStatus, fields: [{name: Unit, var: UnitView}, {name: StatusName, value: X},"
        " {name: DefaultFloat, value: \"9\"}, {name: DefaultInt, value: \"8\"}, {name: DefaultString, value: dflt},"
        " {name: ReturnFloat, var: F}, {name: ReturnInt, var: I}, {name: ReturnString, var: S}, {name: ReturnBool, var: B}]}]");
    // X was absent during the run inside RunState, so the receivers already hold the defaults and
    // the second run has to overwrite them. The cached status is dropped after the direct write so
    // that this run reads the new element.
    c.set(*enemy->m_status);
    enemy->CleanAllCachedStatus();
    fsm->SendEvent("GO");
    EXPECT_EQ(fsm->Variable("F")->number, c.f);
    EXPECT_EQ(fsm->Variable("I")->integer, c.i);
    EXPECT_EQ(fsm->Variable("S")->text, c.s);
    EXPECT_EQ(fsm->Variable("B")->flag, c.b);
  }
}

TEST_F(StateActionTest, TheActionCountDecidesTheEvent) {
  const std::string actions =
      "[{type: CheckActionCount, fields: [{name: Unit, var: UnitView}, {name: OnSuccess, event: MORE},"
      " {name: OnFailure, event: DONE}]}]";
  const std::string transitions = "[{event: MORE, to: Yes}, {event: DONE, to: No}]";
  // No action has been counted yet, so the first run sends MORE and ends in Yes; a count of 1 uses
  // up what this enemy may do and the second run sends DONE.
  auto fsm = RunState(actions, transitions);
  EXPECT_EQ(fsm->CurrentState(), "Yes");
  enemy->ActionCount = 1;  // the unit reads its action count as the status "ActionCount"
  enemy->CleanAllCachedStatus();
  fsm->SendEvent("GO");
  EXPECT_EQ(fsm->CurrentState(), "No");
}

}  // namespace
}  // namespace viewtest

/*
 * Runs animators on controllers read from YAML text and on override controllers, and checks what
 * the machine does with them. Text goes through Read, which wraps it as a data asset and gets back
 * a checked controller or null; Make then puts that controller on a new object's Animator, and the
 * tests drive time by hand with Advance. An animator has no current state until its first Advance,
 * so the tests spend a zero-length one on entering the first state. The behaviours defined here
 * report through static members, because the animator makes the instances itself; those totals
 * outlive a test, so tests compare differences or clear them first.
 */
#include "engine/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviourFields.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/object/ComponentMessages.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Counts entries into any state that names it, over all animators. It is also the behaviour
// without declared fields, so a controller that gives it values is refused.
struct Counter : StateMachineBehaviour {
  static inline int entered = 0;
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int32_t) override { ++entered; }
};
// Registration is what lets a controller's text name the type; an unregistered name makes the
// controller fail its check, as the NoSuchBehaviour row below shows.
CLIENT_REGISTER_STATE_BEHAVIOUR(Counter);

// Takes over the motion of its state: the state's root motion is not applied, the behaviour is
// asked instead at every update.
struct StillFeet : StateMachineBehaviour {
  // Shared by all instances, since the test holds no pointer to the one the animator makes.
  static inline int moves = 0;
  bool TakesOverStateMove() const override { return true; }
  void OnStateMove(Animator&, const AnimatorStateInfo& info, int32_t) override {
    // The state's name is tested so that a call for another state could not add to the count.
    if (info.name == "Moving") ++moves;
  }
};
CLIENT_REGISTER_STATE_BEHAVIOUR(StillFeet);

// Takes its values from the controller that names it: what it says when its state is entered.
struct Greeter : StateMachineBehaviour {
  std::string word;
  // With the defaults, one entry says one empty word, which is how the tests recognise a Greeter
  // that was given no values.
  int32_t times = 1;
  // Not used when the state is entered; it is there to show that a list of numbers is read, and is
  // checked by reading the fields directly.
  std::vector<int32_t> pauses;
  // One list for all Greeters in the order they speak, so a test clears it before the step it
  // wants to look at.
  static inline std::vector<std::string> said;
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int32_t) override {
    for (int32_t i = 0; i < times; ++i) said.push_back(word);
  }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Greeter, word), CLIENT_FIELD(Greeter, times), CLIENT_FIELD(Greeter, pauses)};
  }
};
// This form also makes the declared fields known to the reader, so unknown names and values of the
// wrong type are refused together with the controller.
CLIENT_REGISTER_STATE_BEHAVIOUR_WITH_FIELDS(Greeter);

// Answers the walk's "Step" events as a component of the animated object.
struct FootSounds : MonoBehaviour {
  int steps = 0;
  void Step() { ++steps; }
};
// Ties the text "Step" to the method, so that a clip event whose functionName is Step can reach it
// on the animated object.
CLIENT_REGISTER_MESSAGE(FootSounds, Step);

// A walk: a short start, a loop that carries the model forward, back to idle once no distance is
// left; an action whose clip calls out half way; a second layer that plays the action again.
constexpr const char* kWalk = R"(
clips:
  - {name: idle, length: 1, loop: true}
  - {name: start, length: 0.2}
  - name: walk
    length: 0.5
    loop: true
    averageSpeed: [0, 0, 2]
    events: [{time: 0.25, functionName: Step, stringParameter: foot}]
  - name: placeholder
    length: 1
    events: [{time: 0.5, functionName: CallAnimationEvent, stringParameter: HIT}]
parameters:
  - {name: Move, type: Trigger}
  - {name: Action, type: Trigger}
  - {name: Distance, type: Float, defaultFloat: 9}
  - {name: Pace, type: Float, defaultFloat: 1}
layers:
  - name: Base
    states:
      - {name: Idle, motion: idle}
      - {name: Move, motion: start, behaviours: [Counter]}
      - {name: Moving, motion: walk, speedParameter: Pace}
      - {name: Action, motion: placeholder}
    transitions:
      - {to: Move, conditions: [{mode: If, parameter: Move}]}
      - {to: Action, conditions: [{mode: If, parameter: Action}]}
      - {from: Move, to: Moving, hasExitTime: true, exitTime: 1}
      - {from: Moving, to: Idle, conditions: [{mode: Less, parameter: Distance, threshold: 0.1}]}
      - {from: Action, to: Idle, hasExitTime: true}
  - name: Upper
    states:
      - {name: Empty}
      - {name: Action, motion: placeholder}
)";

// The same text as a std::string that lives until the program ends, so that a table row can hold a
// pointer to it beside one to an edited copy.
const std::string& kWalkText() {
  static const std::string text = kWalk;
  return text;
}

// Returns null when the text does not read or does not check, which the refusal test relies on.
// The name is the asset's, and lets a test load the same text as a different controller.
std::shared_ptr<AnimatorController> Read(const std::string& text, const std::string& name = "walk_ctrl") {
  // The part must be called "controller", as that is the part FromDataAsset reads.
  DataAsset asset{name, {std::make_shared<TextAsset>(TextAsset{"controller", text})}};
  return AnimatorController::FromDataAsset(asset);
}

class AnimatorControllerTest : public testing::EngineFixture {
 protected:
  // Puts the controller on a new object, but enters no state: the caller must Advance once before
  // a current state can be expected.
  Animator* Make(const std::shared_ptr<const RuntimeAnimatorController>& controller) {
    Animator* a = GameObject::Create("Model")->AddComponent<Animator>();
    a->runtimeAnimatorController(controller);
    return a;
  }
};

TEST_F(AnimatorControllerTest, AControllerWalksOnItsClipsEndsAndRootMotion) {
  auto controller = Read(kWalk);
  ASSERT_TRUE(controller);
  Animator* a = Make(controller);
  a->applyRootMotion = true;
  ASSERT_EQ(a->layerCount(), 2);
  EXPECT_FLOAT_EQ(a->GetFloat("Distance"), 9.0f) << "parameters start at their defaults";
  a->Advance(0.0f);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "Empty");

  // The total may already hold entries from other tests, so only the difference counts.
  const int before = Counter::entered;
  a->SetTrigger("Move");
  // Enters Move with its 0.2 s clip at the start. The next two updates of 0.1 s play it to its
  // end, and the zero-length one after them gives the exit-time transition an update to be taken
  // in.
  a->Advance(0.1f);
  EXPECT_EQ(a->currentStateName(), "Move");
  EXPECT_EQ(Counter::entered, before + 1) << "the controller's behaviour was made for this animator";
  a->Advance(0.1f);
  EXPECT_EQ(a->currentStateName(), "Move") << "not before its clip has played out";
  a->Advance(0.1f);
  a->Advance(0.0f);
  EXPECT_EQ(a->currentStateName(), "Moving");

  std::vector<std::string> feet;
  a->onAnimationEvent.Add([&feet](const AnimationEvent& e) { feet.push_back(e.functionName + " " + e.stringParameter); });
  auto* sounds = a->gameObject()->AddComponent<FootSounds>();
  // A quarter turn about y carries the clip's forward, +z, onto +x, so motion applied in world
  // axes by mistake would show up in z.
  a->transform()->localRotation(Quaternion::Euler({0, 90, 0}));
  // The walk lasts 0.5 s with its event at 0.25 s, so 0.6 s passes one event and stops short of
  // the next at 0.75 s. The root moves 2 units per second for 0.6 s, which is 1.2.
  a->Advance(0.6f);  // past the foot of the first pass and into the second
  EXPECT_EQ(feet, std::vector<std::string>{"Step foot"});
  EXPECT_EQ(sounds->steps, 1) << "the event also calls the operation it names on the object's components";
  const Vector3 moved = a->transform()->localPosition();
  EXPECT_NEAR(moved.x, 1.2f, 1e-4f) << "forward in the model's own facing";
  EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
  a->SetFloat("Pace", 0.5f);
  // At a pace of 0.5, one second plays 0.5 s of the clip, from 0.6 s to 1.1 s. That passes the
  // event at 0.75 s and not the one at 1.25 s, so each count goes up by one.
  a->Advance(1.0f);  // half a pace: one more pass, whose foot falls at 0.75 of the loop's second cycle
  EXPECT_EQ(feet.size(), 2u);
  EXPECT_EQ(sounds->steps, 2);
  // Falls below the threshold of 0.1 on the way from Moving to Idle; until now the default of 9
  // kept the walk going.
  a->SetFloat("Distance", 0.0f);
  a->Advance(0.0f);
  EXPECT_EQ(a->currentStateName(), "Idle");

  a->Play(Animator::StringToHash("Action"), 1, 0.0f);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "Action") << "a state of the second layer, at once";
  // Upper holds just Empty and Action, so the request changes nothing there even though Base does
  // have a state called Moving.
  a->Play(Animator::StringToHash("Moving"), 1, 0.0f);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "Action") << "that layer has no such state";
}

// A state whose behaviour takes over its motion stands still under a clip that walks, and the
// behaviour hears each update; the same state without it walks on.
TEST_F(AnimatorControllerTest, ABehaviourThatTakesOverItsStatesMotionKeepsTheModelWhereItIs) {
  std::string still = kWalk;
  const std::string plain = "{name: Moving, motion: walk, speedParameter: Pace}";
  // Guards the edit below: if the state's line in kWalk is ever reworded, the test stops here
  // instead of failing on a bad replace position.
  ASSERT_NE(still.find(plain), std::string::npos);
  still.replace(still.find(plain), plain.size(), "{name: Moving, motion: walk, speedParameter: Pace, behaviours: [StillFeet]}");
  struct Case {
    const std::string* text;
    float distance;
    int moves;
  };
  // Both rows play the walk for five updates of 0.1 s at 2 units per second. Plain, that is 1 unit
  // of travel and no calls; with StillFeet it is no travel and five calls.
  for (const Case& c : {Case{&kWalkText(), 1.0f, 0}, Case{&still, 0.0f, 5}}) {
    SCOPED_TRACE(c.moves);
    auto controller = Read(*c.text, c.moves ? "still_ctrl" : "walk_ctrl");
    ASSERT_TRUE(controller);
    Animator* a = Make(controller);
    a->applyRootMotion = true;
    a->Advance(0.0f);
    a->SetTrigger("Move");
    // One update enters Move, two play out its 0.2 s clip and the fourth leaves it in Moving, so
    // the measuring below starts inside the walk.
    for (int i = 0; i < 4; ++i) a->Advance(0.1f);
    ASSERT_EQ(a->currentStateName(), "Moving");
    const Vector3 from = a->transform()->localPosition();
    const int before = StillFeet::moves;
    for (int i = 0; i < 5; ++i) a->Advance(0.1f);
    EXPECT_NEAR((a->transform()->localPosition() - from).magnitude(), c.distance, 1e-4f);
    EXPECT_EQ(StillFeet::moves - before, c.moves);
  }
}

TEST_F(AnimatorControllerTest, AnOverrideSwapsClipsWithoutRestartingTheMachine) {
  auto controller = Read(kWalk);
  ASSERT_TRUE(controller);
  Animator* a = Make(controller);
  std::vector<std::string> calls;
  a->onAnimationEvent.Add([&calls](const AnimationEvent& e) { calls.push_back(e.stringParameter); });
  a->Advance(0.0f);
  a->SetTrigger("Action");
  // Entering Action takes a zero-length update, so the 0.25 s that follows is exactly how far its
  // clip has played, still short of the placeholder's event at 0.5 s.
  a->Advance(0.0f);
  a->Advance(0.25f);
  ASSERT_EQ(a->currentStateName(), "Action");
  ASSERT_EQ(a->GetCurrentAnimatorClipInfo(0).at(0).clip->name, "placeholder");

  auto slash = std::make_shared<AnimationClip>();
  slash->name = "slash";
  slash->length = 2.0f;
  auto over = std::make_shared<AnimatorOverrideController>(controller);
  over->Set("placeholder", slash);
  // Differs from the default of 1, so a reset of the parameters during the swap would be noticed.
  a->SetFloat("Pace", 0.75f);
  // The override's Base is the controller already running, so only the clips change.
  a->runtimeAnimatorController(over);
  EXPECT_EQ(a->currentStateName(), "Action") << "the same machine keeps its place";
  EXPECT_FLOAT_EQ(a->GetFloat("Pace"), 0.75f) << "and its parameters";
  EXPECT_EQ(a->GetCurrentAnimatorClipInfo(0).at(0).clip->name, "slash");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 2.0f);
  // The seconds played are kept and the normalised time follows the new length: 0.25 s of a 2 s
  // clip is 0.125.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f);
  // Brings the state to 0.75 s, past the point where the placeholder would have made its call.
  a->Advance(0.5f);
  EXPECT_TRUE(calls.empty()) << "the override's clip has no event; the placeholder's is gone";
  EXPECT_EQ(over->Resolve("idle")->name, "idle") << "clips without an override come from the base";

  over->Set("placeholder", nullptr);
  EXPECT_EQ(over->overridesCount(), 0u);
  // The same text under another name is a different controller, so nothing carries over:
  // parameters return to their defaults and no state is current until the next Advance.
  auto other = Read(kWalk, "another");
  a->runtimeAnimatorController(other);
  EXPECT_FLOAT_EQ(a->GetFloat("Pace"), 1.0f) << "another machine starts from its defaults";
  EXPECT_EQ(a->currentStateName(), "");
}

TEST_F(AnimatorControllerTest, AControllerThatCannotRunIsRefusedWithItsReason) {
  // Each row is a small controller with a flaw, and a fragment of the message it must produce.
  // Fragments leave the rest of the wording free to change.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"clips: []\nparameters: []\nlayers: []", "no layer"},
      {"layers: [{name: L, states: []}]", "has no state"},
      {"layers: [{name: L, states: [{name: A, motion: nowhere}]}]", "nowhere, which is not there"},
      {"layers: [{name: L, states: [{name: A}, {name: A}]}]", "is there twice"},
      {"layers: [{name: L, states: [{name: A}], transitions: [{to: B}]}]", "to B, no state"},
      {"layers: [{name: L, states: [{name: A}], transitions: [{from: C, to: A}]}]", "from C, no state"},
      {"layers: [{name: L, states: [{name: A}], transitions: [{to: A, conditions: [{parameter: Go}]}]}]", "tests Go"},
      {"parameters: [{name: P, type: Bool}]\nlayers: [{name: L, states: [{name: A, speedParameter: P}]}]",
       "no float parameter"},
      {"layers: [{name: L, states: [{name: A, behaviours: [NoSuchBehaviour]}]}]", "NoSuchBehaviour, which is not known"},
      {"clips: [{name: c, length: -1}]\nlayers: [{name: L, states: [{name: A, motion: c}]}]", "negative length"},
      {"layers: [{name: L, states: [{name: A}], transitions: [{to: A, conditions: [{mode: Sometimes}]}]}]",
       "unreadable"},
      // A behaviour's values are checked with the controller, through the behaviour's declaration.
      {"layers: [{name: L, states: [{name: A, behaviours: [{type: Greeter, fields: {volume: 3}}]}]}]",
       "sets the behaviour Greeter: volume: no such field"},
      {"layers: [{name: L, states: [{name: A, behaviours: [{type: Greeter, fields: {times: many}}]}]}]",
       "times: expected a whole number"},
      {"layers: [{name: L, states: [{name: A, behaviours: [{type: Counter, fields: {times: 2}}]}]}]",
       "Counter takes no fields"},
      {"layers: [{name: L, states: [{name: A, behaviours: [{fields: {word: hi}}]}]}]", "behaviours[0].type"},
      {"layers: [{name: L, states: [{name: A, behaviours: [{type: Greeter, field: {word: hi}}]}]}]",
       "behaviours[0].field: no such field"},
      {"layers: [{name: L, states: [{name: A, behaviours: [{type: Greeter, fields: [hi]}]}]}]",
       "expected a map of fields"},
      {"layers: [{name: L, states: [{name: A, behaviours: [{type: Missing, fields: {word: hi}}]}]}]",
       "Missing, which is not known"},
  };
  for (const auto& c : cases) {
    // A new capture for every row, so the count of one error belongs to that text alone.
    LogCapture log;
    EXPECT_FALSE(Read(c.text)) << c.text;
    // An assertion, because the next line reads the first entry and needs it to exist.
    ASSERT_EQ(log.Count(LogType::Error), 1u) << c.text;
    EXPECT_NE(log.Entries().front().message.find(c.reason), std::string::npos) << log.Entries().front().message;
  }
}

// Each animator that runs a state makes its own behaviours, filled with the values the
// controller's text gives them; a behaviour named by its type alone keeps its defaults.
TEST_F(AnimatorControllerTest, AStatesBehavioursTakeTheValuesItsControllerGivesThem) {
  auto controller = Read(R"(
parameters: [{name: Go, type: Trigger}]
layers:
  - name: Base
    states:
      - {name: Idle, behaviours: [Greeter]}
      - name: Wave
        behaviours:
          - Counter
          - {type: Greeter, fields: {word: hello, times: 2, pauses: [1, 3]}}
          - {type: Greeter}
    transitions:
      - {to: Wave, conditions: [{mode: If, parameter: Go}]}
)");
  ASSERT_TRUE(controller);
  const AnimatorController::State& wave = controller->layers.at(0).states.at(1);
  // Both ways of writing a behaviour, the bare type and the map, leave just the type name here;
  // the values sit at the same index in behaviourFields.
  ASSERT_EQ(wave.behaviours, (std::vector<std::string>{"Counter", "Greeter", "Greeter"}));
  Greeter::said.clear();
  Animator* first = Make(controller);
  Animator* second = Make(controller);
  first->Advance(0.0f);
  second->Advance(0.0f);
  // Two animators each entered Idle, whose Greeter has no values, giving one empty word apiece.
  EXPECT_EQ(Greeter::said, (std::vector<std::string>{"", ""})) << "defaults where no values are given";
  Greeter::said.clear();
  first->SetTrigger("Go");
  first->Advance(0.1f);
  ASSERT_EQ(first->currentStateName(), "Wave");
  // Behaviours are entered in the order listed: the filled Greeter says hello twice, then the one
  // named by type alone says its empty default once.
  EXPECT_EQ(Greeter::said, (std::vector<std::string>{"hello", "hello", ""}));

  // The values are copied into every animator's own behaviour: changing one changes no other.
  Greeter::said.clear();
  second->SetTrigger("Go");
  second->Advance(0.1f);
  EXPECT_EQ(Greeter::said, (std::vector<std::string>{"hello", "hello", ""}));

  Greeter g;
  std::string error;
  // Index 1 is the filled Greeter, after Counter at 0. Reading its values into a local instance
  // shows the pauses, which said cannot.
  ASSERT_TRUE(StateBehaviourFields::Read("Greeter", g, wave.behaviourFields.at(1), error)) << error;
  EXPECT_EQ(g.pauses, (std::vector<int32_t>{1, 3}));
}

TEST_F(AnimatorControllerTest, ATemplateNamedControllerComesFromTheControllerSource) {
  auto controller = Read(kWalk);
  // Stands in for the source of controllers by id. It holds the local controller by reference, so
  // it must be taken out again before the test returns.
  Animator::ControllerLoader() = [&controller](const std::string& id) -> std::shared_ptr<const RuntimeAnimatorController> {
    return id == "walk_ctrl" ? controller : nullptr;
  };
  GameObject* found = GameObject::Create("Found");
  // The object is inactive while the component is added, so that the id is in place by the time
  // activation looks the controller up.
  found->SetActive(false);
  auto* named = found->AddComponent<Animator>();
  named->controller.id = "walk_ctrl";
  found->SetActive(true);
  EXPECT_EQ(named->runtimeAnimatorController(), controller);

  // Starts after the first object has found its controller, so the single error counted is the one
  // for the id "gone".
  LogCapture log;
  GameObject* lost = GameObject::Create("Lost");
  lost->SetActive(false);
  auto* missing = lost->AddComponent<Animator>();
  missing->controller.id = "gone";
  lost->SetActive(true);
  EXPECT_FALSE(missing->runtimeAnimatorController());
  EXPECT_EQ(log.Count(LogType::Error), 1u);
  missing->Advance(1.0f);  // nothing to run, nothing happens
  EXPECT_EQ(missing->currentStateName(), "");
  // The loader is shared by all animators; left in place, it would refer to a controller that went
  // away with this test.
  Animator::ControllerLoader() = nullptr;
}

}  // namespace
}  // namespace engine

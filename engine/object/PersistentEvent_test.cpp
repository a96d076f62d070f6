/*
 * Checks event calls that a template describes as data: YAML text names a target path, a component
 * type and a method, and Invoke on the switch's event runs them. The door and lamp components
 * append to one shared list, so a test can read back which methods ran and in what order. A test
 * builds its tree through the fixture, invokes the event from code, then compares the list, the
 * objects' state or the captured log.
 */
#include "engine/object/PersistentEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// The only output of the door and lamp methods, in the order they ran. It outlives a single test,
// so SetUp empties it.
std::vector<std::string> g_persistentCalls;

class PersistentDoor : public MonoBehaviour {
 public:
  void Open() { g_persistentCalls.push_back(gameObject()->name() + ".Open"); }
  void Close() { g_persistentCalls.push_back(gameObject()->name() + ".Close"); }
};

// A lamp whose one method takes a value.
class PersistentLamp : public MonoBehaviour {
 public:
  void Light(bool on) { g_persistentCalls.push_back(gameObject()->name() + (on ? ".On" : ".Off")); }
};

class PersistentSwitch : public MonoBehaviour {
 public:
  PersistentEvent onFlip;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(PersistentSwitch, onFlip)}; }
};

}  // namespace

// These names are the strings the templates below use for type, component and method, so a rename
// here must be made in the YAML too.
CLIENT_REGISTER_COMPONENT(PersistentDoor);
CLIENT_REGISTER_COMPONENT(PersistentSwitch);
CLIENT_REGISTER_METHOD(PersistentDoor, Open);
CLIENT_REGISTER_METHOD(PersistentDoor, Close);
CLIENT_REGISTER_COMPONENT(PersistentLamp);
CLIENT_REGISTER_METHOD(PersistentLamp, Light);

namespace {

class PersistentEventTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_persistentCalls.clear();
  }
  // Returns null when parsing fails, so callers assert on the root before using it. The template
  // stays in tpl_, which lets a test make a second instance from the same parse.
  GameObject* Make(const std::string& text) {
    std::string error;
    tpl_ = ObjectTemplate::Parse("switch", text, "switch.yaml", error);
    // EXPECT rather than ASSERT, because a fatal assertion returns no value and would not compile
    // in a function that returns a pointer.
    EXPECT_TRUE(tpl_) << error;
    return tpl_ ? tpl_->Instantiate() : nullptr;
  }
  std::shared_ptr<ObjectTemplate> tpl_;
};

TEST_F(PersistentEventTest, ATemplateNamesCallsThatRunInOrderOnItsOwnTreeThenCodeHandlers) {
  GameObject* root = Make(R"(
name: Switch
components:
  - type: PersistentSwitch
    fields:
      onFlip:
        calls:
          - {target: Left, component: PersistentDoor, method: Close}
          - {target: Right, component: PersistentDoor, method: Open}
          - {target: Left, component: PersistentDoor, method: Open}
children:
  - {name: Left, components: [{type: PersistentDoor}]}
  - {name: Right, components: [{type: PersistentDoor}]}
)");
  ASSERT_TRUE(root);
  auto* flip = root->GetComponent<PersistentSwitch>();
  ASSERT_TRUE(flip);
  ASSERT_EQ(flip->onFlip.calls.size(), 3u);
  EXPECT_EQ(flip->onFlip.calls[1].target.Get(), root->transform()->Find("Right")->gameObject());
  flip->onFlip.Add([] { g_persistentCalls.push_back("code"); });
  // Template calls run in written order, not grouped by target, so Left appears first and third;
  // the handler added in code follows them.
  flip->onFlip.Invoke();
  EXPECT_EQ(g_persistentCalls, (std::vector<std::string>{"Left.Close", "Right.Open", "Left.Open", "code"}));

  // A second copy of the template calls into its own tree.
  GameObject* other = tpl_->Instantiate();
  EXPECT_EQ(other->GetComponent<PersistentSwitch>()->onFlip.calls[0].target.Get(),
            other->transform()->Find("Left")->gameObject());
}

// A call gives a method that takes a value the value it names (false when it names none); the
// engine's own switch of an object is one such method.
TEST_F(PersistentEventTest, ACallGivesItsValueToAMethodThatTakesOneAndSwitchesObjects) {
  GameObject* root = Make(R"(
name: Switch
components:
  - type: PersistentSwitch
    fields:
      onFlip:
        calls:
          - {target: Lamp, component: PersistentLamp, method: Light, boolArgument: true}
          - {target: Lamp, component: PersistentLamp, method: Light}
          - {target: Shown, component: GameObject, method: SetActive, boolArgument: false}
          - {target: Hidden, component: GameObject, method: SetActive, boolArgument: true}
children:
  - {name: Lamp, components: [{type: PersistentLamp}]}
  - {name: Shown}
  - {name: Hidden, active: false}
)");
  ASSERT_TRUE(root);
  LogCapture log;
  // SetActive writes nothing to the list, so its effect is read from activeSelf: Shown ends off,
  // and Hidden, created inactive, ends on.
  root->GetComponent<PersistentSwitch>()->onFlip.Invoke();
  EXPECT_EQ(g_persistentCalls, (std::vector<std::string>{"Lamp.On", "Lamp.Off"}));
  EXPECT_FALSE(root->transform()->Find("Shown")->gameObject()->activeSelf());
  EXPECT_TRUE(root->transform()->Find("Hidden")->gameObject()->activeSelf());
  EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(PersistentEventTest, ABrokenCallIsSkippedAndLoggedOnceWhileTheOthersRun) {
  GameObject* root = Make(R"(
name: Switch
components:
  - type: PersistentSwitch
    fields:
      onFlip:
        calls:
          - {target: Left, component: PersistentDoor, method: Explode}
          - {target: Left, component: NoSuchType, method: Open}
          - {target: Bare, component: PersistentDoor, method: Open}
          - {target: Gone, component: PersistentDoor, method: Open}
          - {target: "", component: PersistentDoor, method: Open}
          - {target: Left, component: PersistentDoor, method: Open}
children:
  - {name: Left, components: [{type: PersistentDoor}]}
  - {name: Bare}
  - {name: Gone, components: [{type: PersistentDoor}]}
)");
  ASSERT_TRUE(root);
  // Destroyed after instantiation, so this call's target existed when the tree was built and is
  // gone by the time the event is invoked.
  Object::DestroyImmediate(root->transform()->Find("Gone")->gameObject());
  auto* flip = root->GetComponent<PersistentSwitch>();
  LogCapture log;
  flip->onFlip.Invoke();
  // The second Invoke tells logging once from logging on every run: five of the six calls are
  // broken, so repeated logging would give 10 warnings, not 5. The good call runs both times.
  flip->onFlip.Invoke();
  EXPECT_EQ(g_persistentCalls, (std::vector<std::string>{"Left.Open", "Left.Open"}));
  EXPECT_EQ(log.Count(LogType::Warning, "skipped"), 5u);
  EXPECT_EQ(log.Count(LogType::Warning, "PersistentDoor.Explode skipped: no component type offers that method"), 1u);
  EXPECT_EQ(log.Count(LogType::Warning, "has no PersistentDoor"), 1u);
  EXPECT_EQ(log.Count(LogType::Warning, "missing or destroyed"), 2u);
}

TEST_F(PersistentEventTest, AMethodIsOfferedOnceAndAPathOutsideTheTreeIsRefused) {
  LogCapture log;
  // The name Open is already taken by the registration above, so offering Close under it must
  // return false and log an error.
  EXPECT_FALSE(CallableMethods::Instance().Register<PersistentDoor>("PersistentDoor", "Open", &PersistentDoor::Close));
  EXPECT_EQ(log.Count(LogType::Error, "registered twice"), 1u);
  std::string error;
  // No child is called Nowhere, and Parse itself refuses the path, before any instance is made.
  EXPECT_FALSE(ObjectTemplate::Parse("bad",
                                     "name: S\ncomponents: [{type: PersistentSwitch, fields: {onFlip: {calls: "
                                     "[{target: Nowhere, component: PersistentDoor, method: Open}]}}}]\n",
                                     "bad.yaml", error));
  EXPECT_FALSE(ObjectTemplate::Parse(
      "bad", "name: S\ncomponents: [{type: PersistentSwitch, fields: {onFlip: {calls: [{method: Open, extra: 1}]}}}]\n",
      "bad.yaml", error));
}

}  // namespace
}  // namespace engine

/*
 * Drives the bus end to end: broadcasters send ids, the manager passes them on, and recording
 * listeners write what they hear into one shared list. Comparing that list with an expected
 * sequence checks order, filtering and skipping at once. The bus has to exist before a listener is
 * created, because a listener registers when it is enabled; one test breaks that order on purpose.
 * The last test builds the same pieces from a template instead of code.
 */
#include "core/events/QvGlobalEventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/CLog.h"
#include "core/events/QvGlobalEventBroadcaster_ComponentBase.h"
#include "core/events/ButtonBroadcasterCheck.h"
#include "core/events/QvGlobalEventBroadcaster_UGUIButton.h"
#include "core/events/QvGlobalEventListener_EngineEvent.h"
#include "core/app/CScriptUpdater.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/ui/Button.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogType;

namespace {

// Shared by the recorders and the door, so it shows the order across objects; SetUp empties it for
// each test.
std::vector<std::string> g_heard;

class Recorder : public QvGlobalEventListener_ComponentBase {
 public:
  void DoActionOnEvent(const std::string& id, QvGlobalEventManager::IEventBroadcaster* sender,
                       const std::any& parameter) override {
    g_heard.push_back(name() + ":" + id);
    lastSender = sender;
    // The pointer form of any_cast gives null instead of throwing when the parameter is empty or
    // not an int; that is recorded as -1.
    const int* value = std::any_cast<int>(&parameter);
    lastParameter = value ? *value : -1;
    // Runs after the event is recorded, so a hook that changes the listeners cannot lose the
    // entry.
    if (onEvent) onEvent();
  }
  QvGlobalEventManager::IEventBroadcaster* lastSender = nullptr;
  int lastParameter = 0;
  std::function<void()> onEvent;
};

// A door a listener's template calls by name.
class EventBusDoor : public engine::MonoBehaviour {
 public:
  void Open() { g_heard.push_back(gameObject()->name() + ":opened"); }
};

}  // namespace

CLIENT_REGISTER_COMPONENT(EventBusDoor);
// Open is the one method offered by name, which is what makes the template's call to Slam
// unresolvable.
CLIENT_REGISTER_METHOD(EventBusDoor, Open);

namespace {

class EventBusTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_heard.clear();
    // One test counts the message about a duplicate listener, which is logged at info level, so
    // the level must let it through.
    CLog::CurrentLogLevel(CLog::LogLevel::Debug);
  }
  static QvGlobalEventManager* MakeManager() {
    return GameObject::Create("bus")->AddComponent<QvGlobalEventManager>();
  }
  static Recorder* MakeListener(const std::string& name) {
    auto* r = GameObject::Create(name)->AddComponent<Recorder>();
    r->name(name);
    return r;
  }
  static QvGlobalEventBroadcaster_ComponentBase* MakeBroadcaster(std::vector<std::string> ids) {
    // The plain base component has no trigger of its own, so the tests call its broadcast
    // directly.
    auto* b = GameObject::Create("sender")->AddComponent<QvGlobalEventBroadcaster_ComponentBase>();
    b->EventIDList = std::move(ids);
    return b;
  }
};

TEST_F(EventBusTest, EveryIdGoesToEveryListenerInOrder) {
  MakeManager();
  Recorder* one = MakeListener("1");
  MakeListener("2");
  auto* sender = MakeBroadcaster({"a", "b"});
  sender->BroadcastNewEventToTheWorld(std::any(42));
  // The ids form the outer loop and the listeners the inner one: both hear "a" before either hears
  // "b".
  EXPECT_EQ(g_heard, (std::vector<std::string>{"1:a", "2:a", "1:b", "2:b"}));
  EXPECT_EQ(one->lastSender, sender);
  EXPECT_EQ(one->lastParameter, 42);

  // A disabled listener is unregistered and hears nothing.
  g_heard.clear();
  // Disabling runs OnDisable, which takes the listener off the bus.
  one->enabled(false);
  sender->BroadcastNewEventToTheWorld({});
  EXPECT_EQ(g_heard, (std::vector<std::string>{"2:a", "2:b"}));
}

TEST_F(EventBusTest, RegistrationAndBroadcastProblemsAreLogged) {
  LogCapture capture;
  // Without a manager: the listener is never registered and a broadcast is dropped.
  Recorder* early = MakeListener("early");
  // The failed registration comes from OnEnable, while the component is being added.
  EXPECT_EQ(capture.Count(LogType::Error, "QvGlobalEventManager.Instance is null, abort"), 1u);
  auto* sender = MakeBroadcaster({"a"});
  sender->BroadcastNewEventToTheWorld({});
  EXPECT_EQ(capture.Count(LogType::Error, "QvGlobalEventManager.Instance is null, abort"), 2u);

  auto* manager = MakeManager();
  // A bus created later does not pick up listeners that were enabled before it, so this broadcast
  // reaches nobody.
  sender->BroadcastNewEventToTheWorld({});
  EXPECT_TRUE(g_heard.empty());

  auto* empty = MakeBroadcaster({});
  // The empty id list is tested before the bus is looked up, so this logs its own message and
  // sends nothing.
  empty->BroadcastNewEventToTheWorld({});
  EXPECT_EQ(capture.Count(LogType::Error, "EventIDList do not contain any eventID"), 1u);

  early->AddToGlobalListenerList();
  early->AddToGlobalListenerList();
  EXPECT_EQ(capture.Count(LogType::Log, "listener already exist in listener list, abort"), 1u);
  // The second add was refused, so one removal is enough to clear the listener.
  EXPECT_EQ(manager->allListeners().size(), 1u);
  manager->RemoveListener(early);
  // The listener is already gone, so this call finds no entry and logs the error.
  manager->RemoveListener(early);
  EXPECT_EQ(capture.Count(LogType::Error, "remove listener not successful"), 1u);
}

TEST_F(EventBusTest, ListenersChangedDuringDeliveryStayIntact) {
  MakeManager();
  Recorder* one = MakeListener("1");
  Recorder* two = MakeListener("2");
  Recorder* late = nullptr;
  // The first listener disables the second one's object and brings in a third.
  one->onEvent = [&] {
    // The copy being delivered still holds the second listener; the check against the live list is
    // what skips it.
    two->gameObject()->SetActive(false);
    // The hook runs again for "b", and the test on late keeps it from creating another listener.
    if (!late) late = MakeListener("3");
  };
  auto* sender = MakeBroadcaster({"a", "b"});
  sender->BroadcastNewEventToTheWorld({});
  // During "a" the second listener is removed before its turn and the third is not in the copy
  // yet. Each id takes a new copy, so "b" reaches the first and the third.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"1:a", "1:b", "3:b"}));
}

TEST_F(EventBusTest, EngineEventListenerFiltersIds) {
  MakeManager();
  auto* listener = GameObject::Create("l")->AddComponent<QvGlobalEventListener_EngineEvent>();
  listener->EventFilter = {"open", "close"};
  int calls = 0;
  listener->ActionToDoOnCorrectEvent.Add([&] { ++calls; });
  MakeBroadcaster({"open", "other", "close"})->BroadcastNewEventToTheWorld({});
  // Three ids arrive, but "other" is not in the filter, so the action runs twice.
  EXPECT_EQ(calls, 2);
}

TEST_F(EventBusTest, ButtonBroadcasterSendsOnEachPressWhileEnabled) {
  // The shared check presses while enabled, disabled and enabled again, and expects two events,
  // each carrying the button pointer.
  testsupport::CheckButtonBroadcaster<QvGlobalEventBroadcaster_UGUIButton, engine::Button>([](engine::Button* b) { b->Click(); });
}

// A scene's template holds the bus, a button that sends its ids and a listener that filters them
// and names the call its event runs, and an updater: the pieces are registered with their fields.
TEST_F(EventBusTest, ATemplateHoldsTheBusItsBroadcastersListenersAndAnUpdater) {
  // Parse returns null on failure, and the error text is then shown by the assertion below.
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("Scene",
                                           "name: Scene\n"
                                           "components: [{type: QvGlobalEventManager}, {type: CScriptUpdater}]\n"
                                           "children:\n"
                                           "  - name: OpenButton\n"
                                           "    components: [{type: Button}, {type: QvGlobalEventBroadcaster_UGUIButton, fields: {EventIDList: [open]}}]\n"
                                           "  - name: Door\n"
                                           "    components:\n"
                                           "      - type: QvGlobalEventListener_EngineEvent\n"
                                           "        fields:\n"
                                           "          EventFilter: [open, close]\n"
                                           "          ActionToDoOnCorrectEvent:\n"
                                           "            calls:\n"
                                           "              - {target: Door/Leaf, component: EventBusDoor, method: Open}\n"
                                           "              - {target: Door/Leaf, component: EventBusDoor, method: Slam}\n"
                                           "    children: [{name: Leaf, components: [{type: EventBusDoor}]}]\n",
                                           "test", error);
  ASSERT_NE(tpl, nullptr) << error;
  // Instantiating creates the bus and the listener together; the clicks below would go unheard if
  // the listener had not found the bus.
  GameObject* scene = tpl->Instantiate();
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(scene->GetComponent<CScriptUpdater>(), nullptr);
  ASSERT_TRUE(QvGlobalEventManager::IsInstanceExist()) << "the template's bus is the current one";
  auto* door = scene->transform()->Find("Door")->gameObject()->GetComponent<QvGlobalEventListener_EngineEvent>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->EventFilter, (std::vector<std::string>{"open", "close"}));
  int opened = 0;
  // Added on top of the calls read from the template, so both kinds are checked on the same event.
  door->ActionToDoOnCorrectEvent.Add([&] { ++opened; });
  auto* button = scene->transform()->Find("OpenButton")->gameObject()->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  // Capturing starts before the first click because the unknown method is reported when the event
  // runs.
  LogCapture log;
  button->Click();
  button->Click();
  // The named call runs on each press, then the code's handler; the call to a method nobody
  // offers is skipped and reported once.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"Leaf:opened", "Leaf:opened"}));
  // The bad call to Slam does not stop the event: the handler added in code still runs on both
  // clicks.
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(log.Count(LogType::Warning, "EventBusDoor.Slam skipped"), 1u);
}

}  // namespace

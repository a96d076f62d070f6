#include "engine/base/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Log = std::vector<std::string>;

TEST(EventTest, HandlersRunInTheOrderAddedAndGoByTheirId) {
  Event<int> event;
  Log log;
  int a = event.Add([&](int v) { log.push_back("a" + std::to_string(v)); });
  event.Add([&](int v) { log.push_back("b" + std::to_string(v)); });
  event.Add(nullptr);  // an empty handler is held but never called
  EXPECT_EQ(event.size(), 3u);
  event.Invoke(1);
  EXPECT_TRUE(event.Remove(a));
  EXPECT_FALSE(event.Remove(a));
  EXPECT_FALSE(event.Remove(0));
  event(2);
  EXPECT_EQ(log, (Log{"a1", "b1", "b2"}));
  event.Clear();
  EXPECT_FALSE(event.HasSubscribers());
  event.Invoke(3);
  EXPECT_EQ(log.size(), 3u);
}

// What a handler does to the list during a call: the call sees the handlers of its start, minus
// those removed meanwhile; the next call sees the list as changed.
TEST(EventTest, HandlersAddedOrRemovedDuringACallAreSafe) {
  struct Case {
    const char* name;
    // Runs as the first handler, with the ids of the handlers "second" and "third".
    std::function<void(Event<>&, int self, int second, int third, Log&)> first;
    Log firstCall, secondCall;
  };
  const std::vector<Case> cases = {
      {"removes itself", [](Event<>& e, int self, int, int, Log&) { e.Remove(self); },
       {"first", "second", "third"}, {"second", "third"}},
      {"removes a later one", [](Event<>& e, int, int second, int, Log&) { e.Remove(second); },
       {"first", "third"}, {"first", "third"}},
      {"clears the event", [](Event<>& e, int, int, int, Log&) { e.Clear(); }, {"first"}, {}},
      {"adds one", [](Event<>& e, int, int, int, Log& log) {
         if (e.size() == 3) e.Add([&log] { log.push_back("added"); });
       },
       {"first", "second", "third"}, {"first", "second", "third", "added"}},
      {"adds many, moving the list", [](Event<>& e, int, int, int, Log& log) {
         if (e.size() == 3)
           for (int i = 0; i < 64; ++i) e.Add([] {});
       },
       {"first", "second", "third"}, {"first", "second", "third"}},
      {"removes a later one and adds it back", [](Event<>& e, int, int second, int, Log& log) {
         if (e.Remove(second)) e.Add([&log] { log.push_back("second again"); });
       },
       {"first", "third"}, {"first", "third", "second again"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Event<> event;
    Log log;
    int self = 0, second = 0, third = 0;
    // The captured string is long enough to live on the heap: a handler destroyed while it runs
    // shows under the address sanitizer.
    std::string name = "first" + std::string(40, ' ');
    self = event.Add([&, name] {
      log.push_back(name.substr(0, 5));
      c.first(event, self, second, third, log);
      log[0] = name.substr(0, 5);  // the running handler's captures outlive its own removal
    });
    second = event.Add([&] { log.push_back("second"); });
    third = event.Add([&] { log.push_back("third"); });
    event.Invoke();
    EXPECT_EQ(log, c.firstCall);
    log.clear();
    event.Invoke();
    EXPECT_EQ(log, c.secondCall);
  }
}

TEST(EventTest, HandlersAddRemoveAndSurviveChangesDuringACall) {
  Event<int> e;
  Log log;
  int second = 0;
  e.Add([&](int v) { log.push_back("a" + std::to_string(v)); });
  second = e.Add([&](int v) {
    log.push_back("b" + std::to_string(v));
  });
  e.Add([&](int v) {
    log.push_back("c" + std::to_string(v));
    e.Remove(second);
    e.Add([&](int w) { log.push_back("late" + std::to_string(w)); });
  });
  e.Invoke(1);
  EXPECT_EQ(log, (Log{"a1", "b1", "c1"})) << "a handler added during the call waits for the next one";
  log.clear();
  e.Invoke(2);
  EXPECT_EQ(log, (Log{"a2", "c2", "late2"}));
  EXPECT_FALSE(e.Remove(second));
  EXPECT_TRUE(e.HasSubscribers());
  e.Clear();
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, ACallInsideACallSeesTheListAsItIsThen) {
  Event<int> event;
  Log log;
  int inner = 0;
  event.Add([&](int depth) {
    log.push_back("outer" + std::to_string(depth));
    if (depth == 0) {
      inner = event.Add([&](int d) { log.push_back("late" + std::to_string(d)); });
      event.Invoke(1);
      event.Remove(inner);  // removed while the outer call still runs
    }
  });
  event.Add([&](int d) { log.push_back("second" + std::to_string(d)); });
  event.Invoke(0);
  EXPECT_EQ(log, (Log{"outer0", "outer1", "second1", "late1", "second0"}));
  EXPECT_EQ(event.size(), 2u);
}

TEST(EventTest, ACopyHoldsTheLiveHandlers) {
  Event<> event;
  int calls = 0;
  int gone = event.Add([&] { ++calls; });
  int kept = event.Add([&] { calls += 10; });
  event.Remove(gone);
  Event<> copy = event;
  copy.Invoke();
  EXPECT_EQ(calls, 10);
  EXPECT_TRUE(copy.Remove(kept));
  EXPECT_EQ(event.size(), 1u);
  EXPECT_GT(copy.Add([] {}), kept);  // ids go on from those of the copied event
}

}  // namespace
}  // namespace engine

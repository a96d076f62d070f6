/*
 * Pins down when step tasks run by comparing logs whose entries carry the frame number. Tasks and
 * the Host's update hooks can append to the same log, so the order of entries shows where in a
 * frame a resume falls. StartCoroutine runs a task's first step at once, and Step or StepFrames
 * drives the later ones. The tests cover waits, nesting, waiting on another task, stopping,
 * exceptions and routines advanced by hand.
 */
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Coroutine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// In frame 2, F("U") gives "U2"; the expected logs below rely on this form.
std::string F(const char* what) { return std::string(what) + std::to_string(Time::frameCount()); }

// Writes U<frame> and L<frame> from its update hooks, so a task's resumes can be placed.
class Host : public MonoBehaviour {
 public:
  Log* log = nullptr;

 protected:
  void Update() override {
    if (log) log->push_back(F("U"));
  }
  void LateUpdate() override {
    if (log) log->push_back(F("L"));
  }
};

// The value is taken by copy, so it lives in the routine's own frame across the wait.
IEnumerator YieldOnce(YieldValue value, Log* log) {
  log->push_back(F("start"));
  co_yield value;
  log->push_back(F("R"));
}

// Yields steps times and so needs steps + 1 advances: with 2 steps, started in frame 0, it logs
// name0, name1 and name2end. With 0 steps it ends on the first advance.
IEnumerator Counter(int steps, Log* log, const char* name) {
  for (int i = 0; i < steps; ++i) {
    log->push_back(F(name));
    co_yield nullptr;
  }
  log->push_back(F(name) + "end");
}

class CoroutineTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    go = GameObject::Create("host");
    // The host's log stays null here, so U and L entries appear only in tests that set it.
    host = go->AddComponent<Host>();
  }
  GameObject* go = nullptr;
  Host* host = nullptr;
  Log log;
};

// Polls true after a given number of polls.
class PollCounter : public CustomYieldInstruction {
 public:
  explicit PollCounter(int polls) : left_(polls) {}
  // The counter drops on each poll: starting at 2 the answers are true, true, false, so the third
  // poll ends the wait.
  bool keepWaiting() override { return left_-- > 0; }

 private:
  int left_;
};

// Runs one YieldOnce per kind of wait for two frames of 0.25 s. At half speed a frame adds 0.125 s
// of scaled time, so a wait of 0.25 s ends in frame 2, just as 0.5 s does at full speed. Condition
// waits are first polled at the yield in frame 0: the wait-while counter reads 1, 2 and 3 in
// frames 0, 1 and 2 and lets go at 3.
TEST_F(CoroutineTest, EachYieldKindResumesAtItsTime) {
  bool flag = false;
  int whileCount = 0;
  struct Case {
    const char* what;
    std::function<YieldValue()> make;
    float timeScale;
    Log expected;  // frames of 0.25 s; the host logs U/L, the task start and R
  };
  std::vector<Case> cases = {
      {"nothing: next frame, after the updates", [] { return YieldValue(); }, 1.0f, {"start0", "U1", "R1", "L1", "U2", "L2"}},
      {"zero seconds: next frame", [] { return WaitForSeconds(0.0f); }, 1.0f, {"start0", "U1", "R1", "L1", "U2", "L2"}},
      {"scaled seconds", [] { return WaitForSeconds(0.5f); }, 1.0f,
       {"start0", "U1", "L1", "U2", "R2", "L2"}},
      {"scaled seconds at half speed", [] { return WaitForSeconds(0.25f); }, 0.5f,
       {"start0", "U1", "L1", "U2", "R2", "L2"}},
      {"real seconds ignore the time scale", [] { return WaitForSecondsRealtime(0.5f); }, 0.0f,
       {"start0", "U1", "L1", "U2", "R2", "L2"}},
      {"end of frame: after the late updates", [] { return WaitForEndOfFrame(); }, 1.0f, {"start0", "U1", "L1", "R1", "U2", "L2"}},
      {"wait-until true: goes on at once", [] { return WaitUntil([] { return true; }); }, 1.0f, {"start0", "R0", "U1", "L1", "U2", "L2"}},
      {"wait-until a flag set in frame 2",
       [&] {
         return WaitUntil([&] {
           if (Time::frameCount() == 2) flag = true;
           return flag;
         });
       },
       1.0f, {"start0", "U1", "L1", "U2", "R2", "L2"}},
      {"wait-while counts down",
       [&] { return WaitWhile([&] { return ++whileCount < 3; }); },
       1.0f, {"start0", "U1", "L1", "U2", "R2", "L2"}},
      {"custom wait polled at the yield and once per frame", [] { return std::make_shared<PollCounter>(2); }, 1.0f,
       {"start0", "U1", "L1", "U2", "R2", "L2"}},
  };
  for (auto& c : cases) {
    // Each expected log starts at frame 0, so the engine is reset per case. The case then makes
    // its own host, since the fixture's one belongs to the state before the reset.
    ResetRegistry::ResetAll();
    Time::SetClock(nullptr);
    double real = 0.0;
    // Real time is a variable moved by hand, so the real-seconds case does not depend on the
    // machine's speed.
    Time::SetClock([&] { return real; });
    flag = false;
    whileCount = 0;
    log.clear();
    Time::timeScale(c.timeScale);
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    h->log = &log;
    h->StartCoroutine(YieldOnce(c.make(), &log));
    for (int i = 0; i < 2; ++i) {
      // Moved before the step, so the frame already sees the new real time: 0.25 in frame 1 and
      // 0.5 in frame 2.
      real += 0.25;
      Engine::Step(0.25f);
    }
    EXPECT_EQ(log, c.expected) << c.what;
  }
}

// One shared wait object is yielded three times, so it must carry nothing over from an earlier
// wait.
TEST_F(CoroutineTest, EndOfFrameObjectCanBeYieldedEveryFrame) {
  auto eof = std::make_shared<WaitForEndOfFrame>();
  auto routine = [](std::shared_ptr<WaitForEndOfFrame> w, Log* log) -> IEnumerator {
    for (int i = 0; i < 3; ++i) {
      co_yield w;
      log->push_back(F("E"));
    }
  };
  host->log = &log;
  host->StartCoroutine(routine(eof, &log));
  StepFrames(3);
  EXPECT_EQ(log, (Log{"U1", "L1", "E1", "U2", "L2", "E2", "U3", "L3", "E3"}));
}

// With zero steps the routine finishes inside StartCoroutine, yet its handle is non-null and
// reports done.
TEST_F(CoroutineTest, FirstStepRunsInsideStartAndHandleTellsCompletion) {
  Coroutine quick = host->StartCoroutine(Counter(0, &log, "q"));
  EXPECT_EQ(log, (Log{"q0end"})) << "a routine without yields ends inside the call";
  EXPECT_TRUE(quick);
  EXPECT_TRUE(quick.IsDone());
  log.clear();
  Coroutine slow = host->StartCoroutine(Counter(2, &log, "s"));
  EXPECT_EQ(log, (Log{"s0"}));
  EXPECT_FALSE(slow.IsDone());
  StepFrames(2);
  EXPECT_EQ(log, (Log{"s0", "s1", "s2end"}));
  EXPECT_TRUE(slow.IsDone());
  EXPECT_TRUE(Coroutine().IsDone());
}

// The nested routine also takes its first step inside StartCoroutine, hence inner0. In frame 2 it
// ends and the outer goes on without losing a frame, while the plain yield after that costs one.
TEST_F(CoroutineTest, NestedRoutineRunsToItsEndThenTheOuterGoesOnInTheSameFrame) {
  auto outer = [](Log* log) -> IEnumerator {
    log->push_back(F("outer"));
    co_yield Counter(2, log, "inner");
    log->push_back(F("outer-after"));
    co_yield nullptr;
    log->push_back(F("outer-end"));
  };
  host->StartCoroutine(outer(&log));
  StepFrames(3);
  EXPECT_EQ(log, (Log{"outer0", "inner0", "inner1", "inner2end", "outer-after2", "outer-end3"}));
}

TEST_F(CoroutineTest, WaitingOnAStartedTaskResumesWhenItEnds) {
  GameObject* other = GameObject::Create("other");
  auto* otherHost = other->AddComponent<Host>();
  Coroutine timer = otherHost->StartCoroutine(YieldOnce(WaitForSeconds(0.5f), &log));
  auto waiter = [](Coroutine c, Log* log) -> IEnumerator {
    co_yield c;
    log->push_back(F("waiter"));
    co_yield c;  // already done: next frame
    log->push_back(F("waiter2"));
  };
  host->StartCoroutine(waiter(timer, &log));
  StepFrames(3, 0.25f);
  // The last entry is "waiter2" followed by frame 3, not frame 23: yielding a handle that is
  // already done costs one frame.
  EXPECT_EQ(log, (Log{"start0", "R2", "waiter2", "waiter23"}));

  // A stopped task also releases its waiters.
  log.clear();
  Coroutine forever = otherHost->StartCoroutine(Counter(1000, &log, "f"));
  host->StartCoroutine(waiter(forever, &log));
  // No frame is stepped after the stop, so waiter3 shows that the waiter resumes inside this call.
  otherHost->StopCoroutine(forever);
  EXPECT_EQ(log, (Log{"f3", "waiter3"}));
}

// Each case logs one entry at the start and one in the first Step; two more frames add two if the
// task lives on, hence 2 or 4 entries. Five steps leave a surviving task unfinished after three
// frames, so its handle must still say not done.
TEST_F(CoroutineTest, StopsByHandleRoutineAllDeactivationAndDestruction) {
  struct Case {
    const char* what;
    std::function<void(Host*, Coroutine, IEnumerator)> stop;
    bool stops;
  };
  std::vector<Case> cases = {
      {"by handle", [](Host* h, Coroutine c, IEnumerator) { h->StopCoroutine(c); }, true},
      {"by routine", [](Host* h, Coroutine, IEnumerator r) { h->StopCoroutine(r); }, true},
      {"all", [](Host* h, Coroutine, IEnumerator) { h->StopAllCoroutines(); }, true},
      {"deactivating the object", [](Host* h, Coroutine, IEnumerator) { h->gameObject()->SetActive(false); }, true},
      {"deactivating a parent",
       [](Host* h, Coroutine, IEnumerator) { h->transform()->parent()->gameObject()->SetActive(false); }, true},
      {"destroying the object", [](Host* h, Coroutine, IEnumerator) { Object::DestroyImmediate(h->gameObject()); }, true},
      {"destroying the component", [](Host* h, Coroutine, IEnumerator) { Object::DestroyImmediate(h); }, true},
      {"disabling the component does not stop", [](Host* h, Coroutine, IEnumerator) { h->enabled(false); }, false},
  };
  for (auto& c : cases) {
    Log l;
    GameObject* parent = GameObject::Create("parent");
    GameObject* g = GameObject::Create("g");
    g->transform()->SetParent(parent->transform());
    auto* h = g->AddComponent<Host>();
    // Kept in a variable because stopping by routine needs the same routine that was started;
    // copies share one identity.
    IEnumerator routine = Counter(5, &l, "c");
    Coroutine handle = h->StartCoroutine(routine);
    Step();
    c.stop(h, handle, routine);
    StepFrames(2);
    EXPECT_EQ(handle.IsDone(), c.stops) << c.what;
    EXPECT_EQ(l.size(), c.stops ? 2u : 4u) << c.what;
    // Removes the case's objects while l still exists, since a surviving task holds a pointer to
    // it.
    Object::DestroyImmediate(parent);
  }
  // Reactivation does not bring a stopped task back.
  Log l;
  Coroutine handle = host->StartCoroutine(Counter(5, &l, "c"));
  // The object is inactive only between two frames, so the stop has to happen in SetActive itself
  // and not in a later frame's check.
  go->SetActive(false);
  go->SetActive(true);
  StepFrames(2);
  EXPECT_EQ(l.size(), 1u) << "only the first step ran";
}

// A refusal gives a null handle, runs no step of the routine and logs one error.
TEST_F(CoroutineTest, InactiveObjectRefusesToStartATask) {
  LogCapture capture;
  go->SetActive(false);
  Coroutine c = host->StartCoroutine(Counter(1, &log, "x"));
  EXPECT_FALSE(c);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(capture.Count(LogType::Error, "inactive"), 1u);
}

TEST_F(CoroutineTest, ExceptionStopsOnlyThatTaskAndReleasesWaiters) {
  auto thrower = [](Log* log) -> IEnumerator {
    // This yield puts the throw in frame 1, inside the loop instead of inside StartCoroutine.
    co_yield nullptr;
    throw std::runtime_error("step failed");
    co_yield nullptr;
    log->push_back("never");
  };
  LogCapture capture;
  Coroutine bad = host->StartCoroutine(thrower(&log));
  auto waiter = [](Coroutine c, Log* log) -> IEnumerator {
    co_yield c;
    log->push_back(F("released"));
  };
  host->StartCoroutine(waiter(bad, &log));
  host->StartCoroutine(Counter(2, &log, "ok"));
  StepFrames(3);
  EXPECT_TRUE(bad.IsDone());
  EXPECT_EQ(capture.Count(LogType::Exception, "step failed"), 1u);
  // released1 falls in the frame of the throw, and the task started last still runs to its end in
  // frame 2.
  EXPECT_EQ(log, (Log{"ok0", "released1", "ok1", "ok2end"}));
}

// A step that is already running is not cut off: the entry after the stop or the destruction is
// still written, and the task is not resumed after its next yield.
TEST_F(CoroutineTest, TaskMayStopItselfOrDestroyItsOwner) {
  auto selfStop = [](Host* h, Log* log) -> IEnumerator {
    co_yield nullptr;
    h->StopAllCoroutines();
    log->push_back(F("after-stop"));  // the step finishes; the task does not resume
    co_yield nullptr;
    log->push_back("never");
  };
  auto selfDestroy = [](Host* h, Log* log) -> IEnumerator {
    co_yield nullptr;
    // From here on h must not be used; the rest of the step needs only the log, which belongs to
    // the test.
    Object::DestroyImmediate(h->gameObject());
    log->push_back(F("after-destroy"));
    co_yield nullptr;
    log->push_back("never");
  };
  host->StartCoroutine(selfStop(host, &log));
  auto* other = GameObject::Create("o")->AddComponent<Host>();
  Ref<Host> otherRef(other);
  other->StartCoroutine(selfDestroy(other, &log));
  StepFrames(3);
  EXPECT_EQ(log, (Log{"after-stop1", "after-destroy1"}));
  EXPECT_FALSE(otherRef);
}

// A hand-written pass-through wrapper, as game code writes them, advanced by hand.
class PassThrough : public Enumerator {
 public:
  explicit PassThrough(IEnumerator inner) : inner_(std::move(inner)) {}
  // Copies the inner routine's current value after each advance, so whoever runs the wrapper gets
  // the wait that the inner one asked for. The call that finds the end is counted in steps too.
  bool MoveNext() override {
    ++steps;
    if (!inner_.MoveNext()) return false;
    current_ = inner_.Current();
    return true;
  }
  const YieldValue& Current() const override { return current_; }
  int steps = 0;

 private:
  IEnumerator inner_;
  YieldValue current_;
};

// Advancing by hand does not wait for what was yielded: the two-second wait is passed at once, and
// Current() merely reports it.
TEST_F(CoroutineTest, RoutinesAdvanceByHandAndWrappersRunOnAComponent) {
  auto gen = [](Log* log) -> IEnumerator {
    log->push_back("a");
    co_yield WaitForSeconds(2.0f);
    log->push_back("b");
    co_yield WaitForEndOfFrame();
    log->push_back("c");
  };
  IEnumerator e = gen(&log);
  EXPECT_TRUE(log.empty()) << "a routine does nothing until advanced";
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current().kind(), YieldValue::Kind::Seconds);
  EXPECT_EQ(e.Current().seconds(), 2.0f);
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current().kind(), YieldValue::Kind::EndOfFrame);
  EXPECT_FALSE(e.MoveNext());
  EXPECT_FALSE(e.MoveNext()) << "an ended routine stays ended";
  EXPECT_EQ(log, (Log{"a", "b", "c"}));

  // Identity: copies are the same routine, usable as map keys.
  IEnumerator copy = e;
  EXPECT_EQ(copy, e);
  EXPECT_EQ(std::hash<IEnumerator>()(copy), std::hash<IEnumerator>()(e));
  // Calling gen again makes a different routine, even with the same body and argument.
  EXPECT_FALSE(gen(&log) == e);

  log.clear();
  // The test keeps its own pointer to the wrapper so it can read steps afterwards: two yields and
  // the final false make 3.
  auto wrapper = std::make_shared<PassThrough>(Counter(2, &log, "w"));
  host->StartCoroutine(IEnumerator(wrapper));
  StepFrames(2);
  EXPECT_EQ(log, (Log{"w0", "w1", "w2end"}));
  EXPECT_EQ(wrapper->steps, 3);
}

// Waits run from 0 to 0.49 s and 40 frames of 0.016 s cover 0.64 s, so all 50 tasks finish, each
// with a start and an R entry: 100 in total.
TEST_F(CoroutineTest, ManyWaitingTasksLeaveNothingBehind) {
  for (int i = 0; i < 50; ++i) host->StartCoroutine(YieldOnce(WaitForSeconds(0.01f * i), &log));
  StepFrames(40, 0.016f);
  EXPECT_EQ(log.size(), 100u);
  // Every task ended: a further stop or frame has nothing to do.
  host->StopAllCoroutines();
  Step();
  EXPECT_EQ(log.size(), 100u);
}

}  // namespace
}  // namespace engine

/*
 * Exercises Application, Random, BackgroundWorker and the pause events through their public calls.
 * State here is static and shared by the whole process, so tests begin by resetting it, seeding it
 * or running under the engine fixture. Tests that raise signals do so in a forked child, because
 * quitting or stopping would otherwise hit the test runner. The parent then judges the child by
 * its wait status, or by one byte sent over a pipe.
 */
#include "engine/app/Application.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <chrono>
#include <set>
#include <thread>

#include "engine/loop/BackgroundWorker.h"
#include "engine/base/Random.h"
#include "engine/app/ApplicationEvents.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/EngineFixture.h"

using namespace engine;

TEST(Application, LowMemoryHandlersMayRemoveThemselves) {
  Application::ResetForTests();
  int calls = 0;
  int id = 0;
  // The handler captures id by reference because the id is known only once AddLowMemoryHandler has
  // returned. It removes itself while the notification is still running, so the second
  // notification must find nothing to call.
  id = Application::AddLowMemoryHandler([&] {
    ++calls;
    Application::RemoveLowMemoryHandler(id);
  });
  Application::NotifyLowMemory();
  Application::NotifyLowMemory();
  EXPECT_EQ(calls, 1);
}

TEST(Application, FactsAreSettableAndReset) {
  Application::ResetForTests();
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_GT(SystemInfo::systemMemorySize(), 0);
  SystemInfo::SetSystemMemorySize(2000);
  EXPECT_EQ(SystemInfo::systemMemorySize(), 2000);
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Application::Quit(3);
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_EQ(Application::ExitCode(), 3);
  GC::Collect();
  EXPECT_EQ(GC::CollectCount(), 1);
  Application::ResetForTests();
  SystemInfo::SetSystemMemorySize(0);
  EXPECT_FALSE(Application::IsQuitRequested());
  // The reset has to restore the default reachability and set the collection count back to 0, or a
  // later test would start from this test's values.
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(GC::CollectCount(), 0);
}

TEST(Random, SeedReproducesAndRangesHold) {
  Random::InitState(1234);
  std::vector<int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 10));
  Random::InitState(1234);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 10), first[i]);

  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    // Integer ranges leave out the upper bound: Range(-3, 3) may give -3, -2, -1, 0, 1 or 2, hence
    // the six distinct values expected below. The float range is checked with both ends allowed.
    int32_t v = Random::Range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_EQ(seen.size(), 6u);
  // An empty range returns its bound instead of dividing by a zero width.
  EXPECT_EQ(Random::Range(5, 5), 5);
  // With reversed bounds the first one is still included and the second still left out, so
  // Range(5, 2) gives 3, 4 or 5.
  int32_t r = Random::Range(5, 2);
  EXPECT_TRUE(r > 2 && r <= 5);
  EXPECT_EQ(Random::Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);

  // Restoring a saved state rewinds the sequence, so the draw made after it repeats the one made
  // just after saving.
  auto saved = Random::state();
  int32_t a = Random::Range(0, 1000);
  Random::state(saved);
  EXPECT_EQ(Random::Range(0, 1000), a);
}

TEST(BackgroundWorker, CompletionFlagAndFailure) {
  std::atomic<int> value{0};
  auto ok = BackgroundWorker::Run([&] { value = 5; });
  auto bad = BackgroundWorker::Run([] { throw std::runtime_error("bad table"); });
  // The deadline bounds the polling, so a job that never completes fails the assertion below
  // instead of hanging the run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((!ok->IsDone() || !bad->IsDone()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(ok->IsDone());
  EXPECT_FALSE(ok->Failed());
  EXPECT_EQ(value, 5);
  ASSERT_TRUE(bad->IsDone());
  EXPECT_TRUE(bad->Failed());
  EXPECT_EQ(bad->Error(), "bad table");
}

// Runs body in a child process and returns its wait status.
template <class Body>
int InChild(Body body) {
  pid_t child = fork();
  if (child == 0) {
    body();
    // _exit skips the exit handlers and the stdio flush, which belong to the parent's test run and
    // were only copied by the fork.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(Application, QuitSignalsAskToQuitThenEndTheProcess) {
  struct Case {
    const char* name;
    // 1 raises one SIGTERM, 2 raises two, and a negative value raises one SIGINT.
    int signals;
    int sleepSeconds;  // how long the "shutdown" takes
    int exitStatus;
  };
  // A second signal ends the process with 128 + SIGTERM, which is 143 on Linux. The last case
  // sleeps 3 seconds against a grace time of 1, so it is ended with status 1.
  for (const Case& c : {Case{"one SIGTERM, prompt shutdown", 1, 0, 0}, Case{"one SIGINT, prompt shutdown", -1, 0, 0},
                        Case{"a second signal", 2, 0, 128 + SIGTERM}, Case{"a shutdown beyond the grace time", 1, 3, 1}}) {
    SCOPED_TRACE(c.name);
    int status = InChild([&] {
      Application::ResetForTests();
      Application::HandleQuitSignals(1);
      // Statuses 20 and 21 match no expected result, so a failure shows which check in the child
      // went wrong.
      if (Application::IsQuitRequested()) _exit(20);
      raise(c.signals < 0 ? SIGINT : SIGTERM);
      if (!Application::IsQuitRequested() || Application::ExitCode() != 0) _exit(21);
      if (c.signals == 2) raise(SIGTERM);
      if (c.sleepSeconds > 0) std::this_thread::sleep_for(std::chrono::seconds(c.sleepSeconds));
    });
    // Even the forced endings must be ordinary exits with a status, not deaths by signal.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
  }
}

// Stopping joins every started thread: a job that runs until told to stop has ended when the call
// returns, and the worker takes jobs again afterwards.
TEST(BackgroundWorker, StopAndJoinAllEndsEveryJobBeforeItReturns) {
  std::atomic<int> ended{0};
  std::vector<std::shared_ptr<BackgroundJob>> jobs;
  for (int i = 0; i < 4; ++i)
    jobs.push_back(BackgroundWorker::Run([&] {
      while (!BackgroundWorker::StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The job lingers after seeing the stop request, so a StopAndJoinAll that only asked and did
      // not join would find ended below 4.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++ended;
    }));
  BackgroundWorker::StopAndJoinAll();
  EXPECT_EQ(ended.load(), 4);
  EXPECT_EQ(BackgroundWorker::Running(), 0);
  for (const auto& job : jobs) {
    EXPECT_TRUE(job->IsDone());
    EXPECT_TRUE(job->Cancelled());
  }
  // The stop request is withdrawn once the threads are joined; otherwise the next job would see it
  // at once.
  EXPECT_FALSE(BackgroundWorker::StopRequested());
  auto again = BackgroundWorker::Run([] {});
  BackgroundWorker::StopAndJoinAll();
  EXPECT_TRUE(again->IsDone());
  EXPECT_FALSE(again->Failed());
}

namespace {

// Writes down the application events it hears, in order.
class ApplicationEventListener : public engine::MonoBehaviour, public engine::IApplicationEventHandler {
 public:
  std::vector<std::string> heard;

  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focus) override { heard.push_back(focus ? "focus" : "blur"); }
};

class ApplicationPauseTest : public engine::testing::EngineFixture {};

}  // namespace

TEST_F(ApplicationPauseTest, EveryActiveBehaviourHearsThePauseAndTheResumeOnce) {
  auto* on = GameObject::Create("on")->AddComponent<ApplicationEventListener>();
  auto* off = GameObject::Create("off")->AddComponent<ApplicationEventListener>();
  off->gameObject()->SetActive(false);
  Step();
  Application::SetPaused(true);
  Application::SetPaused(true);  // no second pause
  Application::SetPaused(false);
  // Focus is lost before the pause and regained after the resume. The repeated SetPaused(true)
  // adds nothing, which leaves four entries.
  EXPECT_EQ(on->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_TRUE(off->heard.empty()) << "an inactive object hears nothing";
}

// A stop from the terminal is a pause the game hears before the process stops, and its continue
// the resume.
TEST_F(ApplicationPauseTest, AStopAndAContinueOfTheProcessPauseAndResumeIt) {
  auto* listener = GameObject::Create("listener")->AddComponent<ApplicationEventListener>();
  Step();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    // Installed only in the child, so the test runner keeps its own reaction to SIGTSTP.
    Application::HandlePauseSignals();
    raise(SIGTSTP);
    Step();  // hears the pause, then stops until continued
    // Step returns only after the stop and the continue, so all four events have been heard by
    // now.
    const bool paused = listener->heard == std::vector<std::string>{"blur", "pause", "resume", "focus"};
    const char result = paused && !Application::isPaused() ? 'y' : 'n';
    ssize_t ignored = write(pipeFds[1], &result, 1);
    (void)ignored;
    _exit(0);
  }
  // With the parent's write end closed, a child that dies without writing makes the read return 0
  // instead of blocking.
  close(pipeFds[1]);
  int status = 0;
  // WUNTRACED makes waitpid report a stopped child. Without it the parent would wait for an exit
  // while the child waits for SIGCONT.
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the process stops after the game heard the pause";
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  char result = '?';
  ASSERT_EQ(read(pipeFds[0], &result, 1), 1);
  close(pipeFds[0]);
  EXPECT_EQ(result, 'y') << "pause before the stop, resume after the continue";
  // The fork gave the child its own copy of the listener, so its events cannot show up here.
  EXPECT_TRUE(listener->heard.empty()) << "the parent heard nothing";
}

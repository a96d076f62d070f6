/*
 * Checks AnimT01 and WaitUntilTimeout with tables of cases and frames of fixed length. Each case
 * first steps one frame, so that the routine starts with a known delta time, then steps until the
 * task is done or a limit is reached, and compares the recorded values or the number of polls.
 */
#include "core/tasks/QvCoroutineUtil.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/tasks/WaitUntilTimeout.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/loop/Time.h"

using engine::IEnumerator;

namespace {

// Adds nothing of its own; it only gives the tests a component that can start coroutines.
class Runner : public engine::MonoBehaviour {};

class StepHelpersTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
  }
  Runner* runner = nullptr;
};

TEST_F(StepHelpersTest, AnimT01CallsWithProgressThenOne) {
  struct Case {
    const char* what;
    float duration;
    std::function<float(float)> remap;
    std::vector<float> expected;
  } cases[] = {
      {"steady quarter steps", 1.0f, nullptr, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {"remapped, but not the last call", 1.0f, [](float t) { return t * 2.0f; }, {0.0f, 0.5f, 1.0f, 1.5f, 1.0f}},
      {"no duration", 0.0f, nullptr, {1.0f}},
      {"negative duration", -1.0f, nullptr, {1.0f}},
  };
  for (const Case& c : cases) {
    Step(0.25f);  // the steps' length comes from the frame they run in
    std::vector<float> got;
    auto task = runner->StartCoroutine(
        QvCoroutineUtil::AnimT01([&got](float t) { got.push_back(t); }, c.duration, c.remap));
    if (c.duration <= 0.0f) {
      EXPECT_TRUE(task.IsDone()) << c.what;  // ends without yielding
    }
    // One second in steps of 0.25 gives calls at 0, 0.25, 0.5 and 0.75 and then the closing one.
    // The limit keeps a routine that does not end from hanging the test.
    for (int i = 0; i < 8 && !task.IsDone(); ++i) Step(0.25f);
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // A null action is allowed.
  auto task = runner->StartCoroutine(QvCoroutineUtil::AnimT01(nullptr, 0.5f));
  StepFrames(3, 0.25f);
  EXPECT_TRUE(task.IsDone());
}

TEST_F(StepHelpersTest, WaitUntilTimeoutEndsOnThePredicateOrTheTimeout) {
  struct Case {
    const char* what;
    float timeout;
    int trueFromPoll;  // the predicate's answer turns true at this poll (0: never)
    int expectedPolls;
  } cases[] = {
      {"time-out 0 ends at the first poll without asking", 0.0f, 1, 1},
      {"predicate at the third poll", 10.0f, 3, 3},
      {"time-out after 0.1 s of 0.04 s frames", 0.1f, 0, 3},
  };
  for (const Case& c : cases) {
    Step(0.04f);
    int asked = 0;
    int polls = 0;
    struct Counting : WaitUntilTimeout {
      using WaitUntilTimeout::WaitUntilTimeout;
      int* polls = nullptr;
      bool keepWaiting() override {
        // Counted before the base call, so the predicate already sees the number of the poll that
        // asks it.
        ++*polls;
        return WaitUntilTimeout::keepWaiting();
      }
    };
    auto wait = std::make_shared<Counting>(c.timeout, [&] {
      ++asked;
      return c.trueFromPoll != 0 && polls >= c.trueFromPoll;
    });
    // Must be set before the coroutine starts, as keepWaiting writes through this pointer.
    wait->polls = &polls;
    auto routine = [](std::shared_ptr<Counting> w) -> IEnumerator { co_yield w; };
    auto task = runner->StartCoroutine(routine(wait));
    // Three frames of 0.04 s make 0.12 s, the first total above 0.1 s, hence three polls in the
    // last case.
    for (int i = 0; i < 10 && !task.IsDone(); ++i) Step(0.04f);
    EXPECT_TRUE(task.IsDone()) << c.what;
    EXPECT_EQ(polls, c.expectedPolls) << c.what;
    if (c.timeout <= 0.0f) {
      EXPECT_EQ(asked, 0) << c.what;
    }
  }
}

}  // namespace

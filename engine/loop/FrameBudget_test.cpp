/*
 * Checks how a frame budget of 4000us spreads work over frames, using a clock that moves only when
 * a test spends time on it. Steps runs as a coroutine on the host, noting the frame before it
 * spends each cost and yields the budget's pause, so the noted frames show where the pause held it
 * back.
 */
#include "engine/loop/FrameBudget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

class Host : public MonoBehaviour {};

// A clock that moves only when the test's work says so.
struct WorkClock {
  std::chrono::steady_clock::time_point now{};
  void Spend(std::chrono::microseconds us) { now += us; }
};

// Steps of work that each cost `cost` on the clock, with a pause of the budget between them; the
// frame of each step is noted.
IEnumerator Steps(FrameBudget* budget, WorkClock* clock, int steps, std::chrono::microseconds cost,
                  std::vector<int32_t>* frames) {
  // Clock and budget carry over from one case to the next, so each routine opens its own share.
  budget->Restart();
  for (int i = 0; i < steps; ++i) {
    frames->push_back(Time::frameCount());
    clock->Spend(cost);
    co_yield budget->Pause();
  }
}

class FrameBudgetTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
    budget.SetClock([c = &clock] { return c->now; });
  }
  Host* host = nullptr;
  WorkClock clock;
  FrameBudget budget{4000us};
};

TEST_F(FrameBudgetTest, StepsShareAFrameUntilItsShareIsSpent) {
  struct Case {
    const char* what;
    int steps;
    std::chrono::microseconds cost;
    std::vector<int32_t> frames;
  };
  // In the second case four steps use exactly 4000us, which does not yet end the share; the fifth
  // still runs in frame 0 and makes it 5000us, so the sixth waits for frame 1.
  const Case cases[] = {
      {"free steps all in the first frame", 6, 0us, {0, 0, 0, 0, 0, 0}},
      {"the step that crosses the share still runs in its frame", 10, 1000us, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
      {"a step longer than the share gets a frame of its own", 3, 5000us, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> frames;
    const int32_t first = Time::frameCount();
    host->StartCoroutine(Steps(&budget, &clock, c.steps, c.cost, &frames));
    // One frame per step plus one lets even the slowest case end while the local vector its
    // routine writes to still exists.
    StepFrames(c.steps + 1);
    for (auto& f : frames) f -= first;
    EXPECT_EQ(frames, c.frames);
  }
}

TEST_F(FrameBudgetTest, EachFrameStartsAFreshShareAtItsFirstCheck) {
  budget.Restart();
  clock.Spend(10ms);
  EXPECT_TRUE(budget.Spent());
  Step();
  EXPECT_FALSE(budget.Spent()) << "work of an earlier frame does not count";
  clock.Spend(3ms);
  EXPECT_FALSE(budget.Spent());
  // Brings this frame's share to 5000us, past the limit of 4000us.
  clock.Spend(2ms);
  EXPECT_TRUE(budget.Spent());
}

}  // namespace
}  // namespace engine

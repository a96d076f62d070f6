/*
 * Pins the behaviour of a cache that finds its records both by id and by time window. A stub
 * record and a stub cache take the server's place: FetchAll stores whatever the test put in the
 * server list and counts its runs. The tests read records back by a list query at a moment, by a
 * lazy scan at a moment and by a walk over the interval index, then compare ids. Storing,
 * replacing, removing and clearing must keep the id index and the time index in step.
 */
#include "core/cache/IntervalDataCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/GlobalTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Times are offsets from a fixed base instant, so the windows do not depend on the real clock. The
// third argument is milliseconds, not seconds: At(9, 59, 999) is 59.001 seconds before At(10).
CDateTimeOffset At(int hour, int minute = 0, int ms = 0) {
  return CDateTimeOffset(std::chrono::milliseconds(1'700'000'000'000)) + std::chrono::hours(hour) +
         std::chrono::minutes(minute) + std::chrono::milliseconds(ms);
}

// The id and bounds are plain fields that a test may change after storing, while the cache is
// handed the same object through its shared_ptr.
struct Season : ICacheable<std::string>, IIntervalCacheable<std::string> {
  Season(std::string i, CDateTimeOffset s, CDateTimeOffset e) : id(std::move(i)), start(s), end(e) {}
  std::string GetCacheId() const override { return id; }
  CDateTimeOffset GetTimeStart() const override { return start; }
  CDateTimeOffset GetTimeEnd() const override { return end; }
  std::string id;
  CDateTimeOffset start, end;
};

class SeasonCache : public IntervalDataCacheManagerBase<Season, std::string> {
 public:
  std::vector<std::shared_ptr<Season>> server;
  int fetchAlls = 0;

 protected:
  engine::IEnumerator FetchAll() override {
    ++fetchAlls;
    // Goes through the same Cache call the tests use, so loaded records enter the time index too.
    for (auto& s : server) Cache(s);
    co_return;
  }
  // Fetching by ids is not supported by the server for these records.
  engine::IEnumerator Fetch(std::vector<std::string>) override { co_return; }
};

std::vector<std::string> Ids(const std::vector<std::shared_ptr<Season>>& v) {
  std::vector<std::string> out;
  for (auto& s : v) out.push_back(s->id);
  return out;
}
std::vector<std::string> Ids(const CIntervalScan<Season>& scan) {
  std::vector<std::string> out;
  for (const auto& s : scan) out.push_back(s->id);
  return out;
}

class IntervalDataCacheTest : public client_testing::GlobalManagerFixture {};

TEST_F(IntervalDataCacheTest, WindowsHoldBothEnds) {
  SeasonCache cache;
  cache.Cache(std::make_shared<Season>("s", At(10), At(12)));
  cache.Cache(std::make_shared<Season>("t", At(11), At(13)));
  struct Case {
    CDateTimeOffset moment;
    std::vector<std::string> ids;
  };
  // The moments step across each edge: At(12) is the last moment of s and still finds it, and one
  // millisecond later only t is left.
  for (const Case& c : {Case{At(9, 59, 999), {}}, Case{At(10), {"s"}}, Case{At(11, 30), {"s", "t"}},
                        Case{At(12), {"s", "t"}}, Case{At(12, 0, 1), {"t"}}, Case{At(13, 0, 1), {}}}) {
    EXPECT_EQ(Ids(cache.Query(c.moment)), c.ids);
    EXPECT_EQ(Ids(cache.Loop(c.moment)), c.ids);
  }
}

TEST_F(IntervalDataCacheTest, StoringAgainMovesTheWindowAndReplacingLeavesOnlyTheNewRecord) {
  SeasonCache cache;
  auto s = std::make_shared<Season>("s", At(10), At(12));
  EXPECT_TRUE(cache.Cache(s));
  // The stored object is changed in place, so its old window can no longer be read from the record
  // when it is stored again.
  s->start = At(20);
  s->end = At(22);
  EXPECT_FALSE(cache.Cache(s));
  EXPECT_TRUE(cache.Query(At(11)).empty());
  EXPECT_EQ(Ids(cache.Query(At(21))), std::vector<std::string>{"s"});
  // One entry: the window from 10 to 12 was dropped, not kept beside the new one.
  EXPECT_EQ(cache.IntervalCache().Tree().size(), 1u);

  auto replacement = std::make_shared<Season>("s", At(20), At(22));
  cache.Cache(replacement);
  auto found = cache.Query(At(21));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], replacement);

  EXPECT_EQ(cache.Remove("absent"), nullptr);
  EXPECT_EQ(cache.IntervalCache().Tree().size(), 1u);
  EXPECT_EQ(cache.Remove("s"), replacement);
  EXPECT_TRUE(cache.Query(At(21)).empty());
  EXPECT_TRUE(cache.IntervalCache().GetEnumerator().empty());
}

// The walk follows the order of adding, not the windows: a replacing record stands where it was
// added, after every record added before it, while the range query keeps the windows' order.
TEST_F(IntervalDataCacheTest, TheWalkFollowsTheOrderOfAddingAndAReplacementMovesToItsEnd) {
  SeasonCache cache;
  cache.Cache(std::make_shared<Season>("late", At(11), At(14)));
  cache.Cache(std::make_shared<Season>("early", At(10), At(14)));
  cache.Cache(std::make_shared<Season>("mid", At(10, 30), At(14)));
  // Earliest window but added last, so the two orders must differ: the walk gives early, mid,
  // late, while the query goes by the starts 9:00, 10:00 and 10:30 and gives late, early, mid.
  auto replacement = std::make_shared<Season>("late", At(9), At(14));
  EXPECT_FALSE(cache.Cache(replacement)) << "a replacement is no new id";
  std::vector<std::string> walked;
  std::vector<CDateTimeOffset> froms;
  for (const auto& [from, to, season] : cache.IntervalCache().GetEnumerator()) {
    walked.push_back(season->id);
    froms.push_back(from);
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"early", "mid", "late"}));
  EXPECT_EQ(froms.back(), At(9)) << "the replacement's own window";
  EXPECT_EQ(Ids(cache.Query(At(12))), (std::vector<std::string>{"late", "early", "mid"})) << "the query by window start";
  cache.Clear();
  EXPECT_TRUE(cache.IntervalCache().GetEnumerator().empty());
}

TEST_F(IntervalDataCacheTest, StaleRecordsAreStillFoundAndClearEmptiesBothIndexesForTheNextLoadAll) {
  auto now = At(0);
  // The lambda reads now by reference, so advancing now ages the records already cached.
  CacheClock::Set([&now] { return now; });
  Boot();
  SeasonCache cache;
  cache.server = {std::make_shared<Season>("a", At(1), At(2))};
  auto run = [&](engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    while (!task.IsDone()) Step();
  };
  run(cache.LoadAll());
  EXPECT_EQ(cache.fetchAlls, 1);
  now += 10min;
  // Ten minutes on, this lookup by id no longer returns the record, while the time query below
  // still does.
  EXPECT_EQ(cache.Get("a", false), nullptr);
  EXPECT_EQ(Ids(cache.Query(At(1, 30))), std::vector<std::string>{"a"});

  cache.Clear();
  EXPECT_TRUE(cache.Query(At(1, 30)).empty());
  EXPECT_TRUE(cache.GetAll().empty());
  run(cache.LoadAll());
  // A second fetch shows that Clear also forgets that everything was loaded.
  EXPECT_EQ(cache.fetchAlls, 2);
  EXPECT_EQ(Ids(cache.Loop(At(1, 30))), std::vector<std::string>{"a"});
  // The installed lambda refers to the local now, so it must be taken out before the test returns.
  CacheClock::Set(nullptr);
}

TEST_F(IntervalDataCacheTest, LoopIsLazyAndStopsWithTheCaller) {
  SeasonCache cache;
  // The starts run from hour 0 to hour 4 with one shared end, so at At(3) s0 to s3 match and s4
  // has not begun.
  for (int i = 0; i < 5; ++i) cache.Cache(std::make_shared<Season>("s" + std::to_string(i), At(i), At(10)));
  auto scan = cache.Loop(At(3));
  auto it = scan.begin();
  ASSERT_NE(it, scan.end());
  EXPECT_EQ((*it)->id, "s0");
  // Records stored after the scan began are seen by the scan as it goes on.
  cache.Cache(std::make_shared<Season>("late", At(2, 30), At(4)));
  std::vector<std::string> rest;
  for (++it; it != scan.end(); ++it) rest.push_back((*it)->id);
  // The added record starts at 2:30, between s2 and s3 and ahead of the scan, which stood at s0.
  EXPECT_EQ(rest, (std::vector<std::string>{"s1", "s2", "late", "s3"}));
}

}  // namespace

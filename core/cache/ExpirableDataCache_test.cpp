#include "core/cache/ExpirableDataCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/CGlobalManager_Scene.h"
#include "core/app/GlobalTestSupport.h"

namespace {

using namespace std::chrono_literals;

struct Guild : ICacheable<int64_t> {
  Guild(int64_t i, std::string n) : id(i), name(std::move(n)) {}
  int64_t GetCacheId() const override { return id; }
  int64_t id;
  std::string name;
};

// A manager whose fetches take one frame, store what the "server" holds and record what was asked.
class GuildCache : public ExpirableDataCacheManagerBase<Guild, int64_t> {
 public:
  std::map<int64_t, std::string> server;
  std::vector<std::vector<int64_t>> fetches;
  int fetchAlls = 0;
  int fetchFrames = 1;

 protected:
  engine::IEnumerator FetchAll() override {
    ++fetchAlls;
    co_yield nullptr;
    for (auto& [id, name] : server) Cache(std::make_shared<Guild>(id, name));
  }
  engine::IEnumerator Fetch(std::vector<int64_t> ids) override {
    fetches.push_back(ids);
    for (int i = 0; i < fetchFrames; ++i) co_yield nullptr;
    for (int64_t id : ids)
      if (auto it = server.find(id); it != server.end()) Cache(std::make_shared<Guild>(id, it->second));
  }
};

class ExpirableDataCacheTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    now_ = CDateTimeOffset(std::chrono::milliseconds(1'700'000'000'000));
    CacheClock::Set([this] { return now_; });
  }
  void TearDown() override {
    CacheClock::Set(nullptr);
    GlobalManagerFixture::TearDown();
  }
  CDateTimeOffset now_;
};

TEST_F(ExpirableDataCacheTest, RecordsAreFreshForStrictlyLessThanTwoMinutes) {
  GuildCache cache;
  cache.Cache(std::make_shared<Guild>(1, "a"));
  struct Case {
    std::chrono::milliseconds age;
    bool fresh;
  };
  for (Case c : {Case{0ms, true}, Case{119'999ms, true}, Case{1min + 59s, true}, Case{2min, false}, Case{3h, false}}) {
    SCOPED_TRACE(c.age.count());
    CacheClock::Set([this, c] { return now_ + c.age; });
    EXPECT_EQ(cache.Get(1, false) != nullptr, c.fresh);
    EXPECT_NE(cache.Get(1, true), nullptr);
    EXPECT_TRUE(cache.DataCache().IsCached(1));
  }
  EXPECT_EQ(cache.Get(2, true), nullptr);
}

TEST_F(ExpirableDataCacheTest, AddRestampsRemoveAndClearKeepTheirRules) {
  ExpirableDataCache<Guild, int64_t> cache;
  EXPECT_EQ(cache.LastUpdateTime(), CDateTimeOffset::min());
  EXPECT_TRUE(cache.Add(std::make_shared<Guild>(1, "a")));
  EXPECT_TRUE(cache.Add(std::make_shared<Guild>(2, "b")));
  now_ += 5min;
  EXPECT_FALSE(cache.Add(std::make_shared<Guild>(1, "a2")));
  EXPECT_EQ(cache.LastUpdateTime(), now_);
  EXPECT_EQ(cache.Get(1, 2min)->name, "a2");
  EXPECT_EQ(cache.Get(2, 2min), nullptr);
  std::vector<std::string> names;
  for (auto& g : cache.GetAll()) names.push_back(g->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a2", "b"}));

  now_ += 1min;
  EXPECT_EQ(cache.Remove(9), nullptr);
  EXPECT_EQ(cache.LastUpdateTime(), now_) << "a removal stamps even when nothing was there";
  EXPECT_EQ(cache.Remove(2)->name, "b");
  cache.Clear();
  EXPECT_EQ(cache.LastUpdateTime(), CDateTimeOffset::min());
  EXPECT_TRUE(cache.GetAll().empty());
}

TEST_F(ExpirableDataCacheTest, LoadAllFetchesOnlyWhenNothingChangedForTwoMinutes) {
  Boot();
  GuildCache cache;
  cache.server = {{1, "a"}, {2, "b"}};
  auto run = [&](engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    while (!task.IsDone()) Step();
  };
  run(cache.LoadAll());
  EXPECT_EQ(cache.fetchAlls, 1);
  now_ += 1min;
  run(cache.LoadAll());
  EXPECT_EQ(cache.fetchAlls, 1);
  now_ += 2min;
  cache.Remove(42);  // any change counts as an update
  now_ += 1min;
  run(cache.LoadAll());
  EXPECT_EQ(cache.fetchAlls, 1);
  cache.Clear();
  run(cache.LoadAll());
  EXPECT_EQ(cache.fetchAlls, 2);
  EXPECT_EQ(cache.GetAll().size(), 2u);
}

TEST_F(ExpirableDataCacheTest, AsynchronousGetsOfOneIdMergeIntoOneFetchAndCallBackInOrder) {
  Boot();
  GuildCache cache;
  cache.server = {{1, "a"}, {2, "b"}};
  std::vector<std::string> answers;
  auto cb = [&answers](const char* who) {
    return [&answers, who](const std::optional<std::string>& error, std::shared_ptr<Guild> g) {
      EXPECT_FALSE(error.has_value());
      answers.push_back(std::string(who) + ":" + (g ? g->name : "null"));
    };
  };
  // A first get starts a batch at once; ids asked for while it is fetched wait for the next one.
  cache.Get(2, cb("opener"), false);
  cache.Get(1, cb("first"), false);
  cache.Get(1, cb("second"), false);
  cache.Get(3, cb("missing"), false);
  StepFrames(4);
  ASSERT_EQ(cache.fetches.size(), 2u);
  EXPECT_EQ(cache.fetches[0], std::vector<int64_t>{2});
  EXPECT_EQ(cache.fetches[1], (std::vector<int64_t>{1, 1, 3}));
  EXPECT_EQ(answers, (std::vector<std::string>{"opener:b", "first:a", "second:a", "missing:null"}));

  // A fresh record answers inside the call.
  answers.clear();
  cache.Get(1, cb("cached"), false);
  EXPECT_EQ(answers, std::vector<std::string>{"cached:a"});
  EXPECT_EQ(cache.fetches.size(), 2u);
}

TEST_F(ExpirableDataCacheTest, AnIdAskedForDuringItsFetchGoesIntoALaterBatch) {
  Boot();
  GuildCache cache;
  cache.server = {{1, "a"}};
  std::vector<std::string> answers;
  auto cb = [&answers](const std::optional<std::string>&, std::shared_ptr<Guild> g) {
    answers.push_back(g ? g->name : "null");
  };
  cache.Get(1, cb, false);
  ASSERT_EQ(cache.fetches.size(), 1u);  // the batch is being fetched
  cache.Get(1, cb, false);
  StepFrames(4);
  EXPECT_EQ(cache.fetches.size(), 2u);
  EXPECT_EQ(answers, (std::vector<std::string>{"a", "a"}));
}

TEST_F(ExpirableDataCacheTest, ASceneChangeDropsWaitingCallbacksButKeepsRecords) {
  Boot();
  GuildCache cache;
  cache.server = {{1, "a"}, {2, "b"}};
  int calls = 0;
  auto cb = [&calls](const std::optional<std::string>&, std::shared_ptr<Guild>) { ++calls; };
  cache.Get(1, cb, false);
  StepFrames(3);
  EXPECT_EQ(calls, 1);

  cache.fetchFrames = 100;
  cache.Get(2, cb, false);
  CGlobalManager::Title()->load(false, nullptr);  // stops the scheduler's tasks, raises both events
  StepFrames(30);
  cache.fetchFrames = 1;
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(cache.PendingIds().empty());
  EXPECT_NE(cache.Get(1, true), nullptr);

  // The manager is usable again afterwards.
  cache.Get(2, cb, false);
  StepFrames(3);
  EXPECT_EQ(calls, 2);
}

TEST_F(ExpirableDataCacheTest, ExplicitLoadAnswersWaitingRequestersOfCachedIds) {
  Boot();
  GuildCache cache;
  cache.server = {{1, "a"}, {2, "b"}};
  cache.Cache(std::make_shared<Guild>(1, "a"));
  auto task = CGlobalManager::Instance()->StartCoroutine(cache.Load(std::vector<int64_t>{1, 2}, false));
  while (!task.IsDone()) Step();
  ASSERT_EQ(cache.fetches.size(), 1u);
  EXPECT_EQ(cache.fetches[0], std::vector<int64_t>{2});
  EXPECT_NE(cache.Get(2, false), nullptr);
}

}  // namespace

/*
 * Checks when the component loads its data, with a subclass that counts LoadData calls and frames
 * stepped by hand.
 */
#include "core/cache/SimpleDataCacheBase.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"

namespace {

class CountingCache : public SimpleDataCacheBase {
 public:
  int loads = 0;

 protected:
  engine::IEnumerator LoadData() override {
    ++loads;
    co_yield nullptr;
  }
};

class SimpleDataCacheBaseTest : public engine::testing::EngineFixture {};

TEST_F(SimpleDataCacheBaseTest, InitLoadsWhenForcedOrNotYetInitialised) {
  engine::GameObject* go = engine::GameObject::Create("Cache");
  auto* cache = go->AddComponent<CountingCache>();
  // Without a global manager its own start task keeps waiting and loads nothing.
  StepFrames(3);
  EXPECT_EQ(cache->loads, 0);
  EXPECT_FALSE(cache->Initialized());
  auto run = [&](bool force) {
    auto task = cache->StartCoroutine(cache->Init(force));
    // LoadData suspends once, so the routine needs frames to finish before IsDone is checked.
    StepFrames(2);
    EXPECT_TRUE(task.IsDone());
  };
  run(false);
  EXPECT_EQ(cache->loads, 1);
  EXPECT_TRUE(cache->Initialized());
  // Already initialised and not forced: Init returns before LoadData and the count stays at 1.
  run(false);
  EXPECT_EQ(cache->loads, 1);
  run(true);
  EXPECT_EQ(cache->loads, 2);
}

}  // namespace

// Battle object pools: a key first asked for makes its object, returned objects come back oldest
// first, a second return changes nothing, keys keep their letter case, and a key without a
// template answers none every time.
#include <gtest/gtest.h>

#include "battle/core/CB_ObjectPool.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"

namespace {

// The smallest template the pool accepts: one object with the base pooled component.
constexpr const char* kPooled = R"(name: Pooled
components:
  - type: CB_ObjectPoolComponent
)";
// Instantiates without trouble but carries no pooled component, which leads Take into its error
// branch.
constexpr const char* kPlain = "name: Plain\n";

// Gives each test its own pool with a parking node set by hand. That node stays active, so these
// tests recognise an idle object by its parent and not by its active state.
class ObjectPoolTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    space = engine::GameObject::Create("PoolSpace");
    pool = engine::GameObject::Create("Pool")->AddComponent<CB_ObjectPool>();
    pool->PoolSpace = space->transform();
    std::string error;
    pooled = engine::ObjectTemplate::Parse("Pooled", kPooled, "pooled.yaml", error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use both
    // templates unchecked.
    ASSERT_TRUE(pooled) << error;
    plain = engine::ObjectTemplate::Parse("Plain", kPlain, "plain.yaml", error);
    ASSERT_TRUE(plain) << error;
  }
  CB_ObjectPoolComponent* Take(const std::string& key) { return pool->RequestObjectById<CB_ObjectPoolComponent>(key); }
  bool Parked(CB_ObjectPoolComponent* c) const { return c->transform()->parent() == space->transform(); }

  engine::GameObject* space = nullptr;
  CB_ObjectPool* pool = nullptr;
  std::shared_ptr<engine::ObjectTemplate> pooled, plain;
};

TEST_F(ObjectPoolTest, FirstRequestMakesAnObjectAndReturnsComeBackOldestFirst) {
  // With the template given directly, the request never turns to the asset loader.
  pool->AddPoolPrefab("_effect_HitEffect", pooled);
  CB_ObjectPoolComponent* a = Take("_effect_HitEffect");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsAlive);
  EXPECT_EQ(a->transform()->parent(), nullptr) << "in use at the scene's top level";
  EXPECT_EQ(a->PoolIdentity().Key, "_effect_HitEffect");
  a->ReturnToPool();
  EXPECT_FALSE(a->IsAlive);
  EXPECT_TRUE(Parked(a));
  EXPECT_EQ(Take("_effect_HitEffect"), a) << "the same object again";

  // The only object is in use again and the queue is empty, so this request has to make a second
  // one.
  CB_ObjectPoolComponent* b = Take("_effect_HitEffect");
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);
  // The queue becomes a, b and is served from the front. Serving the latest return first would
  // give b and fail the next check.
  a->ReturnToPool();
  b->ReturnToPool();
  EXPECT_EQ(Take("_effect_HitEffect"), a);
  EXPECT_EQ(Take("_effect_HitEffect"), b);
}

TEST_F(ObjectPoolTest, ASecondReturnPutsTheObjectBackOnlyOnce) {
  pool->AddPoolPrefab("_BattleSystem_Drops", pooled);
  CB_ObjectPoolComponent* a = Take("_BattleSystem_Drops");
  ASSERT_TRUE(a);
  // Copied while the object is in use, because the object's own return clears the pool reference
  // in its identity. The second call on the object therefore stops there, while this copy still
  // reaches the pool and tests its duplicate check.
  const CB_ObjectPool::CPoolObjectIdentity identity = a->PoolIdentity();
  a->ReturnToPool();
  a->ReturnToPool();
  identity.ReturnToPool();  // straight to the pool as well
  // Three returns, one idle entry.
  ASSERT_EQ(pool->Entry("_BattleSystem_Drops").Pool.size(), 1u);
  EXPECT_EQ(Take("_BattleSystem_Drops"), a);
  // The queue is empty after the request above, so a new object is due. A duplicate entry would
  // hand out the first one again.
  CB_ObjectPoolComponent* fresh = Take("_BattleSystem_Drops");
  EXPECT_NE(fresh, a) << "the pool did not hand the same object out twice";
}

TEST_F(ObjectPoolTest, KeysAreOrdinalAndSpawnPoolFillsInAdvance) {
  CB_ObjectPool::CPoolData upper, lower;
  upper.key = "Drop";
  upper.Prefab = pooled;
  upper.ObjectCountOnStart = 2;
  lower.key = "drop";
  lower.Prefab = pooled;
  // Put in the wrong order on purpose: SpawnPool has to sort before Entry can search.
  pool->Pools = {lower, upper};
  pool->SpawnPool();
  ASSERT_EQ(pool->Pools.size(), 2u);
  EXPECT_EQ(pool->Pools[0].key, "Drop") << "sorted by key";
  // Two copies for "Drop" as set above, and one for "drop" from the default start count.
  EXPECT_EQ(pool->Pools[0].Pool.size(), 2u);
  EXPECT_EQ(pool->Pools[1].Pool.size(), 1u);
  CB_ObjectPoolComponent* first = Take("Drop");
  ASSERT_TRUE(first);
  EXPECT_FALSE(Parked(first));
  // One of the two "Drop" copies was taken, which leaves one; the single "drop" copy is untouched.
  EXPECT_EQ(pool->Entry("Drop").Pool.size(), 1u);
  EXPECT_EQ(pool->Entry("drop").Pool.size(), 1u) << "another pool";
}

// A battle's pool whose scene names no parking node parks idle objects out of play: a preview or
// a number left active there would go on updating and drawing every frame while nobody uses it.
TEST_F(ObjectPoolTest, WithoutAParkingNodeIdleObjectsAreOutOfPlay) {
  // PoolSpace is left unset here, so the pool has to make its own inactive node.
  CB_ObjectPool* own = engine::GameObject::Create("Battle")->AddComponent<CB_ObjectPool>();
  own->AddPoolPrefab("_anv_circle", pooled);
  own->Entry("_anv_circle").ObjectCountOnStart = 1;
  own->SpawnPool();
  ASSERT_EQ(own->Entry("_anv_circle").Pool.size(), 1u);
  EXPECT_FALSE(own->Entry("_anv_circle").Pool.front()->gameObject()->activeInHierarchy()) << "made in advance, idle";

  auto* a = own->RequestObjectById<CB_ObjectPoolComponent>("_anv_circle");
  // The one prepared object went to the first request, so this one is instantiated on demand. Both
  // ways of getting an object have to end with it active.
  auto* b = own->RequestObjectById<CB_ObjectPoolComponent>("_anv_circle");
  ASSERT_TRUE(a && b);
  for (auto* taken : {a, b}) {
    EXPECT_TRUE(taken->gameObject()->activeInHierarchy()) << "in use";
    EXPECT_EQ(taken->transform()->parent(), nullptr);
  }
  a->ReturnToPool();
  b->ReturnToPool();
  for (auto* idle : {a, b}) {
    EXPECT_FALSE(idle->gameObject()->activeInHierarchy()) << "back in the pool";
    EXPECT_TRUE(idle->transform()->IsChildOf(own->transform())) << "kept under the pool's own object";
  }
  // Only the parking child is inactive; switching off the pool's own object would have hidden the
  // idle ones too.
  EXPECT_TRUE(own->gameObject()->activeSelf()) << "the pool itself stays in play";
  // It was returned before the other one, so it is first in the queue.
  EXPECT_EQ(own->RequestObjectById<CB_ObjectPoolComponent>("_anv_circle"), a);
  EXPECT_TRUE(a->gameObject()->activeInHierarchy()) << "handed out again";
}

TEST_F(ObjectPoolTest, MissingTemplatesAndWrongKindsAnswerNone) {
  engine::LogCapture log;
  EXPECT_EQ(Take("_effect_Missing"), nullptr);
  // The first request marked the key as missing, so this one is answered from the flag without
  // another load.
  EXPECT_EQ(Take("_effect_Missing"), nullptr);
  EXPECT_EQ(pool->Pools.size(), 1u) << "the entry stays, empty";
  pool->AddPoolPrefab("plain", plain);
  EXPECT_EQ(Take("plain"), nullptr);
  // One request means one error, because a template of the wrong kind is reported at each request
  // and its key is not marked as missing.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Object pool plain"), 1u);
}

}  // namespace

/*
 * Checks the pools' hand-out order, their hooks, the clearing of containers and the separation
 * between threads. Release empties the caller's variable, so the tests take raw addresses
 * beforehand to recognise an object when it returns. The static pools live as long as their
 * thread, so the tests that use them pick different element types to avoid meeting each other's
 * leftovers.
 */
#include "core/base/CObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {
struct Tracked : IObjectPoolObject {
  int gets = 0, releases = 0, id = 0;
  void OnGet() override { ++gets; }
  void OnRelease() override { ++releases; }
};
}  // namespace

TEST(CObjectPool, StackOrderHooksAndCount) {
  int made = 0;
  // The factory numbers its objects, so made also tells how often the pool had to create one.
  CObjectPool<Tracked> pool([&] {
    auto t = std::make_shared<Tracked>();
    t->id = ++made;
    return t;
  });
  auto a = pool.Get();
  EXPECT_EQ(a->gets, 1);  // OnGet right after creation too
  EXPECT_EQ(pool.Count(), 0);
  auto b = pool.Get();
  auto pa = a.get(), pb = b.get();
  pool.Release(a);
  pool.Release(b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pb->releases, 1);
  auto first = pool.Get();
  auto second = pool.Get();
  // The stack is last in, first out: b was released after a, so it comes back first.
  EXPECT_EQ(first.get(), pb);
  EXPECT_EQ(second.get(), pa);
  EXPECT_EQ(second->gets, 2);
  // Four Get calls but two creations: the last two were served from the idle stack.
  EXPECT_EQ(made, 2);
}

TEST(CObjectPool, ReleaseAllDropsIdleOnly) {
  CObjectPool<Tracked> pool;
  auto out = pool.Get();
  auto idle = pool.Get();
  pool.Release(idle);
  pool.ReleaseAll();
  EXPECT_EQ(pool.Count(), 0);
  // The pool does not track objects in use, so one handed out before ReleaseAll can still be
  // returned after it.
  pool.Release(out);
  EXPECT_EQ(pool.Count(), 1);
}

TEST(CStaticObjectPool, FirstFactoryRulesAndNothingIsReset) {
  struct Marker { int value = 0; };
  auto& p1 = CStaticObjectPool<Marker>::GetPool(nullptr);
  auto& p2 = CStaticObjectPool<Marker>::GetPool([] { auto m = std::make_shared<Marker>(); m->value = 9; return m; });
  EXPECT_EQ(&p1, &p2);
  // The second factory would have given 9; it is ignored because the first call had already built
  // the pool.
  EXPECT_EQ(p2.Get()->value, 0);  // the parameterless constructor of the first call's default

  auto& sets = CStaticObjectPool<std::unordered_set<std::string>>::GetPool();
  auto s = sets.Get();
  s->insert("left");
  sets.Release(s);
  // The general pool hands objects back as they were left. Only the list and dictionary pools
  // clear on release.
  EXPECT_EQ(sets.Get()->count("left"), 1u);
}

TEST(CStaticListPool, ReleasedContainersComeBackEmptyAndKeepStorage) {
  auto list = CStaticListPool<int>::Get(std::vector<int>{1, 2, 3});
  EXPECT_EQ(*list, (std::vector<int>{1, 2, 3}));
  list->reserve(100);
  auto* raw = list.get();
  CStaticListPool<int>::Release(list);
  EXPECT_EQ(list, nullptr);
  CStaticListPool<int>::Release(list);  // a second release through the emptied variable: nothing
  auto again = CStaticListPool<int>::Get();
  EXPECT_EQ(again.get(), raw);
  EXPECT_TRUE(again->empty());
  EXPECT_GE(again->capacity(), 100u);
  CStaticListPool<int>::Release(again);

  auto dict = CStaticDictionaryPool<std::string, float>::Get();
  (*dict)["a"] = 1.0f;
  CStaticDictionaryPool<std::string, float>::Release(dict);
  using Pool = CStaticDictionaryPool<std::string, float>;
  EXPECT_TRUE(Pool::Get()->empty());
}

TEST(CStaticListPool, EachThreadHasItsOwnPool) {
  auto list = CStaticListPool<double>::Get();
  auto* mine = list.get();
  CStaticListPool<double>::Release(list);
  // Used purely as an address, since the object may be gone once the thread ends. The main
  // thread's pool still holds its own list, so that address cannot be reused for the other one.
  const void* theirs = nullptr;
  std::thread([&] { theirs = CStaticListPool<double>::Get().get(); }).join();
  EXPECT_NE(theirs, mine);
}

TEST(CHashSet, ToArrayCopiesEverything) {
  EXPECT_TRUE(CHashSet::ToArray(std::unordered_set<int>{}).empty());
  auto arr = CHashSet::ToArray(std::unordered_set<std::string>{"a", "b"});
  // Only the size is compared, because an unordered set promises no order.
  EXPECT_EQ(arr.size(), 2u);
}

namespace {

// A built-in asset kind of this test.

}  // namespace

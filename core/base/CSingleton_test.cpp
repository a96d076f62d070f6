/*
 * Checks which component instance is current as instances are created, enabled, disabled,
 * destroyed or chosen by hand, and how the lazily made plain singleton is created and disposed.
 * The component tests share one class-wide live list, so the fixture clears it once the engine
 * world is up. After Object::Destroy they call Step before looking at the outcome, while Clear
 * destroys at once and needs no Step. The plain-class test counts constructions and disposals in
 * static members.
 */
#include "core/base/CSingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/CSingletonBase.h"
#include "engine/testing/EngineFixture.h"

using engine::GameObject;
using engine::Object;

namespace {

// Overrides nothing, so the base's Awake, OnEnable and OnDestroy are what the tests exercise.
class Manager : public CSingleton<Manager> {};

class SingletonTest : public engine::testing::EngineFixture {
 protected:
  // The class-wide list outlives the engine world of an earlier test: start empty.
  void SetUp() override {
    EngineFixture::SetUp();
    Manager::Clear();
  }
  static Manager* Make(const std::string& name) { return GameObject::Create(name)->AddComponent<Manager>(); }
  // Keeps the list's order, since the last entry is the one chosen next. A destroyed instance
  // still listed would show up as null.
  static std::vector<Manager*> Live() {
    std::vector<Manager*> out;
    for (auto& r : Manager::AllInstance()) out.push_back(r.Get());
    return out;
  }
};

TEST_F(SingletonTest, NothingIsCurrentUntilAnInstanceIsCreated) {
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_FALSE(Manager::IsInstanceExist());
  Manager* a = Make("a");
  EXPECT_EQ(Manager::Instance(), a);
  EXPECT_TRUE(Manager::IsInstanceExist());
  EXPECT_EQ(Manager::InstanceGameObject(), a->gameObject());
}

TEST_F(SingletonTest, TheLastCreatedOrEnabledIsCurrentAndDestroyingItChoosesTheOther) {
  Manager* a = Make("a");
  Manager* b = Make("b");
  EXPECT_EQ(Manager::Instance(), b);
  // Disabling leaves the choice alone; enabling again takes over.
  a->enabled(false);
  EXPECT_EQ(Manager::Instance(), b);
  a->enabled(true);
  EXPECT_EQ(Manager::Instance(), a);
  // Enabling a moved it behind b, so b is the next choice when a is destroyed below.
  EXPECT_EQ(Live(), (std::vector<Manager*>{b, a}));

  Object::Destroy(a->gameObject());
  Step();
  EXPECT_EQ(Manager::Instance(), b);
  EXPECT_EQ(Manager::InstanceGameObject(), b->gameObject());
  Object::Destroy(b->gameObject());
  Step();
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_FALSE(Manager::IsInstanceExist());
  EXPECT_TRUE(Manager::AllInstance().empty());
}

TEST_F(SingletonTest, DestroyingANonCurrentInstanceChangesNothingUntilTheNextChoice) {
  Manager* a = Make("a");
  Manager* b = Make("b");
  Object::Destroy(a->gameObject());
  Step();
  EXPECT_EQ(Manager::Instance(), b);
  // OnDestroy returns early for an instance that is not current, so a's entry is not removed.
  EXPECT_EQ(Manager::AllInstance().size(), 2u);  // the stale entry stays
  // Destroying c, which is current, forces a new choice, and that choice also purges a's stale
  // entry.
  Manager* c = Make("c");
  Object::Destroy(c->gameObject());
  Step();
  // The choice drops the destroyed entry and takes the most recently activated live one.
  EXPECT_EQ(Manager::Instance(), b);
  EXPECT_EQ(Live(), (std::vector<Manager*>{b}));
}

TEST_F(SingletonTest, SetInstanceSetAsMainAndCleanSingleton) {
  Manager* a = Make("a");
  Manager* b = Make("b");
  Manager* c = Make("c");
  Manager::SetInstance(a);
  EXPECT_EQ(Manager::Instance(), a);
  // Creation left a, b, c; making a current moves it to the end.
  EXPECT_EQ(Live(), (std::vector<Manager*>{b, c, a}));
  Manager::SetInstance(a);
  // The old entry is removed before the new one is added, so repeating the call makes no
  // duplicate.
  EXPECT_EQ(Live(), (std::vector<Manager*>{b, c, a}));

  // SetInstance keeps the cached object; SetAsMainInstance empties it.
  EXPECT_EQ(Manager::InstanceGameObject(), a->gameObject());
  Manager::SetInstance(b);
  // The current instance is already b, but the cached object is still a's.
  EXPECT_EQ(Manager::InstanceGameObject(), a->gameObject());
  b->SetAsMainInstance();
  EXPECT_EQ(Manager::InstanceGameObject(), b->gameObject());

  // CleanSingleton chooses again among the live list: the last entry.
  c->CleanSingleton();
  // The list is now c, a, b. The instance CleanSingleton is called on has no say in the choice and
  // stays listed.
  EXPECT_EQ(Manager::Instance(), b);
}

TEST_F(SingletonTest, ClearDestroysEveryInstanceAtOnce) {
  Manager* a = Make("a");
  Make("b");
  // The reference is taken before Clear because a must not be dereferenced afterwards; it tests
  // false once the object is destroyed.
  engine::Ref<GameObject> goA(a->gameObject());
  Manager::Clear();
  EXPECT_FALSE(goA);
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_TRUE(Manager::AllInstance().empty());
  Manager* c = Make("c");
  EXPECT_EQ(Manager::Instance(), c);
}

// The counters are static so that they outlast the instances they count.
struct Disposable {
  static inline int disposed = 0;
  static inline int made = 0;
  Disposable() { ++made; }
  void Dispose() { ++disposed; }
};
// Has no Dispose, so Clear compiles without that call and just drops the instance.
struct Plain {
  int value = 7;
};

TEST(SingletonBaseTest, InstanceIsMadeOnceAndClearDisposesWhenItCan) {
  // The instance is cleared before the counters are zeroed, so that disposing of a leftover one is
  // not counted.
  CSingletonBase<Disposable>::Clear();
  Disposable::made = Disposable::disposed = 0;
  auto first = CSingletonBase<Disposable>::Instance();
  EXPECT_EQ(CSingletonBase<Disposable>::Instance(), first);
  EXPECT_EQ(Disposable::made, 1);
  CSingletonBase<Disposable>::Clear();
  EXPECT_EQ(Disposable::disposed, 1);
  CSingletonBase<Disposable>::Clear();  // nothing to clear
  EXPECT_EQ(Disposable::disposed, 1);
  // Holding first keeps the old object alive, so the new instance cannot land on the same address
  // and look equal.
  EXPECT_NE(CSingletonBase<Disposable>::Instance(), first);
  EXPECT_EQ(Disposable::made, 2);

  auto plain = CSingletonBase<Plain>::Instance();
  plain->value = 9;
  CSingletonBase<Plain>::Clear();
  // The value 7 comes from a newly built instance; plain still holds the old one with 9.
  EXPECT_EQ(CSingletonBase<Plain>::Instance()->value, 7);
}

}  // namespace

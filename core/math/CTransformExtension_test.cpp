/*
 * Checks the transform helpers on small hierarchies, above all how destruction is budgeted and
 * spread over frames. The tests call the budgeted DestoryAsync directly or run the coroutine on a
 * separate host, since the object being destroyed is deactivated at once. Step then lets the
 * deferred destruction take place, and a Ref that turns false shows that the object is gone.
 */
#include "core/math/CTransformExtension.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"
#include "engine/loop/Time.h"

using engine::GameObject;
using engine::Ref;

namespace {

class Host : public engine::MonoBehaviour {};

class CTransformExtensionTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The batch size is static and adapts while the coroutine runs, so a value left by one test
    // would change the batches of the next.
    CTransformExtension::oFull = 300;
    engine::Application::targetFrameRate(60);
    host_ = GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    CTransformExtension::oFull = 300;
  }
  static GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  static GameObject* Fan(int children) {
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < children; ++i) Child(root, "c" + std::to_string(i));
    return root;
  }
  Host* host_ = nullptr;
};

TEST_F(CTransformExtensionTest, ResetLayerAndPath) {
  GameObject* root = GameObject::Create("Canvas");
  GameObject* mid = Child(root, "Panel");
  GameObject* leaf = Child(mid, "Label");
  mid->transform()->localPosition({1, 2, 3});
  mid->transform()->localScale({2, 2, 2});
  mid->transform()->localEulerAngles({0, 90, 0});
  CTransformExtension::Reset(mid->transform());
  EXPECT_EQ(mid->transform()->localPosition(), engine::Vector3::zero());
  EXPECT_EQ(mid->transform()->localScale(), engine::Vector3::one());
  EXPECT_EQ(mid->transform()->localRotation(), engine::Quaternion::identity());

  GameObjectExtension::SetLayerRecursively(mid, 5);
  // The layer spreads downwards only, so the parent of the starting object keeps its own.
  EXPECT_EQ(root->layer(), 0);
  EXPECT_EQ(mid->layer(), 5);
  EXPECT_EQ(leaf->layer(), 5);
  EXPECT_EQ(CTransformExtension::GetPath(leaf->transform()), "Canvas/Panel/Label");
  EXPECT_EQ(CTransformExtension::GetPath(root->transform()), "Canvas");
}

TEST_F(CTransformExtensionTest, BudgetedDestructionGoesDepthFirst) {
  struct Case {
    int32_t budget;
    int32_t left;
    std::vector<std::string> destroyed;
  };
  // The tree has five objects, so a budget of 10 leaves 5, and a budget of 5 is used up exactly by
  // the root. With 3 it ends on a, before b; with 2 it ends on a2, so a itself has to wait.
  const Case cases[] = {
      {10, 5, {"a1", "a2", "a", "b", "root"}},
      {5, 0, {"a1", "a2", "a", "b", "root"}},
      {3, 0, {"a1", "a2", "a"}},
      {2, 0, {"a1", "a2"}},
  };
  for (const auto& c : cases) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = Child(root, "a");
    // pending follows the order of this list, so the comparison shows which objects were
    // requested, not in what sequence.
    std::vector<GameObject*> all = {Child(a, "a1"), Child(a, "a2"), a, Child(root, "b"), root};
    EXPECT_EQ(CTransformExtension::DestoryAsync(root->transform(), c.budget), c.left) << c.budget;
    std::vector<std::string> pending;
    for (GameObject* go : all)
      if (go->IsPendingDestroy()) pending.push_back(go->name());
    EXPECT_EQ(pending, c.destroyed) << c.budget;
    // A second pass spends nothing on what is already going.
    if (c.left == 0) {
      // If a is already pending, the budget of 1 comes back whole. After the budget of 2, a1 and
      // a2 are skipped for free and a takes the one step.
      const int32_t expected = a->IsPendingDestroy() ? 1 : 0;
      EXPECT_EQ(CTransformExtension::DestoryAsync(a->transform(), 1), expected) << c.budget;
    }
    Step();
  }
}

TEST_F(CTransformExtensionTest, ChildlessObjectGoesInTheSameFrame) {
  Ref<GameObject> lone(GameObject::Create("lone"));
  engine::LogCapture log;
  auto task = host_->StartCoroutine(CTransformExtension::DestoryAsync(lone.Get()));
  // Without children the whole budget is left over, so the coroutine requests the object and ends
  // before its first yield.
  EXPECT_TRUE(task.IsDone());
  EXPECT_TRUE(log.Contains("Destory Pre Frame: 300"));
  EXPECT_FALSE(lone->activeSelf());
  Step();
  EXPECT_FALSE(lone);
}

TEST_F(CTransformExtensionTest, FastBatchesGrowAndRepeatInTheFrame) {
  // The test clock stands still inside a frame: every batch is within the 13 ms budget.
  Ref<GameObject> root(Fan(50));
  CTransformExtension::oFull = 30;
  engine::LogCapture log;
  auto task = host_->StartCoroutine(CTransformExtension::DestoryAsync(root.Get()));
  EXPECT_TRUE(task.IsDone());
  // The first batch takes 30 children and raises the size to 40. The second takes the other 20 and
  // has budget left, so the size does not change again.
  EXPECT_EQ(CTransformExtension::oFull, 40);
  EXPECT_TRUE(log.Contains("Destory Pre Frame: 40"));
  Step();
  EXPECT_FALSE(root);
}

TEST_F(CTransformExtensionTest, SlowBatchesShrinkAndWaitForTheNextFrame) {
  struct Case {
    int32_t fps;
    double msPerRead;
    bool over;
  };
  const Case cases[] = {
      {60, 20.0, true},     // 20 ms > 13 ms
      {60, 13.0, false},    // at the budget is within it
      {60, 1500.0, true},   // longer than a second
      {-1, 0.0, true},      // no target rate: a negative budget, always over
      {0, 0.0, false},      // a rate of 0: a budget of 0
  };
  for (const auto& c : cases) {
    engine::Application::targetFrameRate(c.fps);
    auto now = std::make_shared<double>(100.0);
    const double step = c.msPerRead / 1000.0;
    // Time moves only when the clock is read, so the read after a batch finds it msPerRead later
    // than the one before.
    engine::Time::SetClock([now, step] { return *now += step; });
    Ref<GameObject> root(Fan(50));
    CTransformExtension::oFull = 30;
    auto task = host_->StartCoroutine(CTransformExtension::DestoryAsync(root.Get()));
    EXPECT_EQ(task.IsDone(), !c.over) << c.fps << " " << c.msPerRead;
    EXPECT_EQ(CTransformExtension::oFull, c.over ? 20 : 40) << c.fps << " " << c.msPerRead;
    int frames = 0;
    // In the slow cases 30 children go before the first wait and 20 after it; the next batch finds
    // none left and requests the root. The limit of 10 frames keeps a failure from looping
    // forever.
    while (root && frames < 10) {
      Step();
      ++frames;
    }
    EXPECT_FALSE(root) << "the hierarchy is gone in the end";
  }
  // The batch size never drops below one step, so a slow machine still finishes.
  engine::Application::targetFrameRate(-1);
  Ref<GameObject> root(Fan(30));
  // Three batches of 10 cover the children and a fourth takes the root, which fits in the five
  // frames.
  CTransformExtension::oFull = 10;
  host_->StartCoroutine(CTransformExtension::DestoryAsync(root.Get()));
  StepFrames(5);
  EXPECT_EQ(CTransformExtension::oFull, 10);
  EXPECT_FALSE(root);
}

}  // namespace

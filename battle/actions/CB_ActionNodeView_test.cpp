// The pooled preview base draws itself anew once each time it comes out of the pool, and the
// basic movement slides its object over a third of a second and then removes itself.
#include <gtest/gtest.h>

#include "battle/actions/CB_ActionNodeView.h"
#include "battle/actions/CB_ActionView_Movement.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/testing/EngineFixture.h"

namespace {

// Stands in for a real preview: it draws nothing and counts the calls to the hooks, so a test can
// tell the one-time InitView from the repeated SetViewInner.
class ProbeNodeView : public CB_ActionNodeView {
 public:
  int inits = 0, inners = 0, setUps = 0;
  void OnSetUp() override { ++setUps; }
  void ShowPreview(bool) override {}
  void InitView(const UnitPtr&, const NodePtr&, bool) override { ++inits; }
  void SetViewInner(const UnitPtr&, const NodePtr&, bool) override { ++inners; }
  void SetLocationAvailable(bool) override {}
  void SetTimeDelayShowRange(float) override {}
  void MockMode() override {}
  static constexpr auto Fields() { return record::FieldList{}; }
};

}  // namespace

CLIENT_REGISTER_COMPONENT(ProbeNodeView);

namespace {

class NodeViewTest : public engine::testing::EngineFixture {};

// Walks one view through request, use, return and second request, and checks that InitView runs
// once per trip while SetViewInner follows each SetView.
TEST_F(NodeViewTest, EveryTripOutOfThePoolDrawsOnce) {
  auto pool = engine::GameObject::Create("Pool")->AddComponent<CB_ObjectPool>();
  pool->PoolSpace = engine::GameObject::Create("PoolSpace")->transform();
  std::string error;
  auto probe = engine::ObjectTemplate::Parse("Probe", "name: Probe\ncomponents:\n  - type: ProbeNodeView\n",
                                             "probe.yaml", error);
  ASSERT_TRUE(probe) << error;
  pool->AddPoolPrefab("_anv_probe", probe);

  ProbeNodeView* view = pool->RequestObjectById<ProbeNodeView>("_anv_probe");
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->gameObject()->activeSelf()) << "shown when it comes out";
  // A null action is enough here, as SetUp only stores it before calling OnSetUp.
  view->SetUp(nullptr, 2);
  EXPECT_EQ(view->areaIndex(), 2);
  EXPECT_EQ(view->setUps, 1);
  view->SetView(nullptr, nullptr, true);
  view->SetView(nullptr, nullptr, true);
  EXPECT_EQ(view->inits, 1);
  EXPECT_EQ(view->inners, 2);

  view->Show(false);
  EXPECT_FALSE(view->gameObject()->activeSelf());
  view->ReturnToPool();
  // The same pointer comes back, so the counters carry on and the next InitView raises inits from
  // 1 to 2 instead of starting at 0.
  ASSERT_EQ(pool->RequestObjectById<ProbeNodeView>("_anv_probe"), view);
  EXPECT_TRUE(view->gameObject()->activeSelf());
  view->SetView(nullptr, nullptr, false);
  EXPECT_EQ(view->inits, 2) << "drawn anew after the trip back to the pool";
}

TEST_F(NodeViewTest, BasicMovementSlidesForAThirdOfASecondAndRemovesItself) {
  engine::GameObject* still = engine::GameObject::Create("Still");
  auto* standing = still->AddComponent<CB_ActionView_MovementBasic>();
  auto task = standing->Movement(engine::Vector3(1, 0, 1), engine::Vector3(1, 0, 1));
  EXPECT_FALSE(task.MoveNext()) << "equal points end at once";
  // A destroy request would be carried out by the end of this frame, so the lookup after it can
  // tell that none was made.
  Step();
  EXPECT_EQ(still->GetComponent<CB_ActionView_MovementBasic>(), standing) << "and leave the component in place";

  engine::GameObject* mover = engine::GameObject::Create("Mover");
  auto* movement = mover->AddComponent<CB_ActionView_MovementBasic>();
  bool ended = false;
  auto run = [](CB_ActionView_MovementBasic* m, bool* done) -> engine::IEnumerator {
    co_yield m->Movement(engine::Vector3(0, 0, 0), engine::Vector3(3, 0, 0));
    *done = true;
  };
  // The coroutine is hosted by the standing component because the moving one destroys itself at
  // the end, and the line that sets the flag must still run after that.
  standing->StartCoroutine(run(movement, &ended));
  // Ten frames of 0.02 s at a rate of 3 bring the timer to about 0.6, so x is near 1.8 of 3,
  // between both bounds.
  StepFrames(10, 0.02f);  // 0.2 s
  EXPECT_FALSE(ended);
  EXPECT_GT(mover->transform()->position().x, 1.0f);
  EXPECT_LT(mover->transform()->position().x, 3.0f);
  // Ten more frames would bring the timer to 1.2; the clamp holds it at 1, which is why x lands
  // exactly on 3.
  StepFrames(10, 0.02f);
  EXPECT_TRUE(ended);
  EXPECT_FLOAT_EQ(mover->transform()->position().x, 3.0f);
  EXPECT_NE(mover->GetComponent<CB_ActionView_MovementBasic>(), movement) << "the slide removed its component";
}

}  // namespace

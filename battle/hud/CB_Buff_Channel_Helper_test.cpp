// A channel's drawn area follows its unit's view where the view walks, not where the battle has
// already put the unit, is scaled away while the unit's view is hidden, and is one of the battle
// HUD's field overlays.
#include "battle/hud/CB_Buff_Channel_Helper.h"

#include <gtest/gtest.h>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_ActionNodeView.h"
#include "battle/core/CB_ObjectPool.h"
#include "battle/views/ViewTestSupport.h"
#include "core/math/CGridVector.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CDatabase.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/characters/CB_UnitViewRef.h"

namespace viewtest {
namespace {

// An area view that only notes where it was last drawn.
class NotedAreaView : public CB_ActionNodeView {
 public:
  void OnSetUp() override {}
  void ShowPreview(bool) override {}
  void InitView(const UnitPtr&, const NodePtr&, bool) override {}
  void SetViewInner(const UnitPtr&, const NodePtr& node, bool) override {
    if (node) drawnAt = node->m_actionPosition;
  }
  void SetLocationAvailable(bool) override {}
  void SetTimeDelayShowRange(float) override {}
  void MockMode() override {}
  CGridVector drawnAt;
};

class ChannelHelperTest : public ViewFixture {
 protected:
  // A unit at the field's origin whose channel aims one cell ahead, drawn on an area view that
  // the presentation's follower keeps in step with it.
  void Follow() {
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
    unit = Spawn("C", EB_Team::Player1, IB_UnitView::EBehaviourType::NONE);
    ASSERT_TRUE(unit && ViewOf(unit) && ViewOf(unit)->reference());
    auto row = CDatabase::Action().GetData("_Action_Slash");
    ASSERT_TRUE(row);
    area = engine::GameObject::Create("Area")->AddComponent<NotedAreaView>();
    unit->m_position = CGridVector(0.0f, 0.0f);
    view = ViewOf(unit)->transform();
    view->localPosition(unit->m_position.ToVector3());
    auto node = CB_ActionNode::Build(row, unit.get(), EWeaponQuality::NORMAL, true);
    node->m_posUnitStart = CGridVector(0.0f, 0.0f);
    node->m_actionPosition = CGridVector(1.0f, 0.0f);
    ASSERT_TRUE(CB_Buff_Channel::FollowArea()) << "the presentation installs its follower";
    helper = dynamic_cast<CB_Buff_Channel_Helper*>(
        CB_Buff_Channel::FollowArea()(*area, unit, node, CB_Buff_Channel::EChannelFollowType::UnitPosition));
    ASSERT_TRUE(helper);
    Step();
  }
  std::shared_ptr<CB_UnitObject> unit;
  NotedAreaView* area = nullptr;
  engine::Transform* view = nullptr;
  CB_Buff_Channel_Helper* helper = nullptr;
};

TEST_F(ChannelHelperTest, TheAreaFollowsTheWalkingViewAndGoesWhileTheViewIsHidden) {
  ASSERT_NO_FATAL_FAILURE(Follow());

  // The battle has put the unit at its new place; its view is still walking there.
  unit->m_position = CGridVector(4.0f, 0.0f);
  view->localPosition(CGridVector(2.0f, 0.0f).ToVector3());
  Step();
  EXPECT_EQ(helper->workingNode()->m_posUnitStart, CGridVector(2.0f, 0.0f)) << "where the view stands";
  EXPECT_EQ(helper->workingNode()->m_actionPosition, CGridVector(3.0f, 0.0f)) << "at the aim's offset";
  EXPECT_EQ(area->drawnAt, CGridVector(3.0f, 0.0f)) << "and drawn there";

  // A unit whose view is hidden (its model put away) shows no area until it is back.
  engine::GameObject* model = ViewOf(unit)->reference()->gameObject();
  model->SetActive(false);
  Step();
  EXPECT_FALSE(helper->activeCache());
  EXPECT_FLOAT_EQ(helper->transform()->localScale().x, 0.0f);
  model->SetActive(true);
  Step();
  EXPECT_TRUE(helper->activeCache());
  EXPECT_FLOAT_EQ(helper->transform()->localScale().x, 1.0f);

  // Hidden with the field overlays, and back with them, still following.
  engine::Ref<CB_Buff_Channel_Helper> kept(helper);
  helper->ShowAllGraphics(false);
  EXPECT_FALSE(area->gameObject()->activeSelf());
  Step();
  ASSERT_TRUE(kept) << "hiding is not parking";
  helper->ShowAllGraphics(true);
  EXPECT_TRUE(area->gameObject()->activeSelf());
  view->localPosition(CGridVector(3.0f, 0.0f).ToVector3());
  Step();
  EXPECT_EQ(area->drawnAt, CGridVector(4.0f, 0.0f));
  // Parked in the pool, it goes.
  area->gameObject()->SetActive(false);
  Step();
  EXPECT_FALSE(kept);
}

// An area hidden with the field overlays and then parked in the pool is never disabled on the way
// there: its follower still lets go of the unit, so the view's next user draws no old channel.
TEST_F(ChannelHelperTest, AHiddenAreaParkedInThePoolLetsGoOfItsUnit) {
  ASSERT_NO_FATAL_FAILURE(Follow());
  auto* pool = engine::GameObject::Create("Pool")->AddComponent<CB_ObjectPool>();
  const CB_ObjectPool::CPoolObjectIdentity identity{"_anv_test", engine::Ref<CB_ObjectPool>(pool),
                                                    engine::Ref<engine::Component>(area)};
  engine::Ref<CB_Buff_Channel_Helper> kept(helper);
  helper->ShowAllGraphics(false);
  Step();
  pool->ReturnToPool(area, identity);
  // The overlays come back before the follower is gone: a parked view is not shown for it.
  helper->ShowAllGraphics(true);
  EXPECT_FALSE(area->gameObject()->activeSelf());
  Step();
  EXPECT_FALSE(kept) << "the follower went with the parking";
  // Handed out again, the view draws nothing of the old unit, wherever that unit walks.
  area->OnSpawnedByFromPool(identity);
  ASSERT_TRUE(area->gameObject()->activeSelf());
  const CGridVector before = area->drawnAt;
  view->localPosition(CGridVector(3.0f, 0.0f).ToVector3());
  Step();
  Step();
  EXPECT_EQ(area->drawnAt, before);
  EXPECT_FALSE(area->gameObject()->GetComponent<CB_Buff_Channel_Helper>());
}

}  // namespace
}  // namespace viewtest

// The referral page's milestone bar on its own: the track and fill widths for points before,
// between, on and past the milestones, the scroll position that follows the fill, the items
// copied from the template once and reused, and a campaign of a single milestone, which draws no
// bar at all.
#include "lobby/events/pages/EventReferral.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

namespace {

class ReferralBarTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The scroll view measures its content in a canvas.
    auto* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* view = engine::GameObject::CreateUI("View", canvas->transform());
    static_cast<engine::RectTransform*>(view->transform())->sizeDelta({1000, 300});
    auto* content = engine::GameObject::CreateUI("Content", view->transform());
    static_cast<engine::RectTransform*>(content->transform())->sizeDelta({1800, 300});
    auto* track = engine::GameObject::CreateUI("Track", content->transform());
    static_cast<engine::RectTransform*>(track->transform())->sizeDelta({800, 24});
    auto* fill = engine::GameObject::CreateUI("Fill", track->transform());
    static_cast<engine::RectTransform*>(fill->transform())->sizeDelta({0, 24});
    auto* item = engine::GameObject::CreateUI("Item", track->transform());
    static_cast<engine::RectTransform*>(item->transform())->anchoredPosition({307, 0});
    auto* barObject = engine::GameObject::CreateUI("Bar");
    barObject->SetActive(false);
    bar = barObject->AddComponent<EventReferralProgressbar>();
    bar->_progressbarBackground = engine::Ref<engine::Image>(track->AddComponent<engine::Image>());
    bar->_progressbar = engine::Ref<engine::Image>(fill->AddComponent<engine::Image>());
    bar->_milestoneItemPrefab = engine::Ref<EventReferralMilestoneItem>(item->AddComponent<EventReferralMilestoneItem>());
    barObject->SetActive(true);
    track_ = static_cast<engine::RectTransform*>(track->transform());
    fill_ = static_cast<engine::RectTransform*>(fill->transform());
    content_ = static_cast<engine::RectTransform*>(content->transform());
    StepFrames(1);
  }
  static Referral::ReferralEventParam Param(std::vector<int32_t> points) {
    Referral::ReferralEventParam param;
    for (size_t i = 0; i < points.size(); ++i) {
      Referral::Milestone m;
      m.Id = static_cast<int32_t>(i);
      m.EventId = "ev7";
      m.PointCount = points[i];
      param.Milestones.push_back(m);
    }
    return param;
  }
  static Referral::GetReferralStatusRespond Status(int32_t points) {
    Referral::GetReferralStatusRespond status;
    status.ReferralPoint = points;
    return status;
  }
  EventReferralProgressbar* bar = nullptr;
  engine::RectTransform *track_ = nullptr, *fill_ = nullptr, *content_ = nullptr;
};

TEST_F(ReferralBarTest, TheFillReachesEachMilestoneAtItsPointsAndGrowsTowardsTheNext) {
  ASSERT_TRUE(bar->_scrollRect) << "the bar scrolls the track's parent in its viewport";
  struct Case {
    int32_t points;
    float fill;
  };
  // Milestones at 10, 30 and 60: milestone k sits at 205 + k * 410 along the bar.
  const Case cases[] = {
      {0, 0.0f},
      {5, 205.0f * 0.5f + 410.0f * 5.0f / 60.0f},  // before the first: its share, and the last's
      {10, 205.0f},
      {20, 205.0f + 205.0f},
      {30, 615.0f},
      {45, 615.0f + 205.0f},
      {60, 1025.0f},
      {65, 1025.0f + 205.0f},  // past the last: one more segment of ten points
      {70, 1435.0f},
      {500, 1435.0f},
  };
  for (const Case& c : cases) {
    bar->SetData(Param({10, 30, 60}), Status(c.points), nullptr);
    EXPECT_NEAR(fill_->sizeDelta().x, c.fill, 1e-3f) << c.points << " points";
    EXPECT_FLOAT_EQ(fill_->sizeDelta().y, 24.0f);
    EXPECT_FLOAT_EQ(track_->sizeDelta().x, 205.0f * 3 + 205.0f + 8.0f + 205.0f * 3);
    EXPECT_FLOAT_EQ(track_->sizeDelta().y, 24.0f);
    EXPECT_FLOAT_EQ(content_->sizeDelta().x, 1200.0f + 205.0f * 3 + 205.0f * 2);
    EXPECT_FLOAT_EQ(content_->sizeDelta().y, 24.0f) << "the content takes the track's height";
  }
  EXPECT_FLOAT_EQ(bar->_itemSpacing, 205.0f) << "the spacing is set on every update";
}

TEST_F(ReferralBarTest, TheScrollFollowsTheFillAndTheItemsAreCopiedOnceInARow) {
  bar->SetData(Param({10, 30, 60}), Status(30), nullptr);
  ASSERT_EQ(bar->_milestoneItems.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EventReferralMilestoneItem* item = bar->_milestoneItems[i].Get();
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, bar->_milestoneItemPrefab.Get());
    EXPECT_EQ(item->transform()->parent(), track_);
    EXPECT_FLOAT_EQ(item->transform()->localPosition().x, 307.0f + 410.0f * static_cast<float>(i));
    EXPECT_TRUE(item->gameObject()->activeSelf());
  }
  EXPECT_FALSE(bar->_milestoneItemPrefab->gameObject()->activeSelf()) << "the template itself is not a milestone";
  EXPECT_NEAR(bar->_scrollRect->normalizedPosition().x, 615.0f / 1443.0f, 1e-3f);

  // A later update reuses the items, and a longer list adds only the missing ones.
  const std::vector<engine::Ref<EventReferralMilestoneItem>> first = bar->_milestoneItems;
  bar->SetData(Param({10, 30, 60, 100}), Status(0), nullptr);
  ASSERT_EQ(bar->_milestoneItems.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(bar->_milestoneItems[i].Get(), first[i].Get());
  EXPECT_FLOAT_EQ(bar->_milestoneItems[3]->transform()->localPosition().x, 307.0f + 3 * 410.0f);
  EXPECT_NEAR(bar->_scrollRect->normalizedPosition().x, 0.0f, 1e-3f);
}

TEST_F(ReferralBarTest, ASingleMilestoneDrawsNoBar) {
  bar->SetData(Param({10}), Status(50), nullptr);
  EXPECT_TRUE(bar->_milestoneItems.empty());
  EXPECT_FLOAT_EQ(fill_->sizeDelta().x, 0.0f);
  EXPECT_FLOAT_EQ(track_->sizeDelta().x, 800.0f);
  EXPECT_FLOAT_EQ(bar->_itemSpacing, 155.0f);
  EXPECT_EQ(bar->_referralStatus.ReferralPoint, 50) << "the data is kept all the same";
}

TEST_F(ReferralBarTest, AMilestoneWithoutRewardsShowsItsPointsAndWaitsForThem) {
  bar->SetData(Param({10, 30}), Status(10), nullptr);
  ASSERT_EQ(bar->_milestoneItems.size(), 2u);
  // Without a player nothing is claimed: a reached milestone can be claimed, a later one not.
  int pressed = 0;
  auto* light = engine::GameObject::CreateUI("Light");
  auto* claimed = engine::GameObject::CreateUI("Claimed");
  auto* required = engine::GameObject::CreateUI("Required");
  EventReferralMilestoneItem* item = bar->_milestoneItems[0].Get();
  item->_rewardLight = engine::Ref<engine::GameObject>(light);
  item->_rewardClaimed = engine::Ref<engine::GameObject>(claimed);
  item->_rewardPointRequired = engine::Ref<engine::GameObject>(required);
  const Referral::Milestone reached = Param({10, 30}).Milestones[0], later = Param({10, 30}).Milestones[1];
  item->SetData(reached, Status(10), [&] { ++pressed; });
  EXPECT_TRUE(light->activeSelf());
  EXPECT_FALSE(claimed->activeSelf());
  EXPECT_TRUE(required->activeSelf());
  item->SetData(later, Status(10), [&] { ++pressed; });
  EXPECT_FALSE(light->activeSelf());
  EXPECT_FALSE(claimed->activeSelf());
  EXPECT_TRUE(required->activeSelf());
  EXPECT_EQ(pressed, 0);
}

}  // namespace

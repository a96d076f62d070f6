/*
 * Drives the wheel controllers by calling OnWheel directly with signed readings, so neither a
 * pointer nor an input action is needed. Both tests build their objects under an inactive root,
 * then activate it and step the engine before the first reading. One walks a group of three tabs
 * to both ends; the other uses a carousel that has no screens at all.
 */
#include "ui/widgets/CUI_ScrollWheelControllers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "ui/widgets/CUI_HorizontalScrollViewLayoutSnap.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;

class ScrollWheelTest : public engine::testing::EngineFixture {};

TEST_F(ScrollWheelTest, TabWheelStopsAtBothEnds) {
  auto* root = GameObject::CreateUI("Tabs");
  // Inactive while it is being built, so that the components start only after their references are
  // set.
  root->SetActive(false);
  auto* tab = root->AddComponent<CUI_Tab>();
  for (int i = 0; i < 3; ++i) {
    auto* go = GameObject::CreateUI("Tab" + std::to_string(i), root->transform());
    auto* t = go->AddComponent<CUI_TabButton>();
    t->OnState = GameObject::CreateUI("On", go->transform());
    t->OffState = GameObject::CreateUI("Off", go->transform());
    t->OffStateButton = GameObject::CreateUI("Button", t->OffState->transform())->AddComponent<CUI_UGUIButton>();
    tab->Tabs.push_back(t);
  }
  auto* wheel = root->AddComponent<CUI_ScrollWheelTabController>();
  wheel->_tab = tab;
  root->SetActive(true);
  Step();
  // The rows run in order on one group, so each index builds on the row before. The -2.0 row moves
  // from 1 to 2: the sign of a reading counts, not its size.
  struct Row {
    float reading;
    int32_t index;
  };
  // A positive reading goes back, a negative one forward; nothing past either end.
  const Row rows[] = {{1.0f, 0}, {-1.0f, 1}, {-2.0f, 2}, {-1.0f, 2}, {0.0f, 2}, {1.0f, 1}};
  for (const Row& r : rows) {
    wheel->OnWheel(r.reading);
    EXPECT_EQ(tab->GetCurrentIndex(), r.index) << r.reading;
  }
  // Outside the control the wheel is not read at all.
  EXPECT_FALSE(wheel->IsInside());
}

TEST_F(ScrollWheelTest, CarouselOverAScrollViewTakesItsSlots) {
  auto* root = GameObject::CreateUI("Carousel");
  root->SetActive(false);
  auto* scroll = root->AddComponent<engine::ScrollRect>();
  auto* content = GameObject::CreateUI("Content", root->transform());
  scroll->content(dynamic_cast<engine::RectTransform*>(content->transform()));
  content->AddComponent<CUI_ScrollViewLayoutBase>();
  auto* page = GameObject::CreateUI("Page", content->transform());
  // The fractional width shows the truncation: 200.7 counts as 200, and three times 200 gives the
  // 600 expected below, where rounding up would give 603.
  dynamic_cast<engine::RectTransform*>(page->transform())->sizeDelta({200.7f, 100});
  auto* snap = root->AddComponent<CUI_HorizontalScrollViewLayoutSnap>();
  snap->PageStep = 0.0f;
  root->SetActive(true);
  Step();
  ASSERT_NE(snap->ScrollViewLayout(), nullptr);
  EXPECT_EQ(snap->ScreenCount(), 0);
  // A page step of 0 counts as three whole page widths.
  EXPECT_FLOAT_EQ(snap->ChildSize(), 600.0f);
  auto* wheel = root->AddComponent<CUI_ScrollWheelScrollSnapController>();
  // The wheel component was added after the root became active, so it needs this step for its own
  // Start.
  Step();
  EXPECT_FLOAT_EQ(scroll->scrollSensitivity(), 0.0f);
  // With no screens there is no page to go forward to, so the current page stays 0.
  wheel->OnWheel(-1.0f);
  EXPECT_EQ(snap->CurrentPage(), 0);
}

}  // namespace

/*
 * Builds small columns, forces a layout rebuild and compares the group's sizes and the children's
 * rectangles with worked numbers. MakeGroup switches size control and force expand off and sets
 * the spacing to 10, so a test sees plain stacking unless it turns them back on. Positions count
 * downwards from the top edge and are therefore negative, and each includes half the child's own
 * height because the pivot is in the middle.
 */
#include "ui/widgets/CUI_VerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/LayoutRebuilder.h"

namespace {

using engine::RectTransform;

class VerticalGroupTest : public engine::testing::EngineFixture {
 protected:
  RectTransform* Rect(engine::GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }
  CUI_VerticalLayoutGroup* MakeGroup(float height) {
    engine::GameObject* go = engine::GameObject::CreateUI("Group");
    Rect(go)->sizeDelta({200, height});
    auto* g = go->AddComponent<CUI_VerticalLayoutGroup>();
    g->childControlWidth(false);
    g->childControlHeight(false);
    g->childForceExpandWidth(false);
    g->childForceExpandHeight(false);
    g->spacing(10);
    return g;
  }
  // The scale goes on the child's transform; it enters the layout only if the group's
  // childScaleHeight is on.
  RectTransform* AddChild(CUI_VerticalLayoutGroup* g, float height, float scale = 1.0f) {
    engine::GameObject* go = engine::GameObject::CreateUI("Child", g->transform());
    Rect(go)->sizeDelta({80, height});
    Rect(go)->localScale({scale, scale, 1});
    return Rect(go);
  }
};

TEST_F(VerticalGroupTest, StacksChildrenFromTheTop) {
  // In the scaled case the first child counts as 100 * 0.5 = 50, so the preferred height is 50 +
  // 10 + 50 = 110. The second child then starts 60 below the top and has its middle at -85.
  struct Case {
    const char* name;
    bool useScale;
    float firstScale;
    float preferred;
    float firstY, secondY;
  };
  // Children 100 and 50 high, pivot in the middle, spacing 10, in a group 160 high.
  const Case cases[] = {
      {"plain", false, 1.0f, 160, -(0 + 100 * 0.5f), -(110 + 50 * 0.5f)},
      {"scale ignored", false, 0.5f, 160, -(0 + 100 * 0.5f * 1.0f), -(110 + 50 * 0.5f)},
      {"scaled child counts half", true, 0.5f, 110, -(0 + 100 * 0.5f * 0.5f), -(60 + 50 * 0.5f)},
  };
  for (const Case& c : cases) {
    CUI_VerticalLayoutGroup* g = MakeGroup(160);
    g->childScaleHeight(c.useScale);
    RectTransform* first = AddChild(g, 100, c.firstScale);
    RectTransform* second = AddChild(g, 50);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
    EXPECT_FLOAT_EQ(g->preferredHeight(), c.preferred) << c.name;
    EXPECT_FLOAT_EQ(first->anchoredPosition().y, c.firstY) << c.name;
    EXPECT_FLOAT_EQ(second->anchoredPosition().y, c.secondY) << c.name;
    // The group anchors its children to the top left corner, which is what makes the y values
    // above count from the top.
    EXPECT_EQ(first->anchorMin(), (engine::Vector2{0, 1})) << c.name;
    EXPECT_EQ(second->sizeDelta().y, 50.0f) << "sizes stay without size control";
  }
}

TEST_F(VerticalGroupTest, NoChildrenLeavesThePadding) {
  CUI_VerticalLayoutGroup* g = MakeGroup(160);
  // Left 3 and right 4 make the width 7, top 5 and bottom 6 the height 11. The spacing of 10 adds
  // nothing without children.
  g->padding({3, 4, 5, 6});
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  EXPECT_EQ(g->minWidth(), 7.0f);
  EXPECT_EQ(g->preferredWidth(), 7.0f);
  EXPECT_EQ(g->minHeight(), 11.0f);
  EXPECT_EQ(g->preferredHeight(), 11.0f);
  EXPECT_EQ(g->flexibleHeight(), 0.0f);
}

TEST_F(VerticalGroupTest, ControlledChildrenShareTheSurplus) {
  // Size control and force expand: two children without layout elements (0 preferred) split the
  // 160 (less one spacing) evenly, and take the group's inner width.
  CUI_VerticalLayoutGroup* g = MakeGroup(160);
  g->childControlHeight(true);
  g->childForceExpandHeight(true);
  g->childControlWidth(true);
  g->childForceExpandWidth(true);
  g->padding({10, 10, 0, 0});
  RectTransform* first = AddChild(g, 100);
  RectTransform* second = AddChild(g, 50);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  // (160 - 10) / 2 = 75 each, whatever heights the children had. The second starts at 75 + 10 =
  // 85, and the width is 200 less 10 on either side.
  EXPECT_FLOAT_EQ(first->sizeDelta().y, 75);
  EXPECT_FLOAT_EQ(second->sizeDelta().y, 75);
  EXPECT_FLOAT_EQ(second->anchoredPosition().y, -(85 + 75 * 0.5f));
  EXPECT_FLOAT_EQ(first->sizeDelta().x, 180);
  EXPECT_FLOAT_EQ(first->anchoredPosition().x, 10 + 180 * 0.5f);
}

TEST_F(VerticalGroupTest, InactiveChildrenAreLeftOut) {
  CUI_VerticalLayoutGroup* g = MakeGroup(160);
  RectTransform* hidden = AddChild(g, 100);
  RectTransform* shown = AddChild(g, 50);
  hidden->gameObject()->SetActive(false);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  // The hidden child adds neither its height nor a spacing, so the total is 50, not 160.
  EXPECT_FLOAT_EQ(g->preferredHeight(), 50);
  EXPECT_FLOAT_EQ(shown->anchoredPosition().y, -25);
}

}  // namespace

/*
 * Checks the fitter's arithmetic on small hierarchies built in code, then its effect in real
 * layout passes. The first test calls the static GetMinSize directly, with no layout pass
 * involved. The other two attach the component and force a pass, one through the canvases and one
 * through the layout rebuilder, before reading the rectangle.
 */
#include "ui/widgets/CUI_ContentSizeFitter.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/widgets/CUI_VerticalLayoutGroup.h"

namespace {

using engine::RectTransform;
using Fit = CUI_ContentSizeFitter::FitMode;

class FitterTest : public engine::testing::EngineFixture {
 protected:
  static RectTransform* Rect(engine::GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }
  // Three children of unequal width and equal height, so that a sum and a maximum give different
  // results on either axis. The parent's 300 by 300 matches no expected size, which makes an
  // untouched axis easy to recognise.
  engine::GameObject* MakeContent() {
    engine::GameObject* go = engine::GameObject::CreateUI("Content");
    Rect(go)->sizeDelta({300, 300});
    for (float w : {40.0f, 50.0f, 60.0f}) {
      engine::GameObject* c = engine::GameObject::CreateUI("Child", go->transform());
      Rect(c)->sizeDelta({w, 20});
    }
    return go;
  }
  template <class Group>
  static void Configure(Group* g) {
    g->spacing(5);
    // The four paddings sum to 20 across and 5 down, so swapping the axes would change the
    // expected values.
    g->padding({10, 10, 2, 3});
    // With child control off the group leaves the children's own sizes alone, and those sizes are
    // what GetMinSize adds up.
    g->childControlWidth(false);
    g->childControlHeight(false);
  }
};

TEST_F(FitterTest, MinSizeAddsUpTheChildren) {
  struct Case {
    const char* name;
    bool vertical;
    int axis;
    float expected;
  };
  const Case cases[] = {
      {"across a column: the widest", true, 0, 60 + 10 + 10 + 5 * 3},
      {"along a column: the sum", true, 1, 20 * 3 + 2 + 3 + 5 * 3},
      {"along a row: spacing once per child", false, 0, 40 + 50 + 60 + 10 + 10 + 5 * 3},
      {"across a row: the tallest", false, 1, 20 + 2 + 3 + 5 * 3},
  };
  for (const Case& c : cases) {
    // Each case builds fresh content, so a group from an earlier case cannot add its padding and
    // spacing.
    engine::GameObject* go = MakeContent();
    if (c.vertical)
      Configure(go->AddComponent<engine::VerticalLayoutGroup>());
    else
      Configure(go->AddComponent<engine::HorizontalLayoutGroup>());
    EXPECT_FLOAT_EQ(CUI_ContentSizeFitter::GetMinSize(Rect(go), c.axis), c.expected) << c.name;
  }
  // No group: plain sums, with each child's scale.
  engine::GameObject* go = MakeContent();
  // Halving the first child's scale turns its 40 into 20, while its sizeDelta stays the same.
  Rect(go)->GetChild(0)->localScale({0.5f, 0.5f, 1});
  EXPECT_FLOAT_EQ(CUI_ContentSizeFitter::GetMinSize(Rect(go), 0), 20 + 50 + 60);
  EXPECT_FLOAT_EQ(CUI_ContentSizeFitter::GetMinSize(nullptr, 0), 0);
}

TEST_F(FitterTest, FitsAtTheNextLayoutPass) {
  engine::GameObject* go = MakeContent();
  Configure(go->AddComponent<engine::VerticalLayoutGroup>());
  auto* fitter = go->AddComponent<CUI_ContentSizeFitter>();
  Step();
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Rect(go)->sizeDelta(), (engine::Vector2{300, 300})) << "unconstrained";
  fitter->horizontalFit(Fit::MinSize);
  // The setter only stores the mode; the rectangle changes once SetDirty has queued it and a pass
  // has run.
  EXPECT_EQ(Rect(go)->sizeDelta().x, 300.0f) << "setting the mode alone does not resize";
  fitter->SetDirty();
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(Rect(go)->sizeDelta().x, 95);
  // Height stays at 300 because the vertical mode is still unconstrained and returns before any
  // write.
  EXPECT_EQ(Rect(go)->sizeDelta().y, 300.0f);
  EXPECT_EQ(Rect(go)->anchorMax().x, Rect(go)->anchorMin().x) << "anchors collapsed on the fitted axis";
}

TEST_F(FitterTest, PreferredSizeOfAScaledColumn) {
  // Children 100 and 50 high with spacing 10 and no padding: the column prefers 160.
  engine::GameObject* go = engine::GameObject::CreateUI("List");
  Rect(go)->sizeDelta({100, 10});
  auto* g = go->AddComponent<CUI_VerticalLayoutGroup>();
  g->childControlHeight(false);
  g->childForceExpandHeight(false);
  g->spacing(10);
  for (float h : {100.0f, 50.0f}) Rect(engine::GameObject::CreateUI("Row", go->transform()))->sizeDelta({100, h});
  auto* fitter = go->AddComponent<CUI_ContentSizeFitter>();
  fitter->verticalFit(Fit::PreferredSize);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(go));
  // 100 + 10 + 50: the preferred size has one gap for two rows, unlike the minimum size, which
  // counts spacing per child.
  EXPECT_FLOAT_EQ(Rect(go)->sizeDelta().y, 160);
  auto* second = Rect(go)->GetChild(1);
  // The second row starts 110 down, after the first row and the gap, and its centre lies half its
  // height of 50 further; down is negative.
  EXPECT_FLOAT_EQ(dynamic_cast<RectTransform*>(second)->anchoredPosition().y, -(110 + 25));
}

}  // namespace

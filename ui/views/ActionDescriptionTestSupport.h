#pragma once
// Checks on a facts grid laid out in a page's template: that it stands inside the box that holds
// it and clear of the box's other texts, so a layout that puts the grid over the description, or
// outside its box, is caught where the page is built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/CanvasLayout.h"
#include "ui/views/CActionDescription.h"

namespace actiondesctest {

struct Box {
  float xMin, yMin, xMax, yMax;
};

// The rectangle as the canvas lays it out, in canvas units.
inline Box CanvasBox(engine::Transform* t) {
  auto* rect = dynamic_cast<engine::RectTransform*>(t);
  if (!rect) return {0, 0, 0, 0};
  const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rect);
  return {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
}

// A slack of a hundredth of a unit for rounding.
inline bool Inside(const Box& inner, const Box& outer) {
  constexpr float e = 0.01f;
  return inner.xMin >= outer.xMin - e && inner.xMax <= outer.xMax + e && inner.yMin >= outer.yMin - e &&
         inner.yMax <= outer.yMax + e;
}
inline bool Overlap(const Box& a, const Box& b) {
  constexpr float e = 0.01f;
  return a.xMin < b.xMax - e && b.xMin < a.xMax - e && a.yMin < b.yMax - e && b.yMin < a.yMax - e;
}

// The grid is shown with one damage family's caption and number, stands inside `box`, and
// overlaps none of the box's texts named in `others` (paths below the box).
inline void ExpectShownInsideAndClear(CActionDescription* grid, engine::Transform* box, const std::vector<std::string>& others) {
  ASSERT_NE(grid, nullptr) << "the skill box lays out a facts grid";
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(grid->gameObject()->activeInHierarchy());
  auto shown = [](const auto& ref) { return ref && ref->gameObject()->activeSelf(); };
  EXPECT_EQ(shown(grid->PhyDamageCap) + shown(grid->MagDamageCap) + shown(grid->EleDamageCap) + shown(grid->HealDamageCap), 1)
      << "one damage family's caption";
  EXPECT_EQ(shown(grid->PhysicalDamage) + shown(grid->MagicDamage) + shown(grid->ElementalDamage) + shown(grid->Heal) +
                shown(grid->EmptyNumber),
            1)
      << "one number, or the placeholder";
  ASSERT_TRUE(grid->TargetActionDistanceValue);
  EXPECT_FALSE(grid->TargetActionDistanceValue->text().empty()) << "the reach is filled";
  const Box g = CanvasBox(grid->transform());
  EXPECT_GT(g.xMax - g.xMin, 0.0f);
  EXPECT_TRUE(Inside(g, CanvasBox(box))) << "the grid stands inside its box";
  for (const std::string& path : others) {
    engine::Transform* t = box->Find(path);
    ASSERT_NE(t, nullptr) << path;
    const Box o = CanvasBox(t);
    EXPECT_FALSE(Overlap(g, o)) << "the grid (" << g.xMin << ", " << g.yMin << ")-(" << g.xMax << ", " << g.yMax << ") covers "
                                << path << " (" << o.xMin << ", " << o.yMin << ")-(" << o.xMax << ", " << o.yMax << ")";
  }
}

}  // namespace actiondesctest

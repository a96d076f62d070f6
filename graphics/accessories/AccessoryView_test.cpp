#include "graphics/accessories/AccessoryView.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

class AccessoryViewTest : public engine::testing::EngineFixture {};

TEST_F(AccessoryViewTest, TheUnitsEntryIsChosenBySkinThenWithoutSkinThenAnyOfTheUnit) {
  AccessoryOffset offset;
  offset.DefaultOffset = TransformData({1, 0, 0}, {0, 10, 0}, {2, 2, 2});
  offset.UnitOffsets = {{"A", "skin2", TransformData({0, 1, 0}, {})},
                        {"A", "", TransformData({0, 2, 0}, {})},
                        {"A", "skin1", TransformData({0, 3, 0}, {})},
                        {"B", "skin1", TransformData({0, 4, 0}, {0, 0, 0}, {0.5f, 1, 1})}};
  const struct {
    const char* unit;
    const char* skin;
    float y;  // of the chosen entry; -1: none
  } cases[] = {{"A", "skin1", 3}, {"A", "skin2", 1}, {"A", "", 2}, {"A", "skin9", 2},
               {"B", "", 4},      {"B", "skin7", 4}, {"C", "", -1}};
  for (const auto& c : cases) {
    const AccessoryOffset::UnitOffset* found = offset.Find(c.unit, c.skin);
    if (c.y < 0) {
      EXPECT_FALSE(found) << c.unit;
      continue;
    }
    ASSERT_TRUE(found) << c.unit << " " << c.skin;
    EXPECT_EQ(found->Offset.Position.y, c.y) << c.unit << " " << c.skin;
  }

  auto* view = engine::GameObject::Create("Feather")->AddComponent<AccessoryView>();
  EXPECT_FALSE(view->GetOffsetTransform(std::nullopt, std::nullopt)) << "no unit yet";
  view->ApplyOffsetTransform("B", std::nullopt);
  EXPECT_EQ(view->transform()->localPosition(), engine::Vector3()) << "without an offset asset it stays put";
  EXPECT_EQ(view->unitId(), "B") << "but the ids are kept";
  view->offset(std::make_shared<AccessoryOffset>(offset));
  view->ApplyOffsetTransform("B", std::string("skin1"));
  const engine::Transform* t = view->transform();
  EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(t->localPosition().y, 4.0f, 1e-5f);
  EXPECT_NEAR(t->localEulerAngles().y, 10.0f, 1e-3f);
  EXPECT_NEAR(t->localScale().x, 1.0f, 1e-5f) << "scales multiply";
  EXPECT_NEAR(t->localScale().y, 2.0f, 1e-5f);
  // Asked without ids, the recorded ones answer; the correction comes off again by subtraction.
  const std::optional<TransformData> placed = view->GetOffsetTransform(std::nullopt, std::nullopt);
  ASSERT_TRUE(placed);
  const TransformData back = *placed - offset.UnitOffsets[3].Offset;
  EXPECT_EQ(back, offset.DefaultOffset);
  view->ApplyDefaultTransform();
  EXPECT_NEAR(t->localPosition().y, 0.0f, 1e-5f);
}

TEST_F(AccessoryViewTest, AModelWithoutAViewGetsABareOneAtItsPart) {
  engine::GameObject* ring = engine::GameObject::Create("Ring");
  ring->transform()->localPosition({1, 2, 3});
  ring->transform()->localScale({4, 4, 4});
  engine::GameObject::Create("Stone")->transform()->SetParent(ring->transform(), false);
  AccessoryView* view = AccessoryView::Attach(*ring, "A", std::nullopt);
  ASSERT_TRUE(view);
  EXPECT_EQ(ring->transform()->localPosition(), engine::Vector3());
  EXPECT_EQ(ring->transform()->localScale(), engine::Vector3::one());
  EXPECT_FALSE(view->unitId()) << "a bare view places nothing for a unit";
  EXPECT_TRUE(view->Renderers().empty());
}

}  // namespace

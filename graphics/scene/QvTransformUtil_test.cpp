/*
 * Checks that a partial edit of a local position leaves the other components alone, and that the
 * vector quotient follows floating-point division.
 */
#include "graphics/scene/QvTransformUtil.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

class TransformUtilTest : public engine::testing::EngineFixture {};

TEST_F(TransformUtilTest, EditLocalPosChangesOnlyTheGivenComponents) {
  struct Case {
    std::optional<float> x, y, z;
    engine::Vector3 expected;
  };
  // Every case starts from (1, 2, 3), so a component that was not given must show its old value: y
  // alone as 9 gives (1, 9, 3).
  const Case cases[] = {{std::nullopt, 9.0f, std::nullopt, {1.0f, 9.0f, 3.0f}},
                        {std::nullopt, std::nullopt, std::nullopt, {1.0f, 2.0f, 3.0f}},
                        {7.0f, std::nullopt, 8.0f, {7.0f, 2.0f, 8.0f}}};
  for (const Case& c : cases) {
    auto* go = engine::GameObject::Create("T");
    go->transform()->localPosition(engine::Vector3(1.0f, 2.0f, 3.0f));
    QvTransformUtil::EditLocalPos(go->transform(), c.x, c.y, c.z);
    EXPECT_EQ(go->transform()->localPosition(), c.expected);
  }
  QvTransformUtil::EditLocalPos(nullptr, 1.0f);  // no transform: nothing to do
}

TEST(VectorUtilTest, DivideIsComponentWiseAndZeroDividesAsFloatingPoint) {
  const engine::Vector2 q = QvVectorUtil::Divide(engine::Vector2(6.0f, 1.0f), engine::Vector2(3.0f, 4.0f));
  EXPECT_FLOAT_EQ(q.x, 2.0f);
  EXPECT_FLOAT_EQ(q.y, 0.25f);
  // 1 / 0 gives infinity and 0 / 0 gives NaN, so a zero divisor shows up in the result and raises
  // no error.
  const engine::Vector2 z = QvVectorUtil::Divide(engine::Vector2(1.0f, 0.0f), engine::Vector2(0.0f, 0.0f));
  EXPECT_TRUE(std::isinf(z.x));
  EXPECT_TRUE(std::isnan(z.y));
}

}  // namespace

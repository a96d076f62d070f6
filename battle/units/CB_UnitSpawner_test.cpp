/*
 * Checks that LayerFromMask rounds up between powers of two, is exact for single bits and gives 0
 * otherwise.
 */
#include "battle/units/CB_UnitSpawner.h"

#include <gtest/gtest.h>


namespace {

TEST(LayerFromMaskTest, TheLayerIsTheSmallestPowerOfTwoAtLeastTheMask) {
  const std::pair<int32_t, int32_t> cases[] = {{256, 8}, {3, 2}, {1, 0}, {2, 1}, {5, 3}, {1 << 30, 30}, {0, 0}, {-4, 0}};
  for (auto [mask, layer] : cases) EXPECT_EQ(CB_UnitSpawner::LayerFromMask(mask), layer) << mask;
}

}  // namespace

/*
 * Checks the alpha test on plain colour lists, where an empty one is opaque, and on textures with
 * and without an alpha channel.
 */
#include "core/device/Texture2DExtension.h"

#include <gtest/gtest.h>

TEST(Texture2DExtension, AnyAlphaBelowOneCounts) {
  EXPECT_FALSE(Texture2DExtension::HasAlpha(std::vector<engine::Color>{}));
  EXPECT_TRUE(Texture2DExtension::HasAlpha(std::vector<engine::Color>{{1, 1, 1, 1}, {0, 0, 0, 0.99f}}));
  EXPECT_FALSE(Texture2DExtension::HasAlpha(std::vector<engine::Color>{{1, 1, 1, 1}, {0, 0, 0, 1}}));

  engine::Texture2D opaque(2, 2, engine::TextureFormat::RGB24);
  EXPECT_FALSE(Texture2DExtension::HasAlpha(opaque));
  engine::Texture2D clear(2, 2, engine::TextureFormat::RGBA32);
  EXPECT_TRUE(Texture2DExtension::HasAlpha(clear));
  clear.SetPixel(0, 0, {1, 1, 1, 1});
  clear.SetPixel(1, 0, {1, 1, 1, 1});
  clear.SetPixel(0, 1, {1, 1, 1, 1});
  // Three of the four pixels are opaque now; the untouched one at (1, 1) still decides the result.
  EXPECT_TRUE(Texture2DExtension::HasAlpha(clear));
  clear.SetPixel(1, 1, {1, 1, 1, 1});
  EXPECT_FALSE(Texture2DExtension::HasAlpha(clear));
}

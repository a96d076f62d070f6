/*
 * Builds boards from record text through the same loader as real assets, then checks the lookups
 * on a list where one id appears twice.
 */
#include "graphics/boards/CSpriteBoard.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/base/Random.h"
#include "engine/testing/EngineFixture.h"

namespace {

// Returns null when the loader refuses the text.
std::shared_ptr<CSpriteBoard> Board(const std::string& text) {
  engine::DataAsset data{"sb_Test", {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"board", text}));
  return CSpriteBoard::FromDataAsset(data);
}

class SpriteBoardTest : public engine::testing::EngineFixture {};

TEST_F(SpriteBoardTest, TheFirstEntryOfAnIdWinsAndARandomPickTakesAnyOfThem) {
  auto board = Board("SpriteBoard: [{Id: stun, Sprite: icon_a}, {Id: burn, Sprite: icon_f}, {Id: stun, Sprite: icon_b}]");
  ASSERT_TRUE(board);
  EXPECT_EQ(board->GetASpriteById("stun"), "icon_a");
  EXPECT_EQ(board->GetAllSpriteById("stun").size(), 2u);
  std::set<std::string> picked;
  // Forty fixed seeds make the draws repeatable and give both "stun" entries ample chance to come
  // up; the set drops the repeats.
  for (int seed = 0; seed < 40; ++seed) {
    engine::Random::InitState(seed);
    picked.insert(*board->GetRandomSpriteById("stun"));
  }
  EXPECT_EQ(picked, (std::set<std::string>{"icon_a", "icon_b"}));
  // A different capital is a different id.
  EXPECT_EQ(board->GetASpriteById("Stun"), std::nullopt);
  EXPECT_EQ(board->GetRandomSpriteById("none"), std::nullopt);
  EXPECT_TRUE(board->GetAllSpriteById("none").empty());
  EXPECT_FALSE(Board("SpriteBoard: nope")) << "an unreadable board is refused";
}

}  // namespace

/*
 * Checks that lookups miss before Init, that the last duplicate wins, and that Set edits in place
 * or appends.
 */
#include "assets/transfer/CAbMap.h"

#include <gtest/gtest.h>

namespace {

TEST(CAbMapTest, InitLetsTheLastPairWinAndSetKeepsThePosition) {
  CAbMap m;
  m.list = {{"a.png", "ui"}, {"b.png", "battle"}, {"a.png", "ui2"}};
  EXPECT_EQ(m.GetAbName("a.png"), std::nullopt);  // nothing before Init
  m.Init();
  EXPECT_EQ(m.GetAbName("a.png"), std::optional<std::string>("ui2"));
  EXPECT_EQ(m.GetAbName("A.png"), std::nullopt);

  // b.png keeps index 1, while c.png becomes the fourth pair and is found without a second Init.
  m.Set("b.png", "moved");
  m.Set("c.png", "new");
  ASSERT_EQ(m.list.size(), 4u);
  EXPECT_EQ(m.list[1].abName, "moved");
  EXPECT_EQ(m.list[3].path, "c.png");
  EXPECT_EQ(m.GetAbName("c.png"), std::optional<std::string>("new"));
  m.Clear();
  EXPECT_TRUE(m.list.empty());
  EXPECT_EQ(m.GetAbName("b.png"), std::nullopt);
}

}  // namespace

#include "assets/loading/SpriteAtlasObjectMap.h"

#include <gtest/gtest.h>

#include "assets/loading/SpriteAtlasObject.h"

namespace {

TEST(SpriteAtlasObjectMapTest, StoredTextRebuildsTheMaps) {
  SpriteAtlasObjectMap map;
  map._SingleKeys = {"common", "battle"};
  map._SingleValues = {{{"gold", "gem"}, {"ui/gold", "ui/gem"}, {}}, {{"hp"}, {"battle/hp"}, {}}};
  map._DepValues = {std::make_shared<SpriteAtlasObjectMap::RecordList>(SpriteAtlasObjectMap::RecordList{{"ui/Box", "ui/Shop"}}),
                    std::make_shared<SpriteAtlasObjectMap::RecordList>(SpriteAtlasObjectMap::RecordList{{"ui/Box"}})};
  map.Count = 2;
  SpriteAtlasObjectMap read;
  std::string error;
  ASSERT_TRUE(read.FromText(map.ToText(), error)) << error;
  EXPECT_EQ(read.Count, 2);
  EXPECT_EQ(read.Map.at("common").Map.at("gem"), "ui/gem");
  EXPECT_EQ(read.Map.at("battle").Map.at("hp"), "battle/hp");
  EXPECT_EQ(read.DepMap.at("common")->deps.size(), 2u);
  EXPECT_EQ(read.RefsMap.at("ui/Box"), (std::vector<std::string>{"common", "battle"}));
  EXPECT_EQ(read.RefsMap.at("ui/Shop"), std::vector<std::string>{"common"});

  EXPECT_FALSE(read.FromText(R"({"_SingleValues": [{"fns": "gold"}]})", error));
  EXPECT_EQ(error, "_SingleValues[0].fns: expected a list");
  EXPECT_EQ(read.Count, 2) << "a refused text leaves the map as it was";

  SpriteAtlasObject atlas;
  ASSERT_TRUE(atlas.FromText(R"({"SpriteCount": 1, "_SingleKeys": ["common", "extra"], "_SingleValues": ["Assets/Res/Atlas/common"]})", error)) << error;
  EXPECT_EQ(atlas.SpriteNameToSinglePath.size(), 1u) << "a key without a value is left out";
}

}  // namespace

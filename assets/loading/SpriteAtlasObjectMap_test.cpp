/*
 * Exercises both atlas maps through the full cycle of filling, storing, reading back and looking
 * up. Some tests fill the lists directly and call Rebuild or FromText, others go through Set and
 * AddDeps and then OnBeforeSerialize, so both directions of the conversion are covered. Log checks
 * rely on a LogCapture created before the calls that write the messages.
 */
#include "assets/loading/SpriteAtlasObjectMap.h"

#include <gtest/gtest.h>

#include "assets/loading/SpriteAtlasObject.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"

namespace {

// The lists are filled by hand and the maps left empty, so ToText must work from the lists alone;
// the second half feeds malformed and uneven text.
TEST(SpriteAtlasObjectMapTest, StoredTextRebuildsTheMaps) {
  SpriteAtlasObjectMap map;
  map._SingleKeys = {"common", "battle"};
  // The empty third brace of each record is its Map, which is not stored and has to come back from
  // the two lists.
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
  // Users follow the order of the atlas list, so the exact vector can be compared although the
  // maps are unordered.
  EXPECT_EQ(read.RefsMap.at("ui/Box"), (std::vector<std::string>{"common", "battle"}));
  EXPECT_EQ(read.RefsMap.at("ui/Shop"), std::vector<std::string>{"common"});

  // "fns" holds a string where a list belongs; the error names the path to the field, including
  // the index in the outer list.
  EXPECT_FALSE(read.FromText(R"({"_SingleValues": [{"fns": "gold"}]})", error));
  EXPECT_EQ(error, "_SingleValues[0].fns: expected a list");
  EXPECT_EQ(read.Count, 2) << "a refused text leaves the map as it was";

  SpriteAtlasObject atlas;
  // "extra" sits at index 1, where the value list has nothing, so just "common" reaches the map.
  ASSERT_TRUE(atlas.FromText(R"({"SpriteCount": 1, "_SingleKeys": ["common", "extra"], "_SingleValues": ["Assets/Res/Atlas/common"]})", error)) << error;
  EXPECT_EQ(atlas.SpriteNameToSinglePath.size(), 1u) << "a key without a value is left out";
}


class SpriteAtlasMapsTest : public engine::testing::EngineFixture {};

// The atlas map of single sprites: lookups, and the lists written back before storing keep the
// names already listed in place and add the new ones.
TEST_F(SpriteAtlasMapsTest, TheSingleSpriteMapLooksUpSetsAndWritesItsLists) {
  SpriteAtlasObject map;
  map._SingleKeys = {"Coin", "Gem"};
  map._SingleValues = {"Assets/coin.png", "Assets/gem.png"};
  // Filling the lists does not touch the map; without this call the lookups below would find
  // nothing.
  map.Rebuild();
  std::string path;
  EXPECT_TRUE(map.ContainsKey("Gem"));
  EXPECT_FALSE(map.ContainsKey("Star"));
  ASSERT_TRUE(map.TryGetValue("Coin", path));
  EXPECT_EQ(path, "Assets/coin.png");
  EXPECT_FALSE(map.TryGetValue("Star", path));

  // Gem is already listed at index 1, so its value is replaced there, while Star is appended as
  // index 2.
  map.Set("Gem", "Assets/gem2.png");
  map.Set("Star", "Assets/star.png");
  map.OnBeforeSerialize();
  EXPECT_EQ(map._SingleKeys, (std::vector<std::string>{"Coin", "Gem", "Star"}));
  EXPECT_EQ(map._SingleValues, (std::vector<std::string>{"Assets/coin.png", "Assets/gem2.png", "Assets/star.png"}));

  // Both lists must be emptied along with the map, or the next store would bring the old names
  // back.
  map.Clear();
  EXPECT_TRUE(map._SingleKeys.empty());
  EXPECT_TRUE(map._SingleValues.empty());
  EXPECT_FALSE(map.ContainsKey("Coin"));
}

// The atlas map the content tools fill: sprites per atlas (a repeated sprite refused), the assets
// that use an atlas, the asset-to-atlas answers after a store and a read, and the lists cut to the
// map's size.
TEST_F(SpriteAtlasMapsTest, TheContentToolsFillTheAtlasMapAndItReadsBack) {
  engine::LogCapture log;
  SpriteAtlasObjectMap map;
  // Uses can be noted only after Set has made the atlas, so this call must precede the first Set
  // to see the refusal.
  EXPECT_FALSE(map.AddDeps("MenuAtlas", "ui/Menu")) << "an atlas the map does not know";
  EXPECT_TRUE(map.Set("MenuAtlas", "Close", "Assets/Atlas/Menu/Close.png"));
  EXPECT_TRUE(map.Set("MenuAtlas", "Back", "Assets/Atlas/Menu/Back.png"));
  // Refused by sprite name even though the path differs; the first path stays.
  EXPECT_FALSE(map.Set("MenuAtlas", "Close", "Assets/elsewhere.png"));
  EXPECT_TRUE(log.Contains("Repeat fn. Close"));
  EXPECT_TRUE(map.Set("ItemAtlas", "Coin", "Assets/Atlas/Item/Coin.png"));
  EXPECT_TRUE(map.AddDeps("MenuAtlas", "ui/Menu"));
  // Noting the same use again succeeds but adds nothing, which is why the logged count is still 1.
  EXPECT_TRUE(map.AddDeps("MenuAtlas", "ui/Menu"));
  EXPECT_TRUE(map.AddDeps("ItemAtlas", "ui/Menu"));
  EXPECT_TRUE(log.Contains("[AddDeps] MenuAtlas, ui/Menu, 1"));

  // Stored lists longer than the map are cut.
  map._SingleKeys = {"a", "b", "c", "d"};
  // Four entries in each list against two atlases in the map: slots 0 and 1 are overwritten, slots
  // 2 and 3 dropped.
  map._SingleValues.resize(4);
  map._DepValues.resize(4);
  map.OnBeforeSerialize();
  // Follows the order of the Set calls, not the alphabet.
  EXPECT_EQ(map._SingleKeys, (std::vector<std::string>{"MenuAtlas", "ItemAtlas"}));
  ASSERT_EQ(map._DepValues.size(), 2u);
  ASSERT_TRUE(map._DepValues[0]);
  EXPECT_EQ(map._DepValues[0]->deps, std::vector<std::string>{"ui/Menu"});

  SpriteAtlasObjectMap read;
  std::string error;
  ASSERT_TRUE(read.FromText(map.ToText(), error)) << error;
  std::string path;
  EXPECT_TRUE(read.ContainsKey("ItemAtlas"));
  ASSERT_TRUE(read.TryGetValue("MenuAtlas", "Back", path));
  EXPECT_EQ(path, "Assets/Atlas/Menu/Back.png");
  // Coin exists, but under ItemAtlas; a sprite is looked up within the named atlas only.
  EXPECT_FALSE(read.TryGetValue("MenuAtlas", "Coin", path));
  std::vector<std::string> atlases;
  // The answer comes from RefsMap, so it is asked of the map that was read back, not the one that
  // was filled.
  ASSERT_TRUE(read.TryGetDep("ui/Menu", atlases));
  EXPECT_EQ(atlases, (std::vector<std::string>{"MenuAtlas", "ItemAtlas"}));
  EXPECT_FALSE(read.TryGetDep("ui/Other", atlases));

  read.ClearDeps();
  EXPECT_FALSE(read.AddDeps("Unknown", "x"));
  read.Clear();
  EXPECT_FALSE(read.ContainsKey("MenuAtlas"));
}

// An asset listed twice under one atlas is one use of it.
TEST_F(SpriteAtlasMapsTest, AnAssetListedTwiceUnderAnAtlasNeedsItOnce) {
  SpriteAtlasObjectMap map;
  map._SingleKeys = {"MenuAtlas"};
  map._SingleValues = {SpriteAtlasObjectMap::RecordMap{}};
  auto deps = std::make_shared<SpriteAtlasObjectMap::RecordList>();
  // DepMap keeps the list as given, with both entries; the duplicate is dropped when Rebuild
  // inverts it into RefsMap.
  deps->deps = {"ui/Menu", "ui/Menu"};
  map._DepValues = {deps};
  map.Rebuild();
  std::vector<std::string> atlases;
  ASSERT_TRUE(map.TryGetDep("ui/Menu", atlases));
  EXPECT_EQ(atlases, std::vector<std::string>{"MenuAtlas"});
}

}  // namespace

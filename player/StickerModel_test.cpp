// The sticker catalogue: the default sprite, and which stickers the player's items unlock.
#include "player/StickerModel.h"

#include <gtest/gtest.h>

#include <set>

#include "core/app/GlobalTestSupport.h"
#include "data/TableTestSupport.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

namespace stickertest {

class StickerCatalogueTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
  }
  // Puts one of the item straight into the player's inventory cache, with no server reply
  // involved. The inventory id is built from the item id, so different items never share one.
  void Hold(const std::string& itemId) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv_" + itemId;
    item.ItemId = itemId;
    item.Quantity = 1;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, CPlayerInfo::CInventory::EItemType::item,
                                                         CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  static std::set<std::string> Unlocked(const std::vector<StickerModel>& models) {
    std::set<std::string> ids;
    for (const auto& m : models)
      if (m.IsUnlocked()) ids.insert(m.StickerId);
    return ids;
  }
  // A miss is recorded as a non-fatal failure and yields a static empty model, so the returned
  // reference stays valid and the remaining checks still run. A hit refers into the caller's
  // vector, which must outlive it.
  static const StickerModel& Find(const std::vector<StickerModel>& models, const std::string& id) {
    static const StickerModel none;
    for (const auto& m : models)
      if (m.StickerId == id) return m;
    ADD_FAILURE() << id << " missing";
    return none;
  }
};

TEST_F(StickerCatalogueTest, AStickerIsListedOnlyWhileThePlayerOwnsEveryItemItNeeds) {
  auto catalogue = tabletest::Yaml(R"(
Plain: {}
Open: {ImageAssetId: Open_Sprite, UnlockWith: []}
Pair: {ImageAssetId: Pair_Sprite, UnlockWith: [{Item: {ItemId: _Item_A}}, {Item: {ItemId: _Item_B}}]}
Odd: {UnlockWith: ["not an object", {Item: {}}]}
)");
  const auto models = StickerModel::FromCatalogue(*catalogue);
  ASSERT_EQ(models.size(), 4u);
  EXPECT_EQ(Find(models, "Plain").ImageAssetId, "_Sticker_reference") << "no sprite named";
  EXPECT_EQ(Find(models, "Pair").ImageAssetId, "Pair_Sprite");
  EXPECT_EQ(StickerModel::RequiredItemIds(*catalogue->GetObject("Pair")), (std::vector<std::string>{"_Item_A", "_Item_B"}));
  // Elements that name no item require nothing, and the catalogue keeps its shape.
  EXPECT_TRUE(StickerModel::RequiredItemIds(*catalogue->GetObject("Odd")).empty());
  EXPECT_EQ(StickerModel::FromCatalogue(*catalogue).size(), 4u);

  // Odd is unlocked because neither of its elements gives an id: one is a string, the other an
  // Item without ItemId.
  EXPECT_EQ(Unlocked(models), (std::set<std::string>{"Plain", "Open", "Odd"}));
  Hold("_Item_A");
  // The models are the ones built before anything was held; only the inventory has changed. Pair
  // needs both ids, so _Item_A alone leaves the set as it was.
  EXPECT_EQ(Unlocked(models), (std::set<std::string>{"Plain", "Open", "Odd"})) << "one of the two items";
  Hold("_Item_B");
  EXPECT_EQ(Unlocked(models), (std::set<std::string>{"Plain", "Open", "Pair", "Odd"}));
}

}  // namespace stickertest

/*
 * Puts a single entry into the player's inventory, lets frames run and looks at whether the prop
 * is active. The one test changes quantity and item type in turn, so the prop has to switch both
 * ways within the same scene.
 */
#include "lobby/scene3d/CL_Tarnwick_ObjectVisible.h"

#include <gtest/gtest.h>

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"
#include "player/CSaveManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using engine::GameObject;
using Inventory = CPlayerInfo::CInventory;

class LobbyPropTest : public announcetest::AnnouncementFixture {
 protected:
  // Empties the cache first, so the new entry replaces the earlier one instead of adding to it.
  static void Own(int32_t quantity, Inventory::EItemType type = Inventory::EItemType::item) {
    auto& inventory = CGlobalManager::PlayerInfo()->Inventory();
    inventory->CleanCache();
    CSaveManager::Inventory_SaveFile::Item item;
    item.InvId = "inv-lantern";
    item.ItemId = "_Item_Lantern";
    item.Quantity = quantity;
    inventory->CacheItem(item, type, Inventory::EInventoryType::REGULAR);
  }
  GameObject* MakeProp() {
    GameObject* lantern = GameObject::Create("Lantern");
    // The component sits on an object of its own, so hiding the lantern does not deactivate the
    // object that does the checking.
    auto* prop = GameObject::Create("Prop")->AddComponent<CL_Tarnwick_ObjectVisible>();
    prop->itemId = "_Item_Lantern";
    prop->VisbleWhenItemExist = engine::Ref<GameObject>(lantern);
    return lantern;
  }
};

TEST_F(LobbyPropTest, APropShowsWhileThePlayerHoldsSomeOfItsItem) {
  Own(1);
  GameObject* lantern = MakeProp();
  Run(0.3f);
  EXPECT_TRUE(lantern->activeSelf());
  Own(0);
  // Looked at on one frame in five.
  Run(0.3f);
  EXPECT_FALSE(lantern->activeSelf());
  Own(2, Inventory::EItemType::weapon);
  Run(0.3f);
  EXPECT_FALSE(lantern->activeSelf()) << "an entry of another item type is not the prop's item";
  Own(2);
  Run(0.3f);
  EXPECT_TRUE(lantern->activeSelf());
}

}  // namespace

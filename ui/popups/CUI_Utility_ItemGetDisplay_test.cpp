// The acquisition display: how received things are merged, ordered, split into pages and reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/AnnouncementTestSupport.h"
#include "ui/presentations/CL_GetNewBlueprintPage.h"
#include "ui/presentations/CL_GetNewItemPage.h"

namespace {

using namespace announcetest;
using ItemShow = CUI_Utility::CItemGetDisplay_ItemShow;
using EItemType = ItemShow::EItemType;
using Master = Qv_GenericGetItemsPrefabMasterController;

// Fields not passed in keep the defaults of ItemShow, so a case spells out just what it is about.
ItemShow Show(const std::string& id, EItemType type, int32_t quantity = 1, bool isNew = false) {
  ItemShow s;
  s.ItemId = id;
  s.Type = type;
  s.Quantity = quantity;
  s.IsNew = isNew;
  return s;
}

// Writes records as id, "x" and quantity, parted by spaces: A with 2 and B with 1 give "Ax2 Bx1",
// and an empty list gives "". The type is left out, so a case that depends on it must tell the
// records apart by id, quantity or position.
std::string Describe(const std::vector<ItemShow>& items) {
  std::string out;
  for (const ItemShow& s : items) {
    if (!out.empty()) out += " ";
    out += s.ItemId + "x" + std::to_string(s.Quantity);
  }
  return out;
}

// Uses the same notation for the lists the item page plays, so expectations read alike before and
// after conversion.
std::string Describe(const std::vector<Master::SingleItemInfo>& items) {
  std::string out;
  for (const auto& s : items) {
    if (!out.empty()) out += " ";
    out += s.itemID + "x" + std::to_string(s.itemCount);
  }
  return out;
}

// StackItems does two things at once: it adds up records of type item that share an id, and it
// groups the result as item, unit, weapon, flag. Within a group the given order stays, so the sort
// must be stable.
TEST(ItemGetDisplayStack, EqualItemsAddUpAndTypesFollowTheirOrderKeepingTheirOwnOrder) {
  const auto I = EItemType::item;
  const auto U = EItemType::unit;
  const auto W = EItemType::weapon;
  const auto F = EItemType::flag;
  struct Case {
    const char* name;
    std::vector<ItemShow> in;
    std::string out;
  };
  // In the first case X comes with 2 and then 3, which gives one X of 5 at the place of the first
  // X, ahead of Y. In the mixed case B stays before A and U1 before U0, which an ordering by id
  // would turn round.
  const Case cases[] = {
      {"items of one id merge", {Show("X", I, 2), Show("Y", I, 1), Show("X", I, 3)}, "Xx5 Yx1"},
      {"units of one id stay apart", {Show("U", U), Show("U", U)}, "Ux1 Ux1"},
      {"weapons of one id stay apart", {Show("W", W), Show("W", W)}, "Wx1 Wx1"},
      {"types in order, ties as given",
       {Show("W2", W), Show("F", F), Show("U1", U), Show("B", I), Show("W1", W), Show("A", I), Show("U0", U)},
       "Bx1 Ax1 U1x1 U0x1 W2x1 W1x1 Fx1"},
      {"an item never merges into a unit of its id", {Show("Z", U), Show("Z", I, 4)}, "Zx4 Zx1"},
      {"empty", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(CUI_Utility::StackItems(c.in)), c.out);
  }
}

// Holds small item, recipe and weapon tables and the pages the display runs on. Each list the item
// page finishes is noted in played, so a test can compare the split into pages as plain strings.
class ItemGetDisplayTest : public AnnouncementFixture {
 protected:
  // The base set-up comes first because the pages below hang under the canvas it creates.
  void SetUp() override {
    AnnouncementFixture::SetUp();
    AddItem("_Item_A", 4, "Material");
    AddItem("_Item_B", 3, "Material");
    AddItem("_Item_C", 2, "Material");
    AddItem("_Item_Blueprint_X", 3, "Blueprint");
    auto recipe = std::make_shared<CRecipeData>();
    recipe->m_id = "_Recipe_X";
    recipe->m_blueprintId = "_Item_Blueprint_X";
    recipe->m_product = "_Action_W";
    CDatabase::Recipe().Cache[recipe->m_id] = recipe;
    // The recipe is filed a second time under its blueprint's id, so that it can be found from the
    // received item as well as by its own id.
    CDatabase::Recipe().itemToRecipeMap[recipe->m_blueprintId.str()] = recipe;
    auto weapon = std::make_shared<CB_ActionData>();
    weapon->m_desc->m_id = "_Action_W";
    weapon->m_desc->m_rarity = 3;
    // With this entry "_Action_W" is a known weapon; "_Action_Nope" in the cases below has none
    // and so gets no page.
    CDatabase::Action().Cache["_Action_W"] = weapon;

    // The pages exist already, so no template is loaded: the item page's presentation has no
    // button and runs each list through without a tap; the blueprint page has no announcement
    // and answers at once.
    engine::GameObject* root = engine::GameObject::CreateUI("Pages", canvas->transform());
    itemPage = root->AddComponent<CL_GetNewItemPage>();
    master = root->AddComponent<Master>();
    itemPage->GetNewItem = master;
    root->AddComponent<CL_GetNewBlueprintPage>();
    // The list is read at the moment a page finishes, so played holds one entry for each finished
    // run, in the order the runs ended. Unit displays do not go through this master and leave no
    // entry.
    master->OnFinish.Add([this] { played.push_back(Describe(master->allDataCache)); });
  }
  void TearDown() override {
    // The tables are reached through static accessors and outlive the fixture, so the entries
    // added in SetUp are dropped here before they can reach another test.
    CDatabase::Recipe().CleanCache();
    CDatabase::Item().CleanCache();
    CDatabase::Action().CleanCache();
    AnnouncementFixture::TearDown();
  }
  static void AddItem(const std::string& id, int32_t rarity, const std::string& type) {
    auto item = std::make_shared<CItemData>();
    item->m_id = id;
    item->m_rarity = rarity;
    item->m_type = type;
    CDatabase::Item().Cache[id] = item;
  }
  // Runs the display to its end; the result handed to the callback.
  bool RunDisplay(std::vector<ItemShow> items, bool stack) {
    // The callback writes to these locals by reference, so the function has to wait for it before
    // returning.
    bool ended = false, result = false;
    ui->ShowItemGetDisplay(std::move(items), stack, [&](bool shown) {
      ended = true;
      result = shown;
    });
    // RunUntil gives -1 once 30 seconds of game time have passed, and 0 when the callback came
    // before the first step. Testing for at least 0 therefore accepts an immediate answer and
    // reports just a display that hangs.
    EXPECT_GE(RunUntil([&] { return ended; }, 30.0f), 0.0f) << "the display never called back";
    return result;
  }

  CL_GetNewItemPage* itemPage = nullptr;
  Master* master = nullptr;
  std::vector<std::string> played;
};

TEST_F(ItemGetDisplayTest, UnitsSplitTheItemBatchesAndWeaponsFollowOnAPageOfTheirOwn) {
  const bool shown = RunDisplay({Show("_Item_A", EItemType::item, 2), Show("_Item_B", EItemType::item, 1),
                                 Show("_Unit_U", EItemType::unit), Show("_Item_C", EItemType::item, 5),
                                 Show("_Action_W", EItemType::weapon), Show("_Flag", EItemType::flag)},
                                false);
  EXPECT_TRUE(shown);
  // A and B share a page until the unit interrupts them, C starts a new one after it, and the
  // weapon gets the third. The flag adds no page.
  EXPECT_EQ(played, (std::vector<std::string>{"_Item_Ax2 _Item_Bx1", "_Item_Cx5", "_Action_Wx1"}));
}

TEST_F(ItemGetDisplayTest, StackingMergesBeforeThePagesAreMade) {
  RunDisplay({Show("_Item_A", EItemType::item, 2), Show("_Action_W", EItemType::weapon),
              Show("_Item_A", EItemType::item, 3)},
             true);
  // Quantities 2 and 3 of _Item_A arrive on both sides of the weapon, yet are played as a single 5
  // on the first page.
  EXPECT_EQ(played, (std::vector<std::string>{"_Item_Ax5", "_Action_Wx1"}));
}

TEST_F(ItemGetDisplayTest, TheCallbackHearsWhetherAKnownItemOrUnitWasShown) {
  struct Case {
    const char* name;
    std::vector<ItemShow> items;
    bool shown;
    std::vector<std::string> played;
  };
  // What was played and what is reported are separate results. A weapon alone is played but still
  // reports false. In played, {""} means a page ran with an empty list, while {} means no page
  // finished at all: unknown items give the first, an unknown weapon the second.
  const Case cases[] = {
      {"weapons only", {Show("_Action_W", EItemType::weapon)}, false, {"_Action_Wx1"}},
      // The page drops what the item table lacks and the presentation ends its empty list at once.
      {"unknown items only", {Show("_Item_Nope", EItemType::item, 3)}, false, {""}},
      {"unknown weapon", {Show("_Action_Nope", EItemType::weapon)}, false, {}},
      {"empty", {}, false, {}},
      {"a flag", {Show("_Flag", EItemType::flag)}, false, {}},
      {"one known item", {Show("_Item_Nope", EItemType::item), Show("_Item_C", EItemType::item)}, true, {"_Item_Cx1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lives through the whole loop, so entries of the previous case would otherwise
    // count towards this one.
    played.clear();
    EXPECT_EQ(RunDisplay(c.items, true), c.shown);
    EXPECT_EQ(played, c.played);
  }
}

TEST_F(ItemGetDisplayTest, ANewBlueprintObtainedTwiceAnnouncesItsRecipeOnce) {
  engine::LogCapture capture;
  // Stacking is off, so the two records stay apart and the single announcement cannot come from
  // merging them.
  RunDisplay({Show("_Item_Blueprint_X", EItemType::item, 1, true), Show("_Item_Blueprint_X", EItemType::item, 1, true)},
             false);
  // The blueprint page here has no announcement to play, so the error it logs with the recipe's id
  // stands in for one and is counted.
  EXPECT_EQ(capture.Count(engine::LogType::Error, "recipe _Recipe_X"), 1u);
  // A blueprint that is not new announces nothing.
  capture.Clear();
  // Same blueprint and same recipe as before; the isNew flag is the one difference that silences
  // the announcement.
  RunDisplay({Show("_Item_Blueprint_X", EItemType::item, 1, false)}, false);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "recipe _Recipe_X"), 0u);
}

// Covers both sources of a show record, the server's item and a purchased item, and then what the
// item page makes of the result.
TEST_F(ItemGetDisplayTest, ReceivedRecordsBecomeShowRecords) {
  CGameServer::CGeneralServerItem server;
  server.itemId = "_Action_W";
  server.type = "weapon";
  server.quantity = 1;
  server.quality = 3;
  server.fromBreakLevel = 1;
  server.toBreakLevel = 2;
  server.isNew = true;
  ItemShow s = ItemShow::From(server);
  EXPECT_EQ(s.Type, EItemType::weapon);
  EXPECT_EQ(s.Weapon_Quality, 3);
  EXPECT_EQ(s.Unit_BreakLevelFrom, 1);
  EXPECT_EQ(s.Unit_BreakLevelTo, 2);
  EXPECT_TRUE(s.IsNew);
  // The type text has to match exactly: a capital letter, an added "s", a trailing space or no
  // text at all each end up as flag.
  for (const char* text : {"Weapon", "", "items", "unit "}) {
    server.type = text;
    EXPECT_EQ(ItemShow::From(server).Type, EItemType::flag) << "'" << text << "'";
  }

  // A purchased weapon shows the quality of the player's newest weapon of that kind, whatever
  // the quantity; one the player does not hold shows the standard quality.
  CPurchaseManager::CPurchasedItem bought{"_Action_W", "weapon", 4, 0, true, 0};
  // Checked before any weapon is cached, while the player still holds none of this kind.
  EXPECT_EQ(ItemShow::From(bought).Weapon_Quality, static_cast<int32_t>(EWeaponQuality::NORMAL));
  auto& weapons = CGlobalManager::PlayerInfo()->WeaponInventory();
  CSaveManager::WeaponInventory_SaveFile::Weapon older;
  older.InvId = "w1";
  older.ActionId = "_Action_W";
  older.Quality = static_cast<int32_t>(EWeaponQuality::GOOD);
  weapons->CacheWeapon(older);
  // The copy keeps the ActionId, so both weapons are of one kind, and the InvId set next tells
  // them apart.
  CSaveManager::WeaponInventory_SaveFile::Weapon newest = older;
  newest.InvId = "w2";
  newest.Quality = static_cast<int32_t>(EWeaponQuality::PREFECT);
  weapons->CacheWeapon(newest);
  ItemShow fromPurchase = ItemShow::From(bought);
  EXPECT_EQ(fromPurchase.Weapon_Quality, static_cast<int32_t>(EWeaponQuality::PREFECT));
  EXPECT_EQ(fromPurchase.Quantity, 4);

  // The item page shows the weapon once, with that quality, and the item with its quantity.
  auto infos = CL_GetNewItemPage::Convert({Show("_Item_A", EItemType::item, 7), fromPurchase});
  // An assertion that stops the test, since the lines below index both entries.
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].itemCount, 7);
  EXPECT_TRUE(infos[0].isImportantItem);
  EXPECT_FALSE(infos[0].itemIsWeapon);
  // The purchase carried a quantity of 4, which the page does not pass on for a weapon.
  EXPECT_EQ(infos[1].itemCount, 1);
  EXPECT_FALSE(infos[1].isImportantItem);
  EXPECT_TRUE(infos[1].itemIsWeapon);
  EXPECT_EQ(infos[1].weaponQuality, static_cast<int32_t>(EWeaponQuality::PREFECT));
}

}  // namespace

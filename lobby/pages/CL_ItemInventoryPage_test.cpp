/*
 * Checks the item inventory page from its filter up to its pressed entries. ItemsOfTypes is tested
 * alone on a hand-made table and inventory. One fixture then builds a page by hand to follow the
 * tab through the route parameters, and another builds it from the sample template to exercise
 * loading, the show and hide clip, the grid and the detail popup. Both page fixtures fill the
 * inventory, run the page's SetUp coroutine to its end and only then let a test route or show the
 * page. They share global tables and texts, which TearDown unloads.
 */
#include "lobby/pages/CL_ItemInventoryPage.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CSaveManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/pages/CL_ItemInventoryPage_ItemDetail.h"
#include "core/device/CPlayerSetting.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_TabButton.h"

namespace {

// Sets just the id and type, the two fields the cases below vary.
std::shared_ptr<CItemData> Row(const char* id, const char* type) {
  auto r = std::make_shared<CItemData>();
  r->m_id = id;
  r->m_type = type;
  return r;
}

// Joins id and count into one string so that a single comparison covers both: _Item_Ore with 3
// becomes "_Item_Orex3". Each entry must carry item data, as it is dereferenced unchecked.
std::vector<std::string> Ids(const std::vector<CL_ItemInventoryPage::Entry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.itemData->m_id + "x" + std::to_string(e.count));
  return out;
}

// The result follows the table, neither the order of the types nor that of the inventory: Ore is
// held first and "Raw" is asked first, yet Gem leads because its row does.
TEST(ItemInventoryTabs, ListsOwnedItemsOfTheTabsTypesInTableOrder) {
  CPlayerInfo::CInventory inventory;
  auto hold = [&](const char* id, int32_t quantity) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = std::string("inv-") + id;
    item.ItemId = id;
    item.Quantity = quantity;
    inventory.CacheItem(item, CPlayerInfo::CInventory::EItemType::item, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  };
  hold("_Item_Ore", 3);
  // Held with quantity 0, so it must be left out just like _Item_Unowned, which is not held at
  // all.
  hold("_Item_Empty", 0);
  // Owned, and its row has the type "Valuable", yet no case lists it: the filter leaves this id
  // out by a rule other than type or quantity.
  hold("_Item_Bar_MagicAny", 9);
  hold("_Item_Gem", 1200);
  hold("_Item_Odd", 1);
  // The trailing null row must be skipped, not dereferenced.
  const std::vector<std::shared_ptr<CItemData>> table = {Row("_Item_Gem", "Valuable"), Row("_Item_Ore", "Raw"),
                                                          Row("_Item_Empty", "Raw"), Row("_Item_Bar_MagicAny", "Valuable"),
                                                          Row("_Item_Odd", "Strange"), Row("_Item_Unowned", "Raw"), nullptr};
  struct Case {
    std::vector<std::string> types;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {{"Raw"}, {"_Item_Orex3"}},
      {{"Valuable"}, {"_Item_Gemx1200"}},
      {{"Raw", "Valuable"}, {"_Item_Gemx1200", "_Item_Orex3"}},  // an item of two tabs' types shows in both
      {{"Strange"}, {"_Item_Oddx1"}},
      {{}, {}},
  };
  // An empty list of types gives an empty result, not the whole table.
  for (const Case& c : cases) EXPECT_EQ(Ids(CL_ItemInventoryPage::ItemsOfTypes(table, c.types, inventory)), c.listed);
}

// The page over the sample game's item table, routed with its parameters.
class ItemInventoryPageTest : public lobby_testing::LobbyShellFixture {
 protected:
  // Lays out by hand the few children this test needs. They are created before the page component
  // is added, and the fixture assigns neither NoItem nor Tab itself: the page has to find them.
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    // The three quantities serve the tab test: 5 for the first tab, 2 for the second, and a 0 that
    // must not be listed beside the 2.
    for (auto [id, n] : {std::pair{"_Item_Herb", 5}, std::pair{"_Item_ExpPotion", 2}, std::pair{"_Item_ExpElixir", 0}}) {
      CPlayerInfo::CInventory::SavedItem item;
      item.InvId = std::string("inv-") + id;
      item.ItemId = id;
      item.Quantity = n;
      CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, CPlayerInfo::CInventory::EItemType::item,
                                                           CPlayerInfo::CInventory::EInventoryType::REGULAR);
    }
    engine::GameObject* go = engine::GameObject::CreateUI("Items", manager->transform());
    engine::GameObject::CreateUI("NoItem", go->transform());
    engine::GameObject* tab = engine::GameObject::CreateUI("Tab", go->transform());
    auto* tabs = tab->AddComponent<CUI_Tab>();
    // Six buttons, so that index 4, used below as the empty tab, exists.
    for (int i = 0; i < 6; ++i)
      tabs->Tabs.emplace_back(engine::GameObject::CreateUI("T" + std::to_string(i), tab->transform())->AddComponent<CUI_TabButton>());
    page = go->AddComponent<CL_ItemInventoryPage>();
    StepFrames(2);  // the tab group binds its buttons when it starts
    // Running SetUp to its end is a precondition of Go: the tests read the entries immediately
    // after routing, with no frames stepped between.
    auto setUp = manager->StartCoroutine(page->SetUp());
    ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  }
  void TearDown() override {
    // The sample's tables and texts stay with this test.
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  CLobbyManager* manager = nullptr;
  CL_ItemInventoryPage* page = nullptr;
};

// The same CSON object is handed to Go and read back afterwards, so the page must write into the
// caller's parameters and not into a copy. That is how the chosen tab is still there when the
// player returns to the page.
TEST_F(ItemInventoryPageTest, TheTabComesFromTheParametersAndATabChangeIsKeptThere) {
  auto cson = std::make_shared<CSON>();
  cson->SetInt("Tab", 1);
  page->Go("Lobby", "ItemInventory", cson);
  EXPECT_EQ(Ids(page->Entries()), std::vector<std::string>{"_Item_ExpPotionx2"}) << "quantity 0 is not listed";
  EXPECT_FALSE(page->NoItem->activeSelf());
  EXPECT_TRUE(cson->GetBoolean(CL_ItemInventoryPage::kSetupedKey, false)) << "a return blurs at once";
  EXPECT_EQ(page->Tab->GetCurrentIndex(), 1);

  page->Tab->Tabs[0]->Press();
  // The default of -1 keeps a key that was lost apart from a stored tab 0.
  EXPECT_EQ(cson->GetInt("Tab", -1), 0);
  EXPECT_EQ(Ids(page->Entries()), std::vector<std::string>{"_Item_Herbx5"});
  // No sample item owned here belongs to the fifth tab, so the note for an empty list has to
  // appear.
  page->Tab->Tabs[4]->Press();
  EXPECT_TRUE(page->Entries().empty());
  EXPECT_TRUE(page->NoItem->activeSelf());
}

// The page made from the sample content's template: its tabs, its grid of entries and what an
// entry does when pressed or held.
class ItemInventoryTemplateTest : public lobby_testing::LobbyShellFixture {
 protected:
  // Unlike the fixture above, nothing is wired by hand: the tabs, grid and clip come with the
  // template. The detail popup's template is written too, because a pressed entry opens it.
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_ItemInventoryPage");
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_ItemDetail");
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    // 1500 is large enough to need a thousands separator in the entry's count.
    for (auto [id, n] : {std::pair{"_Item_Herb", 1500}, std::pair{"_Item_Iron", 3}}) {
      CPlayerInfo::CInventory::SavedItem item;
      item.InvId = std::string("inv-") + id;
      item.ItemId = id;
      item.Quantity = n;
      CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, CPlayerInfo::CInventory::EItemType::item,
                                                           CPlayerInfo::CInventory::EInventoryType::REGULAR);
    }
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ItemInventoryPage");
    ASSERT_TRUE(tpl);
    // Under the lobby's canvas, as the page manager puts its pages: the grid takes its size from it.
    engine::GameObject* canvas = engine::GameObject::Find("LobbyCanvas");
    ASSERT_NE(canvas, nullptr);
    page = tpl->Instantiate(canvas->transform())->GetComponent<CL_ItemInventoryPage>();
    ASSERT_NE(page, nullptr);
    // Frames must pass before SetUp runs, so that the new components have started and the tabs
    // have bound their buttons.
    StepFrames(2);
    auto setUp = manager->StartCoroutine(page->SetUp());
    ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // Looks the popup up by name on each call, since it is made on demand. A null means it was not
  // found, which callers have to allow for before the first press.
  CL_ItemInventoryPage_ItemDetail* Popup() {
    engine::GameObject* go = engine::GameObject::Find(CL_ItemInventoryPage_ItemDetail::kTemplateId);
    return go ? go->GetComponent<CL_ItemInventoryPage_ItemDetail>() : nullptr;
  }
  CLobbyManager* manager = nullptr;
  CL_ItemInventoryPage* page = nullptr;
};

// The page shows and hides through its clip: backwards to show, forwards (faster) to hide, the
// page staying on all the while; hidden, it is faded out and takes no presses, shown, it takes them
// again; without animation it jumps to an end.
// Opened by its address before this run has read the player's saved items, the page reads them
// on its way in.
TEST_F(ItemInventoryTemplateTest, OpenedByItsAddressThePageReadsTheSavedItemsFirst) {
  // Dropping the save record puts the inventory back to not loaded, although the fixture has just
  // filled it. The assertion on IsLoaded keeps the test from passing without the page having
  // loaded anything.
  auto* saved = CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::Inventory_SaveFile>();
  ASSERT_NE(saved, nullptr);
  saved->DropRecord();
  ASSERT_FALSE(CGlobalManager::PlayerInfo()->Inventory()->IsLoaded());
  CUI_URL::Go("Lobby/ItemInventory", nullptr);
  // The address alone is not enough: the wait also requires that no page is still loading, as the
  // saved items are read on the way in.
  ASSERT_TRUE(StepUntil([&] {
    return CLobbyManager::History()->CurrentUrl().url == "Lobby/ItemInventory" && !manager->IsAnyPageLoading();
  }));
  EXPECT_TRUE(CGlobalManager::PlayerInfo()->Inventory()->IsLoaded());
}

// Show takes the wanted state first and whether to animate second. Each check on alpha or presses
// comes after some stepped frames, because the clip takes effect as frames pass.
TEST_F(ItemInventoryTemplateTest, ThePagePlaysItsHideAndStaysOnTakingNoPressesWhileHidden) {
  ASSERT_TRUE(page->Animator) << "the template carries the page's clip";
  auto* group = page->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  auto takesPresses = [&] { return group->blocksRaycasts() && group->interactable(); };
  page->Show(true, false);
  ASSERT_NE(page->Anim(), nullptr);
  StepFrames(2);
  EXPECT_TRUE(takesPresses());
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  page->Show(false, true);
  // One clip serves both directions: 1.5 plays it forwards to hide, -1 backwards to show.
  EXPECT_FLOAT_EQ(page->Anim()->speed(), 1.5f);
  StepFrames(3);
  // After three frames the hide is under way but not over, which sets up the reversal: showing
  // again must run back from this point and not restart.
  EXPECT_GT(group->alpha(), 0.0f) << "still hiding";
  page->Show(true, true);
  EXPECT_FLOAT_EQ(page->Anim()->speed(), -1.0f);
  StepFrames(60);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "shown again midway: back from where it stood";
  EXPECT_TRUE(takesPresses());
  page->Show(false, true);
  int frames = 0;
  // The cap of 120 frames turns a hide that does not finish into a failed alpha check below
  // instead of an endless loop. The lower bound of 5 frames rules out a jump straight to the end.
  while (group->alpha() > 0.0f && frames < 120) {
    Step();
    ++frames;
  }
  EXPECT_GE(frames, 5) << "the hide took its clip's time";
  StepFrames(2);
  EXPECT_TRUE(page->gameObject()->activeSelf()) << "the hidden page stays on";
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(takesPresses()) << "a hidden page takes no press";
  page->Show(true, false);
  StepFrames(2);
  // Shown is the start of the clip, so an unanimated show must leave its normalized time at 0.
  EXPECT_NEAR(page->Animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-4f);
  EXPECT_TRUE(takesPresses());
  page->Show(false, false);
  StepFrames(2);
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(takesPresses());
}

TEST_F(ItemInventoryTemplateTest, TheGridShowsTheTabsItemsAndAHoldDoesNotOpenTheDetail) {
  ASSERT_TRUE(page->itemList);
  ASSERT_EQ(page->Tab->GetTabCount(), 6);
  page->Go("Lobby", "ItemInventory", std::make_shared<CSON>());
  StepFrames(2);
  const auto& entries = page->Entries();
  // Stops the test here if the count is wrong, since the loops below index exactly two entries.
  ASSERT_EQ(entries.size(), 2u) << "both sample materials are owned";
  CL_ItemInventoryPage_ScrollView* grid = page->itemList.Get();
  // The view at slot i must show entry i; a recycled view bound to another row would be caught
  // here.
  for (int32_t i = 0; i < 2; ++i) {
    CL_ItemInventoryPage_InventoryItem* entry = grid->TryGetViewItem(i);
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry->getItemData(), entries[static_cast<size_t>(i)].itemData);
    EXPECT_TRUE(entry->button->IsEnabled());
  }
  CL_ItemInventoryPage_InventoryItem* herb = nullptr;
  // The herb is searched for by id, so the test does not rest on which of the two rows comes first
  // in the table.
  for (int32_t i = 0; i < 2; ++i)
    if (grid->TryGetViewItem(i)->getItemData()->m_id == "_Item_Herb") herb = grid->TryGetViewItem(i);
  ASSERT_NE(herb, nullptr);
  EXPECT_EQ(herb->ItemView->Text(), "1,500");
  EXPECT_NE(grid->TryGetViewItem(0)->ItemView.Get(), grid->TryGetViewItem(1)->ItemView.Get()) << "each entry has its own view";

  // A hold shows the tooltip and its release ends it without opening the detail.
  IUI_Button* button = herb->button.Get();
  // The sequence matters: the first press after a hold is its release and is swallowed, while the
  // second is a press of its own and opens the detail.
  EXPECT_FALSE(button->CallOnHold());
  button->CallOnPressed();
  StepFrames(2);
  CL_ItemInventoryPage_ItemDetail* popup = Popup();
  // Either outcome is fine, no popup made yet or one that is dismissed.
  EXPECT_TRUE(!popup || popup->Dismissed()) << "a hold does not also press";
  // A short press opens the item's detail.
  button->CallOnPressed();
  StepFrames(2);
  popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->Dismissed());
  ASSERT_TRUE(popup->ItemView()->Item());
  EXPECT_EQ(popup->ItemView()->Item()->m_id, "_Item_Herb");

  // Another tab refills the grid from its start; an empty one shows the empty note.
  grid->rectTransform()->anchoredPosition({0.0f, 300.0f});
  page->Tab->Tabs[4]->Press();
  EXPECT_TRUE(page->Entries().empty());
  EXPECT_TRUE(page->NoItem->activeSelf());
  // The grid was moved to 300 before the tab change, so a 0 here proves that the page reset the
  // scroll. An offset left over would start the next list partway down.
  EXPECT_EQ(grid->rectTransform()->anchoredPosition().y, 0.0f);
  EXPECT_EQ(grid->TryGetViewItem(0), nullptr);
}

}  // namespace

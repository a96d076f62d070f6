/*
 * Tests the bookshelf and its book detail from the sample content's template. BookshelfTest works
 * on the client's cached inventory alone and checks what the shelf, the detail and the address
 * show for none, some or all of a book's pages. BookRedeemTest logs in to a local game server and
 * follows a redeem through refusal and success. In both fixtures the templates and tables are
 * written before the lobby is built, and the shelf's SetUp coroutine must finish before a test
 * opens the page.
 */
#include "lobby/pages/CL_BookshelfPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "data/ReadProto.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "core/app/RuntimeServices.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

namespace fs = std::filesystem;
using EItemType = CPlayerInfo::CInventory::EItemType;

constexpr const char* kBook = "_Item_Book_Legends";
// In the order of the sample book's own page list, since the first test compares the whole list
// for equality.
const std::vector<std::string> kPages = {"_Item_Book_Legends_P1", "_Item_Book_Legends_P2", "_Item_Book_Legends_P3"};

// The bookshelf made from the sample content's template, over the sample game's tables, routed
// as the field guide routes it.
class BookshelfTest : public lobby_testing::LobbyShellFixture {
 protected:
  // Templates and tables are in place before EnterLobby, which already loads the item table; the
  // texts are loaded afterwards by a coroutine that needs the manager to run it.
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_BookshelfPage");
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }
  void TearDown() override {
    // The sample's tables and texts stay with this test.
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // Kept out of SetUp so that a test can replace the item table first: the shelf reads its books
  // from the table once, in its own SetUp.
  void MakeShelf() {
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_BookshelfPage");
    ASSERT_TRUE(tpl);
    engine::GameObject* made = tpl->Instantiate(manager->transform());
    ASSERT_NE(made, nullptr);
    shelf = made->GetComponent<CL_BookshelfPage>();
    ASSERT_NE(shelf, nullptr);
    detail = shelf->_bookDetailPage.Get();
    ASSERT_NE(detail, nullptr);
    auto setUp = manager->StartCoroutine(shelf->SetUp());
    ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  }
  // Without arguments this opens the shelf itself; with "BookDetail" and parameters it acts as an
  // address that leads straight to the detail.
  void Open(const std::string& url = "", std::shared_ptr<CSON> cson = nullptr) {
    shelf->Go("Lobby/Warehouse/FieldGuide/Bookshelf", url, cson);
  }
  // Puts the flag into the client's cached inventory without asking a server. The shelf notices it
  // at its next Show, and an open detail when SetBook is called again. The inventory id is built
  // from the flag, so different flags get different entries.
  void Own(const std::string& flag) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv-" + flag;
    item.ItemId = flag;
    item.Quantity = 1;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, EItemType::flag,
                                                         CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  // Uses at() for both steps, so a missing row or slot throws and fails the test instead of
  // reading past the end.
  CL_BookItem* Slot(size_t row, size_t i) { return shelf->Rows().at(row)->_bookItems.at(i).Get(); }
  // One value for each page of the open book, in list order, so a test can check both which page
  // is selected and that no other is.
  std::vector<bool> Selected() {
    std::vector<bool> out;
    for (const auto& m : detail->_bookPageScrollViewLayout->Models()) out.push_back(m.Selected);
    return out;
  }

  CLobbyManager* manager = nullptr;
  CL_BookshelfPage* shelf = nullptr;
  CL_BookDetailPage* detail = nullptr;
};

TEST_F(BookshelfTest, ABookWithoutPagesIsGreyAndDoesNotOpen) {
  MakeShelf();
  Open();
  ASSERT_EQ(shelf->BookDatas().size(), 1u);
  EXPECT_EQ(shelf->BookDatas()[0].TotalBookPages, kPages);
  CL_BookItem* book = Slot(0, 0);
  EXPECT_TRUE(book->gameObject()->activeSelf());
  // The sample has one book, so the other slots of its row are hidden rather than shown empty.
  EXPECT_FALSE(Slot(0, 1)->gameObject()->activeSelf());
  EXPECT_TRUE(book->_greyOverlay->activeSelf());
  EXPECT_FALSE(book->_counter->activeSelf());
  EXPECT_EQ(book->_pageCount->text(), "0/3");
  EXPECT_EQ(book->_bookName->text(), "Legends of the Coast");
  EXPECT_EQ(book->CoverSprite(), "book_legends_grey");
  EXPECT_FALSE(detail->gameObject()->activeSelf());

  // A click on a book with no found page still gets an answer: a message box opens and the detail
  // stays closed.
  book->_button->SimulateClickOnce();
  StepFrames(5);
  ASSERT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), 1u) << "the not-collected message";
  EXPECT_FALSE(detail->gameObject()->activeSelf());
}

// Only the middle page is owned, so the page that is selected first and the page that is owned are
// different ones. That shows the detail starts on the first page of the list, not on the first
// page found.
TEST_F(BookshelfTest, AFoundPageOpensTheDetailOnTheFirstPageAndAPageIdSelectsAnother) {
  Own(kPages[1]);
  MakeShelf();
  Open();
  CL_BookItem* book = Slot(0, 0);
  EXPECT_FALSE(book->_greyOverlay->activeSelf());
  EXPECT_TRUE(book->_counter->activeSelf());
  EXPECT_EQ(book->_pageCount->text(), "1/3");

  book->_button->SimulateClickOnce();
  // The click has to go through the address history, not just switch objects, so the address is
  // checked as well as the views.
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Warehouse/FieldGuide/Bookshelf/BookDetail");
  EXPECT_TRUE(detail->gameObject()->activeSelf());
  EXPECT_FALSE(shelf->_shelf->activeSelf());
  EXPECT_EQ(detail->_bookName->text(), "Legends of the Coast");
  EXPECT_EQ(detail->_author->text(), "An old sailor");
  EXPECT_EQ(detail->_pageCount->text(), "1/3");
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(detail->_pageName->text(), "???") << "the first page is not owned";
  EXPECT_FALSE(detail->_rewardButton->gameObject()->activeSelf());
  EXPECT_EQ(detail->_rewardText->text(), "Reward");

  const auto& rows = detail->_bookPageScrollViewLayout->Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]->_pageName->text(), "The Storm");
  // Choosing a page moves the selection, so the old one must be cleared as the new one is set.
  rows[1]->_button->SimulateClickOnce();
  EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(detail->_pageContent->text(), "The sea rose over the wall.");
  EXPECT_EQ(detail->PageContentScrollY(), -1.0f);

  // The address straight to the detail with a page.
  auto cson = std::make_shared<CSON>();
  cson->SetString("BookId", std::string(kBook));
  cson->SetString("PageId", kPages[2]);
  Open("BookDetail", cson);
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, true}));
  // An unknown page id leaves the earlier selection as it was, here still the third page.
  detail->SetBookPage("_Item_Not_A_Page");
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, true})) << "a page of another book selects nothing";
}

// Covers the two ends of the reward: on offer once all three pages are owned, and marked as
// redeemed once the player also holds a flag that bears the book's own id.
TEST_F(BookshelfTest, EveryPageOwnedOffersTheRewardUntilTheBookIsRedeemed) {
  for (const auto& p : kPages) Own(p);
  MakeShelf();
  auto cson = std::make_shared<CSON>();
  cson->SetString("BookId", std::string(kBook));
  // Goes to the detail by address without opening the shelf first; the books are still built,
  // because Go shows the page before it opens the detail.
  Open("BookDetail", cson);
  EXPECT_TRUE(detail->_rewardButton->gameObject()->activeSelf());
  EXPECT_TRUE(detail->_rewardLight->activeSelf());
  EXPECT_FALSE(detail->_rewardRedeemedOverlay->activeSelf());
  EXPECT_EQ(detail->_rewardText->text(), "Redeem");
  // The reward is the first reward of the sample's mission that bears the book's id.
  ASSERT_EQ(shelf->BookShelfReward().count(kBook), 1u);
  EXPECT_EQ(shelf->BookShelfReward().at(kBook).ItemId, "_Item_GCoin_001");
  // The same reward must arrive in the book model through MakeBook, not only in the map the shelf
  // keeps.
  EXPECT_EQ(shelf->BookDatas()[0].RewardItemCount, 500);
  ASSERT_TRUE(detail->_reward->Item());
  EXPECT_EQ(detail->_reward->Item()->m_id, "_Item_GCoin_001");
  EXPECT_EQ(detail->_reward->Text(), "500");

  Own(kBook);
  // The detail is not told of the new flag, so the book is set again to make it read the ownership
  // anew.
  detail->SetBook(kBook);
  EXPECT_FALSE(detail->_rewardButton->gameObject()->activeSelf());
  EXPECT_FALSE(detail->_rewardLight->activeSelf());
  EXPECT_TRUE(detail->_rewardRedeemedOverlay->activeSelf());
  EXPECT_EQ(detail->_rewardText->text(), "Reward");
  EXPECT_EQ(detail->CoverSprite(), "book_legends_red");
}

// Uses a made-up item table to check the split into rows and the filter by type.
TEST_F(BookshelfTest, NineBooksFillThreeRowsOfFourFourAndOne) {
  CB_ItemList list;
  for (int i = 0; i < 9; ++i) {
    auto item = std::make_shared<CItemData>();
    item->m_id = "_Item_Book_" + std::to_string(i);
    item->m_type = CL_BookshelfPage::kBookType;
    list.ItemList.push_back(item);
  }
  auto other = std::make_shared<CItemData>();
  other->m_id = "_Item_Herb";
  other->m_type = "Raw";
  // An item of another type is put among the books, not after them. If it were taken for a book,
  // the ninth place would hold _Item_Book_7 and the last row would show two slots, so both checks
  // below would fail.
  list.ItemList.insert(list.ItemList.begin() + 3, other);
  engine::DataAsset asset{"_db_item", {}};
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"_db_item_0", WriteProto(list, "_db_item_0")}));
  std::ofstream(fs::path(resources_.path()) / "_db_item.asset", std::ios::binary) << engine::Resources::Encode(asset);
  // Both the resource cache and the database have to be emptied; otherwise the shelf would be set
  // up from the table loaded earlier.
  engine::Resources::ClearCache();
  CDatabase::UnloadAll();  // the lobby's entry loaded the sample's item table
  MakeShelf();
  Open();
  ASSERT_EQ(shelf->Rows().size(), 3u);
  const size_t visible[] = {4, 4, 1};
  for (size_t r = 0; r < 3; ++r) {
    size_t shown = 0;
    // Counts the active slots, so hidden ones in the last row are told apart from filled ones.
    for (size_t i = 0; i < 4; ++i) shown += Slot(r, i)->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, visible[r]) << "row " << r;
  }
  EXPECT_EQ(Slot(2, 0)->Book().Id, "_Item_Book_8");
  // These items have no page list, and the counter must cope with that.
  EXPECT_EQ(Slot(2, 0)->_pageCount->text(), "0/0");
}

// The book detail's redeem against the local game server, which judges the book's mission on the
// pages it holds itself, whatever the client believes.
class BookRedeemTest : public playertest::LocalServerFixture {
 protected:
  // The order matters: the resource root is set before anything is loaded, the page templates and
  // tables are written before the login and the scene, and the shelf is made only when the lobby
  // reports that it is ready.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // Each lobby page gets a minimal template holding just its component, enough for the scene to
    // be built. The bookshelf's full template is written after this loop so that it is the one
    // that remains.
    for (const auto& [key, type] : lobby_testing::PageClasses()) {
      engine::DataAsset asset{"Lobby_" + key + "Page", {}};
      asset.parts.push_back(std::make_shared<engine::TextAsset>(
          engine::TextAsset{asset.name, "name: " + asset.name + "\ncomponents:\n  - type: " + type + "\n"}));
      std::ofstream(fs::path(resources_.path()) / (asset.name + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
    }
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_BookshelfPage");
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    // Logs in under the running test's name, so that tests do not share a login name.
    player_ = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(player_.empty());
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
    Run(lobby_testing::LoadSampleTexts());
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_BookshelfPage");
    ASSERT_TRUE(tpl);
    shelf = tpl->Instantiate(manager->transform())->GetComponent<CL_BookshelfPage>();
    ASSERT_NE(shelf, nullptr);
    detail = shelf->_bookDetailPage.Get();
    Run(shelf->SetUp());
  }
  // The tables and texts are dropped before the server fixture ends, and the resource root is
  // reset last, as it points into this test's temporary folder.
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // Coins are counted as an ordinary item, unlike pages and redeemed books, which are flags.
  int32_t Coins() {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_GCoin_001", EItemType::item,
                                                                 CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  void OpenBook() {
    auto cson = std::make_shared<CSON>();
    cson->SetString("BookId", std::string(kBook));
    shelf->Go("Lobby/Warehouse/FieldGuide/Bookshelf", "BookDetail", cson);
  }
  // Presses the reward button and steps until the redeem it starts has told of a refusal or shown
  // the book redeemed, tapping through the items-got presentation as a player does.
  void PressRedeem() {
    ASSERT_TRUE(detail->_rewardButton->gameObject()->activeSelf());
    // The boxes open before the press are counted, so that only a new one is taken as a refusal.
    const size_t boxes = CGlobalManager::UIUtility()->OpenBoxes().size();
    detail->_rewardButton->SimulateClickOnce();
    // Called once per step. It taps the presentation whenever that is on screen, then reports
    // whether a new box has opened or the redeemed overlay is shown, so both outcomes end the
    // wait.
    auto over = [&] {
      if (engine::GameObject* got = engine::GameObject::Find("_LobbyPrefab_GetNewItem"))
        if (engine::Transform* tap = got->transform()->Find("AllRoot/Darken"); tap && tap->gameObject()->activeInHierarchy())
          if (auto* b = tap->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
      return CGlobalManager::UIUtility()->OpenBoxes().size() > boxes || detail->_rewardRedeemedOverlay->activeSelf();
    };
    // The condition is passed as a parameter, not captured: the lambda is a temporary that is gone
    // after this statement, while a by-value parameter is copied into the coroutine and lives as
    // long as it does.
    RunUntilDone(manager->StartCoroutine([](std::function<bool()> done) -> engine::IEnumerator {
      while (!done()) co_yield nullptr;
    }(over)));
    StepFrames(5);
  }

  engine::TempDir resources_;
  std::string player_;
  CLobbyManager* manager = nullptr;
  CL_BookshelfPage* shelf = nullptr;
  CL_BookDetailPage* detail = nullptr;
};

// Runs one book through a refused and then a granted redeem without reopening the page, so it also
// shows that a refusal leaves the button usable.
TEST_F(BookRedeemTest, ARedeemSubmitsTheBooksMissionAndARefusedOneChangesNothing) {
  ASSERT_EQ(shelf->BookShelfReward().count(kBook), 1u);
  // The client believes every page is found; the server holds none of them and refuses.
  for (const auto& p : kPages) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "local-" + p;
    item.ItemId = p;
    item.Quantity = 1;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, EItemType::flag,
                                                         CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  OpenBook();
  // Balances are compared with this starting value, so the test does not depend on how many coins
  // a new player gets.
  const int32_t coins = Coins();
  PressRedeem();
  ASSERT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), 1u) << "the refusal's error box";
  EXPECT_EQ(Coins(), coins);
  EXPECT_FALSE(CL_BookshelfPage::Owns(kBook));
  EXPECT_TRUE(detail->_rewardButton->gameObject()->activeSelf()) << "the book is still to redeem";
  EXPECT_FALSE(detail->_rewardRedeemedOverlay->activeSelf());
  for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
  StepFrames(5);

  // The pages picked up for real, each in the battle of its stage: the server holds them, and
  // grants the book's reward once.
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (const auto& p : kPages) server::PlayerStore::AddItem(t, std::stoll(player_), p, "flag", 1);
  });
  PressRedeem();
  // The gain must be exactly the 500 of the sample mission, which shows that the reward was
  // counted once.
  EXPECT_EQ(Coins(), coins + 500);
  EXPECT_TRUE(CL_BookshelfPage::Owns(kBook));
  EXPECT_FALSE(detail->_rewardButton->gameObject()->activeSelf());
  EXPECT_TRUE(detail->_rewardRedeemedOverlay->activeSelf());
  EXPECT_EQ(detail->_rewardText->text(), "Reward");
  EXPECT_EQ(detail->CoverSprite(), "book_legends_red");
}

}  // namespace

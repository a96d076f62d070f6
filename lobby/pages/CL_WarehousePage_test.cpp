/*
 * Checks how the warehouse hub turns addresses into visible pages, in two set-ups. The first
 * fixture wires the hub by hand from bare objects and calls Go directly, which keeps the
 * assertions close to the hub's own logic. The second has the page manager build the hub from a
 * template over sample tables and reaches it by address, so history, set-up and nested hubs take
 * part. Both put a blur renderer in the scene and read from it whether blurring or its end was
 * asked for.
 */
#include "lobby/pages/CL_WarehousePage.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "data/CDatabase.h"
#include "lobby/pages/CL_ItemInventoryPage.h"
#include "lobby/pages/CL_ItemInventoryPage_ScrollView.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "lobby/shell/CL_TopMenu.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;
using graphics_testing::AskedToBlur;
using graphics_testing::AskedToRestore;

// Wires only what its tests touch: Main stays unset, so the menu's state is read through
// IsMainShown, and of the three menu buttons only the item button exists.
class WarehouseTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    manager = EnterLobby();
    blur = GameObject::Create("Blur")->AddComponent<QvCameraPauseBlurRenderer>();
    GameObject* root = GameObject::CreateUI("Warehouse");
    // The root stays inactive until the references are set, because the hub's Start subscribes to
    // the buttons it finds at that moment; a button wired later would not be heard. The closing
    // Step lets the hub start before a test presses anything.
    root->SetActive(false);
    warehouse = root->AddComponent<CL_WarehousePage>();
    warehouse->Block = engine::Ref<GameObject>(GameObject::CreateUI("Block", root->transform()));
    warehouse->ItemInventoryBtn = Button("ItemBtn", root);
    warehouse->ItemInventoryPage = engine::Ref<CL_ItemInventoryPage>(Sub<CL_ItemInventoryPage>("Items", root));
    warehouse->WeaponInventoryPage = engine::Ref<CL_WeaponInventoryPage>(Sub<CL_WeaponInventoryPage>("Weapons", root));
    guide = Sub<CL_FieldGuidePage>("FieldGuide", root);
    warehouse->FieldGuidePage = engine::Ref<CL_FieldGuidePage>(guide);
    // The field guide is a hub too, so its pages hang under its own object and not under the
    // warehouse.
    guide->BookshelfPage = engine::Ref<CL_BookshelfPage>(Sub<CL_BookshelfPage>("Bookshelf", guide->gameObject()));
    guide->UnitIndexPage = engine::Ref<CL_UnitIndexPage>(Sub<CL_UnitIndexPage>("UnitIndex", guide->gameObject()));
    root->SetActive(true);
    Step();
  }
  engine::Ref<IUI_Button> Button(const char* name, GameObject* parent) {
    return engine::Ref<IUI_Button>(GameObject::CreateUI(name, parent->transform())->AddComponent<CUI_UGUIButton>());
  }
  template <class T>
  T* Sub(const char* name, GameObject* parent) {
    return GameObject::CreateUI(name, parent->transform())->AddComponent<T>();
  }
  bool Blurred() const { return AskedToBlur(blur); }
  // Reads the page's own switch, whatever its parents are set to; Shown in the second fixture also
  // asks for active parents.
  static bool Visible(CLobbyPageBase* page) { return page->gameObject()->activeSelf(); }

  CLobbyManager* manager = nullptr;
  QvCameraPauseBlurRenderer* blur = nullptr;
  CL_WarehousePage* warehouse = nullptr;
  CL_FieldGuidePage* guide = nullptr;
};

// Follows one address through two hubs. The warehouse takes FieldGuide and passes on
// Bookshelf/Shelf/2; the guide takes Bookshelf, so the shelf is left with Shelf/2 and a parent
// address that ends in its own name.
TEST_F(WarehouseTest, RoutesThroughTheFieldGuideToTheBookshelfWithOneBlur) {
  warehouse->Go("Lobby/Warehouse", "FieldGuide", nullptr);
  EXPECT_FALSE(Blurred());  // the warehouse leaves the field guide's blur to it
  EXPECT_FALSE(warehouse->IsMainShown());
  EXPECT_TRUE(guide->IsMainShown());

  warehouse->Go("Lobby/Warehouse", "FieldGuide/Bookshelf/Shelf/2", nullptr);
  // The warehouse's entry for the guide does not blur, so this request can only come from further
  // down the route.
  EXPECT_TRUE(Blurred());
  EXPECT_FALSE(warehouse->IsMainShown());
  EXPECT_FALSE(guide->IsMainShown());
  CL_BookshelfPage* shelf = guide->BookshelfPage.Get();
  EXPECT_EQ(shelf->ParentUrl(), "Lobby/Warehouse/FieldGuide/Bookshelf");
  EXPECT_EQ(shelf->Url(), "Shelf/2");
  EXPECT_TRUE(Visible(shelf));
  EXPECT_FALSE(Visible(guide->UnitIndexPage.Get()));
  EXPECT_FALSE(Visible(warehouse->ItemInventoryPage.Get()));
}

// An address that matches no entry and an empty one must end in the same state, so both run
// through the same checks, each starting from an opened and blurred sub-page.
TEST_F(WarehouseTest, AnUnknownOrEmptySegmentShowsTheMenuAndFadesTheBlur) {
  for (const char* url : {"Nope", ""}) {
    warehouse->Go("Lobby/Warehouse", "ItemInventory/Tab", nullptr);
    ASSERT_TRUE(Blurred());
    EXPECT_TRUE(Visible(warehouse->ItemInventoryPage.Get()));
    EXPECT_EQ(warehouse->ItemInventoryPage->Url(), "Tab");
    // The top menu is hidden first, so finding it shown below proves that Go brought it back.
    manager->TopMenu->Show(false, false);
    warehouse->Go("Lobby/Warehouse", url, nullptr);
    EXPECT_TRUE(warehouse->IsMainShown()) << url;
    EXPECT_TRUE(warehouse->Block->activeSelf()) << url;
    EXPECT_FALSE(Visible(warehouse->ItemInventoryPage.Get())) << url;
    EXPECT_TRUE(AskedToRestore(blur)) << url;
    // The expected 0.3 is the hub's kFadeOutSeconds.
    EXPECT_FLOAT_EQ(blur->fadeOutDuration, 0.3f);
    EXPECT_TRUE(manager->TopMenu->IsShowed());
    // Lets the fade run on before the second round asks for a blur again.
    StepFrames(30);
  }
}

// A press goes through the address history instead of opening the page directly, so both the
// recorded address and the page are checked.
TEST_F(WarehouseTest, MenuButtonsOpenTheirSubPageInsideTheHub) {
  warehouse->Go("Lobby/Warehouse", "", nullptr);
  warehouse->ItemInventoryBtn->CallOnPressed();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Warehouse/ItemInventory");
  // The fallback is false, so true can only come from the flag the button's handler put into the
  // parameters.
  EXPECT_TRUE(History().CurrentUrl().cson->GetBoolean("Animated", false));
  EXPECT_EQ(warehouse->ItemInventoryPage->ParentUrl(), "Lobby/Warehouse/ItemInventory");
  EXPECT_TRUE(Visible(warehouse->ItemInventoryPage.Get()));
}

}  // namespace

namespace {

// The warehouse made by the page manager from the sample content's template, over the sample
// game's tables, reached by address as the player reaches it.
class ShippedWarehouseTest : public lobby_testing::LobbyShellFixture {
 protected:
  // Templates and tables are written before the lobby is entered, and the texts load after it
  // because their coroutine runs on the manager.
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_WarehousePage");
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage_WeaponFilter::kTemplateId);
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    blur = GameObject::Create("Blur")->AddComponent<QvCameraPauseBlurRenderer>();
  }
  // The database and the localisation cache are reached through static calls and outlive the
  // fixture; they are emptied so that the next test does not find this one's sample data.
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // Uses EXPECT because ASSERT macros return without a value and cannot stand in a function that
  // returns one; the tests check the result for null themselves.
  CL_WarehousePage* Warehouse() {
    auto* page = dynamic_cast<CL_WarehousePage*>(manager->getPage("Warehouse"));
    EXPECT_NE(page, nullptr);
    return page;
  }
  static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // Looks at the Main object itself and not at the hub's IsMainShown flag, so it tests what is
  // really switched on.
  static bool MenuShown(CLobbyHubPage* hub) {
    engine::Transform* main = hub->transform()->Find("Main");
    return main && main->gameObject()->activeSelf();
  }

  CLobbyManager* manager = nullptr;
  QvCameraPauseBlurRenderer* blur = nullptr;
};

TEST_F(ShippedWarehouseTest, TheBookshelfOpensInsideTheFieldGuideInsideTheWarehouse) {
  GoAndSettle("Lobby/Warehouse/FieldGuide/Bookshelf");
  CL_WarehousePage* warehouse = Warehouse();
  ASSERT_NE(warehouse, nullptr);
  CL_FieldGuidePage* guide = warehouse->FieldGuidePage.Get();
  ASSERT_NE(guide, nullptr);
  CL_BookshelfPage* shelf = guide->BookshelfPage.Get();
  ASSERT_NE(shelf, nullptr);
  EXPECT_FALSE(MenuShown(warehouse));
  EXPECT_FALSE(MenuShown(guide));
  EXPECT_TRUE(Shown(guide));
  EXPECT_TRUE(Shown(shelf));
  EXPECT_FALSE(Shown(warehouse->ItemInventoryPage.Get()));
  EXPECT_FALSE(Shown(warehouse->WeaponInventoryPage.Get()));
  EXPECT_EQ(shelf->ParentUrl(), "Lobby/Warehouse/FieldGuide/Bookshelf");
  // The set-up of the hubs reached the shelf: it holds the sample book.
  ASSERT_EQ(shelf->BookDatas().size(), 1u);
  EXPECT_EQ(shelf->BookDatas()[0].Id, "_Item_Book_Legends");
  EXPECT_TRUE(AskedToBlur(blur));
  // 60 frames and the 0.5 below are the hub's kBlurFrames and kBlurMemoryBudget.
  EXPECT_EQ(blur->totalBlurFrameNum, 60);
  EXPECT_FLOAT_EQ(blur->memoryMBAllocateToCache, 0.5f);

  // Back to the bare warehouse: its menu again, every sub-page hidden, the blur fading.
  GoAndSettle("Lobby/Warehouse");
  EXPECT_TRUE(MenuShown(warehouse));
  EXPECT_TRUE(warehouse->Block->activeSelf());
  // Going back hides the guide through its own Show(false), which switches off its menu and its
  // block as well.
  EXPECT_FALSE(MenuShown(guide));
  EXPECT_FALSE(guide->Block->activeSelf());
  EXPECT_FALSE(Shown(shelf));
  EXPECT_FLOAT_EQ(blur->fadeOutDuration, 0.3f);
  EXPECT_TRUE(AskedToRestore(blur));
}

// With nothing after FieldGuide the guide takes its menu path, which asks for a fade-out and not
// for a blur, while the warehouse leaves the blur alone for this entry.
TEST_F(ShippedWarehouseTest, TheFieldGuideMenuLeavesTheBlurToItsOwnPages) {
  GoAndSettle("Lobby/Warehouse/FieldGuide");
  CL_WarehousePage* warehouse = Warehouse();
  ASSERT_NE(warehouse, nullptr);
  CL_FieldGuidePage* guide = warehouse->FieldGuidePage.Get();
  EXPECT_FALSE(MenuShown(warehouse));
  EXPECT_TRUE(MenuShown(guide));
  EXPECT_TRUE(Shown(guide));
  EXPECT_FALSE(Shown(guide->BookshelfPage.Get()));
  EXPECT_FALSE(AskedToBlur(blur));
}

TEST_F(ShippedWarehouseTest, AnUnknownSegmentShowsTheMenuAndItsButtonsOpenTheSubPages) {
  GoAndSettle("Lobby/Warehouse/Nothing");
  CL_WarehousePage* warehouse = Warehouse();
  ASSERT_NE(warehouse, nullptr);
  EXPECT_TRUE(MenuShown(warehouse));
  EXPECT_TRUE(Shown(warehouse->ItemInventoryBtn.Get()));
  EXPECT_FALSE(Shown(warehouse->FieldGuidePage.Get()));

  // The menu's item button opens the warehouse's own item inventory, which shows its grid.
  warehouse->ItemInventoryBtn->CallOnPressed();
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Warehouse/ItemInventory");
  CL_ItemInventoryPage* items = warehouse->ItemInventoryPage.Get();
  EXPECT_TRUE(Shown(items));
  EXPECT_FALSE(MenuShown(warehouse));
  // The hub holds its own copy of the item inventory, apart from the top-level page of that name.
  EXPECT_NE(items, manager->getPage("ItemInventory"));
  EXPECT_TRUE(AskedToBlur(blur));
  // A page kept asleep inside the hub fills its grid on its first visit, as the top-level one
  // does: this new player holds no materials, which the page says.
  ASSERT_NE(items->itemList.Get(), nullptr);
  EXPECT_TRUE(items->Entries().empty());
  EXPECT_TRUE(items->itemList->ItemModelsBase().empty());
  ASSERT_NE(items->NoItem.Get(), nullptr);
  EXPECT_TRUE(items->NoItem->activeSelf());

  // The menu is hidden by now, but CallOnPressed still reaches the handler. The new address
  // replaces the last segment: FieldGuide stands beside ItemInventory, not below it.
  warehouse->FieldGuideBtn->CallOnPressed();
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Warehouse/FieldGuide");
  warehouse->FieldGuidePage->BookshelfBtn->CallOnPressed();
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Warehouse/FieldGuide/Bookshelf");
  EXPECT_TRUE(Shown(warehouse->FieldGuidePage->BookshelfPage.Get()));
}

}  // namespace

// The costume store on the real road (the hub's sub-page "CostumeStore" against the local server
// and the sample content): each kind's tab lists its costumes with their names, icons and tags in
// catalogue order; a costume the player holds is listed as bought; a product without its display
// record is listed without icons. Pressing a costume opens its detail page with the preview of
// its unit wearing it.
#include "lobby/store/CL_CostumeStorePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/store/CL_CostumeStore_DetailPage.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "data/AccessoryData.h"
#include "lobby/store/CL_ShopPage.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "core/device/CPlayerSetting.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/widgets/IUI_Button.h"

namespace costumestoretest {

// Builds the row data straight from hand-made products, without the server. Since the constructor
// runs RefreshData once, each object is a snapshot: later changes to info do not reach plain.
TEST(CostumeItemData, ThePriceAndTheDisplayRecordComeFromTheProduct) {
  auto info = std::make_shared<CPurchaseManager::ProductInfo>();
  info->ProductId = "_Skin_Test";
  info->Category = "Skin3DOnly";
  info->ProductType = "Regular";
  // An in-game price is turned into text from its quantity, so 200 becomes "200", and the item id
  // is kept to find the currency's icon.
  info->_Price = {{CPurchaseManager::PriceItem{"_Item_Bar_MagicAny", "item", 200, ""}}};
  CL_CostumeStore_CostumeItemData plain(info);
  EXPECT_EQ(plain.priceAmount, std::optional<std::string>("200"));
  EXPECT_EQ(plain.priceItemId, std::optional<std::string>("_Item_Bar_MagicAny"));
  EXPECT_FALSE(plain.costumeStoreDisplayData) << "no display record: listed without icons";
  EXPECT_TRUE(plain.isAvailable);

  // The display record sits inside the product's Param under "costumeStoreDisplay". The empty
  // skin2D is kept as an empty string, which marks a costume that grants no portrait.
  info->Param = CSON::FromJSON(R"({"costumeStoreDisplay": {"unitId": "_Unit_Cael", "skin2D": "", "skin3D": "_Skin3D_Cael_Night"}})");
  // For a platform price the quantity 1200 is not used as the label. The text comes from the
  // platform's listing of "_Skin_Unlisted", and with no such listing both price fields stay unset.
  info->_Price = {{CPurchaseManager::PriceItem{"", "iap", 1200, "_Skin_Unlisted"}}};
  CL_CostumeStore_CostumeItemData store(info);
  ASSERT_TRUE(store.costumeStoreDisplayData);
  EXPECT_EQ(store.costumeStoreDisplayData->unitId, "_Unit_Cael");
  EXPECT_EQ(store.costumeStoreDisplayData->skin3D, "_Skin3D_Cael_Night");
  EXPECT_FALSE(store.priceAmount) << "a store item the platform does not list has no price";
  EXPECT_FALSE(store.priceItemId);
  // The null check must come before RefreshData, which reads through the product at once.
  EXPECT_THROW(CL_CostumeStore_CostumeItemData(nullptr), std::invalid_argument);
}

// Brings up a logged-in player who holds one costume, with the lobby built on sample tables in a
// temporary folder. The tests then reach the store through its address, as a player would.
class CostumeStoreTest : public playertest::LocalServerFixture {
 protected:
  // The order matters here: resource root, sample tables, server, login, grant, fetch, database,
  // and last the lobby. Each step reads what the earlier ones have put in place.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // The page layouts are written before CLobbySceneBuilder::Build runs further down, so that the
    // hub and the costume store can be made from them.
    for (const char* id : {"Lobby_ShopPage", CL_ShopPage::kCostumeStoreTemplateId})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    CPlayerSetting::Language("en");
    // The counter lives as long as the process, so a test repeated in one run logs in under a new
    // name ("..._1", then "..._2") and does not meet the state left by its earlier run.
    static int runs = 0;
    const std::string account =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    playerId_ = LogIn(account);
    ASSERT_FALSE(playerId_.empty());
    // The grant names the skin, not the product: holding "_Skin2D_Bram_Knight" is what makes
    // Bram's costume count as bought. It must come before the fetch below, which brings the
    // player's holdings to the client.
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(playerId_), "_Skin2D_Bram_Knight", "item", 1);
    });
    auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
    Run(fetch->Request());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    CPlayerSetting::Language("en");
    lobby = CLobbySceneBuilder::Build();
    // The lobby gets ready over several frames, so the tests may not look up pages before this
    // wait has passed.
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
  }
  // The cache and the root are reset so that the next test does not read from this fixture's
  // temporary folder.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // Looked up anew on each call and null until the hub and its sub-page exist, which is why the
  // waits test Page() before they use it.
  CL_CostumeStorePage* Page() const {
    CL_ShopPage* hub = dynamic_cast<CL_ShopPage*>(lobby->getPage("Shop"));
    return hub ? dynamic_cast<CL_CostumeStorePage*>(hub->GetSubPageByUrl("CostumeStore")) : nullptr;
  }
  // Name, bought, 2D tag, 3D tag, 2D icon shown, per listed entry.
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows;
    // The scroll view may hold entries that are hidden or have no data yet. They are skipped, so
    // the result holds just what the player sees, in list order.
    for (const auto& item : Page()->_costumeListView->ScrollViewItems())
      if (auto* e = dynamic_cast<CL_CostumeStore_CostumeItem*>(item.Get()); e && e->gameObject()->activeInHierarchy() && e->Data())
        rows.push_back(e->nameText->text() + (e->boughtTag->activeSelf() ? " bought" : "") + (e->tag2D->activeSelf() ? " 2D" : "") +
                       (e->tag3D->activeSelf() ? " 3D" : "") + (e->itemIcon2D->gameObject()->activeSelf() ? " icon2D" : ""));
    return rows;
  }

  engine::TempDir resources_;
  std::string playerId_;
  CLobbyManager* lobby = nullptr;
};

TEST_F(CostumeStoreTest, EachKindsTabListsItsCostumesWithTheirTagsAndTheHeldOneAsBought) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Shop/CostumeStore", cson);
  // CurrentList() is an optional, so this asks whether the list has been built, not whether it has
  // entries. The frame is checked as well, because the data can be there before the page shows.
  ASSERT_TRUE(StepUntil([&] { return Page() && Page()->CurrentList() && Page()->Frame->activeInHierarchy(); }));
  StepFrames(10);
  EXPECT_EQ(lobby->TopMenu->Title->text(), "Costumes");
  // Both products are of the two-skin kind and so carry both tags and the portrait icon. Bram's
  // adds "bought" because of the skin granted in SetUp.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Aria: Summer Breeze 2D 3D icon2D", "Bram: Iron Knight bought 2D 3D icon2D"}));
  // A costume for sale carries its price tag, the in-game currency with its icon; a held one its
  // bought tag in the tag's place.
  std::vector<std::string> prices;
  for (const auto& item : Page()->_costumeListView->ScrollViewItems())
    if (auto* e = dynamic_cast<CL_CostumeStore_CostumeItem*>(item.Get()); e && e->gameObject()->activeInHierarchy() && e->Data()) {
      // The price tag is found by its name in the layout, as ShowPrice does, because the row has
      // no field for it.
      engine::Transform* tag = e->transform()->Find("Buy");
      ASSERT_TRUE(tag);
      // ShowPrice hides the tag of a costume that is not for sale. Such a row is noted as "-", so
      // the prices stay in step with the rows.
      if (!tag->gameObject()->activeSelf()) {
        prices.push_back("-");
        continue;
      }
      prices.push_back(tag->Find("Price")->gameObject()->GetComponent<engine::Text>()->text() +
                       (tag->Find("PriceIcon")->gameObject()->activeSelf() ? " icon" : ""));
    }
  EXPECT_EQ(prices, (std::vector<std::string>{"300 icon", "-"}));
  // The second tab is not selected yet, so its off-state button is the one to press.
  Page()->_tab->Tabs[1]->OffStateButton->SimulateClickOnce();
  StepFrames(3);
  // The look-only kind shows neither the 2D tag nor the portrait icon, so both suffixes are
  // missing here.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Cael: Night Watch 3D", "Dara: Festival 3D"}));
  // A 3D-only costume's icon sits at its own anchor.
  for (const auto& item : Page()->_costumeListView->ScrollViewItems())
    if (auto* e = dynamic_cast<CL_CostumeStore_CostumeItem*>(item.Get()); e && e->gameObject()->activeInHierarchy() && e->Data())
      EXPECT_EQ(e->itemIcon3D->transform()->position(), e->skin3DOnlyTrs->position());
}


// What the detail page shows, in one line: the mode, the mode button offered, the groups shown,
// the buy cover and the texts.
struct DetailCase {
  const char* costume;
  std::string want;
};

TEST_F(CostumeStoreTest, PressingACostumeOpensItsDetailWithThePreviewOfItsKind) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Shop/CostumeStore", cson);
  ASSERT_TRUE(StepUntil([&] { return Page() && Page()->CurrentList() && Page()->Frame->activeInHierarchy(); }));
  StepFrames(5);
  CL_CostumeStore_DetailPage* detail = Page()->DetailPage.Get();
  ASSERT_NE(detail, nullptr);
  // Reads the state of the widgets, not the costume's data. A button names the mode it leads to,
  // so a page in 2D reads "2D offers3D"; a look-only costume hides the button group and offers
  // nothing.
  auto line = [&] {
    std::string s = detail->CurrentMode() == CL_CostumeStore_DetailPage::preview2D ? "2D" : "3D";
    if (detail->previewMode->activeSelf()) s += detail->button2DMode->gameObject()->activeSelf() ? " offers2D" : " offers3D";
    if (detail->unit2DWarp->activeSelf()) s += " portrait";
    if (detail->unit3DWarp->activeSelf()) s += " model";
    if (detail->questionMark3D->activeSelf()) s += " ?";
    if (detail->buyButtonDisable->activeSelf()) s += " covered";
    return s + " | " + detail->costumeName->text() + " | " + detail->unitName->text() + " | " + detail->priceLabel->text();
  };
  // Selects the tab, finds the row by its shown name and calls its Press() directly. False means
  // that the costume is not listed under that tab.
  auto press = [&](const std::string& name, int tab) {
    Page()->_tab->Tabs[static_cast<size_t>(tab)]->OffStateButton->SimulateClickOnce();
    StepFrames(3);
    for (const auto& item : Page()->_costumeListView->ScrollViewItems())
      if (auto* e = dynamic_cast<CL_CostumeStore_CostumeItem*>(item.Get());
          e && e->gameObject()->activeInHierarchy() && e->Data() && e->Data()->costumeName == name) {
        e->Press();
        return true;
      }
    return false;
  };
  // The order of the cases counts: the checks after the loop need Bram's costume to be the last
  // one with a portrait and Cael's to be the last of all. Bram's price still shows under the buy
  // cover, because the label is filled whether or not the costume is for sale.
  const DetailCase cases[] = {
      {"Aria: Summer Breeze", "2D offers3D portrait | Aria: Summer Breeze | Aria | 300"},
      {"Bram: Iron Knight", "2D offers3D portrait covered | Bram: Iron Knight | Bram | \u00a518.00"},
      {"Cael: Night Watch", "3D model | Cael: Night Watch | Cael | 200"},
  };
  for (const DetailCase& c : cases) {
    SCOPED_TRACE(c.costume);
    // rfind with position 0 tests for a prefix: names that begin with "Cael" are under the second
    // tab, the others under the first.
    const int tab = std::string(c.costume).rfind("Cael", 0) == 0 ? 1 : 0;
    // Each round goes back to the list by its address, since the detail page opened in the round
    // before has hidden it.
    CUI_URL::Go("Lobby/Shop/CostumeStore", cson);
    ASSERT_TRUE(StepUntil([&] { return Page()->ListPart->activeSelf(); }));
    ASSERT_TRUE(press(c.costume, tab));
    // The portrait arrives from a loader some frames after the press, so the page being visible is
    // not enough to compare its contents.
    ASSERT_TRUE(StepUntil([&] { return detail->gameObject()->activeInHierarchy() && detail->PortraitSettled(); }));
    EXPECT_FALSE(Page()->ListPart->activeSelf()) << "the list makes way for the detail";
    EXPECT_EQ(line(), c.want);
    EXPECT_EQ(detail->PreviewAccessory() ? detail->PreviewAccessory()->Id : "",
              tab == 1 ? detail->Skin3DId() : detail->Skin2DId());
    ASSERT_TRUE(detail->PreviewUnit());
    EXPECT_EQ(detail->PreviewUnit()->GetLevel().m_UnitLevel, 1) << "the preview needs no ownership: a level-1 stand-in";
  }
  // A look-only costume keeps the portrait skin of the costume shown before it.
  EXPECT_EQ(detail->Skin2DId(), "_Skin2D_Bram_Knight");
  // The 3D id does follow the last costume, because Cael's display record names one.
  EXPECT_EQ(detail->Skin3DId(), "_Skin3D_Cael_Night");

  // Switching a portrait costume to its look shows the model on its stage and offers 2D back.
  CUI_URL::Go("Lobby/Shop/CostumeStore", cson);
  ASSERT_TRUE(StepUntil([&] { return Page()->ListPart->activeSelf(); }));
  ASSERT_TRUE(press("Aria: Summer Breeze", 0));
  ASSERT_TRUE(StepUntil([&] { return detail->gameObject()->activeInHierarchy() && detail->PortraitSettled(); }));
  // The button changes the mode and rebuilds the preview for the same costume, so the texts in the
  // line below stay as they were.
  detail->button3DMode->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(line(), "3D offers2D model | Aria: Summer Breeze | Aria | 300");
  EXPECT_EQ(detail->PreviewAccessory()->Id, "_Skin3D_Aria_Summer");
  // The stage depends on the unit's rarity, so the check asks for one of the three and does not
  // tie the test to the sample unit's stars.
  EXPECT_TRUE(detail->stageController->stage4Star->activeSelf() || detail->stageController->stage3Star->activeSelf() ||
              detail->stageController->stage5Star->activeSelf());
  // The spotlights fade over one second, and these frames let the fade run to its end before the
  // exact alpha values are compared.
  StepFrames(70);
  EXPECT_FLOAT_EQ(detail->spotLight3D->color().a, 1.0f) << "the light of the active mode fades in";
  EXPECT_FLOAT_EQ(detail->spotLight2D->color().a, 0.0f);

  // A skin the accessory catalogue does not know gives no preview and offers the other mode.
  auto info = std::make_shared<CPurchaseManager::ProductInfo>();
  info->ProductId = "_Skin_Unknown";
  // This category starts in 2D. The lookup of "_Skin2D_Nowhere" fails and the mode moves to 3D,
  // where it stays: the 3D skin is not looked up in the same call, although it is unknown too.
  info->Category = "Skin3D2D";
  info->Param = CSON::FromJSON(R"({"costumeStoreDisplay": {"unitId": "_Unit_Aria", "skin2D": "_Skin2D_Nowhere", "skin3D": "_Skin3D_Nowhere"}})");
  auto unknown = std::make_shared<CL_CostumeStore_CostumeItemData>(info);
  // Kept as a pointer, so the comparison below shows that the preview was left alone and not
  // rebuilt with an equal record.
  const auto shownBefore = detail->PreviewAccessory();
  detail->SetCostumePackage(unknown);
  EXPECT_EQ(detail->CurrentMode(), CL_CostumeStore_DetailPage::preview3D) << "the 2D skin is unknown: 3D is chosen instead";
  EXPECT_EQ(detail->PreviewAccessory(), shownBefore) << "no preview was built for the unknown skin";

  // An address naming a listed costume opens its detail; one naming anything else changes nothing.
  auto link = [&](const char* id) {
    auto p = std::make_shared<CSON>();
    p->SetBoolean("Animated", true);
    p->SetString("ProductId", id);
    CUI_URL::Go("Lobby/Shop/CostumeStore/DetailPage", p);
  };
  link("_Skin_Dara_Festival");
  // The detail page is already open from the steps before, so its visibility would prove nothing.
  // The wait is for the costume itself to change.
  ASSERT_TRUE(StepUntil([&] { return detail->Costume() && detail->Costume()->ProductInfo->ProductId == "_Skin_Dara_Festival"; }));
  EXPECT_EQ(line(), "3D model | Dara: Festival | Dara | \u00a512.00");
  link("_Sale_GoldPack");
  // Nothing is expected to happen, so there is no event to wait for. A few frames give a wrong
  // change time to show up.
  StepFrames(5);
  EXPECT_EQ(detail->Costume()->ProductInfo->ProductId, "_Skin_Dara_Festival") << "not a costume: not shown";
}

// A portrait whose picture asks for its animated form: the still picture gives way to the rig,
// drawn by the page's renderer into the texture its display shows, placed by the picture's own
// point; a still picture afterwards takes the renderer and its display off again.
TEST_F(CostumeStoreTest, APortraitMayBeItsAnimatedRigDrawnIntoATexture) {
  // The picture comes from the scene's cache, not from an earlier load of the real one.
  CAssetLoader::CleanCache();
  // The prepared picture is stored under the id that the portrait loader asks for, so the page
  // receives it through its normal path.
  auto* cache = engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  auto animated = std::make_shared<CSpriteAsset>();
  animated->name = "full_Unit_Aria";
  animated->Image = std::make_shared<engine::Sprite>();
  animated->useLive2DForFullImage = true;
  animated->live2DPrefabLoadID = "TowerCrown";
  animated->livePrefab2DTransformPosition = {1.0f, 2.0f, 3.0f};
  animated->livePrefab2DTransformScale = {2.0f, 2.0f, 2.0f};
  // This point places the display that shows the rig, while the two livePrefab2D fields above
  // place the rig itself. The values differ, so a mix-up of the two would fail the checks below.
  CSpriteAsset::PointData live;
  live.Key = CSpriteAsset::COSTUME_STORE_LIVE2D_TRANSFORM;
  live.Position = {10.0f, -20.0f, 0.0f};
  live.Scale = {1.5f, 1.5f, 1.0f};
  animated->Points.push_back(live);
  cache->setObject<CSpriteAsset>("full_Unit_Aria", animated);

  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  // Naming the product in the address opens its detail directly, without a press on the list.
  cson->SetString("ProductId", "_Skin_Aria_Summer");
  CUI_URL::Go("Lobby/Shop/CostumeStore/DetailPage", cson);
  ASSERT_TRUE(StepUntil([&] { return Page() && Page()->DetailPage && Page()->DetailPage->Costume(); }));
  CL_CostumeStore_DetailPage* detail = Page()->DetailPage.Get();
  ASSERT_EQ(detail->CurrentMode(), CL_CostumeStore_DetailPage::preview2D);
  QvGenericRTRenderer* renderer = detail->live2DRenderer.Get();
  engine::RawImage* display = detail->live2DDisplayUI.Get();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(display, nullptr);
  // The rig is created after the portrait's answer has come, so the checks below need this wait.
  ASSERT_TRUE(StepUntil([&] { return renderer->spawnedGO.Get() != nullptr; }));

  EXPECT_FALSE(detail->unit2DFullImage->enabled()) << "the still portrait gives way";
  EXPECT_TRUE(renderer->enabled());
  EXPECT_TRUE(display->enabled());
  ASSERT_NE(renderer->renderTexture, nullptr);
  EXPECT_EQ(display->renderTexture(), renderer->renderTexture);
  // Only the start of the name is compared, which leaves room for a suffix on the created copy.
  EXPECT_EQ(renderer->spawnedGO->name().rfind("TowerCrown", 0), 0u) << renderer->spawnedGO->name();
  EXPECT_EQ(renderer->spawnedGO->transform()->localPosition(), (engine::Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(renderer->spawnedGO->transform()->localScale(), (engine::Vector3{2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(display->transform()->localPosition(), (engine::Vector3{10.0f, -20.0f, 0.0f})) << "placed by the picture's point";
  EXPECT_EQ(display->transform()->localScale(), (engine::Vector3{1.5f, 1.5f, 1.0f}));

  // The cache shares this very object, so clearing the flag changes what the next load delivers.
  // SetPreviewData then loads the portrait again.
  animated->useLive2DForFullImage = false;
  detail->SetPreviewData(CL_CostumeStore_DetailPage::preview2D);
  // The still image was disabled while the rig showed, so its being enabled again tells that the
  // second answer has been handled.
  ASSERT_TRUE(StepUntil([&] { return detail->unit2DFullImage->enabled() && detail->PortraitSettled(); }));
  EXPECT_FALSE(renderer->enabled());
  EXPECT_FALSE(display->enabled());
  EXPECT_EQ(display->renderTexture(), nullptr);
}

}  // namespace costumestoretest

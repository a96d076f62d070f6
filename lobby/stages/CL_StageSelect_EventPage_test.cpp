// The daily and weekly event page against the local game server, with the stage select templates
// of the sample content: the event chapter it opens on, the key display, and buying gold keys
// through the store's cost box.
#include "lobby/stages/CL_StageSelect_EventPage.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "data/TableTestSupport.h"
#include "engine/app/Application.h"
#include "engine/ui/Slider.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelectPage_StageListManager.h"
#include "lobby/stages/CL_StageSelect_EventAirShipOnOff.h"
#include "lobby/stages/CL_StageSelect_EventStage.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using Page = CL_StageSelect_EventPage;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// Runs without the fixture, because both helpers are static and get everything they work on as
// arguments.
TEST(EventPageKeys, FreeKeysLeftAndTheRecoveryClock) {
  // The free keys are shown as total minus used, held at zero: 3 used of 8 gives "5 / 8", and 10
  // used gives "0 / 8" rather than "-2 / 8". A missing count reads the same as 0 used, so a player
  // without a record has the full 8.
  struct Case {
    std::optional<int32_t> used;
    const char* text;
  } cases[] = {{3, "5 / 8"}, {10, "0 / 8"}, {std::nullopt, "8 / 8"}, {0, "8 / 8"}, {8, "0 / 8"}};
  // A failing case is named by its used count, with -1 standing for the missing one.
  for (const Case& c : cases) EXPECT_EQ(Page::FreeKeyText(8, c.used), c.text) << (c.used ? *c.used : -1);

  using namespace std::chrono;
  // The 900 milliseconds are cut off, not rounded up, so the seconds stay at 3.
  EXPECT_EQ(Page::SpanParts(hours(1) + minutes(2) + seconds(3) + milliseconds(900)), (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(Page::SpanParts(hours(23) + minutes(59) + seconds(59)), (std::array<int32_t, 3>{23, 59, 59}));
  // The hour is the span's hour component; a clock already past the day start shows zero.
  EXPECT_EQ(Page::SpanParts(hours(25)), (std::array<int32_t, 3>{1, 0, 0}));
  // Five seconds past the target would give negative parts without the floor at zero.
  EXPECT_EQ(Page::SpanParts(milliseconds(-5000)), (std::array<int32_t, 3>{0, 0, 0}));
}

// Gives each test its own player on the local server, a temporary content folder and a built
// lobby. The helpers read what the page, its stage list and the overlay show at that moment, so a
// test steps frames or waits first and then asks them.
class EventPageTest : public playertest::LocalServerFixture {
 protected:
  // The order matters: the content folder and its templates are in place before the server fixture
  // and the services start, the player is logged in before the tables load, and the lobby is built
  // last from all of these. A failed ASSERT in here keeps the test body from running on a
  // half-built lobby.
  void SetUp() override {
    // The root and the cache are shared by the whole process; clearing the cache after the switch
    // keeps assets loaded from an earlier root out of this test.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    // These templates hold nothing but the page's component, while the stage select pages and the
    // air ship below are written from the sample content.
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelectSubPage_Event",
                           "_StageSelect_StageDetail", "_StageSelect_EventAirShip"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    CPlayerSetting::Language("en");
    // The first login is there to learn the player's id, which the grant on the server needs as a
    // number.
    const std::string id = LogIn(Account());
    ASSERT_FALSE(id.empty());
    pid_ = std::stoll(id);
    // The item goes straight into the server's store, without passing through the client.
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, pid_, "_Item_Bar_MagicAny", "item", 120);
    });
    // Logs in a second time so that the session used by the test begins after the grant was
    // stored.
    ASSERT_FALSE(LogIn(Account()).empty());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    lobby = CLobbySceneBuilder::Build();
    // The lobby becomes ready over several frames, so the test steps until it reports so instead
    // of checking once.
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    StepFrames(2);
  }
  // Resets the process-wide cache and root while resources_ still exists, so that a later test
  // does not start with this test's folder as its root.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // The running test's name serves as the account name, which keeps the players of the tests in
  // this fixture apart.
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // Writes an asset with a single text part that names one component, encoded as the resource
  // loader expects it. The id is used three times, as asset name, part name and file name, so they
  // can't drift apart. Binary mode keeps the encoded bytes free of newline translation.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  // Allows 30 seconds because the conditions may depend on server answers. A timeout is reported
  // by the return value alone, so a caller that can't go on without the condition wraps the call
  // in ASSERT_TRUE.
  bool Until(const std::function<bool()>& done) { return StepUntil(done, std::chrono::seconds(30)); }
  // Null while there is no stage select page and also while its current sub page is of another
  // class, so it doubles as the check that the event page is the one open.
  Page* Event() {
    CL_StageSelectPage* page = CL_StageSelectPage::Instance();
    return page ? dynamic_cast<Page*>(page->CurrentSubPage.Get()) : nullptr;
  }
  // Opens the page through its lobby address, as a link would, and waits for the sub page, its
  // chapter and the first listed stages. Event() is tested first in the condition, which guards
  // the call on it. The outcome of the wait is dropped, so after a timeout the result may be null
  // or a page not yet filled.
  Page* Open() {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go("Lobby/StageSelect/Event", cson);
    Until([&] { return Event() && !Event()->ShownChapterId().empty() && !ListedStages().empty(); });
    return Event();
  }
  // Reads the ids in the order the list holds them. A hidden list counts as empty, which lets a
  // test tell from the result whether the list is on screen and not just whether it has data.
  std::vector<std::string> ListedStages() {
    std::vector<std::string> ids;
    CL_StageSelectPage* page = CL_StageSelectPage::Instance();
    CL_StageSelect_StageList* list = page ? page->StageListManager->CurrentActiveStageList() : nullptr;
    if (!list || !list->IsShow() || !list->StageList) return ids;
    // The list hands out base models, so the cast relies on its rows being stage list item models;
    // another row type would break it without an error.
    for (const auto& m : list->StageList->ItemModelsBase())
      ids.push_back(static_cast<CL_StageSelect_StageList_ListItemModel*>(m.get())->ChapterStageData()->m_id);
    return ids;
  }
  // Looks at the overlay's last item alone and gives null when that is of another class. A message
  // box opened over a cost box is therefore found as CUI_MessageBox, while asking for CUI_CostBox
  // then gives null.
  template <class Box>
  Box* TopBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }
  // Puts a quantity into the client's inventory without a purchase or a server call. The inventory
  // id is derived from the item id, so repeated calls for "_Flag_KeyStock" address the same entry,
  // "inv_Flag_KeyStock".
  static void Hold(const std::string& id, EItemType type, EInventoryType period, int32_t quantity) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv" + id;
    item.ItemId = id;
    item.Quantity = quantity;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, type, period);
  }
  static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
  // Filters the requests the local server has received, so it counts what was really sent and not
  // what the page believes it sent.
  std::vector<server::GameApiServer::Received> Purchases() const {
    std::vector<server::GameApiServer::Received> out;
    for (const auto& r : srv_.Requests())
      if (r.path == "UserPurchase/API_item") out.push_back(r);
    return out;
  }

  engine::TempDir resources_;
  CLobbyManager* lobby = nullptr;
  int64_t pid_ = 0;
};

// Follows one open page through several states, each step building on the one before: first the
// fresh display, then the air ship hidden and shown again, then changed keys. The edit of the
// chapter table comes last because it alters data the earlier checks depend on.
TEST_F(EventPageTest, TheDailyChapterOpensWithItsKeysAndTheNextLockedStage) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->ShownChapterId(), Page::CHAPTER_DAILY);
  // Two open stages and the one their clear opens next, locked, newest on top.
  EXPECT_EQ(ListedStages(), (std::vector<std::string>{"_Stage_Daily03", "_Stage_Daily02", "_Stage_Daily01"}));
  EXPECT_EQ(CLobbyManager::Instance()->TopMenu->Title->text(), "Daily Events");
  EXPECT_EQ(Text(page->FreeKeyCount), "8 / 8");
  EXPECT_EQ(Text(page->GoldKeyCount), "0");
  // Searching backwards from position 0 can match at the very start only, so this is a prefix
  // test; the time that follows depends on the clock and is left open.
  EXPECT_EQ(Text(page->RecoverTimeLeft).rfind("Free keys return in ", 0), 0u) << Text(page->RecoverTimeLeft);
  // The switch button leads back to the main page.
  EXPECT_EQ(CL_StageSelectPage::Instance()->EventBtn->IconMode(), CL_StageSelect_EventBtn::EIconMode::MAIN);
  // The event tutorial finds the switch by its fixed id and presses the very button it listens to.
  CL_StageSelect_EventBtn* eventBtn = CL_StageSelectPage::Instance()->EventBtn.Get();
  auto* categoryRef = QvTutorialChapterLogic::getButton<QvTutorialCUIUGUIButtonRef>("StageSelectPage_CategoryBtn");
  ASSERT_NE(categoryRef, nullptr);
  EXPECT_EQ(categoryRef->gameObject(), eventBtn->gameObject());
  EXPECT_EQ(categoryRef->Button(), eventBtn->Button.Get());
  // Two null buttons would pass the comparison above, so the button is checked on its own as well.
  EXPECT_NE(categoryRef->Button(), nullptr);
  // The air ship came with the page's set-up, shows behind it and hides with the page's 3D elements.
  ASSERT_NE(page->AirShipBG.Get(), nullptr);
  EXPECT_TRUE(page->AirShipBG->IsShow());
  ASSERT_NE(page->AirShipBG->eventAirShipRoot.Get(), nullptr);
  EXPECT_TRUE(page->AirShipBG->eventAirShipRoot->activeSelf());
  // While it shows, the island map's camera clears to the air ship's own sky, named by its template.
  auto skyName = [] { return engine::RenderSettings::skybox() ? engine::RenderSettings::skybox()->name() : std::string(); };
  EXPECT_EQ(skyName(), "Sky_EventAirShip");
  ASSERT_TRUE(engine::RenderSettings::skybox()->HasProperty("_SkyTint")) << "the material's colours came with it";
  auto* mapCamera = page->AirShipBG->eventAirShipRoot->GetComponentInChildren<engine::Camera>(true);
  ASSERT_NE(mapCamera, nullptr);
  EXPECT_EQ(mapCamera->clearFlags(), engine::CameraClearFlags::Skybox);
  // No frame is stepped before the checks that follow, so this way of hiding has to take the ship
  // down at once, unlike SetEventAirShipRenderingOnOff, whose hide waits for kHideDelay.
  CL_StageSelectPage::Instance()->ShowStageSelect3D(false, false);
  EXPECT_FALSE(page->AirShipBG->IsShow());
  EXPECT_FALSE(page->AirShipBG->eventAirShipRoot->activeSelf());
  EXPECT_NE(skyName(), "Sky_EventAirShip") << "the scene's own sky is back";
  CL_StageSelectPage::Instance()->ShowStageSelect3D(true, false);
  EXPECT_TRUE(page->AirShipBG->eventAirShipRoot->activeSelf());
  EXPECT_EQ(skyName(), "Sky_EventAirShip");

  // The keys follow the inventory on the next refresh.
  Hold(Page::FREE_KEY_FLAG, EItemType::flag, EInventoryType::DAILY, 3);
  Hold(Page::GOLD_KEY_ITEM, EItemType::item, EInventoryType::REGULAR, 4);
  // The labels don't change at the moment the inventory does, so enough frames have to pass for a
  // refresh to fall among them.
  StepFrames(31);
  EXPECT_EQ(Text(page->FreeKeyCount), "5 / 8");
  EXPECT_EQ(Text(page->GoldKeyCount), "4");

  // With one open daily stage left the weekly chapter is the default.
  auto second = CDatabase::Chapter().GetData(Page::CHAPTER_DAILY)->m_stage[1];
  // The stage is held by shared pointer, so this edits the loaded table that DefaultChapterId
  // reads. The player hasn't cleared the first stage, so the second one locks and the open daily
  // stages drop from two to one.
  second->m_unlock = {KeptParam(CSON::FromJSON(R"({"Clear": "_Stage_Daily01"})"))};
  EXPECT_EQ(Page::DefaultChapterId(), Page::CHAPTER_WEEKLY);
}

// Takes a purchase along its whole path, from the page's button through the cost box and the
// server to the message box and the key label, and then checks the amount limit directly with
// made-up products.
TEST_F(EventPageTest, GoldKeysAreBoughtThroughTheCostBoxWithinTheStock) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GoldKeyPurchaseBtn.Get(), nullptr);
  page->GoldKeyPurchaseBtn->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  CUI_CostBox* box = TopBox<CUI_CostBox>();
  EXPECT_EQ(Text(box->Message), "Buy Gold event key with 50?");
  StepSeconds(0.4);
  ASSERT_NE(box->TradeAmountSlider.Get(), nullptr);
  // The slider works in floats while the box reports a whole amount, so 2.0 has to arrive as 2.
  box->TradeAmountSlider->value(2.0f);
  EXPECT_EQ(box->Amount(), 2);
  box->Yes->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return TopBox<CUI_MessageBox>() != nullptr; }));
  EXPECT_EQ(Text(TopBox<CUI_MessageBox>()->Message), "Purchase complete.");
  // Two keys travel as one request that carries the amount, not as one request per key.
  ASSERT_EQ(Purchases().size(), 1u);
  EXPECT_EQ(Text(page->GoldKeyCount), "2");

  // The largest amount of one purchase: 99 without a stock, what is left of one, none when sold out.
  CPurchaseManager::ProductInfo product;
  EXPECT_EQ(Page::MaxPurchaseAmount(product), 99);
  // The limit here is 5, and the flag counts how many were bought already. The player holds none
  // of it yet, so the full 5 remain; holding 2 leaves 5 - 2 = 3.
  product._StockItem = CPurchaseManager::ProductInfo::RequiredItem{"_Flag_KeyStock", EItemType::flag, EInventoryType::REGULAR, 5};
  EXPECT_EQ(Page::MaxPurchaseAmount(product), 5);
  Hold("_Flag_KeyStock", EItemType::flag, EInventoryType::REGULAR, 2);
  EXPECT_EQ(Page::MaxPurchaseAmount(product), 3);
  Hold("_Flag_KeyStock", EItemType::flag, EInventoryType::REGULAR, 5);
  EXPECT_EQ(Page::MaxPurchaseAmount(product), 0);
  // More bought than the limit allows gives 5 - 7 = -2, which has to come out as 0.
  Hold("_Flag_KeyStock", EItemType::flag, EInventoryType::REGULAR, 7);
  EXPECT_EQ(Page::MaxPurchaseAmount(product), 0);
}

// Shows the schedule, closes it by its backdrop and shows it again, checking at each stage what
// the shell and the stage list do meanwhile. Rebinding an entry by hand in between covers the
// chapter that has neither drops nor banner.
TEST_F(EventPageTest, TheScheduleListsItsChaptersOnceWhileTheShellStepsAside) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  CL_StageSelect_EventTimeList* schedule = page->_eventTimeList.Get();
  ASSERT_NE(schedule, nullptr);
  ASSERT_NE(page->_eventScheduleButton.Get(), nullptr);
  CLobbyManager* shell = CLobbyManager::Instance();
  page->_eventScheduleButton->SimulateClickOnce();
  StepFrames(30);
  ASSERT_TRUE(schedule->IsSetup());
  EXPECT_TRUE(schedule->gameObject()->activeInHierarchy());
  EXPECT_FALSE(shell->TopMenu->BackButton->IsShowed());
  EXPECT_FALSE(shell->BottomMenu->IsShowMenuButton());
  // The stage list, drawn above the sub pages, steps aside while the schedule covers the page.
  EXPECT_TRUE(ListedStages().empty());

  // Each list's entry shows its chapter's name, opening-time text, banner and drops.
  ASSERT_EQ(schedule->WeeklyModels().size(), 1u);
  // In the sample content the daily chapter stands in the list fed by weekly_chapterID, and the
  // weekly chapter in the one fed by weeklyMat_chapterID.
  EXPECT_EQ(schedule->WeeklyModels()[0]->ChapterData->m_id, Page::CHAPTER_DAILY);
  ASSERT_EQ(schedule->WeeklyMatModels().size(), 1u);
  CL_StageSelect_EventTimeList_ChapterInfo* entry = schedule->weeklyMatContent->TryGetViewItem(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->ChapterRowId(), Page::CHAPTER_WEEKLY);
  EXPECT_EQ(Text(entry->ChapterName), "Weekly events");
  EXPECT_EQ(Text(entry->ChapterTime), "Monday, Wednesday and Friday");
  EXPECT_EQ(entry->BannerId(), "banner_winter");
  // The entry has three item slots and its chapter two drops, so the last slot stays hidden.
  ASSERT_EQ(entry->itemViews.size(), 3u);
  std::vector<bool> shown;
  for (const auto& v : entry->itemViews) shown.push_back(v->gameObject()->activeSelf());
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));

  // A chapter without drops or banner shows neither.
  auto bare = std::make_shared<CB_ChapterData>();
  bare->m_id = "_Chapter_Bare";
  // Binds the entry that still shows the weekly chapter, so the two visible drops and the banner
  // have to be cleared by the new data and not merely left unset.
  entry->OnSetData(std::make_shared<CL_StageSelect_EventTimeList_ChapterInfo_ItemModel>(bare), 0);
  for (const auto& v : entry->itemViews) EXPECT_FALSE(v->gameObject()->activeSelf());
  EXPECT_EQ(entry->BannerId(), "");
  EXPECT_EQ(entry->Banner->sprite(), nullptr);

  // The backdrop closes it; the shell's buttons come back, the top menu stays out.
  schedule->blackCloseBtn->SimulateClickOnce();
  StepFrames(30);
  EXPECT_TRUE(shell->TopMenu->BackButton->IsShowed());
  EXPECT_TRUE(shell->BottomMenu->IsShowMenuButton());
  EXPECT_EQ(ListedStages().size(), 3u);

  // A second show keeps the lists of the first, whatever the ids say now.
  schedule->weekly_chapterID.push_back(Page::CHAPTER_WEEKLY);
  page->_eventScheduleButton->SimulateClickOnce();
  StepFrames(5);
  EXPECT_EQ(schedule->WeeklyModels().size(), 1u);

  // A list ends at the first id that names no chapter.
  const auto models = CL_StageSelect_EventTimeList::ModelsOf({Page::CHAPTER_DAILY, "_Chapter_None", Page::CHAPTER_WEEKLY});
  // The third id names a known chapter but comes after the unknown one, so one model is left and
  // not two.
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0]->ChapterData->m_id, Page::CHAPTER_DAILY);
}

// Calls the static list rule and the parameter parsing directly, without opening a page. The
// fixture is still needed for the chapter table and for the player's state, which decides what is
// open.
TEST_F(EventPageTest, TheOlderEventListShowsTheOpenStagesNewestFirstWithTheNextOneLocked) {
  auto ids = [](const std::vector<std::shared_ptr<CB_ChapterStageData>>& stages) {
    std::vector<std::string> out;
    for (const auto& s : stages) out.push_back(s->m_id);
    return out;
  };
  auto stage = [](const char* id, const char* unlock) {
    auto s = std::make_shared<CB_ChapterStageData>();
    s->m_id = id;
    if (unlock) s->m_unlock = {KeptParam(CSON::FromJSON(unlock))};
    return s;
  };
  // Two open daily stages, the third opens on clearing the second, a fourth on clearing the third.
  CB_ChapterData chapter = *CDatabase::Chapter().GetData(Page::CHAPTER_DAILY);
  chapter.m_stage.push_back(stage("_Stage_Daily04", R"({"Clear": "_Stage_Daily03"})"));
  // The fourth stage is missing because the third, whose clear it waits for, is itself still
  // locked: only one step ahead is shown.
  EXPECT_EQ(ids(CL_StageSelect_EventStage::ListedStages(chapter)),
            (std::vector<std::string>{"_Stage_Daily03", "_Stage_Daily02", "_Stage_Daily01"}));

  // A locked first stage is listed all the same; a condition naming no stage shows nothing.
  CB_ChapterData locked;
  locked.m_stage = {stage("_Stage_LockedFirst", R"({"Locked": {}})"), stage("_Stage_Orphan", R"({"Clear": "_Stage_None"})")};
  EXPECT_EQ(ids(CL_StageSelect_EventStage::ListedStages(locked)), (std::vector<std::string>{"_Stage_LockedFirst"}));

  // Without parameters the page reads chapter "1".
  CL_StageSelect_EventStage::URLParam param;
  CSON empty;
  // Parsing an object without keys leaves the members at their initial values, which is where the
  // defaults checked below come from.
  CSON::ToObject(empty, param);
  EXPECT_EQ(param.Chapter, "1");
  EXPECT_FALSE(param.Animated);
}

// A hide through SetEventAirShipRenderingOnOff changes IsShow at once but leaves the root active
// for kHideDelay. The cases differ in whether and when a show follows within that wait.
TEST_F(EventPageTest, TheAirShipsHideWaitsAndAShowBeforeItEndsKeepsTheShipUp) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  CL_StageSelect_EventAirShipOnOff* ship = page->AirShipBG.Get();
  ASSERT_NE(ship, nullptr);
  ASSERT_NE(ship->eventAirShipRoot.Get(), nullptr);
  ASSERT_TRUE(ship->eventAirShipRoot->activeSelf());
  struct Case {
    const char* name;
    double showAgainAfter;  // seconds after the hide; negative: never shown again
    bool upAfterwards;
  } cases[] = {
      {"a hide left alone takes the ship down once its wait is over", -1.0, false},
      {"a show within the wait cancels the pending hide", 0.2, true},
      {"a show at once after the hide cancels it as well", 0.0, true},
  };
  for (const Case& c : cases) {
    // The cases share one ship and the first leaves it down, so each begins by bringing it up
    // again.
    ship->SetEventAirShipRenderingOnOff(true);
    StepFrames(1);
    ASSERT_TRUE(ship->eventAirShipRoot->activeSelf()) << c.name;
    ship->SetEventAirShipRenderingOnOff(false);
    EXPECT_FALSE(ship->IsShow()) << c.name;
    EXPECT_TRUE(ship->eventAirShipRoot->activeSelf()) << c.name << ": the hide waits";
    if (c.showAgainAfter >= 0.0) {
      // The pause has to stay shorter than kHideDelay, or the ship would be down before the second
      // show and the check below would fail.
      if (c.showAgainAfter > 0.0) StepSeconds(c.showAgainAfter);
      EXPECT_TRUE(ship->eventAirShipRoot->activeSelf()) << c.name;
      ship->SetEventAirShipRenderingOnOff(true);
    }
    // Steps past the full delay with 0.3 seconds to spare, so a pending hide that the show failed
    // to cancel would have taken effect by now.
    StepSeconds(CL_StageSelect_EventAirShipOnOff::kHideDelay + 0.3);
    EXPECT_EQ(ship->IsShow(), c.upAfterwards) << c.name;
    EXPECT_EQ(ship->eventAirShipRoot->activeSelf(), c.upAfterwards) << c.name;
  }
}

}  // namespace

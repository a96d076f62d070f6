#include "lobby/lottery/CL_LotteryPage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "lobby/lottery/CGachaManager.h"
#include "lobby/lottery/CL_LotteryListItemBillboard.h"
#include "lobby/lottery/CL_LotteryListItemChar.h"
#include "lobby/lottery/CL_LotteryListItemWeapon.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/units/CL_UnitDetail.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "engine/loop/Time.h"
#include <algorithm>
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "net/CGameServer_Gacha.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/LotteryPools.h"
#include "server/game/PlayerStore.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUITabButtonRef.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_TabButton.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/store/CPurchaseManager.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "lobby/lottery/CL_LotteryButton.h"
#include "assets/loading/CLoadHelper.h"
#include "data/CB_UnitAsset.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/views/CClassIcon.h"
#include "engine/object/RectTransform.h"
#include "engine/base/Debug.h"

namespace {

using namespace std::chrono_literals;
using Card = CL_LotteryList::CardData;
using CardType = CL_LotteryList::ECardType;
using Check = CL_LotteryPage::EPressCheck;

std::shared_ptr<GachaData> MakePool(std::string id, std::string itemType, std::vector<GachaData::GachaPoolItem> tiers,
                                    const std::string& paramJson = "{}") {
  auto pool = std::make_shared<GachaData>();
  pool->poolId = std::move(id);
  pool->itemType = std::move(itemType);
  pool->timeStart = pool->timeEnd = "0";
  pool->pool = std::move(tiers);
  pool->param = CSON::FromJSON(paramJson);
  return pool;
}

// A chapter that only lends the tests its highlight steps.
class TabPressChapter : public QvTutorialChapterLogic {
 public:
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override { co_return; }
};

// The recruit page against the local game server, in a lobby shell built as the lobby scene
// builds it, with the page made from the sample content's template.
class LotteryPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_LotteryPage");
    playerId_ = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(playerId_.empty());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    CPlayerSetting::Language("en");
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
  }
  void TearDown() override {
    CacheClock::Set(nullptr);
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }

  CL_LotteryPage* Open(const std::string& paramJson = "{}") {
    const int32_t before = page ? page->ReloadCount() : 0;
    CUI_URL::Go("Lobby/Lottery", CSON::FromJSON(paramJson));
    EXPECT_TRUE(StepUntil([&] {
      page = dynamic_cast<CL_LotteryPage*>(manager->getPage("Lottery"));
      return page && page->ReloadCount() > before && !Loading();
    }));
    return page;
  }
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  int32_t Held(const char* itemId) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(itemId, CPlayerInfo::CInventory::EItemType::item,
                                                               CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  int32_t TabOf(const std::string& poolId) {
    for (size_t i = 0; i < page->menuItemDataList.size(); ++i)
      if (page->menuItemDataList[i].poolId == poolId) return static_cast<int32_t>(i);
    return -1;
  }
  std::string ButtonText(int32_t i, const char* child) {
    auto* view = page->lotteryButtonViews.at(i).Get();
    return view ? TemplateViews::On<engine::Text>(view->transform(), child)->text() : "";
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
  CL_LotteryPage* page = nullptr;
  std::string playerId_;
};

TEST_F(LotteryPageTest, TheFreeDrawComesBackAtMidnightOfTheServersDay) {
  CGameServer::SetServerTimeZone("Asia/Shanghai", 480min);
  CGachaManager* gacha = CGlobalManager::Gacha();
  // 2026-12-31 10:00 in Shanghai; that day began at 2026-12-30 16:00 UTC.
  const auto now = CGameServer::Instant(std::chrono::sys_days(std::chrono::December / 31 / 2026) + 2h);
  const auto dayStart = CGameServer::Instant(std::chrono::sys_days(std::chrono::December / 30 / 2026) + 16h);
  gacha->gachaUserInfo({});
  EXPECT_TRUE(gacha->IsTodayFree("gpUnit", now));
  EXPECT_TRUE(gacha->IsTodayFree("gpWeapon", now));
  EXPECT_FALSE(gacha->IsTodayFree("gpStepUp", now));  // only the standard pools have one
  struct Case {
    CGameServer::Instant lastFree;
    bool free;
  } cases[] = {{dayStart - 1min, true}, {dayStart, false}, {now - 1h, false}};
  for (const Case& c : cases) {
    gacha->gachaUserInfo({{"gpUnit", c.lastFree}});
    EXPECT_EQ(gacha->IsTodayFree("gpUnit", now), c.free) << (c.lastFree - dayStart).count();
    EXPECT_TRUE(gacha->IsTodayFree("gpWeapon", now));
  }
}

TEST_F(LotteryPageTest, ThePoolListIsReusedForTwoMinutesThenFetchedAfresh) {
  auto clock = std::make_shared<CDateTimeOffset>(CacheClock::Now());
  CacheClock::Set([clock] { return *clock; });
  CGachaManager* gacha = CGlobalManager::Gacha();
  Run(gacha->LoadAll());
  ASSERT_EQ(gacha->PoolFetchCount(), 1);
  EXPECT_EQ(gacha->MaxDailyGacha(), 35);
  ASSERT_EQ(gacha->GetAll().size(), 3u);  // the closed pool is not listed
  EXPECT_TRUE(gacha->IsActive("gpUnit"));
  EXPECT_FALSE(gacha->IsActive("gpKiraPickup"));
  gacha->cache.Remove("gpUnit");  // a change restarts the two minutes
  *clock += 1min;
  Run(gacha->LoadAll());
  EXPECT_EQ(gacha->PoolFetchCount(), 1);
  EXPECT_EQ(gacha->GetAll().size(), 2u);
  *clock += 3min;
  Run(gacha->LoadAll());
  EXPECT_EQ(gacha->PoolFetchCount(), 2);
  EXPECT_EQ(gacha->GetAll().size(), 3u);
}

TEST_F(LotteryPageTest, APoolKeepsItsCarouselAcrossReloadsAndALeavingPoolsCarouselWaitsForTheNextPool) {
  auto clock = std::make_shared<CDateTimeOffset>(CacheClock::Now());
  CacheClock::Set([clock] { return *clock; });
  Open();
  ASSERT_TRUE(page);
  ASSERT_EQ(page->lotteryLists.size(), 3u);
  std::unordered_map<std::string, CL_LotteryList*> before;
  for (const auto& [id, list] : page->lotteryListMap) before[id] = list.Get();
  ASSERT_EQ(before.size(), 3u);
  ASSERT_TRUE(before.count("gpUnit"));
  const int32_t carousels = page->ListParent->transform()->childCount();
  // The unit pool leaves the list: its carousel waits, the others keep theirs at their new tabs.
  manager->UrlBack();
  StepFrames(3);
  CGlobalManager::Gacha()->cache.Remove("gpUnit");
  Open();
  ASSERT_EQ(page->lotteryLists.size(), 2u);
  EXPECT_FALSE(page->lotteryListMap.count("gpUnit"));
  ASSERT_EQ(page->listPool.size(), 1u);
  EXPECT_EQ(page->listPool.front().Get(), before["gpUnit"]);
  EXPECT_FALSE(before["gpUnit"]->gameObject()->activeSelf());
  for (size_t i = 0; i < page->menuItemDataList.size(); ++i) {
    const std::string& id = page->menuItemDataList[i].poolId;
    EXPECT_EQ(page->lotteryListMap.at(id).Get(), before[id]) << id;
    EXPECT_EQ(page->lotteryLists[i].Get(), before[id]) << "tab " << i << " shows its own pool's carousel";
  }
  // Back again after the cache's two minutes: the waiting carousel serves it, none is made.
  manager->UrlBack();
  StepFrames(3);
  *clock += 3min;
  Open();
  ASSERT_EQ(page->lotteryLists.size(), 3u);
  EXPECT_TRUE(page->listPool.empty());
  EXPECT_EQ(page->lotteryListMap.at("gpUnit").Get(), before["gpUnit"]);
  EXPECT_EQ(page->ListParent->transform()->childCount(), carousels);
}

// The menu's entries come one a frame and the carousels after them, each in a frame of its own:
// no frame builds more than one.
TEST_F(LotteryPageTest, TheMenuAndTheCarouselsAreBuiltOneEntryAFrame) {
  CUI_URL::Go("Lobby/Lottery", CSON::FromJSON("{}"));
  auto activeEntries = [&] {
    int32_t n = 0;
    if (page)
      for (const auto& v : page->lotteryMenuItems) n += v && v->activeSelf() ? 1 : 0;
    return n;
  };
  int32_t lastEntries = 0, mostEntries = 0, mostCarousels = 0;
  size_t lastCarousels = 0;
  bool entriesBeforeCarousels = true;
  for (int frame = 0; frame < 3000; ++frame) {
    StepFrames(1);
    page = dynamic_cast<CL_LotteryPage*>(manager->getPage("Lottery"));
    if (!page) continue;
    const int32_t entries = activeEntries();
    const size_t carousels = page->lotteryLists.size();
    mostEntries = std::max(mostEntries, entries - lastEntries);
    mostCarousels = std::max(mostCarousels, static_cast<int32_t>(carousels) - static_cast<int32_t>(lastCarousels));
    if (carousels > 0 && entries < static_cast<int32_t>(page->menuItemDataList.size())) entriesBeforeCarousels = false;
    lastEntries = entries;
    lastCarousels = carousels;
    if (page->ReloadCount() > 0) break;
  }
  ASSERT_TRUE(page && page->ReloadCount() > 0);
  EXPECT_EQ(lastEntries, 3);
  EXPECT_EQ(lastCarousels, 3u);
  EXPECT_EQ(mostEntries, 1) << "one menu entry a frame";
  EXPECT_EQ(mostCarousels, 1) << "one carousel a frame";
  EXPECT_TRUE(entriesBeforeCarousels);
}

TEST_F(LotteryPageTest, TheOddsFollowTheCumulativeRates) {
  using Tier = GachaData::GachaPoolItem;
  // Tiers 30 and 70 of 100; the first tier's shares 50, 50, 50, 150 of 300; the second's 1, 1, 1.
  auto units = MakePool("u", "unit",
                        {Tier{30, {{50, "_Unit_Eryk"}, {100, "_Unit_Fenn"}, {150, "_Unit_Hale"}, {300, "_Unit_Joss"}}},
                         Tier{100, {{1, "_Unit_Aria"}, {2, "_Unit_Dara"}, {3, "_Unit_Nobody"}}}},
                        R"({"ordering":2})");
  auto weapons = MakePool("w", "weapon",
                          {Tier{1, {{1, "_Action_Slash"}, {2, "_Action_Shot"}, {3, "_Action_SlashPlus"}}}},
                          R"({"ordering":1})");
  auto machines = CL_LotteryPage::BuildMachines(CL_LotteryPage::SortPools({units, weapons}));
  ASSERT_EQ(machines.size(), 2u);
  auto* w = dynamic_cast<CL_LotteryPage::WeaponLotteryMachine*>(machines[0].get());
  auto* u = dynamic_cast<CL_LotteryPage::CharLotteryMachine*>(machines[1].get());
  ASSERT_TRUE(w && u);
  ASSERT_EQ(u->poolTables.size(), 2u);
  // The rarer tier comes first whatever the server's order.
  EXPECT_EQ(u->poolTables[0].percentage, "70%");
  EXPECT_EQ(u->poolTables[0].rarity, 5);
  ASSERT_EQ(u->poolTables[0].entries.size(), 2u);  // the unknown unit is left out but still counted
  for (const auto& e : u->poolTables[0].entries) {
    EXPECT_EQ(e.percentage, "23.333%");
    EXPECT_FALSE(e.isPickUp);
  }
  EXPECT_EQ(u->poolTables[1].percentage, "30%");
  std::vector<std::pair<std::string, bool>> shares;
  for (const auto& e : u->poolTables[1].entries) shares.emplace_back(e.percentage, e.isPickUp);
  EXPECT_EQ(shares, (std::vector<std::pair<std::string, bool>>{{"5%", false}, {"5%", false}, {"5%", false}, {"15%", true}}));

  ASSERT_EQ(w->poolTables.size(), 1u);
  ASSERT_EQ(w->poolTables[0].entries.size(), 2u);
  EXPECT_EQ(w->poolTables[0].percentage, "100%");
  EXPECT_EQ(w->poolTables[0].entries[0].className, "Sword");
  EXPECT_NE(w->poolTables[0].entries[0].nameParagraph.find(", "), std::string::npos);
  EXPECT_EQ(w->poolTables[0].entries[1].className, "Bow");

  // A pool without weight shows 0% rather than a number it cannot have.
  auto empty = MakePool("z", "unit", {Tier{0, {{0, "_Unit_Aria"}}}});
  auto zero = CL_LotteryPage::BuildMachines({empty});
  auto* z = dynamic_cast<CL_LotteryPage::CharLotteryMachine*>(zero.at(0).get());
  ASSERT_TRUE(z);
  EXPECT_EQ(z->poolTables.at(0).percentage, "0%");
  EXPECT_EQ(z->poolTables.at(0).entries.at(0).percentage, "0%");
}

TEST_F(LotteryPageTest, PoolsShareOneOrderAndCardsStartWithTheBillboard) {
  auto a = MakePool("a", "unit", {}, R"({"ordering":3,"GachaEventType":"step","GachaEventData":{"ButtonImageId":"B"}})");
  auto b = MakePool("b", "weapon", {}, R"({"ordering":1,"GachaEventType":"lucky"})");
  auto c = MakePool("c", "unit", {}, R"({"ordering":3})");
  a->price = {{1, {{"_Item_T", "item", "1"}}}, {10, {}}};
  const auto sorted = CL_LotteryPage::SortPools({a, b, c});
  const auto menu = CL_LotteryPage::BuildMenu(sorted);
  const auto buttons = CL_LotteryPage::BuildButtons(sorted);
  const auto events = CL_LotteryPage::BuildEvents(sorted);
  ASSERT_EQ(menu.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(menu[i].poolId, buttons[i].poolId);
  EXPECT_EQ(menu[0].poolId, "b");
  EXPECT_EQ(menu[1].poolId, "a");  // ties keep the server's order
  EXPECT_EQ(menu[2].poolId, "c");
  EXPECT_EQ(events[0].EventType, CL_LotteryPage::EventType::NONE);  // an unknown kind reads as none
  EXPECT_EQ(events[1].EventType, CL_LotteryPage::EventType::STEP);
  EXPECT_EQ(events[1].EventButtonImage, "B");
  ASSERT_EQ(buttons[1].lotteryButtons.size(), 2u);
  EXPECT_EQ(buttons[1].lotteryButtons[0].costItemId, "_Item_T");
  EXPECT_EQ(buttons[1].lotteryButtons[1].outcomeAmount, 10);
  EXPECT_EQ(buttons[1].lotteryButtons[1].costItemId, "_Item_GachaTicketChar_001");  // an empty price keeps the defaults
  EXPECT_EQ(buttons[1].lotteryButtons[1].costAmount, 1);
  EXPECT_EQ(buttons[0].lotteryButtons.size(), 0u);

  struct TabCase {
    int32_t index;
    std::optional<std::string> poolId;
    int32_t want;
  } tabs[] = {{-1, "c", 2}, {1, "nope", 0}, {5, std::nullopt, 0}, {2, std::nullopt, 2}, {2, "", 2}};
  for (const auto& t : tabs) EXPECT_EQ(CL_LotteryPage::ChooseTab(menu, t.index, t.poolId), t.want) << t.index;

  auto billboard = MakePool("p", "unit", {}, R"({"billboard":"B","promoUnit":["_Unit_Aria","_Unit_Dara"],"promoWeapon":["_Action_Slash"]})");
  EXPECT_EQ(CL_LotteryPage::BuildCards(*billboard),
            (std::vector<Card>{{CardType::BILLBOARD, "B", "B_"}, {CardType::UNIT, "_Unit_Aria", ""},
                               {CardType::UNIT, "_Unit_Dara", ""}, {CardType::WEAPON, "_Action_Slash", ""}}));
}

TEST_F(LotteryPageTest, TheCarouselSlidesOneCardAtATimeAndWrapsByMovingAnEndCard) {
  Open();
  ASSERT_TRUE(page);
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_TRUE(list);
  page->autoTurnPage = false;
  const float d = list->ItemDistance;
  auto settle = [&] { StepFrames(45, 0.016f); };
  auto view = [&](int32_t i) { return list->lotteryItems.at(static_cast<size_t>(i)).Get(); };

  // Two cards: forward from card 1 brings card 0 in from the right, standing in slot 2.
  list->Set({{CardType::UNIT, "_Unit_Aria", ""}, {CardType::UNIT, "_Unit_Dara", ""}});
  settle();
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_FLOAT_EQ(list->StripX(), 0.0f);
  list->Move(1);
  settle();
  EXPECT_FLOAT_EQ(list->StripX(), -d);
  list->Move(1);
  EXPECT_EQ(list->getCurrentIndexUnbounded(), 2);
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_FLOAT_EQ(list->SlotOf(view(0)), 2.0f);
  settle();
  EXPECT_FLOAT_EQ(list->StripX(), -2 * d);
  // Forward again: card 0 goes home, the strip jumps to it and slides on to card 1.
  list->Move(1);
  EXPECT_FLOAT_EQ(list->SlotOf(view(0)), 0.0f);
  EXPECT_FLOAT_EQ(list->StripX(), 0.0f);
  settle();
  EXPECT_FLOAT_EQ(list->StripX(), -d);
  EXPECT_EQ(list->currentIndex(), 1);

  // Three cards: back from card 0 puts the last card in slot -1; back again returns it home.
  list->Set({{CardType::BILLBOARD, "LotteryBillboard_Unit", "LotteryBillboard_Unit_"},
             {CardType::UNIT, "_Unit_Aria", ""},
             {CardType::WEAPON, "_Action_Slash", ""}});
  settle();
  EXPECT_EQ(list->currentIndex(), 0);
  list->Move(-1);
  EXPECT_EQ(list->getCurrentIndexUnbounded(), -1);
  EXPECT_EQ(list->currentIndex(), 2);
  EXPECT_FLOAT_EQ(list->SlotOf(view(2)), -1.0f);
  settle();
  EXPECT_FLOAT_EQ(list->StripX(), d);
  list->Move(-1);
  EXPECT_FLOAT_EQ(list->SlotOf(view(2)), 2.0f);
  EXPECT_FLOAT_EQ(list->StripX(), -2 * d);
  settle();
  EXPECT_FLOAT_EQ(list->StripX(), -d);
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(list->Current()->id, "_Unit_Aria");
  list->SetCurrent(3);  // outside the cards
  EXPECT_EQ(list->currentIndex(), 1);

  // A refill keeps the view of a card it keeps and pools the dropped one, hidden.
  LotteryListItem* aria = view(1);
  LotteryListItem* weapon = view(2);
  list->Set({{CardType::UNIT, "_Unit_Aria", ""}});
  EXPECT_EQ(view(0), aria);
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_FLOAT_EQ(list->StripX(), 0.0f);
  EXPECT_EQ(list->PoolSize(CardType::WEAPON), 1u);
  EXPECT_EQ(list->PoolSize(CardType::BILLBOARD), 1u);
  EXPECT_FALSE(weapon->gameObject()->activeSelf());
  EXPECT_EQ(aria->ItemType(), "char");  // a "unit" card is shown by the "char" view
  // One card cannot page.
  list->Move(1);
  EXPECT_EQ(list->getCurrentIndexUnbounded(), 0);
  // The pooled view serves the next weapon card.
  list->Set({{CardType::UNIT, "_Unit_Aria", ""}, {CardType::WEAPON, "_Action_Bolt", ""}});
  EXPECT_EQ(view(1), weapon);
  EXPECT_EQ(list->PoolSize(CardType::WEAPON), 0u);
  EXPECT_EQ(static_cast<CL_LotteryListItemWeapon*>(weapon)->ActionId(), "_Action_Bolt");
}

TEST_F(LotteryPageTest, ADragPagesPastAFifthOfACardAndElseSlidesBack) {
  Open();
  ASSERT_TRUE(page);
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_TRUE(list);
  page->autoTurnPage = false;
  list->Set({{CardType::UNIT, "_Unit_Aria", ""}, {CardType::UNIT, "_Unit_Dara", ""}, {CardType::UNIT, "_Unit_Bram", ""}});
  StepFrames(45, 0.016f);
  const float d = list->ItemDistance;
  struct Case {
    float dx;
    int32_t want;
  } cases[] = {{0.19f * d, 0}, {-0.19f * d, 0}, {0.21f * d, 2}, {-0.21f * d, 1}, {-5 * d, 1}};
  for (const Case& c : cases) {
    list->Set(list->Cards());
    StepFrames(45, 0.016f);
    page->DragListDown();
    page->DragList(c.dx);
    EXPECT_FLOAT_EQ(list->StripX(), std::clamp(c.dx, -d, d)) << c.dx;  // at most one card either way
    page->DragListRelease();
    StepFrames(45, 0.016f);
    EXPECT_EQ(list->currentIndex(), c.want) << c.dx;
    EXPECT_FLOAT_EQ(list->StripX(), -d * static_cast<float>(list->getCurrentIndexUnbounded())) << c.dx;
  }
  // The release that paged keeps the billboard's next button from paging again in its frame.
  page->DragListDown();
  page->DragList(-0.5f * d);
  page->DragListRelease();
  EXPECT_EQ(page->ignoreBillboardBtnFrame, engine::Time::frameCount());
  const int32_t shown = list->currentIndex();
  list->BillboardNextOnPressed(nullptr);
  EXPECT_EQ(list->currentIndex(), shown);
  StepFrames(1);
  list->BillboardNextOnPressed(nullptr);
  EXPECT_EQ(list->currentIndex(), (shown + 1) % 3);
}

TEST_F(LotteryPageTest, ADraggedCardShowsItsModelOnlyNearTheCentre) {
  Open();
  ASSERT_TRUE(page);
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_TRUE(list);
  page->autoTurnPage = false;
  const float d = list->ItemDistance;
  // The offset of the strip from its rest, in cards (positive: pulled to the right).
  struct Case {
    CardType card;
    CL_LotteryPage::EInfoType info;
    float pull;
    bool shown;
  } cases[] = {
      {CardType::WEAPON, CL_LotteryPage::EInfoType::UNIT, 0.0f, true},
      {CardType::WEAPON, CL_LotteryPage::EInfoType::UNIT, -0.09f, true},
      {CardType::WEAPON, CL_LotteryPage::EInfoType::UNIT, -0.11f, false},
      {CardType::WEAPON, CL_LotteryPage::EInfoType::UNIT, 0.54f, true},
      {CardType::WEAPON, CL_LotteryPage::EInfoType::UNIT, 0.56f, false},
      {CardType::UNIT, CL_LotteryPage::EInfoType::WEAPON, -0.14f, true},
      {CardType::UNIT, CL_LotteryPage::EInfoType::WEAPON, -0.16f, false},
      {CardType::UNIT, CL_LotteryPage::EInfoType::WEAPON, 0.54f, true},
      {CardType::UNIT, CL_LotteryPage::EInfoType::WEAPON, 0.56f, false},
      // Under unit information a unit card shows no weapon model at all.
      {CardType::UNIT, CL_LotteryPage::EInfoType::UNIT, 0.0f, false},
  };
  for (const Case& c : cases) {
    const std::string id = c.card == CardType::WEAPON ? "_Action_Bolt" : "_Unit_Aria";
    const std::string other = c.card == CardType::WEAPON ? "_Action_Slash" : "_Unit_Bram";
    page->SwitchInfo(c.info);
    list->Set({{c.card, id, ""}, {c.card, other, ""}});
    StepFrames(45, 0.016f);
    engine::Transform* model = nullptr;
    if (auto* w = dynamic_cast<CL_LotteryListItemWeapon*>(list->CurrentView())) model = w->Weapon3D.Get();
    if (auto* u = dynamic_cast<CL_LotteryListItemChar*>(list->CurrentView())) model = u->Weapon3D.Get();
    ASSERT_TRUE(model);
    page->DragListDown();
    page->DragList(c.pull * d);
    EXPECT_EQ(model->gameObject()->activeSelf(), c.shown) << id << " pulled " << c.pull;
    // A release that does not page slides back and shows the model again as the switch asks.
    if (c.pull > -0.2f && c.pull < 0.2f) {
      page->DragListRelease();
      EXPECT_EQ(model->gameObject()->activeSelf(), c.info == CL_LotteryPage::EInfoType::WEAPON || c.card == CardType::WEAPON)
          << id << " released at " << c.pull;
    }
  }
}

TEST_F(LotteryPageTest, AWeaponCardBuildsItsStandAndShowsItsModelOnceTheStripRests) {
  Open();
  ASSERT_TRUE(page);
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_TRUE(list);
  page->autoTurnPage = false;
  list->Set({{CardType::WEAPON, "_Action_Bolt", ""}, {CardType::WEAPON, "_Action_Slash", ""}});
  auto* bolt = dynamic_cast<CL_LotteryListItemWeapon*>(list->lotteryItems.at(0).Get());
  auto* slash = dynamic_cast<CL_LotteryListItemWeapon*>(list->lotteryItems.at(1).Get());
  ASSERT_TRUE(bolt && slash);
  // Each card has its own stand (two cards from one template do not share one).
  ASSERT_TRUE(StepUntil([&] { return bolt->Weapon3D->Find("topScaleCameraSpaceZTransform") && slash->Weapon3D->Find("topScaleCameraSpaceZTransform"); }));
  // The current card's model and lights show 0.5 s after a page turn, the others' stay hidden.
  list->Move(1);
  EXPECT_FALSE(slash->Weapon3D->gameObject()->activeSelf());
  StepFrames(20, 0.016f);
  EXPECT_FALSE(slash->Weapon3D->gameObject()->activeSelf());
  StepFrames(20, 0.016f);
  EXPECT_TRUE(slash->Weapon3D->gameObject()->activeSelf());
  EXPECT_TRUE(slash->LightRoot->activeSelf());
  EXPECT_FALSE(bolt->Weapon3D->gameObject()->activeSelf());
  // One rarity light: the sample weapons are of rarity 3.
  EXPECT_TRUE(slash->Star3Light->activeSelf());
  EXPECT_FALSE(slash->Star1_2Light->activeSelf());
  EXPECT_FALSE(slash->Star5Light->activeSelf());
}

TEST_F(LotteryPageTest, AUnitCardsDetailButtonsShowTheUnitWithoutOwnerAtFullLevels) {
  struct Case {
    const char* unit;
    bool maxBreak;
    int32_t level, extraStars, breakLevel;
  } cases[] = {{"_Unit_Aria", true, 100, 2, 10}, {"_Unit_Bram", false, 100, 3, 0}, {"_Unit_Nobody", true, 100, 0, 10}};
  for (const Case& c : cases) {
    const CUnitLevel level = CL_LotteryListItemChar::DetailLevel(c.unit, c.maxBreak);
    EXPECT_EQ(level.m_UnitLevel, c.level) << c.unit;
    EXPECT_EQ(level.m_ExtraStarLevel, c.extraStars) << c.unit;
    EXPECT_EQ(level.LevelBreak, c.breakLevel) << c.unit;
    EXPECT_EQ(level.m_SkillLevel, 5);
    EXPECT_EQ(level.m_DefenseLevel, 5);
  }
  Open();
  ASSERT_TRUE(page);
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_TRUE(list);
  page->autoTurnPage = false;
  list->Set({{CardType::UNIT, "_Unit_Dara", ""}});
  auto* card = dynamic_cast<CL_LotteryListItemChar*>(list->lotteryItems.at(0).Get());
  ASSERT_TRUE(card && card->MaxBreakInfoBtn);
  StepFrames(2);
  card->MaxBreakInfoBtn->CallOnPressed();
  CL_UnitDetailPage* detail = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    auto pages = engine::GameObject::FindObjectsOfType<CL_UnitDetailPage>(true);
    detail = pages.empty() ? nullptr : pages.front();
    return detail && detail->gameObject()->activeInHierarchy() && detail->UnitDetail && detail->UnitDetail->UnitId() == "_Unit_Dara";
  }));
  EXPECT_TRUE(detail->UnitDetail->UnitWithoutOwner());
}

TEST_F(LotteryPageTest, TheInformationSwitchTurnsEveryUnitCardToItsWeaponAndBack) {
  Open();
  ASSERT_TRUE(page && page->UnitInfoBtn && page->CharWeaponInfoBtn);
  ASSERT_GE(page->lotteryLists.size(), 2u);
  page->autoTurnPage = false;
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  CL_LotteryList* other = page->lotteryLists.at(page->CurrentTab() == 0 ? 1 : 0).Get();
  ASSERT_TRUE(list && other);
  list->Set({{CardType::UNIT, "_Unit_Aria", ""}, {CardType::WEAPON, "_Action_Bolt", ""}});
  other->Set({{CardType::UNIT, "_Unit_Bram", ""}});
  page->SelectTab(page->CurrentTab());
  auto* aria = dynamic_cast<CL_LotteryListItemChar*>(list->lotteryItems.at(0).Get());
  auto* bram = dynamic_cast<CL_LotteryListItemChar*>(other->lotteryItems.at(0).Get());
  ASSERT_TRUE(aria && bram && aria->Weapon3D);
  auto panels = [](CL_LotteryListItemChar* card) {
    const auto* root = card->transform();
    return std::pair{root->Find("Info")->gameObject()->activeSelf(), root->Find("WeaponInfo")->gameObject()->activeSelf()};
  };
  // Unit information: the unit's panel, no weapon model, the switch offers the weapon.
  StepFrames(40, 0.016f);
  EXPECT_EQ(panels(aria), std::pair(true, false));
  EXPECT_FALSE(aria->Weapon3D->gameObject()->activeSelf());
  EXPECT_TRUE(page->UnitInfoBtn->gameObject()->activeSelf());
  EXPECT_FALSE(page->CharWeaponInfoBtn->gameObject()->activeSelf());

  page->UnitInfoBtn->CallOnPressed();
  StepFrames(30, 0.016f);
  EXPECT_EQ(page->currentInfoType, CL_LotteryPage::EInfoType::WEAPON);
  // Every carousel's unit cards turn, the hidden tab's too; the current card's model shows at once.
  EXPECT_EQ(panels(aria), std::pair(false, true));
  EXPECT_EQ(panels(bram), std::pair(false, true));
  EXPECT_TRUE(aria->Weapon3D->gameObject()->activeSelf());
  EXPECT_FALSE(page->UnitInfoBtn->gameObject()->activeSelf());
  EXPECT_TRUE(page->CharWeaponInfoBtn->gameObject()->activeSelf());
  // A weapon card as current card offers no switch.
  page->MoveCard(1);
  EXPECT_FALSE(page->UnitInfoBtn->gameObject()->activeSelf());
  EXPECT_FALSE(page->CharWeaponInfoBtn->gameObject()->activeSelf());
  // The switch holds for cards placed by a later refill.
  other->Set({{CardType::UNIT, "_Unit_Dara", ""}, {CardType::UNIT, "_Unit_Bram", ""}});
  for (const auto& item : other->lotteryItems)
    if (auto* card = dynamic_cast<CL_LotteryListItemChar*>(item.Get())) EXPECT_EQ(panels(card), std::pair(false, true)) << card->unitId;

  page->MoveCard(-1);
  page->CharWeaponInfoBtn->CallOnPressed();
  StepFrames(30, 0.016f);
  EXPECT_EQ(panels(aria), std::pair(true, false));
  EXPECT_FALSE(aria->Weapon3D->gameObject()->activeSelf());
  EXPECT_TRUE(page->UnitInfoBtn->gameObject()->activeSelf());
}

TEST_F(LotteryPageTest, AUnitCardsCostDialIsMadeOnceAndShowsItsSkillsCost) {
  Open();
  ASSERT_TRUE(page);
  page->autoTurnPage = false;
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_TRUE(list);
  list->Set({{CardType::UNIT, "_Unit_Aria", ""}});
  auto* card = dynamic_cast<CL_LotteryListItemChar*>(list->lotteryItems.at(0).Get());
  ASSERT_TRUE(card && card->CostViewTrs);
  StepFrames(2);
  // The dial is one object under its parent, refilled when the card shows another unit.
  for (const char* unit : {"_Unit_Aria", "_Unit_Bram"}) {
    card->Setup({unit});
    CB_CostView* dial = card->ActiveSkillCostView();
    ASSERT_TRUE(dial) << unit;
    EXPECT_EQ(card->CostViewTrs->childCount(), 1) << unit;
    EXPECT_TRUE(dial->gameObject()->activeSelf());
    const auto row = CDatabase::Unit().GetData(unit);
    ASSERT_TRUE(row && row->m_param());
    const std::string actionId = row->m_param()->GetArray("Skill")->Elements().at(0)->RawObject()->GetString("ActionId", "");
    const auto action = CDatabase::Action().GetData(actionId);
    ASSERT_TRUE(action) << actionId;
    ASSERT_TRUE(dial->BarSpriteAssigner && dial->BarSpriteAssigner->Target());
    EXPECT_FLOAT_EQ(dial->BarSpriteAssigner->Target()->fillAmount(), static_cast<float>(action->m_SP) / 12.0f) << unit;
    EXPECT_EQ(card->ActiveSkillCost->text(), std::to_string(action->m_SP));
    // Not a channelled skill: no delay flag.
    ASSERT_TRUE(dial->DelayFlagSpriteAssigner);
    EXPECT_FALSE(dial->DelayFlagSpriteAssigner->gameObject()->activeSelf());
  }
}

TEST(LotteryCards, BlueprintBarsAndLightTrails) {
  struct Bar {
    int32_t q;
    float fill;
    const char* label;
  } bars[] = {{150, 1.0f, "150/100"}, {0, 0.0f, "0/100"}, {40, 0.4f, "40/100"}};
  for (const Bar& b : bars) {
    const auto [fill, label] = CL_LotteryListItemChar::FragmentProgress(b.q);
    EXPECT_FLOAT_EQ(fill, b.fill) << b.q;
    EXPECT_EQ(label, b.label);
  }
  // Each trail fades out and in over 2 s; neighbours are half a period apart.
  EXPECT_FLOAT_EQ(CL_LotteryListItemWeapon::TrailAlpha(0.0f, 0, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(CL_LotteryListItemWeapon::TrailAlpha(1.0f, 0, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(CL_LotteryListItemWeapon::TrailAlpha(0.0f, 1, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(CL_LotteryListItemWeapon::TrailAlpha(0.5f, 0, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(CL_LotteryListItemWeapon::TrailAlpha(2.0f, 0, 1.0f), 1.0f);
  EXPECT_EQ(CL_LotteryListItemBillboard::CaptionAssetId("LotteryBillboard_Unit_", "zh-cn"), "LotteryBillboard_Unit_zh-cn");
}

TEST_F(LotteryPageTest, TheAddressSelectsThePoolsTabAndTheFreeSingleDrawShows) {
  Open(R"({"LotteryPoolId":"gpWeapon"})");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->menuItemDataList.size(), 3u);
  EXPECT_EQ(page->CurrentTab(), TabOf("gpWeapon"));
  auto* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_TRUE(list && list->gameObject()->activeInHierarchy());
  EXPECT_EQ(list->Current()->type, CardType::WEAPON);
  EXPECT_EQ(page->Name->text(), CL_LotteryList::Caption(*list->Current()));

  manager->UrlBack();
  StepFrames(3);
  Open(R"({"LotteryMenuTabIndex":5})");
  EXPECT_EQ(page->CurrentTab(), 0);
  ASSERT_EQ(page->menuItemDataList[0].poolId, "gpUnit");
  EXPECT_EQ(page->lotteryLists[0]->Cards().front().type, CardType::BILLBOARD);
  EXPECT_EQ(ButtonText(0, "Label"), "Free");  // the page's language, not the Chinese word
  EXPECT_EQ(ButtonText(0, "CostAmount"), "0");
  EXPECT_EQ(ButtonText(1, "Label"), "Draw 10");
  EXPECT_EQ(ButtonText(1, "CostAmount"), "10");
  // Each button asks for its cost item's icon; the page's test content has no item atlas, so the
  // icon stays hidden rather than showing a blank square.
  StepFrames(10);
  for (int32_t i : {0, 1}) {
    auto* button = page->lotteryButtonViews.at(i)->GetComponent<CL_LotteryButton>();
    ASSERT_TRUE(button && button->CostImage && button->costImageLoader) << i;
    EXPECT_EQ(button->costImageLoader->assetId(), "_Item_GachaTicketChar_001") << i;
    engine::Image* icon = button->CostImage.Get();
    EXPECT_EQ(icon->gameObject()->activeSelf(), icon->sprite() != nullptr) << i;
  }
}

TEST_F(LotteryPageTest, ADrawButtonTakesItsIconFromItsAtlasFirstAndDropsAnIconThatArrivesTooLate) {
  Open();
  ASSERT_TRUE(page && page->ButtonPrefab && page->ButtonParent);
  auto make = [&] {
    engine::GameObject* go = engine::Object::Instantiate(page->ButtonPrefab.Get(), page->ButtonParent->transform());
    go->SetActive(true);
    return go->GetComponent<CL_LotteryButton>();
  };
  // An atlas holding the icon: the assigner puts it on and sizes it, no asset load starts.
  CL_LotteryButton* fromAtlas = make();
  ASSERT_TRUE(fromAtlas && fromAtlas->CostImageASA && fromAtlas->CostImage);
  auto atlas = std::make_shared<engine::SpriteAtlas>("LotteryCostAtlas");
  atlas->Add(engine::Sprite{"_Item_GachaTicketChar_001", {0, 0, 50, 40}, {0.5f, 0.5f}, nullptr});
  fromAtlas->CostImageASA->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(atlas);
  fromAtlas->CostImageASA->SetNativeSizeForImage = true;
  fromAtlas->LoadCostImage("_Item_GachaTicketChar_001");
  EXPECT_FALSE(fromAtlas->costImageLoader);
  ASSERT_TRUE(fromAtlas->CostImage->sprite());
  EXPECT_EQ(fromAtlas->CostImage->sprite()->rect.width, 50);
  EXPECT_TRUE(fromAtlas->CostImage->gameObject()->activeSelf());
  auto* rect = dynamic_cast<engine::RectTransform*>(fromAtlas->CostImage->transform());
  EXPECT_NE(rect->sizeDelta().x, CL_LotteryButton::kAssetIconSize) << "sized by the atlas sprite assigner";

  // Not in the atlas: hidden while its asset loads; a button gone before it arrives is left alone.
  CL_LotteryButton* gone = make();
  gone->CostImageASA->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(atlas);
  gone->LoadCostImage("_Item_GachaTicketWeapon_001");
  EXPECT_TRUE(gone->costImageLoader);
  EXPECT_FALSE(gone->CostImage->gameObject()->activeSelf());
  engine::Object::Destroy(gone->gameObject());
  engine::LogCapture log(false);
  StepFrames(10);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

TEST_F(LotteryPageTest, AMenuEntryCountsDownToItsPoolsEndInDaysHoursOrMinutes) {
  using std::chrono::hours, std::chrono::minutes, std::chrono::seconds;
  struct Case {
    std::chrono::milliseconds left;
    std::string text;
  } cases[] = {
      {hours(47), "Ends in 1 d"},     {hours(24), "Ends in 1 d"},          {hours(5) + minutes(59), "Ends in 5 h"},
      {hours(1), "Ends in 1 h"},      {minutes(59), "Ends in 59 min"},     {seconds(30), "Ends in 0 min"},
      {seconds(0), ""},               {-hours(3), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CL_LotteryMenuItem::EndingText(c.left), c.text) << c.left.count();

  // On the page: an entry shows its countdown exactly when its pool closes later than now.
  Open();
  int32_t shown = 0;
  ASSERT_TRUE(page);
  for (size_t i = 0; i < page->menuItemDataList.size(); ++i) {
    const auto end = page->menuItemDataList[i].endingTime;
    const bool ahead = end != CTime::LocalDateTime::max() &&
                       end.time_since_epoch().count() - CTime::LocalOffsetAt(end.time_since_epoch().count()).count() >
                           std::chrono::duration_cast<std::chrono::milliseconds>(CGameServer::ServerNow().time_since_epoch()).count();
    // Both looks of the tab show the same texts; the ribbon band shows only with a text.
    for (const char* look : {"On", "Off"}) {
      engine::Transform* entry = page->lotteryMenuItems.at(i)->transform()->Find(look);
      ASSERT_TRUE(entry && entry->Find("EndingTime") && entry->Find("Ribbon") && entry->Find("Ribbon/RibbonText") &&
                  entry->Find("Label"))
          << look;
      const std::string& id = page->menuItemDataList[i].poolId;
      EXPECT_EQ(entry->Find("EndingTime")->gameObject()->activeSelf(), ahead) << id << " " << look;
      EXPECT_EQ(entry->Find("Ribbon")->gameObject()->activeSelf(), !page->menuItemDataList[i].ribbonText.empty()) << id;
      EXPECT_EQ(entry->Find("Ribbon/RibbonText")->GetComponent<engine::Text>()->text(), page->menuItemDataList[i].ribbonText);
      EXPECT_EQ(entry->Find("Label")->GetComponent<engine::Text>()->text(), page->menuItemDataList[i].label) << id;
    }
    shown += ahead;
  }
  EXPECT_EQ(shown, 1);  // the sample's step-up pool, for the fortnight around today
}

TEST_F(LotteryPageTest, TheCarouselTurnsAfterFourSecondsWithoutInput) {
  Open();
  ASSERT_TRUE(page);
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_GT(list->Cards().size(), 1u);
  list->SetCurrent(0);
  page->autoTurnPageTimer = 0.0f;
  StepFrames(240, 0.016f);  // 3.84 s
  EXPECT_EQ(list->CurrentIndex(), 0);
  StepFrames(20, 0.016f);
  EXPECT_EQ(list->CurrentIndex(), 1);
  // A finger held on the screen keeps it there.
  engine::InputSystem::touchscreen().BeginTouch(0, engine::Vector2(10, 10));
  StepFrames(300, 0.016f);
  EXPECT_EQ(list->CurrentIndex(), 1);
  engine::InputSystem::touchscreen().EndTouch(0);
  StepFrames(270, 0.016f);
  EXPECT_EQ(list->CurrentIndex(), 2);
}

TEST_F(LotteryPageTest, TheHistoryFetchesOnOpeningAndAgainOnceItIsSixtySecondsOld) {
  Open();
  ASSERT_TRUE(page && page->LotteryHistory && page->HistoryBtn);
  ASSERT_TRUE(page->HistoryBtn->gameObject()->activeSelf());  // the pool features units
  CL_Lottery_History* history = page->LotteryHistory.Get();
  page->HistoryBtn->CallOnPressed();
  EXPECT_FALSE(page->autoTurnPage);
  ASSERT_TRUE(StepUntil([&] { return history->canUpdateRefresh; }));
  EXPECT_EQ(history->FetchCount(), 1);
  // The history is the whole server's: earlier tests of this process may have drawn rare units.
  const size_t before = history->RowTexts().size();
  EXPECT_EQ(history->NoHistory->gameObject()->activeSelf(), before == 0);
  // Reopened 30 s later it keeps its list.
  history->Show(false, false);
  history->lastRefreshTime -= 30s;
  history->Show(true, false);
  StepFrames(3);
  EXPECT_EQ(history->FetchCount(), 1);
  // A rare draw is made; once the list is 60 s old it is fetched again, once.
  server::LotteryPools::Seed(1);
  const auto pools = server::LotteryPools::All(0);
  for (uint64_t seed = 1; server::LotteryPools::Draw(pools[0], std::stoll(playerId_), 0).tier != 0;)
    server::LotteryPools::Seed(++seed);
  // Drawn at the server itself: the page's own draw goes on to the lottery scene, which leaves the
  // lobby and this history behind whenever its load comes in.
  auto draw = CGlobalManager::GameServer()->Gacha()->API_Gacha();
  Run(draw->Request(pools[0].poolId, 1));
  ASSERT_FALSE(draw->isError()) << draw->err;
  history->lastRefreshTime -= 31s;
  StepFrames(2);
  ASSERT_TRUE(StepUntil([&] { return history->canUpdateRefresh; }));
  EXPECT_EQ(history->FetchCount(), 2);
  const auto rows = history->RowTexts();
  ASSERT_EQ(rows.size(), before + 1);  // newest first
  EXPECT_EQ(rows[0][3], CDatabase::Unit().GetData(server::LotteryPools::Draw(pools[0], std::stoll(playerId_), 0).itemId)->m_name());
  EXPECT_FALSE(history->NoHistory->gameObject()->activeSelf());
  history->ExitBtn->CallOnPressed();
  EXPECT_TRUE(page->autoTurnPage);
}

// Each history row shows the unit that came out with its round thumbnail and its rarity's badge
// from the atlas; the list is a column that scrolls, and every opening starts at its top.
TEST_F(LotteryPageTest, AHistoryRowShowsItsUnitsThumbnailAndRarityBadgeAndEachOpeningStartsAtTheTop) {
  server::LotteryPools::Seed(1);
  const auto pools = server::LotteryPools::All(0);
  for (uint64_t seed = 1; server::LotteryPools::Draw(pools[0], std::stoll(playerId_), 0).tier != 0;)
    server::LotteryPools::Seed(++seed);
  const std::string drawn = server::LotteryPools::Draw(pools[0], std::stoll(playerId_), 0).itemId;
  auto draw = CGlobalManager::GameServer()->Gacha()->API_Gacha();
  Run(draw->Request(pools[0].poolId, 1));
  ASSERT_FALSE(draw->isError()) << draw->err;
  Open();
  ASSERT_TRUE(page && page->LotteryHistory && page->HistoryBtn);
  CL_Lottery_History* history = page->LotteryHistory.Get();
  page->HistoryBtn->CallOnPressed();
  ASSERT_TRUE(StepUntil([&] { return history->canUpdateRefresh && history->FetchCount() == 1; }));
  ASSERT_GE(history->ItemCount(), 1);
  CL_Lottery_HistoryItem* row = history->GetElement(0);
  ASSERT_TRUE(row && row->CharacterIcon && row->CharacterRarity);
  auto unit = CDatabase::Unit().GetData(drawn);
  ASSERT_TRUE(unit);
  EXPECT_EQ(row->CharacterName->text(), unit->m_name());
  EXPECT_EQ(row->CharacterRarity->SpriteName(), "LotteryRarityBadge_" + std::to_string(unit->m_rarity));
  EXPECT_TRUE(row->CharacterRarity->gameObject()->activeSelf());
  // The round thumbnail loads as its own asset; the test content holds no pictures, so it stays
  // hidden rather than showing the row's last one.
  ASSERT_TRUE(row->loader && unit->UnitAsset());
  EXPECT_EQ(row->loader->assetId(), unit->UnitAsset()->CircleThumbId);
  StepFrames(10);
  EXPECT_EQ(row->CharacterIcon->gameObject()->activeSelf(), row->CharacterIcon->sprite() != nullptr);
  // The rows are copies of the first, each in its own place down the column, all of them held.
  ASSERT_TRUE(history->ScrollRect && history->ScrollRect->content());
  engine::RectTransform* content = history->ScrollRect->content();
  EXPECT_GE(content->sizeDelta().y, static_cast<float>(history->ItemCount()) * CL_Lottery_History::kRowPitch);
  for (int32_t i = 0; i < history->ItemCount(); ++i) {
    auto* rect = dynamic_cast<engine::RectTransform*>(history->GetElement(i)->transform());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->parent(), content) << i;
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -static_cast<float>(i) * CL_Lottery_History::kRowPitch) << i;
  }
  content->anchoredPosition(engine::Vector2(0.0f, 330.0f));
  history->ExitBtn->CallOnPressed();
  StepFrames(30);
  EXPECT_FALSE(history->gameObject()->activeSelf()) << "hidden once it has faded";
  page->HistoryBtn->CallOnPressed();
  EXPECT_TRUE(history->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);
  EXPECT_EQ(history->FetchCount(), 1) << "the kept list is shown within its minute";
}

// The page's clip runs from shown to hidden: an animated opening plays it back from hidden, the
// page fading in and rising to its place; leaving sets it to hidden for the next opening.
TEST_F(LotteryPageTest, AnAnimatedOpeningFadesThePageInAndLeavingSetsItsClipToHidden) {
  Open(R"({"Animated":true})");
  ASSERT_TRUE(page && page->Animator);
  auto* group = page->gameObject()->GetComponent<engine::CanvasGroup>();
  auto* rect = dynamic_cast<engine::RectTransform*>(page->transform());
  ASSERT_TRUE(group && rect);
  ASSERT_TRUE(StepUntil([&] { return group->alpha() >= 1.0f; }));
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0.0f);
  manager->UrlBack();
  StepFrames(3);
  EXPECT_FALSE(page->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(page->Animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  // Shown again with animation, it starts from hidden and comes in over the clip.
  CUI_URL::Go("Lobby/Lottery", CSON::FromJSON(R"({"Animated":true})"));
  StepFrames(2);
  ASSERT_TRUE(page->gameObject()->activeSelf());
  EXPECT_LT(group->alpha(), 1.0f);
  EXPECT_LT(rect->anchoredPosition().y, 0.0f);
  EXPECT_TRUE(StepUntil([&] { return group->alpha() >= 1.0f && rect->anchoredPosition().y == 0.0f; }));
}

TEST_F(LotteryPageTest, TheStepUpTabOpensItsTrackFilledByTheDrawsMadeAndSellsTheReachedStep) {
  const int64_t pid = std::stoll(playerId_);
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, pid, "_Flag_StepUp_Draws", "flag", 25);
    server::PlayerStore::AddMagicBars(t, pid, 500, 0);
  });
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());
  Open(R"({"LotteryPoolId":"gpStepUp"})");
  ASSERT_TRUE(page && page->EventBtn && page->MilestoneBtn && page->StepEventPage);
  EXPECT_TRUE(page->EventBtn->gameObject()->activeSelf());
  EXPECT_FALSE(page->MilestoneBtn->gameObject()->activeSelf());
  // The button's picture is the pool's own, loaded as an asset for both of its looks; until it
  // comes the lit look shows nothing (the test content holds no pictures).
  ASSERT_TRUE(page->EventBtnImageOnLoader && page->EventBtnImageOn && page->EventBtnImageOff);
  EXPECT_EQ(page->EventBtnImageOnLoader->assetId(), page->lotteryEventList[page->CurrentTab()].EventButtonImage);
  EXPECT_FALSE(page->lotteryEventList[page->CurrentTab()].EventButtonImage.empty());
  EXPECT_EQ(page->EventBtnImageOn->Target()->color().a, 0.0f);
  CL_Lottery_StepEvent* panel = page->StepEventPage.Get();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  page->EventBtn->CallOnPressed();
  EXPECT_FALSE(page->autoTurnPage);
  // The panel has the "Event" catalogue loaded before it fills and opens.
  ASSERT_TRUE(StepUntil([&] { return panel->Showing() && !Loading(); }));
  ASSERT_TRUE(CGlobalManager::IAPManager()->GetProductInfo("_Product_StepUp_1")) << "the step products are in the catalogue";
  EXPECT_EQ(panel->EnergyCountText->text(), "Draws in this pool: 25");
  EXPECT_EQ(panel->TitleText->text(), "Step-up rewards");
  EXPECT_NE(panel->DescText->text().find('\n'), std::string::npos) << "the description's \\n breaks its line";
  EXPECT_EQ(panel->DescText->text().find("\\n"), std::string::npos);

  // The sample's track: a start, steps at 10 and 30, a highlighted one at 60 and the end at 100.
  using Type = CL_Lottery_StepEvent::StepType;
  struct Expect {
    Type type;
    float fill;
    bool locked;
    std::string lockText;
    std::string reward;
    std::string sprite;
  };
  // 25 draws: the bar is full to the first step's halfway point (20) and a half of the way from
  // there to 30 (a normal step's last 15%).
  const std::vector<Expect> rows = {
      {Type::Begin, 1.0f, false, "", "", "LotteryStepBase_Begin"},
      {Type::Normal, 1.0f, false, "", "item", "LotteryStepBase_Normal"},
      {Type::Normal, 0.075f, true, "Not reached", "item", "LotteryStepBase_Normal"},
      {Type::Highlight, 0.0f, true, "Not reached", "item", "LotteryStepBase_Highlight"},
      {Type::End, 0.0f, true, "Not reached", "unit", "LotteryStepBase_End"},
  };
  ASSERT_EQ(panel->ActiveStepCount(), 5);
  ASSERT_GE(panel->StepObjectList.size(), rows.size());
  float lastX = -1.0f;
  for (size_t i = 0; i < rows.size(); ++i) {
    CL_Lottery_StepEventObject* step = panel->StepObjectList[i].Get();
    ASSERT_TRUE(step) << i;
    const Expect& e = rows[i];
    EXPECT_TRUE(step->gameObject()->activeSelf()) << i;
    EXPECT_EQ(step->transform()->parent(), panel->content->transform()) << i;
    const float x = dynamic_cast<engine::RectTransform*>(step->transform())->anchoredPosition().x;
    EXPECT_GT(x, lastX) << "step " << i << " lies right of the one before";
    lastX = x;
    EXPECT_EQ(step->CurrentType(), e.type) << i;
    EXPECT_NEAR(step->Fill(), e.fill, 1e-5) << i;
    EXPECT_EQ(step->BackgroundSpriteAssigner->SpriteName(), e.sprite) << i;
    EXPECT_EQ(step->FrameSpriteAssigner->SpriteName(), "LotteryStepFrame_" + std::string(CL_Lottery_StepEventObject::TypeName(e.type)));
    EXPECT_EQ(step->FillBarSpriteAssigner->SpriteName(), "LotteryStepFill_" + std::string(CL_Lottery_StepEventObject::TypeName(e.type)));
    EXPECT_EQ(step->ItemView->gameObject()->activeSelf(), e.reward == "item") << i;
    EXPECT_EQ(step->UnitView->gameObject()->activeSelf(), e.reward == "unit") << i;
    EXPECT_EQ(step->GachaCountDeco->activeSelf(), e.type == Type::Normal) << i;
    if (e.type == Type::Begin) {
      EXPECT_FALSE(step->GachaCountText->gameObject()->activeSelf());
      EXPECT_FALSE(step->NormalTypeRect->gameObject()->activeSelf());
      continue;
    }
    EXPECT_EQ(step->Locked(), e.locked) << i;
    EXPECT_EQ(step->LockText->text(), e.lockText) << i;
    EXPECT_EQ(step->TradeCostText->text(), "50") << i;
    // The reward and the buttons sit in the rectangle of the step's type, the buttons as wide.
    engine::RectTransform* place = e.type == Type::Normal      ? step->NormalTypeRect.Get()
                                   : e.type == Type::Highlight ? step->HighlightTypeRect.Get()
                                                               : step->EndTypeRect.Get();
    engine::Component* reward = e.reward == "unit" ? static_cast<engine::Component*>(step->UnitView.Get()) : step->ItemView.Get();
    EXPECT_EQ(reward->transform()->parent(), place) << i;
    EXPECT_EQ(step->TradeButton->transform()->parent(), place) << i;
    EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(step->TradeButton->transform())->sizeDelta().x, place->rect().width) << i;
  }
  // The five steps are wider than the visible part: the sides' marks wait for a scroll, then show
  // while more of the track lies that way; a narrow track never shows them.
  ASSERT_TRUE(panel->leftIndicator && panel->rightIndicator && panel->scrollRect);
  EXPECT_GT(panel->content->rect().width, panel->stepRewardPanel->rect().width);
  EXPECT_FALSE(panel->leftIndicator->activeSelf());
  EXPECT_FALSE(panel->rightIndicator->activeSelf());
  struct Scroll {
    float x;
    bool left, right;
  } scrolls[] = {{0.0f, false, true}, {0.5f, true, true}, {0.95f, true, false}};
  for (const Scroll& c : scrolls) {
    panel->OnScrollViewValueChange(engine::Vector2(c.x, 0.0f));
    EXPECT_EQ(panel->leftIndicator->activeSelf(), c.left) << c.x;
    EXPECT_EQ(panel->rightIndicator->activeSelf(), c.right) << c.x;
  }
  const engine::Vector2 wide = panel->content->sizeDelta();
  panel->content->sizeDelta(engine::Vector2(panel->stepRewardPanel->rect().width - 10.0f, wide.y));
  panel->OnScrollViewValueChange(engine::Vector2(0.5f, 0.0f));
  EXPECT_FALSE(panel->leftIndicator->activeSelf());
  EXPECT_FALSE(panel->rightIndicator->activeSelf());
  panel->content->sizeDelta(wide);

  EXPECT_EQ(panel->StepObjectList[1]->ItemView->Text(), "5");
  EXPECT_EQ(panel->StepObjectList[3]->ItemView->Text(), "10");
  // The end's unit shows in its thumbnail, in the small frame, and in the end step's own parts.
  CUnitThumbView* thumb = panel->StepObjectList[4]->UnitView.Get();
  EXPECT_NE(thumb, panel->StepObjectList[0]->UnitView.Get());
  ASSERT_TRUE(thumb->UnitIcon);
  EXPECT_TRUE(thumb->UnitIcon->transform()->IsChildOf(thumb->transform()));

  // A locked step sells nothing; the reached one goes through the store to the server.
  auto purchases = [&] {
    int32_t n = 0;
    for (auto& r : srv_.Requests()) n += r.path == "UserPurchase/API_item" ? 1 : 0;
    return n;
  };
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    auto* box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return box && !box->isDismissed() ? box : nullptr;
  };
  panel->StepObjectList[2]->TradeDisabledButton->CallOnPressed();
  StepFrames(5);
  EXPECT_EQ(costBox(), nullptr);
  panel->StepObjectList[1]->TradeButton->CallOnPressed();
  // Confirmed in the cost box, and the items got tapped away as a player does.
  ASSERT_TRUE(StepUntil([&] {
    if (CUI_CostBox* open = costBox())
      if (IUI_Button* yes = open->Yes.Get()) yes->SimulateClickOnce();
    CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
    if (items && items->GetNewItem && items->GetNewItem->isRunning && items->GetNewItem->clickableBGDarkenAsButton)
      items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
    return purchases() > 0 && !Loading() && panel->StepObjectList[1]->LockText->text() == "Bought";
  }));
  for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
  // Bought: the step shows so, the next waits for its 30 draws; the fills stay as they were.
  EXPECT_TRUE(panel->StepObjectList[1]->Locked());
  EXPECT_EQ(panel->StepObjectList[2]->LockText->text(), "Not reached");
  EXPECT_NEAR(panel->StepObjectList[2]->Fill(), 0.075f, 1e-5);
  EXPECT_GE(Held("_Item_GachaTicketChar_001"), 5);

  panel->CloseBtn->CallOnPressed();
  StepFrames(30);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(page->autoTurnPage);
  page->SelectTab(TabOf("gpUnit"));
  EXPECT_FALSE(page->EventBtn->gameObject()->activeSelf());
  EXPECT_TRUE(page->MilestoneBtn->gameObject()->activeSelf());
}

// The server sells a step once, in order, after the draws: asked for the next step too early it
// refuses, and the panel shows its locks as before.
TEST_F(LotteryPageTest, TheServerRefusesAStepBeforeItsDrawsAndThePanelKeepsItsLocks) {
  const int64_t pid = std::stoll(playerId_);
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, pid, "_Flag_StepUp_Draws", "flag", 12);
    server::PlayerStore::AddItem(t, pid, "_Product_StepUp_1", "flag", 1);
    server::PlayerStore::AddMagicBars(t, pid, 500, 0);
  });
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());
  Open(R"({"LotteryPoolId":"gpStepUp"})");
  ASSERT_TRUE(page && page->StepEventPage);
  CL_Lottery_StepEvent* panel = page->StepEventPage.Get();
  page->EventBtn->CallOnPressed();
  ASSERT_TRUE(StepUntil([&] { return panel->Showing() && !Loading(); }));
  ASSERT_EQ(panel->ActiveStepCount(), 5);
  EXPECT_EQ(panel->StepObjectList[1]->LockText->text(), "Bought");
  EXPECT_EQ(panel->StepObjectList[2]->LockText->text(), "Not reached");
  // A press that gets past the cover (it is only a picture over the button) reaches the server,
  // which doubts it.
  panel->StepObjectList[2]->TradeButton->CallOnPressed();
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    auto* box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return box && !box->isDismissed() ? box : nullptr;
  };
  int32_t refused = 0;
  ASSERT_TRUE(StepUntil([&] {
    if (CUI_CostBox* open = costBox())
      if (IUI_Button* yes = open->Yes.Get()) yes->SimulateClickOnce();
    refused = 0;
    for (auto& r : srv_.Requests()) refused += r.path == "UserPurchase/API_item" ? 1 : 0;
    return refused > 0 && !Loading() && !CGlobalManager::UIUtility()->OpenBoxes().empty();
  }));
  for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
  StepFrames(3);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Product_StepUp_2", CPlayerInfo::CInventory::EItemType::flag,
                                                                 CPlayerInfo::CInventory::EInventoryType::REGULAR),
            0);
  EXPECT_EQ(panel->StepObjectList[2]->LockText->text(), "Not reached");
  EXPECT_TRUE(panel->StepObjectList[2]->Locked());
}

TEST_F(LotteryPageTest, APoolListBeyondTheCalendarIsRefusedAndThePageOpensAgainOnceTheListIsMended) {
  srv_.Script(server::GameApiServer::Role::Game, "UserGacha/API_gachaInfo",
              {{.json = R"({"err":"","mess":{"gachaList":[{"poolId":"gpFar","itemType":"unit",)"
                        R"("timeStart":"1798675200000","timeEnd":"99999999999999999"}]}})"}});
  Open();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->menuItemDataList.empty());
  EXPECT_FALSE(CGlobalManager::UIUtility()->OpenBoxes().empty()) << "the refusal is shown";
  for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
  // The refused list left nothing cached, so the next visit asks again.
  srv_.Script(server::GameApiServer::Role::Game, "UserGacha/API_gachaInfo", {});
  Open();
  EXPECT_GE(TabOf("gpUnit"), 0);
  EXPECT_EQ(TabOf("gpFar"), -1);
}

TEST_F(LotteryPageTest, ThePressIsCheckedForDrawsLeftTheFreeDrawAndTickets) {
  Open();
  ASSERT_TRUE(page);
  const int32_t unit = TabOf("gpUnit"), step = TabOf("gpStepUp");
  EXPECT_EQ(page->CheckPress(unit, 0), Check::FREE);
  EXPECT_EQ(page->CheckPress(unit, 1), Check::BUY_TICKETS);  // a ten-draw is never free
  EXPECT_EQ(page->CheckPress(unit, 7), Check::NO_BUTTON);
  page->maxUnitDailyGacha = 9;
  EXPECT_EQ(page->CheckPress(unit, 1), Check::NO_DRAWS_LEFT);
  page->maxUnitDailyGacha = 0;
  EXPECT_EQ(page->CheckPress(unit, 0), Check::NO_DRAWS_LEFT);  // a free press is refused the same way
  page->maxUnitDailyGacha = 35;

  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, std::stoll(playerId_), "_Item_GachaTicketChar_001", "item", 10);
  });
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());  // the client hears of it
  ASSERT_EQ(Held("_Item_GachaTicketChar_001"), 10);
  EXPECT_EQ(page->CheckPress(step, 1), Check::CONFIRM);  // exactly the tickets
  EXPECT_EQ(page->CheckPress(step, 0), Check::CONFIRM);
  page->lotteryButtonDataLists[step].lotteryButtons[1].costAmount = 11;
  EXPECT_EQ(page->CheckPress(step, 1), Check::BUY_TICKETS);  // one short
  page->lotteryButtonDataLists[step].lotteryButtons[1].canBuyPriceItem = false;
  EXPECT_EQ(page->CheckPress(step, 1), Check::CANNOT_BUY);
}

TEST_F(LotteryPageTest, ATicketProductMissingFromTheStoreOffersNothingAtNoCostAndStillAsksTheServer) {
  Open();
  ASSERT_TRUE(page);
  page->SelectTab(TabOf("gpUnit"));
  ASSERT_EQ(page->CheckPress(TabOf("gpUnit"), 1), Check::BUY_TICKETS);
  // The store's item catalogue comes without the ticket product.
  srv_.Script(server::GameApiServer::Role::Game, "UserPurchase/API_fetchProduct", {{.json = R"({"err":"","mess":{}})"}});
  page->PressDrawButton(1);
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    auto* box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return box && !box->isDismissed() ? box : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return costBox() != nullptr; })) << "the offer to buy opens";
  CUI_CostBox* box = costBox();
  ASSERT_EQ(box->itemConsumeList().size(), 1u);
  EXPECT_EQ(box->itemConsumeList()[0].itemId, CL_LotteryPage::MagicBar);
  EXPECT_EQ(box->itemConsumeList()[0].usage, 0);
  // The box itself refuses a YES that its possessions cannot cover (nothing covers a use of 0);
  // past that check the page still asks the server, which decides.
  box->ignoreAmountCheck = true;
  auto purchases = [&] {
    std::vector<server::GameApiServer::Received> out;
    for (auto& r : srv_.Requests())
      if (r.path == "UserPurchase/API_item") out.push_back(r);
    return out;
  };
  ASSERT_TRUE(StepUntil([&] {
    if (CUI_CostBox* open = costBox())
      if (IUI_Button* yes = open->Yes.Get()) yes->SimulateClickOnce();
    return !purchases().empty() && !CGlobalManager::UIUtility()->OpenBoxes().empty();
  }));
  const auto sent = purchases();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].form.at("count"), "0");
  EXPECT_EQ(sent[0].form.count("productId") ? sent[0].form.at("productId") : std::string("?"), "");
  // The server refuses a purchase of nothing: its error is shown and no draw is asked for.
  EXPECT_FALSE(CGlobalManager::UIUtility()->OpenBoxes().empty());
  for (auto& r : srv_.Requests()) EXPECT_NE(r.path, "UserGacha/API_gacha");
}

// A paid press with too few tickets first fetches the store's items; a player who leaves the page
// meanwhile still gets the offer (the confirmation runs on the lobby), and after declining it and
// coming back the draw buttons work.
TEST_F(LotteryPageTest, APressLeftDuringItsConfirmationLeavesTheDrawButtonsWorking) {
  Open();
  ASSERT_TRUE(page);
  const int32_t unit = TabOf("gpUnit");
  page->SelectTab(unit);
  ASSERT_EQ(page->CheckPress(unit, 1), Check::BUY_TICKETS);
  page->PressDrawButton(1);
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    auto* box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return box && !box->isDismissed() ? box : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return costBox() != nullptr; })) << "the offer to buy tickets still opens";
  EXPECT_FALSE(page->gameObject()->activeSelf());
  // Declined, once the box takes presses.
  ASSERT_TRUE(StepUntil([&] {
    if (CUI_CostBox* open = costBox())
      if (IUI_Button* no = open->No.Get()) no->SimulateClickOnce();
    return costBox() == nullptr;
  }));
  EXPECT_FALSE(page->lotteryLock());

  Open();
  ASSERT_TRUE(page);
  page->SelectTab(TabOf("gpUnit"));
  ASSERT_EQ(page->CheckPress(TabOf("gpUnit"), 0), Check::FREE);
  auto draws = [&] {
    int32_t n = 0;
    for (auto& r : srv_.Requests()) n += r.path == "UserGacha/API_gacha";
    return n;
  };
  page->PressDrawButton(0);
  ASSERT_TRUE(StepUntil([&] { return draws() == 1 && !page->lotteryLock(); })) << "the free draw is sent";
  for (auto& r : srv_.Requests()) EXPECT_NE(r.path, "UserPurchase/API_item") << "the declined offer bought nothing";
}

TEST_F(LotteryPageTest, TheFreeSingleDrawGoesToTheServerAndHandsItsUnitToTheLotteryScene) {
  Open();
  ASSERT_TRUE(page);
  const int32_t before = Held("_Item_ZCoin");
  page->PressDrawButton(0);
  page->PressDrawButton(0);  // a second press while the flow runs does nothing
  ASSERT_TRUE(StepUntil([&] { return !page->lotteryLock(); }));
  const auto& param = CGlobalManager::Lottery()->param;
  EXPECT_EQ(param.LotteryPoolId.value_or(""), "gpUnit");
  ASSERT_EQ(param.Units.size(), 1u);
  EXPECT_EQ(param.LotteryButtonData.outcomeAmount, 1);
  EXPECT_EQ(Held("_Item_ZCoin"), before + 1);
  // The draw is reported with its units, field by field.
  std::vector<nlohmann::json> reported;
  for (const auto& [type, record] : CGlobalManager::Analytics()->SentEvents())
    if (type == CAnalyticsEventType::UnitGet && record)
      reported.push_back(nlohmann::json::parse(CSON::ToJsonString(*record)));
  ASSERT_EQ(reported.size(), 1u);
  ASSERT_TRUE(reported[0]["units"].is_array());
  ASSERT_EQ(reported[0]["units"].size(), 1u);
  EXPECT_EQ(reported[0]["units"][0].value("unitId", ""), param.Units[0].UnitId);
  EXPECT_EQ(reported[0]["units"][0].value("isNew", false), param.Units[0].IsNew);
  int32_t draws = 0;
  for (auto& r : srv_.Requests()) draws += r.path == "UserGacha/API_gacha";
  EXPECT_EQ(draws, 1);
  // The day's free draw is used: the server now reports its time.
  CGachaManager* gacha = CGlobalManager::Gacha();
  Run(gacha->FetchUserInfo());
  EXPECT_FALSE(gacha->IsTodayFree("gpUnit"));
  EXPECT_TRUE(gacha->IsTodayFree("gpWeapon"));
}

}  // namespace

TEST(LotteryOddsListSpacers, AParagraphTallerThanOneRowGetsOneSpacerPerExtraLine) {
  struct Case {
    float height;
    int32_t spacers;
  } cases[] = {{0.0f, 0}, {124.0f, 0}, {124.9f, 0}, {125.0f, 1}, {314.0f, 1}, {400.0f, 2}, {505.0f, 3},
               // never more than a paragraph of 3924 units needs
               {3924.0f, 20}, {1.0e9f, 20}};
  for (const auto& c : cases) EXPECT_EQ(CL_Lottery_GachaList::SpacerRows(c.height, 124.0f, 190.0f), c.spacers) << c.height;
  EXPECT_EQ(CL_Lottery_GachaList::SpacerRows(1000.0f, 124.0f, 0.0f), 0);  // a zero step would never end
}

TEST_F(LotteryPageTest, TheOddsListShowsTheTabsTablesAndReusesItsRows) {
  Open();
  ASSERT_TRUE(page && page->GachaList && page->CatalogBtn);
  CL_Lottery_GachaList* odds = page->GachaList.Get();
  EXPECT_FALSE(odds->gameObject()->activeSelf());  // hidden until asked for
  auto activeRows = [](const std::vector<engine::Ref<engine::GameObject>>& rows) {
    std::vector<engine::GameObject*> out;
    for (const auto& r : rows)
      if (r && r->activeSelf()) out.push_back(r.Get());
    return out;
  };
  auto text = [](engine::GameObject* row, const char* child) {
    auto* t = TemplateViews::On<engine::Text>(row->transform(), child);
    return t ? t->text() : std::string("?");
  };

  // The unit pool: a header per tier with its badge, the units of each tier pick-up first.
  page->SelectTab(TabOf("gpUnit"));
  ASSERT_TRUE(page->CatalogBtn->gameObject()->activeSelf());
  page->CatalogBtn->CallOnPressed();
  EXPECT_FALSE(page->autoTurnPage);
  ASSERT_TRUE(odds->Showing());
  EXPECT_EQ(odds->title->text(), "Companions in this pool");
  auto* units = dynamic_cast<CL_LotteryPage::CharLotteryMachine*>(page->lotteryMachines.at(page->CurrentTab()).get());
  ASSERT_TRUE(units && !units->poolTables.empty());
  const auto tabs = activeRows(odds->TabInstances);
  ASSERT_EQ(tabs.size(), units->poolTables.size());
  size_t entries = 0;
  for (size_t k = 0; k < tabs.size(); ++k) {
    auto* tab = tabs[k]->GetComponent<CL_Lottery_GachaList_ListTab>();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->PercentageText->text(), units->poolTables[k].percentage);
    EXPECT_EQ(tab->RarityAtlas->GetSpriteName(),
              std::string(CL_Lottery_GachaList_ListTab::kUnitBadgePrefix) + std::to_string(units->poolTables[k].rarity));
    EXPECT_FALSE(tab->RarityText->gameObject()->activeSelf());
    EXPECT_FALSE(tab->RarityCardAtlas->gameObject()->activeSelf());
    entries += units->poolTables[k].entries.size();
  }
  const auto chars = activeRows(odds->CharInstances);
  ASSERT_EQ(chars.size(), entries);
  size_t r = 0;
  for (const auto& table : units->poolTables) {
    bool seenPlain = false;
    for (const auto& entry : table.entries) {
      EXPECT_FALSE(seenPlain && entry.isPickUp) << "a pick-up unit after a plain one";
      seenPlain = seenPlain || !entry.isPickUp;
      EXPECT_EQ(text(chars[r], "Name"), entry.unit->m_name());
      EXPECT_EQ(text(chars[r], "Percentage"), entry.percentage);
      EXPECT_EQ(chars[r]->GetComponent<CL_Lottery_GachaList_ListItemChar>()->PickUpGO->activeSelf(), entry.isPickUp);
      ++r;
    }
  }
  // Rows stand in one column in display order: each below the one before.
  for (size_t i = 1; i < chars.size(); ++i)
    EXPECT_LT(chars[i]->transform()->localPosition().y, chars[i - 1]->transform()->localPosition().y);
  odds->ExitBtn->CallOnPressed();
  EXPECT_FALSE(odds->Showing());
  EXPECT_TRUE(page->autoTurnPage);

  // The weapon pool reuses the headers, hides every unit row and names each tier in its colour.
  const size_t headersMade = odds->TabInstances.size();
  page->SelectTab(TabOf("gpWeapon"));
  page->OpenGachaList();
  auto* weapons = dynamic_cast<CL_LotteryPage::WeaponLotteryMachine*>(page->lotteryMachines.at(page->CurrentTab()).get());
  ASSERT_TRUE(weapons && !weapons->poolTables.empty());
  EXPECT_EQ(odds->title->text(), "Weapons in this pool");
  EXPECT_TRUE(activeRows(odds->CharInstances).empty());
  EXPECT_EQ(odds->TabInstances.size(), std::max(headersMade, weapons->poolTables.size()));
  const auto weaponTabs = activeRows(odds->TabInstances);
  ASSERT_EQ(weaponTabs.size(), weapons->poolTables.size());
  for (size_t k = 0; k < weaponTabs.size(); ++k) {
    auto* tab = weaponTabs[k]->GetComponent<CL_Lottery_GachaList_ListTab>();
    const int32_t rarity = weapons->poolTables[k].rarity;
    EXPECT_EQ(tab->RarityText->text(),
              CLocalizationManager::GetString("WeaponSelect.WeaponFilter.Rarity.Rarity" + std::to_string(rarity)));
    if (rarity >= 1 && rarity <= 5) {
      EXPECT_EQ(tab->RarityText->color(), tab->RarityColor[static_cast<size_t>(rarity) - 1]);
    }
    EXPECT_FALSE(tab->RarityAtlas->gameObject()->activeSelf());
  }
  // A paragraph too long for one row is followed by spacer rows; a second showing gives the same rows.
  weapons->poolTables[0].entries[0].nameParagraph = std::string(3000, 'W') + " " + std::string(3000, 'x');
  for (int i = 0; i < 40; ++i) weapons->poolTables[0].entries[0].nameParagraph += " Longsword of the northern keep";
  page->OpenGachaList();
  const auto first = weapons->poolTables;
  const size_t rowsFirst = activeRows(odds->WeaponInstances).size();
  page->OpenGachaList();
  ASSERT_EQ(weapons->poolTables[0].entries.size(), first[0].entries.size());
  EXPECT_EQ(activeRows(odds->WeaponInstances).size(), rowsFirst);
  size_t spacers = 0;
  for (const auto& e : weapons->poolTables[0].entries) spacers += e.className.empty() && e.nameParagraph.empty();
  EXPECT_GT(spacers, 0u);
  auto* lead = activeRows(odds->WeaponInstances).at(0)->GetComponent<CL_Lottery_GachaList_ListItemWeapon>();
  EXPECT_EQ(static_cast<int32_t>(spacers),
            CL_Lottery_GachaList::SpacerRows(lead->NameParagraph->preferredHeight(), lead->NameParagraphSingleLineY,
                                             lead->NameParagraphExtraLineY));
  // A spacer row shows no class.
  auto* spacerRow = activeRows(odds->WeaponInstances).at(1)->GetComponent<CL_Lottery_GachaList_ListItemWeapon>();
  EXPECT_FALSE(spacerRow->ClassBase->activeSelf());
}

TEST_F(LotteryPageTest, TheTradeCoinBarFillsUpToEachCheckpointAndTheStoreButtonLeavesFirst) {
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, std::stoll(playerId_), CL_Lottery_Milestone::kCoin, "item", 50);
  });
  Run(CGlobalManager::GameServer()->User()->API_Fetch()->Request());
  Open(R"({"LotteryPoolId":"gpUnit"})");
  ASSERT_TRUE(page && page->LotteryMilestone && page->MilestoneBtn);
  CL_Lottery_Milestone* panel = page->LotteryMilestone.Get();
  ASSERT_TRUE(panel->Count && panel->ProgressBar && panel->ProgressFill && panel->CheckpointR3 && panel->CheckpointR4 &&
              panel->CheckpointR5 && panel->LightR4 && panel->LightR5 && panel->CheckpointR3Stone && panel->CheckpointR4Stone &&
              panel->CheckpointR5Stone && panel->CheckpointR5Cost && panel->StoreBtn);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  ASSERT_TRUE(page->MilestoneBtn->gameObject()->activeSelf());
  page->MilestoneBtn->CallOnPressed();
  ASSERT_TRUE(panel->Showing());
  EXPECT_FALSE(page->autoTurnPage);
  // The sample's costs are the defaults: 35, 100 and 300.
  ASSERT_EQ(std::vector<int32_t>({panel->costR3, panel->costR4, panel->costR5}), (std::vector<int32_t>{35, 100, 300}));
  EXPECT_EQ(panel->count, 50);
  EXPECT_EQ(panel->Count->text(), "Trade coins held: 50");
  EXPECT_EQ(panel->CheckpointR5Cost->text(), "300");
  const float x3 = panel->CheckpointR3->anchoredPosition().x, x4 = panel->CheckpointR4->anchoredPosition().x,
              x5 = panel->CheckpointR5->anchoredPosition().x;
  const float end = panel->ProgressBar->rect().width - 2.0f * panel->ProgressFill->anchoredPosition().x;
  StepFrames(60, 1.0f / 60.0f);  // past the 0.8 s fill
  EXPECT_NEAR(panel->ProgressFill->sizeDelta().x, x3 + (x4 - x3) * 15.0f / 65.0f, 0.01f);

  struct Case {
    int32_t balance;
    float width;
    bool light4, light5;
    float alpha3, alpha4, alpha5;
  } cases[] = {{0, 0.0f, false, false, 0.5f, 0.5f, 0.5f},
               {50, x3 + (x4 - x3) * 15.0f / 65.0f, false, false, 1.0f, 0.5f, 0.5f},
               {100, x4, true, false, 1.0f, 1.0f, 0.5f},
               {300, x5, true, true, 1.0f, 1.0f, 1.0f},  // the last stretch waits for more than the top cost
               {301, end, true, true, 1.0f, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    panel->count = c.balance;
    panel->DrawProgress();
    EXPECT_NEAR(panel->FillWidth(c.balance), c.width, 0.01f) << c.balance;
    EXPECT_EQ(panel->LightR4->activeSelf(), c.light4) << c.balance;
    EXPECT_EQ(panel->LightR5->activeSelf(), c.light5) << c.balance;
    EXPECT_FLOAT_EQ(panel->CheckpointR3Stone->color().a, c.alpha3) << c.balance;
    EXPECT_FLOAT_EQ(panel->CheckpointR4Stone->color().a, c.alpha4) << c.balance;
    EXPECT_FLOAT_EQ(panel->CheckpointR5Stone->color().a, c.alpha5) << c.balance;
  }
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_NEAR(panel->ProgressFill->sizeDelta().x, end, 0.01f);

  // The store button lets the page react to leaving the panel, then opens the store on entry 4.
  bool turnedBackOn = false;
  panel->onExit = [&] {
    turnedBackOn = true;
    EXPECT_EQ(manager->getPage("Store"), nullptr);
  };
  panel->StoreBtn->CallOnPressed();
  EXPECT_TRUE(turnedBackOn);
  ASSERT_TRUE(StepUntil([&] { return manager->getPage("Store") != nullptr; }));
}

namespace {

TEST_F(LotteryPageTest, OnlyTheCurrentUnitCardStandsItsModelOnItsRarityStageUnderUnitInformation) {
  Open();
  ASSERT_TRUE(page && page->UnitInfoBtn && page->CharWeaponInfoBtn);
  page->autoTurnPage = false;
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_NE(list, nullptr);
  list->Set({{CardType::UNIT, "_Unit_Aria", ""}, {CardType::UNIT, "_Unit_Bram", ""}});
  page->SelectTab(page->CurrentTab());
  auto* aria = dynamic_cast<CL_LotteryListItemChar*>(list->lotteryItems.at(0).Get());
  auto* bram = dynamic_cast<CL_LotteryListItemChar*>(list->lotteryItems.at(1).Get());
  ASSERT_TRUE(aria && bram && aria->Unit3DController && aria->stage && bram->Unit3DController);
  StepFrames(60, 0.016f);
  EXPECT_TRUE(aria->Unit3DShown()) << "the current card's model shows once the strip rests";
  EXPECT_FALSE(bram->Unit3DShown()) << "a card beside it keeps its viewer hidden";
  // The stage of the unit's rarity, and only that one.
  const int32_t rarity = CDatabase::Unit().GetData("_Unit_Aria")->m_rarity;
  const std::pair<const engine::Ref<engine::GameObject>*, int32_t> stages[] = {
      {&aria->stage->stage3Star, 3}, {&aria->stage->stage4Star, 4}, {&aria->stage->stage5Star, 5}};
  for (const auto& [stage, r] : stages) {
    ASSERT_TRUE(*stage);
    EXPECT_EQ((*stage)->activeSelf(), r == rarity) << "stage of rarity " << r;
  }

  page->MoveCard(1);
  StepFrames(60, 0.016f);
  EXPECT_FALSE(aria->Unit3DShown()) << "the card paged away hides its model";
  EXPECT_TRUE(bram->Unit3DShown());

  // Weapon information: the own weapon turns instead of the unit.
  page->UnitInfoBtn->CallOnPressed();
  StepFrames(30, 0.016f);
  EXPECT_FALSE(bram->Unit3DShown());
  EXPECT_TRUE(bram->Weapon3D->gameObject()->activeSelf());
  page->CharWeaponInfoBtn->CallOnPressed();
  StepFrames(30, 0.016f);
  EXPECT_TRUE(bram->Unit3DShown());
  EXPECT_FALSE(bram->Weapon3D->gameObject()->activeSelf());
}

}  // namespace

// Tutorials find the shown pool's single draw by its reference; the ten-draw button carries none,
// whichever pool the views were last filled for.
TEST_F(LotteryPageTest, OnlyTheShownPoolsSingleDrawCarriesTheTutorialsReference) {
  for (const char* pool : {"gpUnit", "gpWeapon", "gpUnit"}) {
    SCOPED_TRACE(pool);
    if (page) {
      manager->UrlBack();
      StepFrames(3);
    }
    Open(std::string(R"({"LotteryPoolId":")") + pool + "\"}");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->CurrentTab(), TabOf(pool));
    const auto& buttons = page->lotteryButtonDataLists.at(page->CurrentTab()).lotteryButtons;
    ASSERT_GE(buttons.size(), 2u);
    for (size_t i = 0; i < buttons.size(); ++i) {
      auto* view = page->lotteryButtonViews.at(i).Get();
      ASSERT_NE(view, nullptr);
      auto* ref = view->GetComponent<QvTutorialCUIButtonRef>();
      ASSERT_NE(ref, nullptr) << i;
      EXPECT_EQ(ref->ID, buttons[i].outcomeAmount == 1 ? "LotterySingleButton" : "") << i;
      EXPECT_EQ(ref->Button(), view->GetComponent<CUI_UGUIButton>()) << i;
    }
  }
}

TEST_F(LotteryPageTest, TheUnitPoolsTabCarriesTheTutorialsReferenceWhereverItStands) {
  Open();
  ASSERT_TRUE(page);
  ASSERT_GE(page->menuItemDataList.size(), 2u);
  ASSERT_GE(TabOf("gpUnit"), 0);
  for (size_t i = 0; i < page->menuItemDataList.size(); ++i) {
    engine::GameObject* entry = page->lotteryMenuItems.at(i).Get();
    ASSERT_NE(entry, nullptr) << i;
    auto* ref = entry->GetComponent<QvTutorialCUITabButtonRef>();
    ASSERT_NE(ref, nullptr) << i;
    EXPECT_EQ(ref->ID, page->menuItemDataList[i].poolId == "gpUnit" ? "LotteryCharacterButton" : "") << i;
    EXPECT_EQ(ref->Tab(), entry->GetComponent<CUI_TabButton>()) << i;
  }
}

// What stands round the current card: a billboard stands unclipped with the other cards out of
// its way; a unit card gets its bases, frames and plate with the unit's class and rarity badge; a
// weapon card its own base and frame.
TEST_F(LotteryPageTest, TheCardsSurroundingsFollowItsKind) {
  Open(R"({"LotteryPoolId":"gpUnit"})");
  ASSERT_TRUE(page && page->RectMask && page->CharInfoBase && page->Rarity && page->RarityShadow && page->Class);
  CL_LotteryList* list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Current()->type, CardType::BILLBOARD);
  auto shown = [&](engine::GameObject* g) { return g && g->activeSelf(); };
  EXPECT_FALSE(page->RectMask->enabled());
  for (const auto& view : list->lotteryItems)
    EXPECT_EQ(view->gameObject()->activeSelf(), view->ItemType() == "billboard") << view->ItemType();
  for (engine::GameObject* g : {page->CharBase.Get(), page->WeaponBase.Get(), page->CharInfoBase.Get(), page->WeaponFrame.Get()})
    EXPECT_FALSE(shown(g)) << g->name();

  page->LotteryListBtnR->CallOnPressed();
  ASSERT_EQ(list->Current()->type, CardType::UNIT);
  EXPECT_TRUE(page->RectMask->enabled());
  for (const auto& view : list->lotteryItems) EXPECT_TRUE(view->gameObject()->activeSelf()) << view->ItemType();
  for (engine::GameObject* g : {page->CharBase.Get(), page->CharInfoBase.Get(), page->CharFrame.Get(), page->CharFrontFrame.Get()})
    EXPECT_TRUE(shown(g)) << g->name();
  for (engine::GameObject* g : {page->WeaponBase.Get(), page->WeaponFrame.Get()}) EXPECT_FALSE(shown(g)) << g->name();
  auto unit = CDatabase::Unit().GetData(list->Current()->id);
  ASSERT_TRUE(unit);
  for (CUI_UGUIAtlasSpriteAssigner* badge : {page->Rarity.Get(), page->RarityShadow.Get()})
    EXPECT_EQ(badge->SpriteName(), "LotteryRarityBadge_" + std::to_string(unit->m_rarity));
  ASSERT_FALSE(unit->m_class.empty());
  engine::Transform* classes = page->Class->transform();
  for (int32_t i = 0; i < classes->childCount(); ++i)
    EXPECT_EQ(classes->GetChild(i)->gameObject()->activeSelf(), classes->GetChild(i)->gameObject()->name() == std::string(unit->m_class[0]))
        << classes->GetChild(i)->gameObject()->name();

  page->SelectTab(TabOf("gpWeapon"));
  list = page->lotteryLists.at(page->CurrentTab()).Get();
  ASSERT_EQ(list->Current()->type, CardType::WEAPON);
  for (engine::GameObject* g : {page->WeaponBase.Get(), page->WeaponFrame.Get()}) EXPECT_TRUE(shown(g)) << g->name();
  for (engine::GameObject* g : {page->CharBase.Get(), page->CharInfoBase.Get(), page->CharFrame.Get(), page->CharFrontFrame.Get()})
    EXPECT_FALSE(shown(g)) << g->name();
  EXPECT_TRUE(page->RectMask->enabled());
}

// A panel over the page stops the carousel's turn and drag; the history steps the top menu and
// the bottom menu's button aside while it is open, the milestone panel leaves them be.
TEST_F(LotteryPageTest, APanelStopsTheCarouselAndTheHistoryStepsTheMenusAside) {
  Open(R"({"LotteryPoolId":"gpUnit"})");
  ASSERT_TRUE(page && page->LotteryListDragPaging && page->LotteryHistory && page->LotteryMilestone && page->MilestoneBtn);
  CL_TopMenu* top = manager->TopMenu.Get();
  CL_BottomMenu* bottom = manager->BottomMenu.Get();
  ASSERT_TRUE(top && bottom);
  ASSERT_TRUE(top->IsShowed() && top->IsShowedBar() && bottom->IsShowMenuButton());
  EXPECT_TRUE(page->LotteryListDragPaging->enabled());
  page->HistoryBtn->CallOnPressed();
  EXPECT_FALSE(page->autoTurnPage);
  EXPECT_FALSE(page->LotteryListDragPaging->enabled());
  EXPECT_FALSE(top->IsShowed());
  EXPECT_FALSE(top->IsShowedBar());
  EXPECT_FALSE(bottom->IsShowMenuButton());
  StepFrames(3);
  page->LotteryHistory->ExitBtn->CallOnPressed();
  EXPECT_TRUE(page->autoTurnPage);
  EXPECT_TRUE(page->LotteryListDragPaging->enabled());
  EXPECT_TRUE(top->IsShowed() && top->IsShowedBar() && bottom->IsShowMenuButton());

  page->MilestoneBtn->CallOnPressed();
  EXPECT_FALSE(page->autoTurnPage);
  EXPECT_FALSE(page->LotteryListDragPaging->enabled());
  EXPECT_TRUE(top->IsShowed() && top->IsShowedBar() && bottom->IsShowMenuButton());
  page->LotteryMilestone->onExit();
  EXPECT_TRUE(page->autoTurnPage);
  EXPECT_TRUE(page->LotteryListDragPaging->enabled());
}

// The top menu's counters follow the tab: the magic bars, then the ticket its last button costs.
TEST_F(LotteryPageTest, TheTopMenuCountsTheMagicBarsAndTheTicketOfTheTabsLastButton) {
  Open();
  ASSERT_TRUE(page);
  ASSERT_FALSE(CL_ResourcesBar::ResourcesBar().empty());
  ASSERT_GE(page->lotteryButtonDataLists.size(), 2u);
  for (int32_t tab : {1, 0}) {
    page->SelectTab(tab);
    const auto& buttons = page->lotteryButtonDataLists[tab].lotteryButtons;
    ASSERT_FALSE(buttons.empty()) << tab;
    for (CL_ResourcesBar* bar : CL_ResourcesBar::ResourcesBar())
      EXPECT_EQ(bar->resourcesIds, (std::vector<std::string>{"_RB_MAGIC_BAR", buttons.back().costItemId})) << tab;
  }
}

// The tutorial's highlighted copy of the unit pool's tab: its press selects the tab on the page
// only through the real tab, and only when the step asks for the press to be passed on.
TEST_F(LotteryPageTest, TheTutorialsCopyOfTheUnitPoolsTabSelectsItThroughTheRealTab) {
  Open();
  ASSERT_TRUE(page);
  const int32_t unit = TabOf("gpUnit");
  ASSERT_GE(unit, 0);
  ASSERT_GE(page->menuItemDataList.size(), 2u);
  const int32_t other = unit == 0 ? 1 : 0;
  auto* chapter = engine::GameObject::Create("Chapter")->AddComponent<TabPressChapter>();
  for (bool simulate : {false, true}) {
    SCOPED_TRACE(simulate ? "passed on" : "kept");
    manager->UrlBack();
    StepFrames(3);
    Open(R"({"LotteryMenuTabIndex":)" + std::to_string(other) + "}");
    ASSERT_EQ(page->CurrentTab(), other);
    ASSERT_TRUE(QvTutorialChapterLogic::isButtonReady<QvTutorialCUITabButtonRef>("LotteryCharacterButton"));
    auto* real = QvTutorialChapterLogic::getButton<QvTutorialCUITabButtonRef>("LotteryCharacterButton");
    ASSERT_EQ(real->gameObject(), page->lotteryMenuItems.at(unit).Get());
    real->shouldSimulateClick = simulate;
    auto* copy = chapter->SpawnOverlayButton<QvTutorialCUITabButtonRef>("LotteryCharacterButton");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, real);
    StepFrames(2);
    CUI_TabButton* copied = copy->Tab();
    ASSERT_TRUE(copied && copied->OffStateButton);
    ASSERT_NE(copied->OffStateButton.Get(), real->Tab()->OffStateButton.Get());
    int reports = 0;
    copy->OnClonerClick.Add([&reports] { ++reports; });
    copied->OffStateButton->CallOnPressed();
    StepFrames(2);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(page->CurrentTab(), simulate ? unit : other);
    EXPECT_EQ(page->menuTab->GetCurrentIndex(), simulate ? unit : other);
    EXPECT_EQ(real->Tab()->OnState->activeSelf(), simulate);
    chapter->DoFinishCleanUp();
    StepFrames(2);
  }
}

TEST_F(LotteryPageTest, APressOnAPoolsTabSelectsItThroughTheMenusTabGroup) {
  Open();
  StepFrames(1);  // the entries made by the reload start
  ASSERT_TRUE(page && page->menuTab);
  ASSERT_GE(page->menuItemDataList.size(), 2u);
  EXPECT_EQ(page->menuTab->GetTabCount(), static_cast<int32_t>(page->lotteryMenuItems.size()));
  const int32_t target = page->CurrentTab() == 0 ? 1 : 0;
  auto* tab = page->lotteryMenuItems.at(target)->GetComponent<CUI_TabButton>();
  ASSERT_TRUE(tab && tab->OffStateButton && tab->OffState && tab->OnState);
  EXPECT_TRUE(tab->OffState->activeSelf());
  EXPECT_EQ(tab->OffState->transform()->parent(), tab->transform()) << "the tab's own looks";
  EXPECT_EQ(tab->OffStateButton->gameObject(), tab->OffState.Get());
  EXPECT_TRUE(tab->OffStateButton->gameObject()->activeInHierarchy());
  EXPECT_TRUE(tab->OffStateButton->IsPressedEvtReg());
  EXPECT_TRUE(static_cast<bool>(tab->OnTabPressed));
  EXPECT_EQ(page->menuTab->Tabs.at(target).Get(), tab);
  EXPECT_EQ(page->menuTab->gameObject(), page->MenuParent.Get());
  tab->OffStateButton->CallOnPressed();
  StepFrames(2);
  EXPECT_EQ(page->CurrentTab(), target);
  EXPECT_EQ(page->menuTab->GetCurrentIndex(), target);
  EXPECT_TRUE(tab->OnState->activeSelf());
  EXPECT_FALSE(tab->OffState->activeSelf());
  for (size_t i = 0; i < page->lotteryLists.size(); ++i)
    EXPECT_EQ(page->lotteryLists[i]->gameObject()->activeSelf(), static_cast<int32_t>(i) == target) << i;
  // A reload keeps the group on the tab the address names, without a second change.
  manager->UrlBack();
  StepFrames(3);
  Open(R"({"LotteryPoolId":"gpUnit"})");
  EXPECT_EQ(page->menuTab->GetCurrentIndex(), TabOf("gpUnit"));
  EXPECT_EQ(page->CurrentTab(), TabOf("gpUnit"));
}

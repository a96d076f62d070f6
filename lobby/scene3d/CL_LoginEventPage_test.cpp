#include "lobby/scene3d/CL_LoginEventPage.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/TablePartCodec.h"
#include "engine/app/Application.h"
#include "engine/base/Random.h"
#include "engine/base/Debug.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/presentations/Qv_DailyLoginSingleItemRenderer.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/widgets/IUI_Button.h"
#include "engine/app/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Text.h"
#include "lobby/presentations/Qv_DailyLoginPrefabFrameRenderer.h"

namespace {

using Page = CL_LoginEventPage;
using Master = Qv_DailyLoginPrefabMasterController;
using Inventory = CPlayerInfo::CInventory;
using Info = CPlayerInfo::CLoginEvent::LoginEventInfo;

// An event of n daily rewards of gold (the last one important) with parameters given as YAML.
Info MakeEvent(const std::string& type, int rewards, const std::string& param = "{}") {
  Info e;
  e.EventId = "_LoginEvent_Test";
  e.EventType = type;
  for (int i = 0; i < rewards; ++i) {
    CPlayerInfo::CLoginEvent::Reward r;
    r.items.push_back({"_Item_GCoin_001", "item", 100 * (i + 1), i == rewards - 1});
    e.Rewards.push_back(r);
  }
  e.Param = CSON::LoadCSONByYaml(YAML::Load(param));
  return e;
}

std::vector<bool> Received(const Master::SinglePageData& page) {
  std::vector<bool> out;
  for (const auto& r : page.perDayRewardObjectsArray) out.push_back(r && r->isReceivedAlready);
  return out;
}

// The drivers and the page records over the sample game's tables, texts and settings, with the
// player's flags cached as the server's sections cache them.
class LoginEventDriverTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    CGameSetting::Init();
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    CGameSetting::Init();
    LobbyShellFixture::TearDown();
  }
  void Own(const std::string& flag, int32_t quantity, Inventory::EInventoryType period) {
    Inventory::SavedItem item;
    item.InvId = "inv-" + flag;
    item.ItemId = flag;
    item.Quantity = quantity;
    auto& inventory = *CGlobalManager::PlayerInfo()->Inventory();
    inventory.CacheItem(item, Inventory::EItemType::flag, period);
    // The daily and weekly entries count until the next game day and week, as after a section.
    inventory.CacheInventoryTime();
  }
  // The sample settings with other display sets, through the settings table's own reader.
  void WriteDisplaySets(const std::string& yaml) {
    engine::DataAsset a;
    a.name = "_db_gamesetting";
    a.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
        "_db_gamesetting",
        TablePartCodec::Encode(CSON::LoadCSONByYaml(YAML::Load("{LoginEventDisplaySet: " + yaml + "}"))->ToStored(),
                               "_db_gamesetting")}));
    std::ofstream(std::filesystem::path(resources_.path()) / "_db_gamesetting.asset", std::ios::binary)
        << engine::Resources::Encode(a);
    engine::Resources::ClearCache();
    CGameSetting::Init();
  }
};

TEST_F(LoginEventDriverTest, CountedLoginsStampTheSlotOfTheCountAndReviewShowsItReceived) {
  Own("_LoginEvent_Test", 3, Inventory::EInventoryType::REGULAR);
  const Info event = MakeEvent("TIMES", 7, "{titleLzKey: LoginEvent.Daily7.Title}");
  struct Case {
    bool review;
    std::vector<bool> received;
  };
  for (const Case& c : {Case{false, {true, true, false, false, false, false, false}},
                        Case{true, {true, true, true, false, false, false, false}}}) {
    SCOPED_TRACE(c.review);
    auto page = Page::BuildPage(event, c.review);
    ASSERT_TRUE(page);
    EXPECT_EQ(Received(*page), c.received);
    EXPECT_EQ(page->stampAtSlotIndex, 3);
    EXPECT_FALSE(page->shouldPlayStampAtBonusRewardAnim);
    EXPECT_EQ(page->optionalTextUnderBanner, "Seven days of gold");
    EXPECT_EQ(page->BannerTextFor28SlotMode, "Seven days of gold");
    EXPECT_EQ(page->bannerImageID, "") << "no banner id, no banner";
    auto* first = dynamic_cast<Master::SingleItemRewardData*>(page->perDayRewardObjectsArray[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->dayNumOrGetBonusMessageString, "Day 1");
    EXPECT_EQ(first->itemID, "_Item_GCoin_001");
    EXPECT_EQ(first->itemCount, 100);
    EXPECT_FALSE(first->isImportantRewardFor28SlotMode);
    EXPECT_TRUE(page->perDayRewardObjectsArray[6]->isImportantRewardFor28SlotMode);
    EXPECT_EQ(page->perDayRewardObjectsArray[6]->dayNumOrGetBonusMessageString, "Day 7");
  }
  // Without the counting flag no slot is received and no slot is stamped.
  Info other = event;
  other.EventId = "_LoginEvent_Other";
  auto page = Page::BuildPage(other, true);
  ASSERT_TRUE(page);
  EXPECT_EQ(Received(*page), std::vector<bool>(7, false));
  EXPECT_EQ(page->stampAtSlotIndex, 0);

  // More logins counted than the event has slots: every slot received, none stamped, one line.
  Own("_LoginEvent_Test", 9, Inventory::EInventoryType::REGULAR);
  engine::LogCapture logs;
  auto past = Page::BuildPage(event, false);
  ASSERT_TRUE(past);
  EXPECT_EQ(Received(*past), std::vector<bool>(7, true));
  EXPECT_EQ(past->stampAtSlotIndex, 0);
  EXPECT_TRUE(logs.Contains("is past its last slot"));
}

TEST_F(LoginEventDriverTest, CalendarDaysCountWholeDaysFromTheStartAndTheBonusNeedsEveryDay) {
  using namespace std::chrono_literals;
  Info event = MakeEvent("WEEKDAYS", 7, "{flagPrefix: _Flag_Week_}");
  event.BannerId = "banner_week_";
  event.TimeStart = CGameServer::ServerTime() - (48h + 5h);
  CPlayerInfo::CLoginEvent::Reward bonus;
  bonus.items.push_back({"_Unit_Aria", "unit", 1, true});
  event.BonusRewards = bonus;
  for (int day : {0, 1, 2, 3, 4, 5}) Own("_Flag_Week_" + std::to_string(day), 1, Inventory::EInventoryType::WEEKLY);

  Page::LoginEvent_WeekDays driver;
  driver.SetUp(event, false);
  EXPECT_EQ(driver.CurrentIndex(), 3);
  // The game week starts on Sunday at 04:00.
  EXPECT_EQ(driver.GetSlotText(0), "Sun");
  EXPECT_EQ(driver.GetSlotText(6), "Sat");
  EXPECT_EQ(driver.GetBonusText(), "Log in all seven days");
  EXPECT_FALSE(driver.IsBonusGet()) << "the last day is missing";
  EXPECT_FALSE(driver.IsSlotGet(2)) << "today's slot waits for its stamp";
  EXPECT_TRUE(driver.IsSlotGet(1));

  Own("_Flag_Week_6", 1, Inventory::EInventoryType::WEEKLY);
  auto page = Page::BuildPage(event, false);
  ASSERT_TRUE(page);
  EXPECT_EQ(Received(*page), (std::vector<bool>{true, true, false, true, true, true, true}));
  EXPECT_EQ(page->stampAtSlotIndex, 3);
  EXPECT_TRUE(page->shouldPlayStampAtBonusRewardAnim);
  EXPECT_EQ(page->bannerImageID, "banner_week_en");
  auto* unit = dynamic_cast<Master::SingleUnitRewardData*>(page->optionalBonusRewardObject.get());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->unitID, "_Unit_Aria");
  EXPECT_EQ(unit->unitItemID, "_Item_Unit_Aria");
  EXPECT_TRUE(unit->isReceivedAlready);
  EXPECT_EQ(unit->dayNumOrGetBonusMessageString, "Log in all seven days");

  // A flag held at zero does not count.
  Own("_Flag_Week_6", 0, Inventory::EInventoryType::WEEKLY);
  driver.SetUp(event, true);
  EXPECT_FALSE(driver.IsBonusGet());
  EXPECT_TRUE(driver.IsSlotGet(2)) << "in review today's slot shows what the flags say";
}

TEST_F(LoginEventDriverTest, AnEventOfAnotherTypeIsLoggedAndYieldsNoPage) {
  engine::LogCapture log;
  EXPECT_FALSE(Page::BuildPage(MakeEvent("MONTHLY", 3), false));
  EXPECT_EQ(log.Count(engine::LogType::Error, "loginEventDriver == null, loginEvent.EventType = MONTHLY"), 1u);
}

TEST_F(LoginEventDriverTest, TheCharacterComesFromADisplaySetThePlayerMayUse) {
  WriteDisplaySets(
      "{Locked: {SpriteAssetId: char_locked, TextSet: Guide, UnlockByUnit: _Unit_NoOneOwnsThis},"
      " Open: {SpriteAssetId: char_open, TextSet: Guide}, Quiet: {SpriteAssetId: char_quiet, TextSet: Nobody}}");
  const Page::DisplayTexts none;
  const std::set<std::string> lines = {"Welcome back! Here is today's gift.", "Another day, another reward."};
  struct Case {
    const char* param;
    bool chosen;  // whether the open set comes out
  };
  for (const Case& c : {Case{"{}", false}, Case{"{displaySet: [Locked]}", false}, Case{"{displaySet: [Missing]}", false},
                        Case{"{displaySet: [Locked, Missing, Open]}", true}}) {
    SCOPED_TRACE(c.param);
    Page::LoginEvent_Times driver;
    driver.SetUp(MakeEvent("TIMES", 1, c.param), false);
    for (int i = 0; i < 8; ++i) {
      const Page::DisplayTexts t = driver.GetRandomUnitDisplaySet();
      if (!c.chosen) {
        EXPECT_EQ(t, none);
        continue;
      }
      EXPECT_EQ(t.spriteAssetId, "char_open");
      EXPECT_EQ(t.name, "Mira");
      EXPECT_TRUE(lines.count(t.dialog)) << t.dialog;
      EXPECT_EQ(t.dialogGetUnit, "Someone new wants to join you!");
    }
  }
  // A text group without lines: the picture stays, the lines are empty and the unit line follows
  // the normal one.
  Page::LoginEvent_Times driver;
  driver.SetUp(MakeEvent("TIMES", 1, "{displaySet: [Quiet]}"), false);
  EXPECT_EQ(driver.GetRandomUnitDisplaySet(), (Page::DisplayTexts{"char_quiet", "", "", ""}));
}

// The page on the lobby's real road: the client logs in to the local server, the lobby opens the
// page because today's bonus is open, and the page claims it and plays the presentation made
// from the sample content's template.
class LoginEventPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    // After the fixture's fresh key-value store, which holds the chosen language.
    CPlayerSetting::Language("en");
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_LoginEventPage");
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  Page* LoginPage() { return manager ? dynamic_cast<Page*>(manager->getPage("LoginEvent")) : nullptr; }
  bool InHistory(const std::string& key) {
    for (const CUI_URL::URL& entry : CLobbyManager::History()->Urls)
      if (entry.url.find(key) != std::string::npos) return true;
    return false;
  }
  // Presses the close-up and the page until the presentation has ended: early presses are
  // ignored, so each wait takes the first press after it began.
  void PressThrough(Master* m) {
    ASSERT_TRUE(StepUntil([&] {
      if (!m->isRunning) return true;
      if (auto* closeUp = m->showJustReceivedItemScript.Get()) closeUp->darkenButton->SimulateClickOnce();
      m->invisibleClickableInCheckingMode->SimulateClickOnce();
      StepFrames(10);
      return false;
    }));
  }
  bool BonusTaken() { return CGlobalManager::PlayerInfo()->LoginEvent()->IsTodayLoginBonusGet(); }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
};

TEST_F(LoginEventPageTest, EnteringTheLobbyClaimsTodaysBonusAndStampsItThenTheBookShowsItReceived) {
  ASSERT_FALSE(BonusTaken());
  CLobbyLoginEvent::ShouldShow = true;
  manager = CLobbySceneBuilder::Build();
  Master* m = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    Page* page = LoginPage();
    m = page ? page->LoginEventController.Get() : nullptr;
    return m && m->isRunning;
  }));
  EXPECT_TRUE(BonusTaken());
  ASSERT_EQ(m->allDataCache.size(), 1u);
  const Master::SinglePageData& page = m->allDataCache[0];
  EXPECT_EQ(page.stampAtSlotIndex, 1) << "the first login of the sample event";
  EXPECT_EQ(page.perDayRewardObjectsArray.size(), 7u);
  EXPECT_EQ(Received(page), std::vector<bool>(7, false));
  EXPECT_EQ(page.optionalTextUnderBanner, "Seven days of gold");
  EXPECT_EQ(page.bannerImageID, "banner_login_dailyen");
  EXPECT_EQ(page.onRewardGet_CharNameText, "Mira");
  EXPECT_EQ(page.onRewardGet_charSpriteAssetID, "LoginEventChar_Guide");
  EXPECT_FALSE(page.onRewardGet_CharDialogText.empty());

  // The stamp lands on the first slot, which was made from the template's item slot.
  Qv_DailyLoginSingleItemRenderer* slot = m->eightItemViews[0].Get();
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(StepUntil([&] { return slot->stampImageRenderer->enabled() && slot->gameObject()->activeInHierarchy(); }));
  // Every day's slot shows its reward: the item view of the slot's own copy asks for the item's
  // icon and shows the count (a view without an icon image of its own draws nothing at all).
  for (size_t day = 0; day < page.perDayRewardObjectsArray.size(); ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    Qv_DailyLoginSingleItemRenderer* daySlot = m->eightItemViews[day].Get();
    ASSERT_NE(daySlot, nullptr);
    CItemView* view = daySlot->itemViewPrefab.Get();
    ASSERT_NE(view, nullptr);
    engine::Image* icon = view->ItemImageUGUI.Get();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->transform()->IsChildOf(daySlot->transform()));
    ASSERT_TRUE(view->ItemData());
    EXPECT_TRUE(view->Loader()) << "the icon of " << view->ItemData()->m_id << " is loaded";
    ASSERT_TRUE(view->count.Get());
    EXPECT_TRUE(view->count->transform()->IsChildOf(daySlot->transform()));
    EXPECT_FALSE(view->count->text().empty());
  }
  // The slot templates are only copied: the close-up's own item template (with its stamp image)
  // stays hidden while the presentation runs and after it, over every lobby page.
  Qv_DailyLoginShowJustReceivedItem* closeUp = m->showJustReceivedItemScript.Get();
  ASSERT_TRUE(closeUp && closeUp->singleItemRenderer.Get());
  engine::GameObject* closeUpTemplate = closeUp->singleItemRenderer->gameObject();
  EXPECT_FALSE(closeUpTemplate->activeInHierarchy());
  CUI_URL::Go("Lobby/Message", nullptr);
  StepFrames(2);
  EXPECT_FALSE(InHistory("Message")) << "navigation waits for the presentation";

  PressThrough(m);
  ASSERT_TRUE(StepUntil([&] { return !InHistory("LoginEvent"); })) << "the page goes back when the book has left";
  EXPECT_FALSE(LoginPage()->showing);
  EXPECT_FALSE(closeUpTemplate->activeInHierarchy());

  // Opened again the same day, the page claims nothing and the book is leafed through.
  CUI_URL::Go("Lobby/LoginEvent", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return m->isRunning; }));
  ASSERT_EQ(m->allDataCache.size(), 1u);
  EXPECT_EQ(Received(m->allDataCache[0]), (std::vector<bool>{true, false, false, false, false, false, false}));
  PressThrough(m);
  EXPECT_TRUE(StepUntil([&] { return !InHistory("LoginEvent"); }));
}

// The reward just received is shown close up over the whole darkened screen, where it hides none
// of the other days: while it waits for the player's press no day's amount or caption lies under it.
TEST_F(LoginEventPageTest, TheJustReceivedRewardWaitsOverTheDarkenedScreenClearOfTheOtherDays) {
  CLobbyLoginEvent::ShouldShow = true;
  manager = CLobbySceneBuilder::Build();
  Master* m = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    Page* page = LoginPage();
    m = page ? page->LoginEventController.Get() : nullptr;
    return m && m->isRunning;
  }));
  Qv_DailyLoginShowJustReceivedItem* closeUp = m->showJustReceivedItemScript.Get();
  ASSERT_NE(closeUp, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !closeUp->spawned.empty() && closeUp->canvasGroup->alpha() >= 1.0f; }));
  StepFrames(60);  // the pop-up has ended: the reward waits at rest
  auto rectOf = [](const engine::Component* c) {
    auto* rt = c ? dynamic_cast<const engine::RectTransform*>(c->transform()) : nullptr;
    return rt ? engine::CanvasLayout::ScreenRectOf(rt) : engine::Rect{};
  };
  auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
  const engine::Rect dark = rectOf(closeUp->darkenImage.Get());
  EXPECT_TRUE(dark.x <= 0.0f && dark.y <= 0.0f && dark.x + dark.width >= sw && dark.y + dark.height >= sh)
      << "the darkening covers the whole screen";
  engine::GameObject* shown = closeUp->spawned.front().Get();
  ASSERT_NE(shown, nullptr);
  // The reward's own view and its amount.
  std::vector<engine::Rect> reward = {rectOf(shown->transform())};
  for (engine::Text* t : shown->GetComponentsInChildren<engine::Text>(false)) reward.push_back(rectOf(t));
  ASSERT_EQ(m->allDataCache.size(), 1u);
  const size_t today = static_cast<size_t>(m->allDataCache[0].stampAtSlotIndex - 1);
  for (size_t day = 0; day < m->allDataCache[0].perDayRewardObjectsArray.size(); ++day) {
    if (day == today) continue;
    SCOPED_TRACE("day " + std::to_string(day + 1));
    std::vector<engine::Rect> read;
    if (Qv_DailyLoginSingleItemRenderer* slot = m->eightItemViews[day].Get())
      if (CItemView* view = slot->itemViewPrefab.Get(); view && view->count.Get()) read.push_back(rectOf(view->count.Get()));
    if (Qv_DailyLoginPrefabFrameRenderer* frame = m->eightFrames[day].Get())
      if (frame->frameText.Get()) read.push_back(rectOf(frame->frameText.Get()));
    ASSERT_FALSE(read.empty());
    for (const engine::Rect& r : read)
      for (const engine::Rect& c : reward) EXPECT_FALSE(overlaps(r, c)) << "the close-up covers the day's amount or caption";
  }
  PressThrough(m);
}

TEST_F(LoginEventPageTest, AFailedClaimGoesBackWithoutAPresentation) {
  srv_.Script(server::GameApiServer::Role::Game, "UserLoginEvent/API_submit",
              {{.json = R"({"err":"ERROR_LOGIN_BONUS_TAKEN","mess":{}})", .encrypt = true}});
  manager = CLobbySceneBuilder::Build();
  ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
  CUI_URL::Go("Lobby/LoginEvent", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return LoginPage() && LoginPage()->showing; }));
  ASSERT_TRUE(StepUntil([&] { return !LoginPage()->showing && !InHistory("LoginEvent"); }));
  EXPECT_FALSE(LoginPage()->LoginEventController->isRunning);
  EXPECT_FALSE(BonusTaken());
}

}  // namespace

// The event hub and its duties page against the local server: the column of open event pages,
// the first one's view loaded and shown, a page that cannot be loaded, the duties' mission list
// and claims, its countdown and its end.
#include "lobby/events/CL_EventPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"
#include "lobby/CUI_URL.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/pages/EventDuties.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "net/CGameServer_LoginEvent.h"
#include "player/PlayerServerTestSupport.h"
#include "services/CLocalizationManager.h"
#include "services/CPlayerSetting.h"

namespace {

using namespace std::chrono_literals;

class EventHubTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CPlayerSetting::Language("en");
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_EventPage");
    lobby_testing::WriteContentTemplate(resources_.path(), "EventPage_Duties");
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    Run(CGlobalManager::GameEvent()->SetUp());
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
    engine::Resources::ClearCache();
  }
  void GoAndSettle(const std::string& url) {
    CUI_URL::Go(url, std::make_shared<CSON>());
    StepFrames(180, 1.0f / 60.0f);
  }
  CL_EventPage* Hub() { return dynamic_cast<CL_EventPage*>(manager->getPage("Event")); }
  static std::vector<std::string> Buttons(const CL_EventPage& hub) {
    std::vector<std::string> out;
    for (const auto& m : hub.ViewData()) out.push_back(m->Id + (m->Selected ? "*" : ""));
    return out;
  }
  CLobbyManager* manager = nullptr;
  engine::TempDir resources_;
};

TEST_F(EventHubTest, TheHubListsTheOpenPagesAndShowsTheFirstOnesView) {
  GoAndSettle("Lobby/Event");
  CL_EventPage* hub = Hub();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(Buttons(*hub), (std::vector<std::string>{"duties*", "spring"}));
  auto* duties = dynamic_cast<EventDuties*>(hub->SelectedPage());
  ASSERT_NE(duties, nullptr);
  EXPECT_TRUE(duties->gameObject()->activeSelf());
  EXPECT_EQ(duties->Category(), "DAILY");
  MissionList* list = duties->_missionList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->CurrentMissions().size(), 1u);
  EXPECT_EQ(list->CurrentMissions()[0]->Id(), "_Mission_Daily_Login");
  EXPECT_FALSE(list->_submitAllButton->gameObject()->activeSelf()) << "no login bonus taken yet";
  EXPECT_TRUE(list->_submitAllButtonDisabled->activeSelf());

  // A page whose view cannot be loaded is logged and shows nothing; the loaded one hides.
  engine::LogCapture logs;
  hub->SelectPage(hub->ViewData()[1]->EventPageEvent);
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_TRUE(logs.Contains("Failed to load page: EventPage_Spring"));
  EXPECT_EQ(hub->ViewOf("spring"), nullptr);
  EXPECT_FALSE(duties->gameObject()->activeSelf());
  EXPECT_FALSE(hub->IsSettingUp());

  // Back to the duties: the view is shown again without a new load.
  hub->SelectPage(hub->ViewData()[0]->EventPageEvent);
  StepFrames(2);
  EXPECT_EQ(hub->SelectedPage(), duties);
  EXPECT_TRUE(duties->gameObject()->activeSelf());

  // Leaving the hub hides the views.
  GoAndSettle("Lobby");
  EXPECT_FALSE(duties->gameObject()->activeInHierarchy());
}

TEST_F(EventHubTest, AnEventIdInTheAddressChoosesThatPage) {
  GoAndSettle("Lobby/Event/duties");
  ASSERT_NE(Hub(), nullptr);
  EXPECT_EQ(Buttons(*Hub()), (std::vector<std::string>{"duties*", "spring"}));
  ASSERT_NE(Hub()->SelectedEvent(), nullptr);
  EXPECT_EQ(Hub()->SelectedEvent()->id, "duties");
  EXPECT_NE(dynamic_cast<EventDuties*>(Hub()->ViewOf("duties")), nullptr);
}

TEST_F(EventHubTest, TheDutiesListClaimsAFinishedDutyOnceAndStopsClaimingWhenTheEventEnds) {
  auto bonus = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  Run(bonus->Request());
  ASSERT_FALSE(bonus->isError()) << bonus->err;
  GoAndSettle("Lobby/Event");
  auto* duties = dynamic_cast<EventDuties*>(Hub()->SelectedPage());
  ASSERT_NE(duties, nullptr);
  MissionList* list = duties->_missionList.Get();
  ASSERT_EQ(list->CurrentMissions().size(), 1u);
  EXPECT_TRUE(list->_submitAllButton->gameObject()->activeSelf());
  EXPECT_TRUE(list->NonFinishedBubble->activeSelf());
  CL_MissionPage_MissionItem* row = list->MissionScrollView->TryGetViewItem(0);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->BaseSubmittable->gameObject()->activeSelf());

  // The event ends while the page is shown: its rows stop claiming and the page closes.
  auto ended = std::make_shared<EventPageEvent>(*Hub()->SelectedEvent());
  ended->end = 1;
  ended->durationType = EEventDurationType::FixedDate;
  ended->EndDate = CGameServer::ServerNow() - 1min;
  Run(duties->SetUp(Hub(), ended));
  EXPECT_TRUE(duties->CheckExpiry());
  EXPECT_TRUE(list->DisableMissionSubmit);
  EXPECT_FALSE(duties->gameObject()->activeSelf());
  list->SubmitMissionWithUI(row);
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_FALSE(CMissionManager::IsMissionDone("_Mission_Daily_Login"));

  // Claim-all is not switched off: it claims the duty once.
  list->SubmitAllMission();
  ASSERT_TRUE(StepUntil([&] { return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(
                                         "_Mission_Daily_Login", CPlayerInfo::CInventory::EItemType::flag,
                                         CPlayerInfo::CInventory::EInventoryType::DAILY) == 1; }));
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_FALSE(list->_submitAllButton->gameObject()->activeSelf());
}

TEST_F(EventHubTest, TheDutiesCountDownShowsDaysHoursAndMinutesAndNeverGoesNegative) {
  EXPECT_EQ(EventDuties::CountDownText(26h + 5min + 30s), "Ends in 1d 02h 05m");
  EXPECT_EQ(EventDuties::CountDownText(-3h), "Ends in 0d 00h 00m");
}

}  // namespace

// What the services learn of the game through the answers the global manager installs: who is
// signed in, which game server the list names, the game server's day and the lobby pages' music.
#include "root/PublishAndServicesHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/app/GlobalTestSupport.h"
#include "core/base/CLog.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "net/ServerListIns.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "services/CPlayerSetting_PlayerPreference.h"
#include "services/analytics/AppsflyerAnalyticsProvider.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/TASDKHelper.h"
#include "services/audio/CB_BGMControl.h"

namespace {

// Runs the hooks as the global manager installs them, so the tests check the wiring through the
// services' own results.
class ServicesOfTheGameTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
    // A list set before this frame would be lost, so the tests fill theirs after SetUp.
    Step();  // the first frame clears the server list
  }
  std::shared_ptr<CPlayerInfo::CAccountInfo_Self> Account() { return CGlobalManager::PlayerInfo()->AccountInfo(); }
};

// Each case sets the account and list, sends one heartbeat and compares the whole value map, so an
// extra key fails as well as a missing one. The count entry comes from the helper itself, not from
// the installed hook.
TEST_F(ServicesOfTheGameTest, TheHeartbeatNamesTheSignedInRoleAndTheListsFirstGameServer) {
  struct Case {
    const char* playerId;
    const char* name;
    std::vector<std::string> urls;
    TASDKHelper::Values values;
  };
  for (const Case& c : {Case{"", "", {}, {{"count", 1}}},
                        Case{"p9", "Nine", {"https://one.example/", "https://two.example/"},
                             {{"count", 1}, {"roleId", "p9"}, {"roleName", "Nine"}, {"gameUrl", "https://one.example/"}}},
                        // A first server without an address names none.
                        Case{"p9", "", {"", "https://two.example/"}, {{"count", 1}, {"roleId", "p9"}}}}) {
    SCOPED_TRACE(c.playerId + std::string("/") + c.name);
    Account()->PlayerId = c.playerId;
    Account()->PlayerName(c.name);
    auto list = std::make_shared<ServerListIns::ServerList>();
    for (const std::string& url : c.urls) {
      ServerListIns::GameServerInfo server;
      server.url = url;
      list->gameServerList.push_back(server);
    }
    // A case without addresses installs no list at all, which covers the null check in the hook.
    ServerListIns::Instance()->server = c.urls.empty() ? nullptr : list;
    // Clears the events of the previous case, so exactly one is expected and count is 1 again.
    TASDKHelper::ResetForTests();
    TASDKHelper::Live();
    ASSERT_EQ(TASDKHelper::Events().size(), 1u);
    EXPECT_EQ(TASDKHelper::Events()[0].first, "live");
    EXPECT_EQ(TASDKHelper::Events()[0].second, c.values);
  }
}

TEST_F(ServicesOfTheGameTest, PlayerPreferencesAreKeptUnderTheSignedInPlayersId) {
  // The same key is written under two ids; the reads below show that the second write did not
  // replace the first.
  for (auto [id, value] : {std::pair{"", 1}, std::pair{"P7", 2}}) {
    Account()->PlayerId = id;
    CPlayerSetting_PlayerPreference::SetInt("_team", value);
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt("_team", 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("P7_team", 0), 2);
  EXPECT_EQ(CPlayerSetting_PlayerPreference::GetInt("_team", 0), 2);
  // Changing the id is enough to switch preferences, because the hook reads the account on each
  // call. Nothing has been stored for P8 yet.
  Account()->PlayerId = "P8";
  EXPECT_FALSE(CPlayerSetting_PlayerPreference::KeyExist("_team"));
  // A getter keeps the default it read for an absent key: a later default does not change it.
  EXPECT_EQ(CPlayerSetting_PlayerPreference::GetInt("_team", 3), 3);
  EXPECT_TRUE(CPlayerSetting_PlayerPreference::KeyExist("_team"));
  EXPECT_EQ(CPlayerSetting_PlayerPreference::GetInt("_team", 4), 3);
  EXPECT_EQ(CPlayerSetting_PlayerPreference::GetString("_name", "Nine"), "Nine");
  EXPECT_EQ(CPlayerSetting_PlayerPreference::GetString("_name", "Ten"), "Nine");
  EXPECT_TRUE(CPlayerSetting_PlayerPreference::GetBoolean("_seen", true));
  EXPECT_TRUE(CPlayerSetting_PlayerPreference::GetBoolean("_seen", false));
  // The second default differs from the first, so 1.5 can come back only from the stored value.
  EXPECT_FLOAT_EQ(CPlayerSetting_PlayerPreference::GetFloat("_zoom", 1.5f), 1.5f);
  EXPECT_FLOAT_EQ(CPlayerSetting_PlayerPreference::GetFloat("_zoom", 2.0f), 1.5f);
}

TEST_F(ServicesOfTheGameTest, ATutorialsBeginIsKeptUnderThePlayerWithTheirLevel) {
  Account()->PlayerId = "p3";
  // Enough experience to leave level 1; the assertion below makes sure the recorded level cannot
  // be mistaken for a starting value.
  Account()->PlayerExp(900000);
  const int32_t level = Account()->PlayerLevel();
  ASSERT_GT(level, 1);
  CSON::CSONPtr record = CSON::New();
  record->SetString("tutorial_id", "T1");
  // record is shared with the analytics manager, which writes the level into this same object, so
  // it can be read back here. The stored key joins the player id, the tutorial id and the field
  // name: p3, T1 and begin_role_level.
  CGlobalManager::Analytics()->OnEvent(CAnalyticsEventType::TutorialBegin, record);
  EXPECT_EQ(record->GetInt("begin_role_level", 0), level);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("p3-tutorial-T1-begin_role_level", 0), level);
}

TEST_F(ServicesOfTheGameTest, TheAttributionLaunchIsTrackedOncePerGameServerDay) {
  engine::LogCapture log;
  // The level is set before the provider starts, since the test takes its evidence from the log.
  CLog::CurrentLogLevel(CLog::LogLevel::Debug);
  AppsflyerAnalyticsProvider attribution;
  attribution.OnInitialize(CSON::New());
  // The second start falls on the same game day, so it must find the launch already tracked: one
  // send, then the notice.
  attribution.OnInitialize(CSON::New());
  EXPECT_EQ(log.Count(engine::LogType::Log, "Send appsflyer event: App_Launches"), 1u);
  EXPECT_TRUE(log.Contains("Today's App_Launches already tracked"));
}

using PageMusicTest = stage_testing::StageSelectFixture;

TEST_F(PageMusicTest, TheStageMapsMusicFadesWithTheScenesBeforeASceneChange) {
  GoAndSettle("Lobby/StageSelect/Main");
  CL_StageSelectPage* page = Page();
  ASSERT_NE(page, nullptr);
  // Starts from full volume without a fade, so reaching zero later is the work of the fade-out
  // call.
  page->SetMapBGMVolume(1.0f, false);
  CB_BGMControl::FadeOutCurrentBGM();
  // The fade takes several frames. The limit of 200 makes a fade that never arrives fail the check
  // below instead of looping forever.
  for (int i = 0; i < 200 && page->BGMAudioSource.volume != 0.0f; ++i) Step();
  EXPECT_EQ(page->BGMAudioSource.volume, 0.0f);
}

// The frame-rate report names the player's master graphics level and, outside a battle, no units.
TEST_F(ServicesOfTheGameTest, TheFrameRateReportNamesTheGraphicsLevel) {
  CAnalyticsManager* analytics = CGlobalManager::Analytics();
  ASSERT_NE(analytics, nullptr);
  // Level 4 is the one the report is expected to name High, which exercises the enum name lookup
  // in the sampler.
  CPlayerSetting::GraphicsSetting::MasterQualityPreset(4);
  analytics->EnableSubmitFPS(true);
  // Five minute medians, then the report a little after five minutes.
  for (int i = 0; i < 320 * 4; ++i) Step(0.25f);
  analytics->EnableSubmitFPS(false);
  const auto& sent = analytics->SentEvents();
  auto report = std::find_if(sent.begin(), sent.end(), [](const auto& e) { return e.first == CAnalyticsEventType::SubmitFPS; });
  ASSERT_NE(report, sent.end());
  // The defaults "?" and -1 differ from the expected values, so a missing field fails. That
  // matters most for the unit count, where 0 is the real answer.
  EXPECT_EQ(report->second->GetString("quality_level", "?"), "High");
  EXPECT_EQ(report->second->GetInt("multi_players", -1), 0);
}

}  // namespace

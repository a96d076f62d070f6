// The lobby's badges and small buttons, wired to the player state.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/device/CPlayerPrefs.h"
#include "lobby/shell/CL_ForgeNotification.h"
#include "lobby/shell/CL_FriendNotification.h"
#include "lobby/shell/CL_GameProgressButton.h"
#include "lobby/shell/CL_WebUrlButton.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CInventory.h"

namespace {

using namespace std::chrono_literals;

// The bad texts are an empty one, a word, month 13, hour 25 and a good time with one character too
// many. They all give the minimum time instead of an error, so a caller sees a check that is long
// overdue.
TEST(FriendCheckTime, StoredFormReadsBackAndBadTextIsTheEarliestTime) {
  using namespace std::chrono;
  // Uses whole seconds because the stored text has no fraction; milliseconds would be lost and the
  // comparison below would fail.
  const auto t = CTime::LocalDateTime(
      duration_cast<milliseconds>((local_days{year{2026} / 12 / 28} + 5h + 7min + 9s).time_since_epoch()));
  EXPECT_EQ(CL_FriendNotification::FormatCheckTime(t), "12/28/2026 05:07:09");
  EXPECT_EQ(CL_FriendNotification::ParseCheckTime("12/28/2026 05:07:09"), t);
  for (const char* bad : {"", "yesterday", "13/01/2026 00:00:00", "12/28/2026 25:00:00", "12/28/2026 05:07:09x"})
    EXPECT_EQ(CL_FriendNotification::ParseCheckTime(bad), CTime::MinValue) << bad;
}

// Accepts http and https only; other schemes, a bare host name and an empty text are refused.
TEST(WebUrlButton, OnlyWebAddressesOpen) {
  EXPECT_TRUE(CL_WebUrlButton::IsWebAddress("https://example.org/q"));
  EXPECT_TRUE(CL_WebUrlButton::IsWebAddress("http://example.org"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "example.org", ""})
    EXPECT_FALSE(CL_WebUrlButton::IsWebAddress(bad)) << bad;
}

// Enters the lobby for each test and offers helpers that put requests and badges in place.
class NotificationTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    manager = EnterLobby();
  }
  void Own(const std::string& flag) { lobby_testing::OwnFlag(flag); }
  // A forge request that started `ago` before the server's time and needs `need`.
  void Forging(const std::string& id, std::chrono::milliseconds ago, std::chrono::milliseconds need) {
    CPlayerInfo::CForge::SavedRequest s;
    s.ForgeRequestId = id;
    s.ForgeType = "normal";
    s.RecipeId = "_Recipe_X";
    // Moving the start into the past lets a test have a finished request without waiting.
    const auto start = CGameServer::ServerNow() - ago;
    s.TimeStart = std::to_string(start.time_since_epoch().count());
    s.TimeNeed = std::to_string(need.count());
    CGlobalManager::PlayerInfo()->Forge()->CacheForgeRequest(s);
  }
  // Creates the badge and its bubble but does not connect them: the field has another name in each
  // badge class, so the caller assigns the bubble before stepping frames.
  template <class T>
  T* Badge(engine::Ref<engine::GameObject>& bubble) {
    engine::GameObject* go = engine::GameObject::CreateUI("Badge", manager->transform());
    bubble = engine::Ref<engine::GameObject>(engine::GameObject::CreateUI("Bubble", go->transform()));
    return go->AddComponent<T>();
  }
  CLobbyManager* manager = nullptr;
};

TEST_F(NotificationTest, ForgeBadgeLightsWhenAnyRequestHasFinished) {
  Forging("a", 1min, 1h);
  engine::Ref<engine::GameObject> bubble;
  auto* badge = Badge<CL_ForgeNotification>(bubble);
  badge->ForgeNotificationBubble = bubble;
  StepFrames(21);
  EXPECT_FALSE(bubble->activeSelf()) << "still forging";
  // The default passed is the opposite of the expected value, so the check also fails when the
  // badge has stored nothing.
  EXPECT_FALSE(CPlayerPrefs::GetPlayerPrefs("Lobby", "ForgeNotification", true));

  // Started two hours ago and needing one, this request is done while the first still has 59
  // minutes to go; one finished request is enough.
  Forging("b", 2h, 1h);
  StepFrames(21);
  EXPECT_TRUE(bubble->activeSelf()) << "the second one has finished";
  EXPECT_TRUE(CPlayerPrefs::GetPlayerPrefs("Lobby", "ForgeNotification", false));
}

// Replaces waiting by writing the time of the last check into the preferences; each change is
// followed by enough frames for one more check.
TEST_F(NotificationTest, FriendBadgeRefreshesFirstThenOnlyAfterFiveMinutes) {
  engine::Ref<engine::GameObject> bubble;
  auto* badge = Badge<CL_FriendNotification>(bubble);
  badge->FriendNotificationBubble = bubble;
  StepFrames(21);
  EXPECT_EQ(badge->RefreshCount(), 1) << "the first check refreshes";
  EXPECT_FALSE(bubble->activeSelf()) << "nobody asks";
  StepFrames(41);
  EXPECT_EQ(badge->RefreshCount(), 1) << "within 5 minutes of the last refresh";

  CPlayerPrefs::SetPlayerPrefs("Lobby", CL_FriendNotification::kLastCheckKey, "not a time");
  StepFrames(21);
  EXPECT_EQ(badge->RefreshCount(), 2) << "an unreadable time refreshes";
  // Six minutes is just past the limit of five, so the next check has to refresh again.
  CPlayerPrefs::SetPlayerPrefs("Lobby", CL_FriendNotification::kLastCheckKey,
                               CL_FriendNotification::FormatCheckTime(CL_FriendNotification::Now() - 6min));
  StepFrames(21);
  EXPECT_EQ(badge->RefreshCount(), 3) << "6 minutes after the last refresh";
  EXPECT_FALSE(CPlayerPrefs::GetPlayerPrefs("Lobby", "FriendNotification", true));
  EXPECT_FALSE(CPlayerPrefs::GetPlayerPrefs("Lobby", "GuildNotification", true));
}

// The first call fails because the needed flag is missing. Owning the second flag would stop a
// button press, but not this direct call.
TEST_F(NotificationTest, GameProgressNeedsOnlyTheFirstFlag) {
  EXPECT_FALSE(CL_GameProgressButton::DoGameProgress("_Flag_Need", "_Flag_Set"));
  Own("_Flag_Need");
  Own("_Flag_Set");
  EXPECT_TRUE(CL_GameProgressButton::DoGameProgress("_Flag_Need", "_Flag_Set"))
      << "started even when the second flag is owned";
}

}  // namespace

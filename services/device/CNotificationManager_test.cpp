// Reminders through the device's notification kit: the channels, what a scheduled notification
// holds, cancelling, and the pending list kept across a restart of the game.
#include "services/device/CNotificationManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

class NotificationTest : public popuptest::PopupFixture {
 protected:
  CNotificationManager* MakeManager() {
    auto* n = engine::GameObject::Create("Notifications")->AddComponent<CNotificationManager>();
    Step();
    return n;
  }
  static std::string StorePath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "notifications.json").string();
  }
  static CTime::LocalDateTime At(int64_t ms) { return CTime::LocalDateTime(std::chrono::milliseconds(ms)); }
};

// The three channels in order, each named in the current language, with the English name when the
// text is empty; the description is the name.
TEST_F(NotificationTest, TheChannelsAreNamedInTheLanguageWithEnglishFallbacks) {
  WriteTexts("zh-cn", {{"Lobby.Notification.BranchReminderChannelName", "探索提醒"},
                       {"Lobby.Notification.ForgeReminderChannelName", ""},
                       {"Lobby.Notification.GeneralChannelName", "通用"}});
  CPlayerSetting::Language("zh-cn");
  CNotificationManager* n = MakeManager();
  const auto& channels = n->manager.Channels();
  ASSERT_EQ(channels.size(), 3u);
  struct Case {
    const char* id;
    const char* name;
  } expected[] = {{"branch_reminder_channel", "探索提醒"}, {"forge_reminder_channel", "ForgeReminderChannel"},
                  {"general_channel", "通用"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(channels[i].Id, expected[i].id);
    EXPECT_EQ(channels[i].Name, expected[i].name) << expected[i].id;
    EXPECT_EQ(channels[i].Description, expected[i].name);
    EXPECT_TRUE(channels[i].ShowsBadge);
    EXPECT_FALSE(channels[i].ShowLights);
    EXPECT_TRUE(channels[i].Vibrates);
    EXPECT_FALSE(channels[i].HighPriority);
  }
}

// A scheduled notification carries what it was given; an empty channel is the general one; a
// badge is set only when given; cancelling drops only its own id.
TEST_F(NotificationTest, ScheduledNotificationsKeepWhatTheyWereGivenAndCancelByTheirId) {
  CNotificationManager* n = MakeManager();
  const auto a = n->SendNotification("Forged", "Collect it", At(1000), std::nullopt, true,
                                     CNotificationManager::ForgeReminderChannelId, "Forge", "", "");
  const auto b = n->SendNotification("Hello", "World", At(2000), 3, false, "", "", "small", "large");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  const auto& pending = n->GetPendingNotifications();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].Id, *a);
  EXPECT_EQ(pending[0].Title, "Forged");
  EXPECT_EQ(pending[0].Body, "Collect it");
  EXPECT_EQ(pending[0].Group, "forge_reminder_channel");
  EXPECT_EQ(pending[0].SubGroup, "Forge");
  EXPECT_EQ(pending[0].DeliveryTime, At(1000));
  EXPECT_FALSE(pending[0].BadgeNumber);
  EXPECT_TRUE(pending[0].Reschedule);
  EXPECT_EQ(pending[1].Group, "general_channel");
  EXPECT_EQ(pending[1].BadgeNumber, 3);
  EXPECT_FALSE(pending[1].Reschedule);
  EXPECT_EQ(pending[1].SmallIcon, "small");
  EXPECT_EQ(pending[1].LargeIcon, "large");

  n->CancelNotification(*a + *b + 100);
  EXPECT_EQ(n->GetPendingNotifications().size(), 2u) << "an unknown id cancels nothing";
  n->CancelNotification(*a);
  ASSERT_EQ(n->GetPendingNotifications().size(), 1u);
  EXPECT_EQ(n->GetPendingNotifications()[0].Id, *b);
}

// The pending list survives a restart of the game, and ids are not reused after it; a damaged
// store is dropped with a warning, never a crash.
TEST_F(NotificationTest, ThePendingListSurvivesARestartAndADamagedStoreIsDropped) {
  std::optional<int32_t> kept;
  {
    CNotificationManager* n = MakeManager();
    const auto gone = n->SendNotification("Gone", "", At(5), std::nullopt, true, "", "", "", "");
    kept = n->SendNotification("Kept", "Body", At(7), 2, true, CNotificationManager::BranchReminderChannelId, "branch", "", "");
    n->CancelNotification(*gone);
    engine::Object::DestroyImmediate(n->gameObject());
  }
  CNotificationManager* again = MakeManager();
  ASSERT_EQ(again->GetPendingNotifications().size(), 1u);
  const auto& p = again->GetPendingNotifications()[0];
  EXPECT_EQ(p.Id, *kept);
  EXPECT_EQ(p.Title, "Kept");
  EXPECT_EQ(p.SubGroup, "branch");
  EXPECT_EQ(p.BadgeNumber, 2);
  EXPECT_EQ(p.DeliveryTime, At(7));
  EXPECT_TRUE(p.Reschedule);
  const auto next = again->SendNotification("Next", "", At(9), std::nullopt, true, "", "", "", "");
  ASSERT_TRUE(next);
  EXPECT_GT(*next, *kept) << "ids are never reused";

  for (const char* damaged : {"", "{", "[1,2]", R"({"pending": [{"id": "x"}, {"id": -4}, 7, {"id": 99999999999}]})",
                              R"({"lastId": "many", "pending": {}})"}) {
    std::ofstream(StorePath(), std::ios::binary | std::ios::trunc) << damaged;
    engine::LocalNotifications kit;
    kit.Initialize({});
    EXPECT_TRUE(kit.PendingNotifications().empty()) << damaged;
    EXPECT_TRUE(kit.CreateNotification()) << damaged;
  }
}

}  // namespace

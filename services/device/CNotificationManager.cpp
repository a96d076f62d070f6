/*
 * Sets up the notification kit with its channels once, then turns each send request into a
 * scheduled notification. Start and SendNotification both go through EnsureInitialized, so a
 * reminder sent before the component starts still finds the channels registered. The caller keeps
 * the returned id, which CancelNotification needs later.
 */
#include "services/device/CNotificationManager.h"

#include <utility>

#include "data/CLocalizationManager.h"

namespace {

struct ChannelText {
  const char* id;
  const char* textId;
  const char* fallback;
};

// The ids match the constants callers pass as channelId; the text keys supply the displayed names.
constexpr ChannelText kChannels[] = {
    {CNotificationManager::BranchReminderChannelId, "Lobby.Notification.BranchReminderChannelName", "BranchReminderChannel"},
    {CNotificationManager::ForgeReminderChannelId, "Lobby.Notification.ForgeReminderChannelName", "ForgeReminderChannel"},
    {CNotificationManager::GeneralChannelId, "Lobby.Notification.GeneralChannelName", "GeneralChannel"},
};

}  // namespace

void CNotificationManager::Start() { EnsureInitialized(); }

void CNotificationManager::EnsureInitialized() {
  // Channel names are read only on the first setup, so a later language change does not rename
  // them through this method.
  if (manager.Initialized()) return;
  std::vector<engine::LocalNotifications::Channel> channels;
  for (const ChannelText& c : kChannels) {
    engine::LocalNotifications::Channel channel;
    channel.Id = c.id;
    channel.Name = CLocalizationManager::GetStringWithDefaultValue(c.textId, c.fallback);
    channel.Description = channel.Name;
    channels.push_back(std::move(channel));
  }
  manager.Initialize(std::move(channels));
}

std::optional<int32_t> CNotificationManager::SendNotification(std::string title, std::string body,
                                                              CTime::LocalDateTime deliveryTime,
                                                              std::optional<int32_t> badgeNumber, bool reschedule,
                                                              std::string channelId, std::string subGroup,
                                                              std::string smallIcon, std::string largeIcon) {
  EnsureInitialized();
  std::optional<engine::LocalNotifications::Notification> n = manager.CreateNotification();
  if (!n) return std::nullopt;
  n->Title = std::move(title);
  n->Body = std::move(body);
  // An empty channelId becomes general_channel, so Group is never left empty.
  n->Group = channelId.empty() ? std::string(GeneralChannelId) : std::move(channelId);
  n->SubGroup = std::move(subGroup);
  n->DeliveryTime = deliveryTime;
  n->SmallIcon = std::move(smallIcon);
  n->LargeIcon = std::move(largeIcon);
  if (badgeNumber) n->BadgeNumber = badgeNumber;
  PendingNotification* pending = manager.ScheduleNotification(*n);
  if (!pending) return std::nullopt;
  // The flag is set on the pending entry after it was scheduled, so a change needs its own Save to
  // survive a restart. When the entry already holds the wanted value, the extra write is skipped.
  if (pending->Reschedule != reschedule) {
    pending->Reschedule = reschedule;
    manager.Save();
  }
  return n->Id;
}

void CNotificationManager::CancelNotification(int32_t notificationId) { manager.CancelNotification(notificationId); }

// The co_return makes this a coroutine, so callers can wait on it although it has no work.
engine::IEnumerator CNotificationManager::InitFireBaseMessaging() { co_return; }

#pragma once
// Local notifications of the device: reminders that a forge request or an exploration work has
// finished while the game may be closed. The device's notification kit is the platform's: here
// the scheduled notifications are kept as the kit's pending list, so what the player would be
// reminded of, and when, can be read back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/object/MonoBehaviour.h"

class CNotificationManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* BranchReminderChannelId = "branch_reminder_channel";
  static constexpr const char* ForgeReminderChannelId = "forge_reminder_channel";
  static constexpr const char* GeneralChannelId = "general_channel";

  // One scheduled notification, as the kit holds it until it is delivered or cancelled.
  struct PendingNotification {
    int32_t Id = 0;
    std::string Title;
    std::string Body;
    CTime::LocalDateTime DeliveryTime{};
    std::optional<int32_t> BadgeNumber;
    bool Reschedule = false;
    std::string Group;  // the channel
    std::string SubGroup;
    std::string SmallIcon;
    std::string LargeIcon;
  };

  // Schedules one notification and returns its id; an empty channel schedules on the general one.
  std::optional<int32_t> SendNotification(std::string title, std::string body, CTime::LocalDateTime deliveryTime,
                                          std::optional<int32_t> badgeNumber, bool reschedule, std::string channelId,
                                          std::string subGroup, std::string smallIcon, std::string largeIcon);
  // Cancels a scheduled notification; an id that is not pending changes nothing.
  void CancelNotification(int32_t notificationId);
  // The notifications still to deliver, in the order they were scheduled.
  const std::vector<PendingNotification>& GetPendingNotifications() const { return pending_; }

 private:
  std::vector<PendingNotification> pending_;
  int32_t lastId_ = 0;
};

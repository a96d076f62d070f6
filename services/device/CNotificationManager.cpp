#include "services/device/CNotificationManager.h"

#include <algorithm>
#include <utility>

std::optional<int32_t> CNotificationManager::SendNotification(std::string title, std::string body,
                                                              CTime::LocalDateTime deliveryTime,
                                                              std::optional<int32_t> badgeNumber, bool reschedule,
                                                              std::string channelId, std::string subGroup,
                                                              std::string smallIcon, std::string largeIcon) {
  PendingNotification n;
  // Ids are the kit's: positive and never reused while the game runs.
  n.Id = ++lastId_;
  n.Title = std::move(title);
  n.Body = std::move(body);
  n.DeliveryTime = deliveryTime;
  n.BadgeNumber = badgeNumber;
  n.Reschedule = reschedule;
  n.Group = channelId.empty() ? std::string(GeneralChannelId) : std::move(channelId);
  n.SubGroup = std::move(subGroup);
  n.SmallIcon = std::move(smallIcon);
  n.LargeIcon = std::move(largeIcon);
  pending_.push_back(std::move(n));
  return pending_.back().Id;
}

void CNotificationManager::CancelNotification(int32_t notificationId) {
  std::erase_if(pending_, [&](const PendingNotification& n) { return n.Id == notificationId; });
}

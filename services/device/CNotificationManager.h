#pragma once
// Local notifications of the device: reminders that a forge request or an exploration work has
// finished while the game may be closed, through the device's notification kit with its three
// channels. The link between a work or request and its reminder lives in the callers' store
// entries; this manager keeps no table of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/loop/IEnumerator.h"
#include "engine/native/LocalNotifications.h"
#include "engine/object/MonoBehaviour.h"

class CNotificationManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* BranchReminderChannelId = "branch_reminder_channel";
  static constexpr const char* ForgeReminderChannelId = "forge_reminder_channel";
  static constexpr const char* GeneralChannelId = "general_channel";

  using PendingNotification = engine::LocalNotifications::PendingNotification;

  // The device's notification kit.
  engine::LocalNotifications manager;
  // A push-messaging token; push messaging is not set up in this client.
  const std::string& FcmToken() const { return fcmToken_; }
  void FcmToken(std::string token) { fcmToken_ = std::move(token); }

  // Registers the three channels, named in the current language (English names when a text is
  // empty).
  void Start() override;

  // Schedules one notification and returns its id, or none when the kit gives no notification; an
  // empty channel schedules on the general one.
  std::optional<int32_t> SendNotification(std::string title, std::string body, CTime::LocalDateTime deliveryTime,
                                          std::optional<int32_t> badgeNumber, bool reschedule, std::string channelId,
                                          std::string subGroup, std::string smallIcon, std::string largeIcon);
  // Cancels a scheduled notification; an id that is not pending changes nothing.
  void CancelNotification(int32_t notificationId);
  // The notifications still to deliver, in the order they were scheduled.
  const std::vector<PendingNotification>& GetPendingNotifications() const { return manager.PendingNotifications(); }
  // Ends at once: push messaging is not set up.
  engine::IEnumerator InitFireBaseMessaging();

 private:
  // The kit is set up when the component starts, or by the first scheduling before that.
  void EnsureInitialized();
  std::string fcmToken_;
};

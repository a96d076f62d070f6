#pragma once
// The device's local-notifications kit: channels, notifications made by the kit and scheduled for
// a time, and the list of pending ones. There is no notification service here: the pending list
// is kept in "notifications.json" in the persistent data folder, so what was scheduled and
// cancelled survives a restart of the game; nothing is ever delivered.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class LocalNotifications {
 public:
  static constexpr const char* kStoreFile = "notifications.json";
  using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;

  // A channel made from its id, name and description, with the kit's defaults for the rest.
  struct Channel {
    std::string Id;
    std::string Name;
    std::string Description;
    bool ShowsBadge = true;
    bool ShowLights = false;
    bool Vibrates = true;
    bool HighPriority = false;
    bool HeadsUp = true;
    bool PublicOnLockScreen = true;
  };

  struct Notification {
    int32_t Id = 0;
    std::string Title;
    std::string Body;
    std::string Group;
    std::string SubGroup;
    LocalDateTime DeliveryTime{};
    std::optional<int32_t> BadgeNumber;
    std::string SmallIcon;
    std::string LargeIcon;
  };

  // A scheduled notification, as the kit holds it until it is delivered or cancelled.
  struct PendingNotification : Notification {
    bool Reschedule = false;
  };

  // Registers the channels and reads the pending list that an earlier run left.
  void Initialize(std::vector<Channel> channels);
  bool Initialized() const { return initialized_; }
  const std::vector<Channel>& Channels() const { return channels_; }
  // A new notification with a fresh id, or none before the kit is initialised.
  std::optional<Notification> CreateNotification();
  // Adds the notification to the pending list (and the store); none when it was not made here.
  PendingNotification* ScheduleNotification(const Notification& notification);
  // Writes a change to a pending record (its reschedule flag) to the store.
  void Save() const;
  // Drops the pending notification of that id; an unknown id changes nothing.
  void CancelNotification(int32_t id);
  const std::vector<PendingNotification>& PendingNotifications() const { return pending_; }

 private:
  void Load();
  bool initialized_ = false;
  std::vector<Channel> channels_;
  std::vector<PendingNotification> pending_;
  int32_t lastId_ = 0;
};

}  // namespace engine

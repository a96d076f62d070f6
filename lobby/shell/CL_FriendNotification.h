#pragma once
// The friend and guild badge: lit while someone asks to be the player's friend, or, for a guild
// master, while someone asks to join the guild. The friend list is fetched when the badge first
// runs and then at most every 5 minutes of device time; the states are kept as the "Lobby" badge
// entries "FriendNotification" and "GuildNotification".
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "core/crypto/CTime.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "net/Guild.h"

class CL_FriendNotification : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kCheckFrames = 20;
  static constexpr std::chrono::minutes kRefreshInterval{5};
  static constexpr const char* kLastCheckKey = "LastFriendRequestCheck";

  engine::Ref<engine::GameObject> FriendNotificationBubble;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_FriendNotification, FriendNotificationBubble)}; }

  void Check();
  void Refresh();
  // The device's local time now.
  static CTime::LocalDateTime Now();
  // The stored form of a check time, "MM/dd/yyyy HH:mm:ss"; an unreadable text is the earliest time.
  static std::string FormatCheckTime(CTime::LocalDateTime time);
  static CTime::LocalDateTime ParseCheckTime(const std::string& text);
  int32_t RefreshCount() const { return refreshCount_; }

 protected:
  void Update() override;

 private:
  static engine::IEnumerator LoadGuildRequests(engine::Ref<CL_FriendNotification> badge);

  bool _isUpdated = false;
  std::shared_ptr<Guild> _guild;
  int32_t refreshCount_ = 0;
};

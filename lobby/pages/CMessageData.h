#pragma once
// One mail as the mailbox page shows it: its texts, its end, whether it was collected or expired,
// whether the player has seen it, and its attachments. Mail times are the server's, so the time
// left is measured against the server's clock.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "player/CPlayerInfo_CMailbox.h"

class CMessageData {
 public:
  enum class EStatus : int32_t { None = 0, Collected = 1, Expired = 2 };
  // The remaining-time text: the last part of its localisation id ("Lobby", "MailBox",
  // "RemainTime", part) and the numbers it is formatted with.
  struct RemainTime {
    std::string part;
    std::vector<int64_t> args;
    bool operator==(const RemainTime&) const = default;
  };

  // A model made before its source sets the real id carries a fresh random one.
  CMessageData();

  std::string Id;
  std::string Title;
  std::string Details;
  CTime::LocalDateTime ExpiryDate = CPlayerInfo::CMailbox::kTimeMax;
  EStatus Status = EStatus::None;
  bool IsCollected = false;
  bool HasTimeLimit = false;
  bool IsNew = true;
  std::vector<CPlayerInfo::CMailbox::CMailBoxItem> ItemStacks;

  std::chrono::milliseconds TimeUntilExpiry() const;
  bool Expired() const { return HasTimeLimit && TimeUntilExpiry().count() < 0; }
  bool AvailableToTake() const { return !Expired() && !IsCollected; }

  // The text for a time left, by its whole days, hours (0..23) and minutes (0..59).
  static RemainTime RemainTimeOf(std::chrono::milliseconds span);
  // The localised remaining-time text.
  static std::string RemainTimeText(const RemainTime& remain);
};

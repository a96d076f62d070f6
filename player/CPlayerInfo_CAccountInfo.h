#pragma once
// The public data of a player (CAccountInfo: the signed-in player and the players of friend and
// user lists alike), and what only the signed-in player has (CAccountInfo_Self: stamina with its
// recovery, statuses, guild requests and the card expiries). The "_user" section writer of the
// user API module is the only code that changes the signed-in account after construction.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/CTime.h"
#include "player/CPlayerInfo.h"

class CItemData;

// The player title shown beside the name: the title item's id, with its item row cached.
class CPlayerInfo::CTitleData {
 public:
  enum class ETitleType : int32_t { NONE = 0, BRONZE = 1, SILVER = 2, GOLD = 3, PVP_DIAMOND = 4 };

  std::string TitleId;

  // The row of TitleId (or of "_Item_Ttl_Default" when it is empty), looked up again when the id
  // changed; none when the item table has no such row.
  std::shared_ptr<CItemData> itemData();
  std::string TitleName();
  std::string TitleDesc();
  ETitleType TitleType();
  void SetTitleId(std::string id) {
    TitleId = std::move(id);
    _itemData.reset();
  }
  static CTitleData FromTitleId(std::string id) {
    CTitleData t;
    t.TitleId = std::move(id);
    return t;
  }

 private:
  std::shared_ptr<CItemData> _itemData;
};

class CPlayerInfo::CAccountInfo {
 public:
  using LocalDateTime = CTime::LocalDateTime;
  // The smallest date-time: 0001-01-01 00:00.
  static constexpr LocalDateTime kMinDateTime = CTime::MinValue;

  // An entry of the public flag list of another player.
  struct FlagItem {
    std::string invId;
    std::string itemId;
    int32_t quantity = 0;
    std::optional<int64_t> timeEnd;
  };

  virtual ~CAccountInfo() = default;

  std::string PlayerId;
  CTitleData Title;
  std::vector<std::string> FavoriteUnitAccessoryIds;
  int32_t Guild = 0;
  LocalDateTime LastLoginTime{};
  LocalDateTime LastLogoutTime{};
  LocalDateTime CreatedAt = kMinDateTime;
  int32_t unitLen = 0;
  // The public flags of another player; none for the signed-in player.
  std::optional<std::vector<FlagItem>> flag;

  // The name, or the localised default name while none is known.
  std::string PlayerName() const;
  void PlayerName(std::string name) { _playerName = std::move(name); }
  bool IsPlayerNameDefault() const { return _playerName.empty(); }
  const std::string& PlayerMessage() const { return _playerMessage; }
  void PlayerMessage(std::string message) { _playerMessage = std::move(message); }
  int32_t PlayerExp() const { return _exp; }
  void PlayerExp(int32_t exp) { _exp = exp; }
  int32_t PlayerLevel() const { return CPlayerInfo::GetAccountLevelFromTotalExp(_exp); }
  // The favourite unit when the unit table knows it; "_Unit_c0001" otherwise.
  std::string FavoriteUnit() const;
  void FavoriteUnit(std::string unitId) { _favUnit = std::move(unitId); }
  const std::string& RawFavoriteUnit() const { return _favUnit; }
  bool IsInAGuild() const { return Guild != 0; }
  // When the player was last seen: now (while online for less than a day), else the login or
  // logout time.
  LocalDateTime LastOnlineTime() const;

  // 1 to 15 UTF-16 units, no tag in angle brackets.
  static bool NameValid(std::string_view name);
  // 1 to 50 UTF-16 units, no size or quad tag (colour and other tags are allowed).
  static bool MessageValid(std::string_view message);

  // The quantity of the last flag entry of that id; 0 without one.
  int32_t FindInFlag(std::string_view id) const;
  bool FlagExist(std::string_view id) const;

 protected:
  std::string _playerName;
  std::string _playerMessage;
  int32_t _exp = 30;
  std::string _favUnit;
};

class CPlayerInfo::CAccountInfo_Self : public CPlayerInfo::CAccountInfo {
 public:
  // Stamina units regained per second (one shown point, 100 units, every 300 s).
  static constexpr float STAMINA_RECOVER_RATE = 1.0f / 3.0f;
  // Stamina at which a refill is refused.
  static constexpr int32_t STAMINA_REFILL_MAX = 100000;

  enum class UserStatusType : int32_t { NoStatus = 0, Banned = 1, Muted = 2 };
  struct UserStatus {
    std::chrono::sys_time<std::chrono::milliseconds> Expire{};
    UserStatusType Type = UserStatusType::NoStatus;
  };
  enum class ERequestStatus : int32_t { NOT_REQUESTED = 0, PENDING = 1, REJECTED = 2, CANCELLED = 3, JOINED = 4, QUITED = 5 };
  struct GuildRequest {
    int64_t GuildId = 0;
    LocalDateTime RequestData{};
    ERequestStatus Status = ERequestStatus::NOT_REQUESTED;
  };

  // Stamina at _StaminaSetTime, in hundredths of a shown point.
  int32_t _Stamina = 0;
  // Whole seconds since 0001-01-01 on the clock of the server time.
  int64_t _StaminaSetTime = 0;
  std::vector<UserStatus> Status;
  std::vector<GuildRequest> GuildRequestList;
  bool IsLifeCard = false;
  LocalDateTime MonthCardExpireTime = kMinDateTime;
  LocalDateTime MonthBattleCardExpireTime = kMinDateTime;

  // The current stamina. Below the maximum it recovers from the set time; at or above it the
  // stored stamina stays and the set time moves to now on every read (so recovery counts from
  // the moment it falls below the maximum) — this read writes on purpose.
  int32_t Stamina();
  int32_t StaminaMax() const { return StaminaMaxFromUserLevel(PlayerLevel()); }
  static int32_t StaminaMaxFromUserLevel(int32_t level);
  // Time until the stamina is full; zero when it is.
  std::chrono::milliseconds StaminaRecoverTimeLeft();
  // The refill dialog: a cost box of stamina potions (the localised confirmation when messText is
  // empty), then the refill request. cb hears true after a refill, false when the stamina is too
  // high to refill, the player declines or the request fails (its error code is shown).
  void StaminaRefill(const std::string& messText, std::function<void(bool)> cb);
  static constexpr const char* kStaminaPotionId = "_Item_StaminaPotion_001";
  // At most what brings the stamina to the refill limit, and one potion beyond it.
  int32_t StaminaRefillMaxAmount();

  bool IsMuted() const;
  UserStatus MutedStatus() const;
  int32_t PendingGuildRequestCount() const;
  bool HasPendingGuildRequestTo(int64_t guildId) const;
  bool HasPendingOrRejectedGuildRequestTo(int64_t guildId) const;
  std::vector<GuildRequest> GetGuildRequestTo(int64_t guildId) const;

  bool IsMonthCard() const;
  bool IsMonthCardPurchasable() const;
  LocalDateTime NextMonthCardPurchasableTime() const;
  bool IsMonthBattleCard() const;
  bool IsMonthBattleCardPurchasable() const;
  LocalDateTime NextMonthBattleCardPurchasableTime() const;

  // Whole seconds since 0001-01-01 of a local date-time (its ticks divided by 10,000,000).
  static int64_t SecondsSinceYearOne(LocalDateTime time);
  // The device's local date-time now.
  static LocalDateTime DeviceLocalNow();
};

CLIENT_ENUM(CPlayerInfo::CTitleData::ETitleType, NONE, BRONZE, SILVER, GOLD, PVP_DIAMOND);

#pragma once
// An entry the player holds, as the game server's replies name it: its kind ("item", "unit",
// "weapon" or "flag"), the period it is held for (regular; daily, valid until the next game day;
// weekly, until the next game week) and, for the records that read what the player holds (a
// battle pass's points, the flags of redeemed rewards), the entry itself. The player's item
// inventory keeps the entries (CPlayerInfo::CInventory names these types as its own) and answers
// the lookup; without a player state nothing is held.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/EnumNames.h"

class HeldItem {
 public:
  enum class EItemType : int32_t { item = 0, unit = 1, weapon = 2, flag = 3 };
  enum class EInventoryType : int32_t { REGULAR = 0, DAILY = 1, WEEKLY = 2 };

  virtual ~HeldItem() = default;
  // The name of its item type; empty until a lookup first returns the entry.
  std::string Type;
  std::string ItemId;
  int32_t Quantity = 1;
  // End of validity, milliseconds since 1970 UTC; none: never ends.
  std::optional<int64_t> TimeEndTimestamp;
  virtual std::string InvId() const = 0;

  // The entry of that item id, kind and period the player holds; none when nothing is held.
  using Lookup = std::function<std::shared_ptr<HeldItem>(std::string_view itemId, EItemType type, EInventoryType period)>;
  static std::shared_ptr<HeldItem> Find(std::string_view itemId, EItemType type, EInventoryType period);
  // The player's state installs the lookup; an empty one holds nothing.
  static void SetLookup(Lookup lookup);
};

CLIENT_ENUM(HeldItem::EItemType, item, unit, weapon, flag);
CLIENT_ENUM(HeldItem::EInventoryType, REGULAR, DAILY, WEEKLY);

#pragma once
// An item as a reward or cost line of the game server's records: id, type (the value of its
// HeldItem::EItemType, 0 for an item) and quantity. The player's state names it
// CPlayerInfo::CGeneralItem.
#include <cstdint>
#include <string>

struct CGeneralItem {
  std::string ItemId;
  int32_t Type = 0;
  int32_t Quantity = 0;
};

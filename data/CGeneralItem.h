#pragma once
// An item as a reward or cost line: id, type (0 for an item, else the value of its
// HeldItem::EItemType) and quantity. Design rows (a unit's favourability rewards) and the game
// server's records give such lines, and the player's state holds them as CPlayerInfo::CGeneralItem.
#include <cstdint>
#include <string>

struct CGeneralItem {
  std::string ItemId;
  int32_t Type = 0;
  int32_t Quantity = 0;
};

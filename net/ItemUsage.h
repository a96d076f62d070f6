#pragma once
// An item spent in a quantity, as the unit level-up request sends it (the player's units name
// it CPlayerInfo::CUnitInventory::Unit::ItemUsage).
#include <cstdint>
#include <string>

struct ItemUsage {
  std::string ItemId;
  int32_t Quantity = 0;
};

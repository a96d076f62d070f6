#pragma once
// Writes a unit's accessories into its parameter object, and changes what units wear on the game
// server.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "player/CPlayerInfo_CUnitInventory.h"

class CSON;
struct AccessoryData;

class AccessoryHelper {
 public:
  // Nothing for an empty list; otherwise skins by id, and 3D accessories into the array
  // "Accessories" behind the entries it already had. Unknown ids are logged and passed over.
  static void InjectAccessoryDataToUnitParam(CSON& unitParam, const std::vector<std::string>& accessoryIds);

  using Unit = CPlayerInfo::CUnitInventory::Unit;
  // Puts the accessory on `invUnit` (in place of the one it wears of the same category) and
  // takes it off `invUnitToRemove`, either of them none, in one request; a copy moves between
  // units that way. Nothing is sent when `invUnit` already wears it. On success runs `cb` and
  // refreshes the top menu's player panel; on an error shows the error code's box. Run it on the
  // global manager so that it outlives the page that started it.
  static engine::IEnumerator CoSetAccessory(std::shared_ptr<AccessoryData> accessoryData, std::shared_ptr<Unit> invUnit,
                                            std::shared_ptr<Unit> invUnitToRemove, std::function<void()> cb);
  // The unit's list wearing the accessory: the ids of its category left out, the accessory in the
  // place of the last one left out, or last.
  static std::vector<std::string> ListWearing(const std::vector<std::string>& current, const AccessoryData& accessory);
};

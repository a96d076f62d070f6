#pragma once
// Writes a unit's accessories into its parameter object.
#include <string>
#include <vector>

class CSON;

class AccessoryHelper {
 public:
  // Nothing for an empty list; otherwise skins by id, and 3D accessories into the array
  // "Accessories" behind the entries it already had. Unknown ids are logged and passed over.
  static void InjectAccessoryDataToUnitParam(CSON& unitParam, const std::vector<std::string>& accessoryIds);
};

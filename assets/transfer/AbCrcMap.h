#pragma once
// The CRC map of the asset bundles: bundle name to the CRC of its current version.
#include <cstdint>
#include <map>
#include <string>

class AbCrcMap {
 public:
  std::map<std::string, uint32_t> Map;
  // The number of bundles in the map (0 before the local map is loaded).
  int32_t Count() const { return static_cast<int32_t>(Map.size()); }
};

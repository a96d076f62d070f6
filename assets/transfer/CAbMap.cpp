/*
 * Keeps an ordered pair list and a path lookup together: Set changes both, while pairs put
 * straight into the list are found only after Init.
 */
#include "assets/transfer/CAbMap.h"

void CAbMap::Init() {
  // Nothing is erased first, so paths already in the map stay.
  for (const auto& p : list) map[p.path] = p.abName;
}

std::optional<std::string> CAbMap::GetAbName(const std::string& assetPath) const {
  auto it = map.find(assetPath);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

void CAbMap::Set(const std::string& assetPath, const std::string& abName) {
  bool found = false;
  for (auto& p : list) {
    if (p.path == assetPath) {
      p.abName = abName;
      found = true;
      break;
    }
  }
  if (!found) list.push_back({assetPath, abName});
  map[assetPath] = abName;
}

void CAbMap::Clear() {
  list.clear();
  map.clear();
}

#include "assets/CAssetLoader.h"

std::unordered_map<std::string, CAssetLoader::Package>& CAssetLoader::Packages() {
  static std::unordered_map<std::string, Package> packages;
  return packages;
}

bool CAssetLoader::IsObjectOnCache(std::string_view id) {
  if (id.empty()) return false;
  return Packages().count(std::string(id)) != 0;
}

/*
 * Maps each weapon asset kind to a fixed type name and hands that name, with the weapon's ID, to
 * the shared regular format that builds or checks file names. TypeName comes first in both
 * directions: an empty answer ends the call before the format is asked.
 */
#include "graphics/naming/Qv_WeaponAssetNaming.h"

#include "engine/base/Debug.h"
#include "graphics/naming/Qv_RegularAssetNamingFormat.h"

// The raw mesh and texture names carry no "(Raw)" mark, unlike the raw template's. A number cast
// from outside the kinds matches no case and falls through to the log.
const char* Qv_WeaponAssetNaming::TypeName(AssetType type) {
  switch (type) {
    case AssetType::WeaponPrefab_Raw: return "WeaponPrefab(Raw)";
    case AssetType::WeaponPrefab_Processed: return "WeaponPrefab(Processed)";
    case AssetType::WeaponMesh_Raw: return "WeaponMesh";
    case AssetType::WeaponMesh_Processed: return "WeaponMesh(Processed)";
    case AssetType::WeaponTex_Raw: return "WeaponTex";
    case AssetType::WeaponTex_Processed: return "WeaponTex(Processed)";
  }
  engine::Debug::LogError("Weapon asset kind " + std::to_string(static_cast<int32_t>(type)) + " is not supported");
  return "";
}

std::string Qv_WeaponAssetNaming::GetFileNameFromID(const std::string& weaponID, AssetType type) {
  const std::string name = TypeName(type);
  return name.empty() ? name : Qv_RegularAssetNamingFormat::getRegularFileNameFromID(weaponID, name);
}

bool Qv_WeaponAssetNaming::isFileNameCorrect(const std::string& fileName, AssetType type, const std::string& weaponID) {
  const std::string name = TypeName(type);
  return !name.empty() && Qv_RegularAssetNamingFormat::isRegularFileNameCorrect(fileName, name, weaponID, nullptr);
}

bool Qv_WeaponAssetNaming::isFileNameMatched(const std::string& fileName, AssetType type) {
  return isFileNameCorrect(fileName, type, std::string());
}

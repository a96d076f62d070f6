#pragma once
// File names of weapon assets (templates, meshes and textures, raw and processed), all in the
// regular form.
#include <cstdint>
#include <string>

class Qv_WeaponAssetNaming {
 public:
  enum class AssetType : int32_t {
    WeaponPrefab_Raw = 0,
    WeaponPrefab_Processed = 1,
    WeaponMesh_Raw = 2,
    WeaponMesh_Processed = 3,
    WeaponTex_Raw = 4,
    WeaponTex_Processed = 5,
  };

  static std::string GetFileNameFromID(const std::string& weaponID, AssetType assetType);
  static bool isFileNameCorrect(const std::string& fileNameWithOutExtension, AssetType assetType,
                                const std::string& weaponID);
  static bool isFileNameMatched(const std::string& fileNameWithOutExtension, AssetType assetType);
  // The type name of a kind; empty (logged) for a value outside the kinds.
  static const char* TypeName(AssetType assetType);
};

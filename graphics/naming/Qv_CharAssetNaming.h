#pragma once
// File names of character assets, by kind: rigged mesh, texture, face texture, material-info
// text, template and the two materials. Kinds a rule does not cover answer empty (or false) with a
// logged error.
#include <cstdint>
#include <string>

class Qv_CharAssetNaming {
 public:
  enum class AssetType : int32_t {
    RigMeshChar_Processed = 0,
    TexChar_Processed = 1,
    TexCharFace_Processed = 2,
    Json_CharMaterialInfo = 3,
    PrefabChar_Processed = 4,
    MaterialChar_Opaque_Processed = 5,
    MaterialChar_Transparent_Processed = 6,
  };
  static constexpr const char* RigMeshChar_Processed = "RigMeshChar(Processed)";
  static constexpr const char* TexChar_Processed = "TexChar(Processed)";
  static constexpr const char* TexCharFace_Param = "Face";
  static constexpr const char* Json_CharMaterialInfo = "JsonCharMaterialInfo";
  static constexpr const char* PrefabChar_Processed = "PrefabChar(Processed)";
  static constexpr const char* MaterialChar_Opaque_Processed = "MaterialChar(Opaque)(Processed)";
  static constexpr const char* MaterialChar_Transparent_Processed = "MaterialChar(Transparent)(Processed)";

  static std::string GetFileNameFromID(const std::string& charID, AssetType assetType);
  // An empty expected ID accepts any ID.
  static bool isFileNameMatched(const std::string& fileName, AssetType expectedAssetType,
                                const std::string& expectedID = std::string());
  static std::string GetIDFromFileName(const std::string& fileName, AssetType assetType);
  static bool isProcessedRigMesh(const std::string& fileName);
};

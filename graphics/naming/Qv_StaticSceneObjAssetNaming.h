#pragma once
// File names of static scene objects (templates, meshes, textures and materials, raw, processed
// and packed into an atlas) and of the atlas batches several objects share, in the regular form.
// Kinds a rule does not cover answer empty (or false) with a logged error.
#include <cstdint>
#include <string>

class Qv_StaticSceneObjAssetNaming {
 public:
  enum class AssetType : int32_t {
    StaticSceneObjPrefab_Raw = 0,
    StaticSceneObjPrefab_Processed = 1,
    StaticSceneObjPrefab_ProcessedWithAtla = 2,
    StaticSceneObjMesh_Material_Opaque_Raw = 3,
    StaticSceneObjMesh_Material_Opaque_Processed = 4,
    StaticSceneObjMesh_Raw = 5,
    StaticSceneObjMesh_Processed = 6,
    StaticSceneObjMesh_ProcessedWithAtla = 7,
    StaticSceneObjTex_Raw = 8,
    StaticSceneObjTex_Processed = 9,
  };
  enum class CombinedAssetType : int32_t {
    StaticSceneBatchAtlaTexRGB = 0,
    StaticSceneBatchAtlaTexRGBA = 1,
    StaticSceneBatchAtlaMatOpauqe = 2,
    StaticSceneBatchAtlaMatAlphaTest = 3,
    StaticSceneBatchAtlaMatAlphaBlend = 4,
  };
  static constexpr const char* StaticSceneObjMaterial_Raw = "StaticSceneObjMaterial-Raw";
  // With its trailing hyphen: its names carry "-_" before the parameter.
  static constexpr const char* StaticSceneObjMaterial_Processed = "StaticSceneObjMaterial-Processed-";
  static constexpr const char* StaticSceneObjMaterial_ProcessedWithAtla = "StaticSceneObjMaterial-ProcessedWithAtla";
  static constexpr const char* Param_Opaque = "Opaque";
  static constexpr const char* Param_AlphaTest = "AlphaTest";
  static constexpr const char* Param_AlphaBlend = "AlphaBlend";

  static std::string GetFileNameFromID(const std::string& staticSceneObjID, AssetType assetType);
  static std::string GetFileNameFromID(const std::string& combinedID, CombinedAssetType assetType);
  static std::string getIDFromFileName(const std::string& fileNameWithoutExtension, AssetType assetType);
  static bool isFileNameCorrect(const std::string& fileNameWithOutExtension, AssetType assetType,
                                const std::string& objectID);
  static bool isFileNameMatched(const std::string& fileNameWithOutExtension, AssetType assetType);
  static bool isFileNameMatched(const std::string& fileNameWithOutExtension, CombinedAssetType assetType);
};

/*
 * Names static scene object assets, both the single kinds and the combined atlas kinds of a batch,
 * by choosing type names and parameters for the regular naming format. PlainTypeName serves
 * building, checking and ID extraction of the single kinds, and its null result marks a kind that
 * needs other handling or is refused. The combined kinds have their own switches, in which the
 * texture type names are repeated for building and checking and must stay equal. Refused kinds are
 * logged with their number and give an empty string or false.
 */
#include "graphics/naming/Qv_StaticSceneObjAssetNaming.h"

#include "engine/base/Debug.h"
#include "graphics/naming/Qv_RegularAssetNamingFormat.h"

namespace {
using F = Qv_RegularAssetNamingFormat;
using N = Qv_StaticSceneObjAssetNaming;
using SceneAssetType = N::AssetType;
using C = N::CombinedAssetType;

// The type name of the kinds whose names have no parameter; null for the two materials and for
// values outside the kinds.
const char* PlainTypeName(SceneAssetType type) {
  switch (type) {
    case SceneAssetType::StaticSceneObjPrefab_Raw: return "StaticSceneObjPrefab-Raw";
    case SceneAssetType::StaticSceneObjPrefab_Processed: return "StaticSceneObjPrefab-Processed";
    case SceneAssetType::StaticSceneObjPrefab_ProcessedWithAtla: return "StaticSceneObjPrefab-ProcessedWithAtla";
    case SceneAssetType::StaticSceneObjMesh_Raw: return "StaticSceneObjMesh";
    case SceneAssetType::StaticSceneObjMesh_Processed: return "StaticSceneObjMesh-Processed";
    case SceneAssetType::StaticSceneObjMesh_ProcessedWithAtla: return "StaticSceneObjMesh-ProcessedWithAtla";
    case SceneAssetType::StaticSceneObjTex_Raw: return "StaticSceneObjTex";
    case SceneAssetType::StaticSceneObjTex_Processed: return "StaticSceneObjTex-Processed";
    default: return nullptr;
  }
}

// Kinds whose names the check covers (the atlas-packed ones are only ever read back).
bool Checked(SceneAssetType type) {
  // The null test also protects isFileNameCorrect, which turns the type name into a std::string,
  // something a null pointer does not allow.
  return type != SceneAssetType::StaticSceneObjPrefab_ProcessedWithAtla && type != SceneAssetType::StaticSceneObjMesh_ProcessedWithAtla &&
         PlainTypeName(type) != nullptr;
}

// Takes a plain number so that both kind enums can share it after a cast.
void Unsupported(const char* what, int32_t value) {
  engine::Debug::LogError(std::string("Static scene object asset kind ") + std::to_string(value) +
                          " is not supported by " + what);
}
}  // namespace

std::string N::GetFileNameFromID(const std::string& id, AssetType type) {
  // The two materials come first because PlainTypeName has no entry for them; their names end in a
  // parameter after the type name.
  if (type == SceneAssetType::StaticSceneObjMesh_Material_Opaque_Raw)
    return F::getRegularFileNameFromID(id, StaticSceneObjMaterial_Raw, Param_Opaque);
  if (type == SceneAssetType::StaticSceneObjMesh_Material_Opaque_Processed)
    return F::getRegularFileNameFromID(id, StaticSceneObjMaterial_Processed, Param_Opaque);
  if (const char* name = PlainTypeName(type)) return F::getRegularFileNameFromID(id, name);
  Unsupported("the name builder", static_cast<int32_t>(type));
  return std::string();
}

std::string N::GetFileNameFromID(const std::string& id, CombinedAssetType type) {
  switch (type) {
    case C::StaticSceneBatchAtlaTexRGB: return F::getRegularFileNameFromID(id, "StaticSceneObjTexAtla");
    case C::StaticSceneBatchAtlaTexRGBA: return F::getRegularFileNameFromID(id, "StaticSceneObjTexAtlaRGBA");
    // The three atlas materials share one type name, so only the last parameter tells their names
    // apart.
    case C::StaticSceneBatchAtlaMatOpauqe:
      return F::getRegularFileNameFromID(id, StaticSceneObjMaterial_ProcessedWithAtla, Param_Opaque);
    case C::StaticSceneBatchAtlaMatAlphaTest:
      return F::getRegularFileNameFromID(id, StaticSceneObjMaterial_ProcessedWithAtla, Param_AlphaTest);
    case C::StaticSceneBatchAtlaMatAlphaBlend:
      return F::getRegularFileNameFromID(id, StaticSceneObjMaterial_ProcessedWithAtla, Param_AlphaBlend);
  }
  Unsupported("the batch name builder", static_cast<int32_t>(type));
  return std::string();
}

std::string N::getIDFromFileName(const std::string& fileName, AssetType type) {
  // Extraction does not prove the kind. The raw type name StaticSceneObjMesh is also found in
  // rock_StaticSceneObjMesh-Processed, which gives rock for the raw kind too; use the name check
  // to tell the kinds apart.
  if (const char* name = PlainTypeName(type)) return F::getIDFromRegularFileName(fileName, name);
  Unsupported("the ID extraction", static_cast<int32_t>(type));
  return std::string();
}

bool N::isFileNameCorrect(const std::string& fileName, AssetType type, const std::string& objectID) {
  if (!Checked(type)) {
    Unsupported("the name check", static_cast<int32_t>(type));
    return false;
  }
  // An empty object ID accepts any ID made of letters, digits and underscores; otherwise the ID
  // must match apart from case.
  return F::isRegularFileNameCorrect(fileName, PlainTypeName(type), objectID, nullptr);
}

bool N::isFileNameMatched(const std::string& fileName, AssetType type) {
  return isFileNameCorrect(fileName, type, std::string());
}

bool N::isFileNameMatched(const std::string& fileName, CombinedAssetType type) {
  switch (type) {
    case C::StaticSceneBatchAtlaTexRGB:
      // The RGB type name is the beginning of the RGBA one, but the check is anchored at the end,
      // so a name ending in StaticSceneObjTexAtlaRGBA does not pass as RGB.
      return F::isRegularFileNameCorrect(fileName, "StaticSceneObjTexAtla", std::nullopt, nullptr);
    case C::StaticSceneBatchAtlaTexRGBA:
      return F::isRegularFileNameCorrect(fileName, "StaticSceneObjTexAtlaRGBA", std::nullopt, nullptr);
    // The atlas materials land here: their names can be built but not checked, so they are logged
    // and answered with false.
    default: break;
  }
  Unsupported("the batch name check", static_cast<int32_t>(type));
  return false;
}

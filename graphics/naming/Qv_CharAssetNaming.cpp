/*
 * Picks the type name, and for face textures a parameter, that belongs to a character asset kind,
 * and leaves the string work to the regular naming format. The switches cover different sets of
 * kinds: building handles all seven, the check five and the ID extraction four. A kind that a
 * switch leaves out goes through Unsupported, which logs the number of the kind and the operation
 * that refused it.
 */
#include "graphics/naming/Qv_CharAssetNaming.h"

#include <vector>

#include "engine/base/Debug.h"
#include "graphics/naming/Qv_RegularAssetNamingFormat.h"

namespace {
using F = Qv_RegularAssetNamingFormat;
using T = Qv_CharAssetNaming::AssetType;

// Returns the empty string so that string methods can log and answer in one statement; the bool
// check ignores it and returns false itself.
std::string Unsupported(const char* what, T type) {
  engine::Debug::LogError(std::string("Character asset kind ") + std::to_string(static_cast<int32_t>(type)) +
                          " is not supported by " + what);
  return std::string();
}
}  // namespace

std::string Qv_CharAssetNaming::GetFileNameFromID(const std::string& id, AssetType type) {
  switch (type) {
    case T::RigMeshChar_Processed: return F::getRegularFileNameFromID(id, RigMeshChar_Processed);
    case T::TexChar_Processed: return F::getRegularFileNameFromID(id, TexChar_Processed);
    // Face textures share the type name of plain textures and differ by the trailing parameter: ID
    // hero gives hero_TexChar(Processed)_Face.
    case T::TexCharFace_Processed: return F::getRegularFileNameFromID(id, TexChar_Processed, TexCharFace_Param);
    case T::Json_CharMaterialInfo: return F::getRegularFileNameFromID(id, Json_CharMaterialInfo);
    case T::PrefabChar_Processed: return F::getRegularFileNameFromID(id, PrefabChar_Processed);
    case T::MaterialChar_Opaque_Processed: return F::getRegularFileNameFromID(id, MaterialChar_Opaque_Processed);
    case T::MaterialChar_Transparent_Processed: return F::getRegularFileNameFromID(id, MaterialChar_Transparent_Processed);
  }
  return Unsupported("the name builder", type);
}

bool Qv_CharAssetNaming::isFileNameMatched(const std::string& fileName, AssetType type, const std::string& expectedID) {
  static const std::vector<std::string> kFace = {TexCharFace_Param};
  switch (type) {
    case T::RigMeshChar_Processed: return F::isRegularFileNameCorrect(fileName, RigMeshChar_Processed, expectedID, nullptr);
    // The format compares from the end of the name, so hero_TexChar(Processed)_Face fails here and
    // passes only as a face texture.
    case T::TexChar_Processed: return F::isRegularFileNameCorrect(fileName, TexChar_Processed, expectedID, nullptr);
    case T::TexCharFace_Processed: return F::isRegularFileNameCorrect(fileName, TexChar_Processed, expectedID, &kFace);
    case T::Json_CharMaterialInfo: return fileName == GetFileNameFromID(expectedID, T::Json_CharMaterialInfo);
    case T::PrefabChar_Processed: return F::isRegularFileNameCorrect(fileName, PrefabChar_Processed, expectedID, nullptr);
    default: break;
  }
  Unsupported("the name check", type);
  return false;
}

std::string Qv_CharAssetNaming::GetIDFromFileName(const std::string& fileName, AssetType type) {
  switch (type) {
    case T::RigMeshChar_Processed: return F::getIDFromRegularFileName(fileName, RigMeshChar_Processed);
    // One case serves both texture kinds because the ID is cut off in front of the type name, so a
    // trailing _Face has no effect on the result.
    case T::TexChar_Processed:
    case T::TexCharFace_Processed: return F::getIDFromRegularFileName(fileName, TexChar_Processed);
    case T::PrefabChar_Processed: return F::getIDFromRegularFileName(fileName, PrefabChar_Processed);
    default: break;
  }
  return Unsupported("the ID extraction", type);
}

bool Qv_CharAssetNaming::isProcessedRigMesh(const std::string& fileName) {
  return isFileNameMatched(fileName, T::RigMeshChar_Processed);
}

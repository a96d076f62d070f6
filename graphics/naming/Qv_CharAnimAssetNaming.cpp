/*
 * Turns a character clip kind into its type name and passes that name to the shared animation
 * naming format, which builds, checks or parses the file name. TypeName is the gate for the other
 * methods: an unknown kind is logged there and comes back empty, and they then stop before
 * reaching the format.
 */
#include "graphics/naming/Qv_CharAnimAssetNaming.h"

#include "engine/base/Debug.h"
#include "graphics/naming/Qv_AnimAssetNamingFormat.h"

const char* Qv_CharAnimAssetNaming::TypeName(AssetType type) {
  switch (type) {
    case AssetType::AnimChar_Raw: return AnimChar_Raw;
    case AssetType::AnimChar_Processed: return AnimChar_Processed;
  }
  engine::Debug::LogError("Character animation kind " + std::to_string(static_cast<int32_t>(type)) + " is not supported");
  return "";
}

std::string Qv_CharAnimAssetNaming::GetFileNameFromID(const std::string& clipID, AssetType type) {
  const std::string name = TypeName(type);
  return name.empty() ? name : Qv_AnimAssetNamingFormat::getAnimationFileNameFromID(clipID, name);
}

bool Qv_CharAnimAssetNaming::isFileNameMatched(const std::string& fileName, AssetType type) {
  const std::string name = TypeName(type);
  return !name.empty() && Qv_AnimAssetNamingFormat::isAnimationFileNameCorrect(fileName, name);
}

std::string Qv_CharAnimAssetNaming::GetIDFromFileName(const std::string& fileName, AssetType type) {
  const std::string name = TypeName(type);
  return name.empty() ? name : Qv_AnimAssetNamingFormat::GetIDFromFileName(fileName, name);
}

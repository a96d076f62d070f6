/*
 * Builds, checks and splits clip names with plain string searches: the check looks at the first
 * separator and the ID at the last, so "AnimChar_@run_@2" passes as AnimChar and yields "2".
 */
#include "graphics/naming/Qv_AnimAssetNamingFormat.h"

#include <cctype>

#include "graphics/naming/Qv_StaticStringBuilder.h"

std::string Qv_AnimAssetNamingFormat::getAnimationFileNameFromID(const std::string& clipID,
                                                                 const std::string& animTypeName) {
  std::string& out = Qv_StaticStringBuilder::ClearedStringBuilder();
  out.append(animTypeName).append(animationAssetNamingSplitString).append(clipID);
  // Returned by value, so the caller's copy outlives the next clearing of the shared builder.
  return out;
}

bool Qv_AnimAssetNamingFormat::isAnimationFileNameCorrect(const std::string& name, const std::string& animTypeName) {
  const size_t at = name.find(animationAssetNamingSplitString);
  // Equal lengths keep the loop's index inside both strings and refuse a longer type that merely
  // begins with this one.
  if (at == std::string::npos || at != animTypeName.size()) return false;
  for (size_t i = 0; i < at; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(animTypeName[i])))
      return false;
  return true;
}

std::string Qv_AnimAssetNamingFormat::GetIDFromFileName(const std::string& animFileName, const std::string&) {
  const size_t at = animFileName.rfind(animationAssetNamingSplitString);
  if (at == std::string::npos) return std::string();
  // Skips the separator's two characters; a name that ends with it gives an empty ID.
  return animFileName.substr(at + 2);
}

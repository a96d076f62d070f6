#pragma once
// The name form of animation clips: the type name, "_@", then the clip ID (which may itself hold
// "_@"; the ID is what follows the last one).
#include <string>

class Qv_AnimAssetNamingFormat {
 public:
  static constexpr const char* animationAssetNamingSplitString = "_@";

  static std::string getAnimationFileNameFromID(const std::string& clipID, const std::string& animTypeName);
  // True when the text before the first "_@" is the type name, ignoring case.
  static bool isAnimationFileNameCorrect(const std::string& fileNameWithOutExtension, const std::string& animTypeName);
  // The text after the last "_@"; empty when there is none.
  static std::string GetIDFromFileName(const std::string& animFileName, const std::string& animTypeName);
};

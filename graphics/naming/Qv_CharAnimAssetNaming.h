#pragma once
// File names of character animation clips, raw and processed, in the animation form.
#include <cstdint>
#include <string>

class Qv_CharAnimAssetNaming {
 public:
  enum class AssetType : int32_t { AnimChar_Raw = 0, AnimChar_Processed = 1 };
  static constexpr const char* AnimChar_Raw = "AnimChar";
  static constexpr const char* AnimChar_Processed = "AnimChar(Processed)";

  static std::string GetFileNameFromID(const std::string& charAnimClipID, AssetType assetType);
  static bool isFileNameMatched(const std::string& fileName, AssetType expectedAssetType);
  static std::string GetIDFromFileName(const std::string& fileName, AssetType assetType);
  // The type name of a kind; empty (logged) for a value outside the kinds.
  static const char* TypeName(AssetType assetType);
};

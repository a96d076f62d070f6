#pragma once
// The regular form of processed asset names: ID, '_', the kind's type name, then optionally one
// or two parameters each after another '_'. Names are without their file extension. A check
// ignores case and is anchored at both ends; an expected ID is compared as it stands (a dot in it
// is a dot), and without one any ID of letters, digits and underscores passes.
#include <optional>
#include <string>
#include <vector>

class Qv_RegularAssetNamingFormat {
 public:
  static constexpr char RegularAssetNamingSplitChar = '_';
  static constexpr const char* REGEX_LetterAndNumberAndUnderscoreOnly_AtleastLengthOne = "[a-zA-Z0-9_]+";

  static std::string getRegularFileNameFromID(const std::string& id, const std::string& typeName);
  static std::string getRegularFileNameFromID(const std::string& id, const std::string& typeName,
                                              const std::string& param_1);
  static std::string getRegularFileNameFromID(const std::string& id, const std::string& typeName,
                                              const std::string& param_1, const std::string& param_2);
  // The ID in front of the first occurrence of the type name, without the separator before it;
  // empty (logged) when the name holds no type name after an ID.
  static std::string getIDFromRegularFileName(const std::string& regularFileName, const std::string& typeName);
  static bool isRegularFileNameCorrect(const std::string& fileNameWithOutExtension, const std::string& expectdAssetTypeName,
                                       const std::optional<std::string>& expectedID,
                                       const std::vector<std::string>* paramList);
  // The check as a pattern (anchored, parentheses of the type name taken literally, the expected
  // ID escaped), for tools that list names.
  static std::string getCheckRegex(const std::optional<std::string>& expectedID, const std::string& assetType,
                                   const std::vector<std::string>* paramList);
};

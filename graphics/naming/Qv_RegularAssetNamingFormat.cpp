/*
 * Builds, parses and checks names of the form ID, type name and parameters, joined by underscores.
 * Building simply joins the pieces, parsing searches forward for the type name, and the check
 * measures back from the end of the name. Suffix gives the check and its pattern form the same
 * expected ending, so a change to the form must be made there and in the builders. Parsing is
 * case-sensitive, while the check is not.
 */
#include "graphics/naming/Qv_RegularAssetNamingFormat.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Debug.h"
#include "graphics/naming/Qv_StaticStringBuilder.h"

namespace {
// The cast matters: passing a negative char to isalnum is undefined behaviour.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Does no bounds check, so callers must make sure that both buffers hold n characters.
bool SameIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Everything after the ID: "_" + type name + "_" + each parameter.
std::string Suffix(const std::string& typeName, const std::vector<std::string>* params) {
  std::string s(1, Qv_RegularAssetNamingFormat::RegularAssetNamingSplitChar);
  s += typeName;
  // A null list and an empty one give the same suffix.
  if (params)
    for (const std::string& p : *params) {
      s.push_back(Qv_RegularAssetNamingFormat::RegularAssetNamingSplitChar);
      s += p;
    }
  return s;
}
}  // namespace

std::string Qv_RegularAssetNamingFormat::getRegularFileNameFromID(const std::string& id, const std::string& typeName) {
  return Qv_StaticStringBuilder::Append(id, RegularAssetNamingSplitChar, typeName);
}

std::string Qv_RegularAssetNamingFormat::getRegularFileNameFromID(const std::string& id, const std::string& typeName,
                                                                  const std::string& param_1) {
  return Qv_StaticStringBuilder::Append(id, RegularAssetNamingSplitChar, typeName, RegularAssetNamingSplitChar, param_1);
}

std::string Qv_RegularAssetNamingFormat::getRegularFileNameFromID(const std::string& id, const std::string& typeName,
                                                                  const std::string& param_1,
                                                                  const std::string& param_2) {
  return Qv_StaticStringBuilder::Append(id, RegularAssetNamingSplitChar, typeName, RegularAssetNamingSplitChar, param_1,
                                        RegularAssetNamingSplitChar, param_2);
}

std::string Qv_RegularAssetNamingFormat::getIDFromRegularFileName(const std::string& regularFileName,
                                                                  const std::string& typeName) {
  const size_t at = typeName.empty() ? std::string::npos : regularFileName.find(typeName);
  // A type name at position 0 has no ID before it, and at - 1 below would wrap round and return
  // the whole name.
  if (at == std::string::npos || at == 0) {
    engine::Debug::LogError("File name " + regularFileName + " holds no ID before the type name " + typeName);
    return std::string();
  }
  return regularFileName.substr(0, at - 1);
}

bool Qv_RegularAssetNamingFormat::isRegularFileNameCorrect(const std::string& name, const std::string& typeName,
                                                           const std::optional<std::string>& expectedID,
                                                           const std::vector<std::string>* paramList) {
  const bool anyId = !expectedID || expectedID->empty();
  // An expected ID is refused only when none of its characters is a letter, digit or underscore;
  // rock.01 goes on to the comparison.
  if (!anyId && std::none_of(expectedID->begin(), expectedID->end(), IsWordChar)) {
    engine::Debug::LogError("input ID not letter nor number, or is it empty");
    return false;
  }
  const std::string suffix = Suffix(typeName, paramList);
  // Requires at least one character for the ID and keeps the subtraction below from wrapping.
  if (name.size() <= suffix.size()) return false;
  // For hero_TexChar(Processed) the name has 23 characters and the suffix 19, which leaves 4 for
  // hero. Because the split is found from the end, an ID may itself contain underscores.
  const size_t idLength = name.size() - suffix.size();
  if (!SameIgnoringCase(name.data() + idLength, suffix.data(), suffix.size())) return false;
  if (anyId) return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(idLength), IsWordChar);
  // The lengths are compared first, so the character loop stays inside both strings.
  return idLength == expectedID->size() && SameIgnoringCase(name.data(), expectedID->data(), idLength);
}

std::string Qv_RegularAssetNamingFormat::getCheckRegex(const std::optional<std::string>& expectedID,
                                                       const std::string& assetType,
                                                       const std::vector<std::string>* paramList) {
  std::string pattern = "^";
  if (!expectedID || expectedID->empty()) {
    pattern += REGEX_LetterAndNumberAndUnderscoreOnly_AtleastLengthOne;
  } else {
    for (char c : *expectedID) {
      // Escaping makes the character literal: rock.01 becomes rock\.01, so the dot does not match
      // just any character.
      if (!IsWordChar(c)) pattern.push_back('\\');
      pattern.push_back(c);
    }
  }
  for (char c : Suffix(assetType, paramList)) {
    if (c == '(') pattern += "[(]";
    else if (c == ')') pattern += "[)]";
    else pattern.push_back(c);
  }
  // The pattern carries no case setting, so a tool that wants the result of the check has to match
  // without regard to case.
  return pattern + "$";
}

#pragma once
// Localised texts by id path (category, row id, field ...), from the localisation table that the
// registry hands over.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/CompositeFormat.h"

class CB_Database_Localization;
struct CLocalizationPackageRecord;

class CLocalizationManager {
 public:
  static constexpr const char* DefaultLanguage = "zh-cn";

  // Makes the table the source of texts; a present table marks the texts ready.
  static void RefreshCache(std::shared_ptr<CB_Database_Localization> table);
  // Takes the registry's table. The texts become ready only once the global manager reports the
  // design data ready; before that the table is rebuilt from its text assets and stays unready.
  static void RefreshCache();
  // Set until a table is known to be ready; every lookup meanwhile gives the empty text.
  static bool IsDbNull();
  // The table, first asking the registry while the texts are not ready.
  static std::shared_ptr<CB_Database_Localization> LocalizationDatabase();

  // The record of the path in the current language, or null (no table, no such path or language).
  static const CLocalizationPackageRecord* GetLocalizationPackageRecord(const std::vector<std::string>& path);
  // The raw record of the path in that language (any type, references not followed, no fallback).
  static const CLocalizationPackageRecord* GetLocalizationPackageRecordWithLanguage(const std::string& language,
                                                                                   const std::vector<std::string>& path);
  // The text of the path in that language only, references followed; the empty text otherwise.
  static std::string GetStringFromCache(const std::string& language, const std::vector<std::string>& path);
  // The text in the current language, else in the default language, else the empty text.
  static std::string GetString(const std::vector<std::string>& path);
  // The same for a dotted id ("Lobby.Guild.Title").
  static std::string GetString(std::string_view dottedId);
  static std::string GetStringWithLanguage(const std::vector<std::string>& path, const std::string& language);
  // The text of a dotted id, or defaultValue when the id is empty or its text is.
  static std::string GetStringWithDefaultValue(std::string_view dottedId, const std::string& defaultValue);
  // The text of a dotted id used as a composite format ("{0}", "{1:N0}") with the arguments. A
  // text that does not fit them logs an error and an exception line and gives the empty text.
  static std::string GetFormattedString(std::string_view dottedId, std::initializer_list<CompositeFormat::Value> args);
  static std::string GetDefaultLanguage() { return DefaultLanguage; }

  static std::vector<std::string> SplitId(std::string_view dottedId);
};

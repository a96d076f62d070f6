/*
 * Finds texts by id path and language in one process-wide table. A lookup first makes sure that
 * the texts are ready, asking the registry for the table if not, then finds the record, follows
 * its references and falls back to the default language when the result is empty. The table and
 * its ready flag are shared by all the static methods. The current language comes from the
 * installed source, or from the player's setting without one.
 */
#include "data/CLocalizationManager.h"

#include <functional>

#include "data/CLocalizationLanguage.h"

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "data/CB_Database_Localization.h"
#include "core/device/CPlayerSetting.h"

namespace {

std::shared_ptr<CB_Database_Localization> g_source;
// Kept apart from g_source because a table can be held before its texts count as ready; Lookup
// finds nothing until this is false.
bool g_isDbNull = true;
// The texts in use start afresh with the rest of the process-wide state, so what one test loaded
// never shows in the next.
const engine::ResetRegistry::Registration kReset_CLocalizationManager{"CLocalizationManager", [] {
  g_source.reset();
  g_isDbNull = true;
}};

// A static inside the function is built on first use, so a source can be installed during static
// initialisation whatever the order of the files. The reset above leaves the source in place.
std::function<std::string()>& LanguageSource() {
  static std::function<std::string()> source;
  return source;
}

// References are followed this many times at most; a longer chain is a cycle in the texts.
constexpr int kMaxReferenceHops = 16;

const CLocalizationPackageRecord* Lookup(const std::vector<std::string>& path, const std::string& language) {
  // The pointer is tested as well as the flag, since handing a null table to RefreshCache leaves
  // the flag as it was.
  if (g_isDbNull || !g_source) return nullptr;
  const auto byLanguage = g_source->Find(path);
  if (!byLanguage) return nullptr;
  auto it = byLanguage->find(language);
  return it == byLanguage->end() ? nullptr : it->second;
}

// The text of a record, following references to other ids of the same language.
std::optional<std::string> TextOf(const CLocalizationPackageRecord* record, const std::string& language) {
  // If A refers to B and B holds text, hop 0 reads A and hop 1 returns B's value. A missing target
  // makes the record null and ends the loop without a text.
  for (int hop = 0; record; ++hop) {
    if (record->RecordType != ELocalizationRecordType::REF) return record->Value.value_or(std::string());
    // Tested only after the return for plain texts, so a text reached by the 16th reference still
    // counts; a further reference there is an error.
    if (hop == kMaxReferenceHops) {
      engine::Debug::LogError("Localisation reference cycle at " + record->Value.value_or(std::string()));
      return std::nullopt;
    }
    record = Lookup(CLocalizationManager::SplitId(record->Value.value_or(std::string())), language);
  }
  return std::nullopt;
}

}  // namespace

void CLocalizationManager::RefreshCache(std::shared_ptr<CB_Database_Localization> table) {
  g_source = std::move(table);
  if (g_source) g_isDbNull = false;
}

void CLocalizationManager::RefreshCache() {
  CGlobalManager* gm = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr;
  // Leaving here keeps the table and flag already in use.
  if (!gm || !CGlobalManager::Database()) return;
  g_source = CDatabase::Lzdb();
  if (!g_source) return;
  // Load alone does not clear the flag, so the next lookup comes back here and asks again whether
  // the database is ready.
  if (gm->IsDatabaseReady()) g_isDbNull = false;
  else g_source->Load();
}

bool CLocalizationManager::IsDbNull() { return g_isDbNull; }

std::shared_ptr<CB_Database_Localization> CLocalizationManager::LocalizationDatabase() {
  if (g_isDbNull) RefreshCache();
  // Can be null, or a table whose texts are not ready yet.
  return g_source;
}

namespace {

// A lookup while the texts are not ready first asks the registry for its table.
bool TextsReady() {
  if (g_isDbNull) CLocalizationManager::RefreshCache();
  return !g_isDbNull;
}

}  // namespace

// Empty parts are kept: "A..B" gives "A", "" and "B", and an empty id gives one empty part, not an
// empty path. The dotted lookups therefore test for an empty id before they split.
std::vector<std::string> CLocalizationManager::SplitId(std::string_view dottedId) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = dottedId.find('.', start);
    parts.emplace_back(dottedId.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

const CLocalizationPackageRecord* CLocalizationManager::GetLocalizationPackageRecord(const std::vector<std::string>& path) {
  return GetLocalizationPackageRecordWithLanguage(CLocalizationLanguage::Current(), path);
}

const CLocalizationPackageRecord* CLocalizationManager::GetLocalizationPackageRecordWithLanguage(const std::string& language,
                                                                                                const std::vector<std::string>& path) {
  if (!TextsReady() || path.empty()) return nullptr;
  return Lookup(path, language);
}

std::string CLocalizationManager::GetStringFromCache(const std::string& language, const std::vector<std::string>& path) {
  if (!TextsReady() || path.empty()) return "";
  return TextOf(Lookup(path, language), language).value_or(std::string());
}

std::string CLocalizationManager::GetStringWithLanguage(const std::vector<std::string>& path, const std::string& language) {
  // A text missing or empty in the language shows the default language's; that one is looked up once.
  if (language != DefaultLanguage)
    if (std::string text = GetStringFromCache(language, path); !text.empty()) return text;
  return GetStringFromCache(DefaultLanguage, path);
}

std::string CLocalizationManager::GetString(const std::vector<std::string>& path) {
  return GetStringWithLanguage(path, CLocalizationLanguage::Current());
}

std::string CLocalizationManager::GetString(std::string_view dottedId) {
  if (dottedId.empty()) return "";
  return GetString(SplitId(dottedId));
}

std::string CLocalizationManager::GetStringWithDefaultValue(std::string_view dottedId, const std::string& defaultValue) {
  if (dottedId.empty()) return defaultValue;
  std::string text = GetString(dottedId);
  // GetString has already tried the default language, so defaultValue is the third choice.
  return text.empty() ? defaultValue : text;
}

std::string CLocalizationManager::GetFormattedString(std::string_view dottedId,
                                                     std::initializer_list<CompositeFormat::Value> args) {
  const std::string format = GetString(dottedId);
  if (format.empty()) return "";
  try {
    // The span points into the caller's argument list, which lives only for the call, so it must
    // not be kept. Only FormatError is caught; other exceptions reach the caller.
    return CompositeFormat::FormatArgs(format, std::span<const CompositeFormat::Value>(args.begin(), args.size()));
  } catch (const CompositeFormat::FormatError& e) {
    const std::string id(dottedId);
    engine::Debug::LogError("Lz id " + id + " format error: " + e.what());
    engine::Debug::LogException("Lz id " + id + " format error (" + e.what() + ")");
    return "";
  }
}

// An empty function brings back the player's setting.
void CLocalizationLanguage::SetSource(std::function<std::string()> source) { LanguageSource() = std::move(source); }

std::string CLocalizationLanguage::Current() {
  // Asked anew each time, so a language change shows at the next lookup. A source must not call
  // GetString itself, as that would lead back here.
  return LanguageSource() ? LanguageSource()() : CPlayerSetting::Language();
}

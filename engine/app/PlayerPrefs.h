#pragma once
// The engine's key-value store. Values live in memory until Save(), which writes every change in
// one SQLite transaction under the persistent data path, so a crash never loses or tears a saved
// entry. Keys and values are always bound as parameters, never spliced into SQL text.
//
// On first use the store file is checked (SQLite's quick check, its table's form, every entry read
// with its result codes checked). A damaged file is kept beside the store under a time-stamped
// name ("prefs.damaged-YYYYMMDD-HHMMSS.sqlite"), the entries that can still be read go into a new
// store in its place, and one error line says so. A store in a folder that cannot be written is
// still read; saving into it then fails.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int32_t value);
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Removes every entry except the protected ones.
  static void DeleteAll();

  // Protected entries: texts kept apart from the others, which DeleteAll leaves in place (an
  // install's own key, say, must not be lost when the game clears its settings). They are reached
  // only through these calls; the plain calls neither see nor change them.
  static void SetProtectedString(std::string_view key, std::string_view value);
  static std::string GetProtectedString(std::string_view key, std::string_view defaultValue = {});
  static bool HasProtectedKey(std::string_view key);
  static void DeleteProtectedKey(std::string_view key);
  // Writes every pending change; returns false (and logs) when the store cannot be written.
  static bool Save();

  // Drops what is in memory (unsaved changes included) and reopens the store under the current
  // persistent data path. Start-up and tests call this after changing the path.
  static void Reload();
  // The store's file name inside the persistent data path.
  static constexpr const char* kFileName = "prefs.sqlite";
};

}  // namespace engine

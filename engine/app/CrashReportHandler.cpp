/*
 * Keeps metadata in one process-wide map behind a mutex that each public call takes, and registers
 * Clear so that an engine reset empties it.
 */
#include "engine/app/CrashReportHandler.h"

#include <map>
#include <mutex>

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

std::mutex& CrashReportLock() {
  static std::mutex m;
  return m;
}
// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& Entries() {
  static std::map<std::string, std::string, std::less<>> entries;
  return entries;
}

const ResetRegistry::Registration kReset_CrashReportHandler{"engine.CrashReportHandler", &CrashReportHandler::Clear};

}  // namespace

void CrashReportHandler::SetUserMetadata(std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> guard(CrashReportLock());
  // Setting an existing key replaces its value.
  Entries()[std::string(key)] = std::string(value);
}

std::optional<std::string> CrashReportHandler::GetUserMetadata(std::string_view key) {
  std::lock_guard<std::mutex> guard(CrashReportLock());
  auto it = Entries().find(key);
  if (it == Entries().end()) return std::nullopt;
  // An entry set to an empty text still returns a value, unlike a missing one.
  return it->second;
}

void CrashReportHandler::Clear() {
  std::lock_guard<std::mutex> guard(CrashReportLock());
  Entries().clear();
}

}  // namespace engine

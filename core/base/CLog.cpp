/*
 * Filters and formats log messages before handing them to the engine log. The severity helpers go
 * through L into Write, while Exception calls Write directly because it alone has an exception
 * object to pass. Write checks the level, then the category, then builds the prefixed text and
 * picks the engine log type. The level and the category set are process-wide, so the named loggers
 * from CLogManager are subject to them too.
 */
#include "core/base/CLog.h"

#include <atomic>
#include <stdexcept>

#include "engine/base/Debug.h"
#include "engine/base/LogFilter.h"

namespace {
std::atomic<CLog::LogLevel> g_level{CLog::LogLevel::Debug};
// Built on first use, so a log call made during another file's static initialisation still finds a
// set. It starts empty, which Write takes as no filter.
std::shared_ptr<const std::unordered_set<std::string>>& Categories() {
  static std::shared_ptr<const std::unordered_set<std::string>> set = std::make_shared<std::unordered_set<std::string>>();
  return set;
}
}  // namespace

CLog::LogLevel CLog::CurrentLogLevel() { return g_level.load(std::memory_order_relaxed); }
void CLog::CurrentLogLevel(LogLevel level) { g_level.store(level, std::memory_order_relaxed); }
const std::unordered_set<std::string>& CLog::LogCategories() { return *Categories(); }
// Swaps in a whole new set instead of adding to the old one. Passing an empty set turns category
// filtering off.
void CLog::LogCategories(std::unordered_set<std::string> categories) {
  Categories() = std::make_shared<const std::unordered_set<std::string>>(std::move(categories));
}

void CLog::L(LogLevel logLevel, std::string_view message, std::string_view category) {
  Write(logLevel, message, category, nullptr);
}

void CLog::Write(LogLevel logLevel, std::string_view message, std::string_view category, const std::exception* ex) {
  // Larger numbers are more verbose: with the current level at Debug (6), Trace (7) stops here and
  // Info (5) goes on.
  if (static_cast<int32_t>(CurrentLogLevel()) < static_cast<int32_t>(logLevel)) return;
  std::string text;
  bool categorised = !category.empty();
  if (categorised) {
    const auto& filter = *Categories();
    // Only categorised messages get this far, so a filter does not silence those without a
    // category.
    if (!filter.empty() && filter.find(std::string(category)) == filter.end()) return;
    // The extra 3 covers the two brackets and the space: "Net" and "boom" need 3 + 4 + 3 = 10
    // characters for "[Net] boom".
    text.reserve(category.size() + message.size() + 3);
    text.append("[").append(category).append("] ").append(message);
    // The view now points into text, which is why text is declared outside this block: it must
    // live until the write below.
    message = text;
  }
  // The logger's own level has decided: the engine log's filter does not apply to its lines.
  using engine::LogFilter;
  using engine::LogType;
  switch (logLevel) {
    // Both levels are dropped even when they pass the level check, so a Fatal message is not
    // written at any setting.
    case LogLevel::Off:
    case LogLevel::Fatal:
      return;
    case LogLevel::Exception:
      // An uncategorised exception goes to the exception log as itself; everything else, the
      // categorised exception included, has become text and goes to the error log.
      LogFilter::WritePastFilter(ex && !categorised ? LogType::Exception : LogType::Error, message);
      return;
    case LogLevel::Error: LogFilter::WritePastFilter(LogType::Error, message); return;
    case LogLevel::Warn: LogFilter::WritePastFilter(LogType::Warning, message); return;
    case LogLevel::Info:
    case LogLevel::Debug:
    case LogLevel::Trace: LogFilter::WritePastFilter(LogType::Log, message); return;
  }
  throw std::out_of_range("logLevel: " + std::to_string(static_cast<int32_t>(logLevel)));
}

void CLog::Log(std::string_view m, std::string_view c) { L(LogLevel::Debug, m, c); }
void CLog::Debug(std::string_view m, std::string_view c) { L(LogLevel::Debug, m, c); }
void CLog::Info(std::string_view m, std::string_view c) { L(LogLevel::Info, m, c); }
void CLog::Trace(std::string_view m, std::string_view c) { L(LogLevel::Trace, m, c); }
void CLog::Warn(std::string_view m, std::string_view c) { L(LogLevel::Warn, m, c); }
void CLog::Error(std::string_view m, std::string_view c) { L(LogLevel::Error, m, c); }
void CLog::Fatal(std::string_view m, std::string_view c) { L(LogLevel::Fatal, m, c); }
// The exception's address is what lets Write choose the exception log; L passes null, so its
// Exception level goes to the error log.
void CLog::Exception(const std::exception& e, std::string_view c) { Write(LogLevel::Exception, e.what(), c, &e); }

bool CLog::ParseLevel(std::string_view text, LogLevel& out) {
  // The position in this table is the enum's value, so both must keep the same order. "Info" and
  // "5" both give Info; the match is case-sensitive, and a failed parse leaves out untouched.
  static const char* names[] = {"Off", "Fatal", "Exception", "Error", "Warn", "Info", "Debug", "Trace"};
  for (int i = 0; i < 8; ++i) {
    if (text == names[i] || text == std::to_string(i)) {
      out = static_cast<LogLevel>(i);
      return true;
    }
  }
  return false;
}

std::shared_ptr<CLogger> CLogManager::GetLogger(std::string categoryName, CLog::LogLevel logLevel) {
  return LoggerFactory().CreateLogger(std::move(categoryName), logLevel);
}

const CLoggerFactory& CLogManager::LoggerFactory() {
  static const CLoggerFactory factory;
  return factory;
}

const std::shared_ptr<CLogger>& CLogManager::Logger() {
  // With an empty category its lines get no prefix and bypass the category filter.
  static const std::shared_ptr<CLogger> global = LoggerFactory().CreateLogger("", CLog::LogLevel::Debug);
  return global;
}

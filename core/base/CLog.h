#pragma once
// The one logging entry of the client: a message is written when its level is at most the current
// level and, when a category filter is set, its category is in the filter.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

class CLog {
 public:
  enum class LogLevel : int32_t { Off = 0, Fatal = 1, Exception = 2, Error = 3, Warn = 4, Info = 5, Debug = 6, Trace = 7 };

  static LogLevel CurrentLogLevel();
  static void CurrentLogLevel(LogLevel level);
  static const std::unordered_set<std::string>& LogCategories();
  static void LogCategories(std::unordered_set<std::string> categories);

  // Raises std::out_of_range ("logLevel") for a level outside Off..Trace that is not filtered out.
  static void L(LogLevel logLevel, std::string_view message, std::string_view category = {});
  static void Log(std::string_view message, std::string_view category = {});
  static void Debug(std::string_view message, std::string_view category = {});
  static void Info(std::string_view message, std::string_view category = {});
  static void Trace(std::string_view message, std::string_view category = {});
  static void Warn(std::string_view message, std::string_view category = {});
  static void Error(std::string_view message, std::string_view category = {});
  static void Exception(const std::exception& exception, std::string_view category = {});
  static void Fatal(std::string_view message, std::string_view category = {});

  // Writes a record's JSON text at Debug level; the text is only made when the current level is
  // above Info. The caller passes the serialiser so that the logger needs no record knowledge.
  template <typename Serialise>
  static void Object(Serialise&& toJson, std::string_view category = {}) {
    if (CurrentLogLevel() > LogLevel::Info) L(LogLevel::Debug, toJson(), category);
  }

  // Parses a level name ("Off" … "Trace") or number, for the client's start-up option.
  static bool ParseLevel(std::string_view text, LogLevel& out);

 private:
  static void Write(LogLevel logLevel, std::string_view message, std::string_view category, const std::exception* ex);
};

// A named logger: a fixed category and a level of its own.
class CLogger {
 public:
  CLogger(std::string category, CLog::LogLevel logLevel) : _category(std::move(category)), _logLevel(logLevel) {}
  void Log(std::string_view message) const { CLog::L(_logLevel, message, _category); }
  void Debug(std::string_view message) const { CLog::L(CLog::LogLevel::Debug, message, _category); }
  void Info(std::string_view message) const { CLog::L(CLog::LogLevel::Info, message, _category); }
  void Warn(std::string_view message) const { CLog::L(CLog::LogLevel::Warn, message, _category); }
  void Error(std::string_view message) const { CLog::L(CLog::LogLevel::Error, message, _category); }
  const std::string& Category() const { return _category; }
  CLog::LogLevel Level() const { return _logLevel; }

 private:
  std::string _category;
  CLog::LogLevel _logLevel;
};

class CLoggerFactory {
 public:
  std::shared_ptr<CLogger> CreateLogger(std::string category, CLog::LogLevel logLevel) const {
    return std::make_shared<CLogger>(std::move(category), logLevel);
  }
};

class CLogManager {
 public:
  // A new logger on every call; callers keep theirs.
  static std::shared_ptr<CLogger> GetLogger(std::string categoryName, CLog::LogLevel logLevel = CLog::LogLevel::Debug);
  static const std::shared_ptr<CLogger>& Logger();
  static const CLoggerFactory& LoggerFactory();
};

#pragma once
// The engine's log: four severities, written to standard error, capturable by tests.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType : int32_t { Log = 0, Warning = 1, Error = 2, Exception = 3 };

struct LogEntry {
  LogType type;
  std::string message;
};

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(std::string_view message);
  static void Write(LogType type, std::string_view message);

  // Whether entries also go to standard error (on by default).
  static void SetEchoToStderr(bool echo);

  using Handler = std::function<void(const LogEntry&)>;
  // Handlers see every entry, from any thread; the returned id removes the handler again.
  static int AddHandler(Handler handler);
  static void RemoveHandler(int id);

 private:
  static std::mutex& Mutex();
};

// Records every log entry while it lives; by default it also silences standard error.
class LogCapture {
 public:
  explicit LogCapture(bool silence = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Messages(LogType type) const;
  // Entries of the type whose message contains the text.
  size_t Count(LogType type, std::string_view contains = {}) const;
  bool Contains(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  int id_;
  bool silenced_;
};

}  // namespace engine

/*
 * Sends each log message past a severity threshold and then, under one process-wide mutex, to
 * standard error and to the registered handlers. The four severity calls and
 * LogFilter::WritePastFilter all end in Debug::Write. LogCapture is a handler with storage: it
 * registers itself when built, unregisters when destroyed, and keeps its entries under a mutex of
 * its own. Handlers run with the log mutex held, so a handler must not log, add or remove
 * handlers.
 */
#include "engine/base/Debug.h"

#include "engine/base/LogFilter.h"
#include "engine/base/ResetRegistry.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace engine {
namespace {
std::atomic<bool> g_echo{true};
// A count rather than a flag, so silencing captures can overlap: with two alive it is 2, and the
// echo returns when the last is gone.
std::atomic<int> g_silencers{0};
std::atomic<LogType> g_lowest{LogType::Log};
// Set while a writer that keeps its own level writes.
thread_local bool t_pastFilter = false;
// Built on first use, so code running during static initialization can already log. Ids rise from
// 1 and the map is ordered, so handlers run in the order they were added.
std::map<int, Debug::Handler>& Handlers() {
  static std::map<int, Debug::Handler> handlers;
  return handlers;
}
int g_nextId = 1;
const char* Prefix(LogType t) {
  switch (t) {
    case LogType::Warning: return "[warning] ";
    case LogType::Error: return "[error] ";
    case LogType::Exception: return "[exception] ";
    default: return "";
  }
}
}  // namespace

std::mutex& Debug::Mutex() {
  static std::mutex m;
  return m;
}

void Debug::Log(std::string_view m) { Write(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogType::Error, m); }
void Debug::LogException(std::string_view m) { Write(LogType::Exception, m); }

LogType LogFilter::Minimum() { return g_lowest.load(std::memory_order_relaxed); }
void LogFilter::Minimum(LogType lowest) { g_lowest.store(lowest, std::memory_order_relaxed); }

void LogFilter::WritePastFilter(LogType type, std::string_view message) {
  const bool was = t_pastFilter;
  t_pastFilter = true;
  Debug::Write(type, message);
  // Putting back the earlier value, not false, keeps an enclosing call's bypass in force.
  t_pastFilter = was;
}

void Debug::Write(LogType type, std::string_view message) {
  // Tested before the message is copied or the lock taken: with the minimum at Warning (1), a Log
  // entry (0) ends here.
  if (!t_pastFilter && static_cast<int32_t>(type) < static_cast<int32_t>(g_lowest.load(std::memory_order_relaxed))) return;
  LogEntry entry{type, std::string(message)};
  std::lock_guard<std::mutex> lock(Mutex());
  if (g_echo && g_silencers == 0) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(message.size()), message.data());
  }
  for (auto& [id, h] : Handlers()) h(entry);
}

void Debug::SetEchoToStderr(bool echo) { g_echo = echo; }

int Debug::AddHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(Mutex());
  int id = g_nextId++;
  Handlers()[id] = std::move(handler);
  return id;
}

void Debug::RemoveHandler(int id) {
  std::lock_guard<std::mutex> lock(Mutex());
  Handlers().erase(id);
}

LogCapture::LogCapture(bool silence) : silenced_(silence) {
  if (silenced_) ++g_silencers;
  id_ = Debug::AddHandler([this](const LogEntry& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(e);
  });
}

LogCapture::~LogCapture() {
  // Waits for a write in progress, since Write holds the same mutex while it calls handlers;
  // afterwards no handler can touch the members about to be destroyed.
  Debug::RemoveHandler(id_);
  if (silenced_) --g_silencers;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

std::vector<std::string> LogCapture::Messages(LogType type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (auto& e : entries_)
    if (e.type == type) out.push_back(e.message);
  return out;
}

size_t LogCapture::Count(LogType type, std::string_view contains) const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  // An empty text is found in every message, so the default argument counts all entries of the
  // type.
  for (auto& e : entries_)
    if (e.type == type && e.message.find(contains) != std::string::npos) ++n;
  return n;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

namespace {
const ResetRegistry::Registration kReset_LogFilter{"engine.LogFilter", [] { LogFilter::Minimum(LogType::Log); }};
}  // namespace

}  // namespace engine

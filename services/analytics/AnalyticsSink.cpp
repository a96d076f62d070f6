#include "services/analytics/AnalyticsSink.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"

namespace {
struct SinkState {
  std::mutex mutex;
  std::string path;
  std::FILE* file = nullptr;
  bool failureSaid = false;
};
SinkState& Sink() {
  static SinkState state;
  return state;
}
void CloseLocked(SinkState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.path.clear();
}
const engine::ResetRegistry::Registration kAnalyticsSinkReset{"AnalyticsSink", &AnalyticsSink::ResetForTests};
}  // namespace

void AnalyticsSink::Open(const std::string& folder) {
  SinkState& s = Sink();
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
  if (folder.empty()) return;
  s.path = (std::filesystem::path(folder) / kFileName).string();
}

bool AnalyticsSink::IsOpen() {
  SinkState& s = Sink();
  std::lock_guard lock(s.mutex);
  return !s.path.empty();
}

const std::string& AnalyticsSink::Path() { return Sink().path; }

void AnalyticsSink::Write(std::string_view source, std::string_view event, const nlohmann::ordered_json& data) {
  SinkState& s = Sink();
  std::lock_guard lock(s.mutex);
  if (s.path.empty()) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  nlohmann::ordered_json line;
  line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  line["source"] = source;
  line["event"] = event;
  line["data"] = data.is_null() ? nlohmann::ordered_json::object() : data;
  // Texts from the game may hold anything: invalid UTF-8 is replaced rather than thrown on.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text += '\n';
  // Opened on the first line, so a folder that is read-only costs nothing until a report comes.
  if (!s.file) s.file = std::fopen(s.path.c_str(), "ab");
  const bool written = s.file && std::fwrite(text.data(), 1, text.size(), s.file) == text.size() && std::fflush(s.file) == 0;
  if (!written) {
    if (!s.failureSaid) CLog::Warn("analytics: cannot write " + s.path + ": reports are dropped", "Analytics");
    s.failureSaid = true;
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
  }
}

void AnalyticsSink::ResetForTests() {
  SinkState& s = Sink();
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
  s.failureSaid = false;
}

/*
 * Appends reports as JSON lines to one file, masking identity values and rotating by size. Open
 * only records the path; the first Write opens the file, and later ones reuse the handle until a
 * rotation, a failure or a close. The state is one process-wide SinkState whose mutex Open,
 * IsOpen, Write and ResetForTests hold, so lines from several threads do not interleave.
 */
#include "services/analytics/AnalyticsSink.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"

namespace {
// An empty path means closed. A path with a null file means the sink is open but has no handle
// yet, or lost it to a failed write.
struct SinkState {
  std::mutex mutex;
  std::string path;
  std::FILE* file = nullptr;
  std::uintmax_t size = 0;  // of the open file
  bool failureSaid = false;
};
SinkState& Sink() {
  static SinkState state;
  return state;
}
// The caller must hold the mutex, which is not recursive. failureSaid is left alone, so reopening
// does not repeat the warning.
void CloseLocked(SinkState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.size = 0;
  s.path.clear();
}
const engine::ResetRegistry::Registration kAnalyticsSinkReset{"AnalyticsSink", &AnalyticsSink::ResetForTests};

// Who the player and the device are: account, role and SDK user ids and names, device and network
// addresses. Compared without case.
constexpr std::array<std::string_view, 24> kSinkIdentityKeys{
    "account_id", "old_accountid", "accountid", "role_id",  "roleid",          "role_name", "rolename", "user_id",
    "userid",     "user_name",     "openid",    "uid",      "aid",             "mac_addr",  "udid",     "imei",
    "ip",         "ipv6",          "oaid",      "halvex_deviceid", "device_id", "transid",  "target_id", "before_name"};

bool SinkKeyEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter because tolower is undefined for negative char values, which bytes
           // outside ASCII can be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Moves "analytics.jsonl.N" up by one (dropping the last kept) and the file itself to ".1".
void RotateSinkFiles(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path + "." + std::to_string(AnalyticsSink::kKeptFiles), ec);
  // Runs from the highest number down so that no rename lands on a file still waiting to move:
  // with three kept, .2 becomes .3, then .1 becomes .2. Errors go to ec and are ignored, as some
  // of these files may not exist yet.
  for (int n = AnalyticsSink::kKeptFiles - 1; n >= 1; --n)
    std::filesystem::rename(path + "." + std::to_string(n), path + "." + std::to_string(n + 1), ec);
  std::filesystem::rename(path, path + ".1", ec);
}
}  // namespace

bool AnalyticsSink::IsIdentityKey(std::string_view key) {
  // "log.Role_ID" is compared as "Role_ID" and matches "role_id"; a key without a dot is compared
  // whole.
  if (const size_t dot = key.rfind('.'); dot != std::string_view::npos) key.remove_prefix(dot + 1);
  return std::any_of(kSinkIdentityKeys.begin(), kSinkIdentityKeys.end(), [&](std::string_view k) { return SinkKeyEquals(k, key); });
}

nlohmann::ordered_json AnalyticsSink::Withheld(nlohmann::ordered_json value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (IsIdentityKey(it.key())) {
        // A null stays null, showing that no value was given. Anything else, even a whole object,
        // is replaced without looking inside.
        if (!it.value().is_null()) it.value() = kWithheld;
      } else {
        it.value() = Withheld(std::move(it.value()));
      }
    }
  } else if (value.is_array()) {
    for (auto& element : value) element = Withheld(std::move(element));
  }
  return value;
}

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
  // Withheld takes its argument by value, so the caller's data stays unchanged. Null data is
  // written as an empty object.
  line["data"] = data.is_null() ? nlohmann::ordered_json::object() : Withheld(data);
  // Texts from the game may hold anything: invalid UTF-8 is replaced rather than thrown on.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text += '\n';
  // A line that exactly fills the limit still fits: 1,048,500 bytes plus 76 stays, plus 77
  // rotates. An empty file is not rotated, so a line larger than the limit still gets written.
  if (s.file && s.size > 0 && s.size + text.size() > kMaxFileBytes) {
    std::fclose(s.file);
    s.file = nullptr;
    RotateSinkFiles(s.path);
  }
  // Opened on the first line, so a folder that is read-only costs nothing until a report comes.
  if (!s.file) {
    std::error_code ec;
    const std::uintmax_t existing = std::filesystem::file_size(s.path, ec);
    // A file an earlier run filled is rotated before this run adds to it.
    if (!ec && existing > 0 && existing + text.size() > kMaxFileBytes) RotateSinkFiles(s.path);
    // Measured again because a rotation may have just moved the file away; a missing file counts
    // as size 0.
    std::error_code sizeError;
    const std::uintmax_t now = std::filesystem::file_size(s.path, sizeError);
    s.size = sizeError ? 0 : now;
    // Append mode keeps earlier lines, and binary mode keeps the newline one byte, so the counted
    // size matches the file.
    s.file = std::fopen(s.path.c_str(), "ab");
  }
  const bool written = s.file && std::fwrite(text.data(), 1, text.size(), s.file) == text.size() && std::fflush(s.file) == 0;
  if (written) s.size += text.size();
  if (!written) {
    if (!s.failureSaid) CLog::Warn("analytics: cannot write " + s.path + ": reports are dropped", "Analytics");
    s.failureSaid = true;
    // The path is kept, so the next Write tries to open the file again and measures its size
    // afresh.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
  }
}

void AnalyticsSink::ResetForTests() {
  SinkState& s = Sink();
  // Takes the lock itself, so it must not be called while the mutex is held.
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
  s.failureSaid = false;
}

#pragma once
// The crash reporter's user metadata: named texts that a crash report would carry along with the
// stack. This headless engine sends no reports; it keeps the entries in the process, so what the
// game set last can be read back.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CrashReportHandler {
 public:
  static void SetUserMetadata(std::string_view key, std::string_view value);
  // The entry's value; none when it was never set.
  static std::optional<std::string> GetUserMetadata(std::string_view key);
  static void Clear();
};

}  // namespace engine

#pragma once
// Where this build's analytics reports end up: off the phone there is no analytics service to
// reach, so every report (the studio provider's log requests, the publisher SDK stand-in's calls,
// the engine's hardware event, the share, review and browser requests of the stand-ins) becomes one
// JSON line in a file of the client's data folder, appended and flushed as it comes. Closed until
// the client opens it, so tests and tools write nothing unless they ask. The file is a local record
// of what would have been sent, kept on the player's device across runs: it is bounded (rotated at a
// size, a few older files kept) and names no one (identity values are withheld, at any depth).
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class AnalyticsSink {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // When a line would take the file past this size, the file becomes "analytics.jsonl.1" (the older
  // ones move up to ".2" and ".3", the oldest is dropped) and a new one is started.
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;
  static constexpr int kKeptFiles = 3;
  static constexpr const char* kWithheld = "(withheld)";
  // Whether a report's key names a player or a device ("account_id", "ip", "roleId", ...); a prefix
  // up to the last dot is not part of the name ("log.account_id").
  static bool IsIdentityKey(std::string_view key);
  // The value with every identity key's value, in objects at any depth, replaced by kWithheld.
  static nlohmann::ordered_json Withheld(nlohmann::ordered_json value);
  // Appends to "<folder>/analytics.jsonl" from now on; an empty folder closes the sink.
  static void Open(const std::string& folder);
  static bool IsOpen();
  static const std::string& Path();
  // One line {"time": Unix milliseconds, "source": ..., "event": ..., "data": ...}, the data's
  // identity values withheld. A line that cannot be written is dropped, with one log line per run.
  static void Write(std::string_view source, std::string_view event, const nlohmann::ordered_json& data);
  static void ResetForTests();
};

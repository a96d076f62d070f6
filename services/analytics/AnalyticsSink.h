#pragma once
// Where this build's analytics reports end up: off the phone there is no analytics service to
// reach, so every report (the studio provider's log requests, the publisher SDK stand-in's calls,
// the engine's hardware event, the share, review and browser requests of the stand-ins) becomes one
// JSON line in a file of the client's data folder, appended and flushed as it comes. Closed until
// the client opens it, so tests and tools write nothing unless they ask.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class AnalyticsSink {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // Appends to "<folder>/analytics.jsonl" from now on; an empty folder closes the sink.
  static void Open(const std::string& folder);
  static bool IsOpen();
  static const std::string& Path();
  // One line {"time": Unix milliseconds, "source": ..., "event": ..., "data": ...}. A line that
  // cannot be written is dropped, with one log line per run.
  static void Write(std::string_view source, std::string_view event, const nlohmann::ordered_json& data);
  static void ResetForTests();
};

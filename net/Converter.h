#pragma once
// The JSON settings of the game server's data-model records: timestamps as milliseconds since
// 1970-01-01 UTC, embedded CSON objects, ISO 8601 date-times without an offset taken as UTC,
// and compact output. Metadata members ("$id", "$ref", "$type") are ordinary members here, and
// a text that looks like a date stays a text unless its member is a date.
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class CSON;

class Converter {
 public:
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

  struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Compact JSON text (no indentation).
  static std::string SerializeObject(const nlohmann::json& value);
  // An ISO 8601 date-time ("2026-12-27T04:00:00", optional fraction, optional "Z" or +hh:mm);
  // without an offset it is UTC. Nothing when the text is no such date-time.
  static std::optional<Instant> ParseDateTime(std::string_view text);
};

// An optional date-time as a JSON number of milliseconds since 1970-01-01 00:00 UTC.
class JavascriptTimestampDateTimeOffsetConverter {
 public:
  using Instant = Converter::Instant;
  // None for null; raises Converter::ReadError for anything but an integer.
  static std::optional<Instant> ReadJson(const nlohmann::json& value);
  static nlohmann::json WriteJson(const std::optional<Instant>& value);
};

// A CSON object as JSON.
class JSONCSONConverter {
 public:
  // None for null; the object read by CSON::FromJSON otherwise (raises CSON::ParseError for a
  // value that is no object).
  static std::shared_ptr<CSON> ReadJson(const nlohmann::json& value);
  // The object's JSON text as a JSON string value, or the text "null" when there is none.
  static nlohmann::json WriteJson(const std::shared_ptr<CSON>& value);
};

#pragma once
// Cutting values out of JSON text without building CSON objects, and reading the server's
// header-plus-rows tables.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class CSON;

class CJson {
 public:
  // Empty when the quoted key does not occur; else whether an array opens after it before any
  // object does.
  static std::optional<bool> IsArray(std::string_view json, std::string_view key);
  // The text of the object that follows the quoted key (anywhere in the text), or nothing.
  static std::optional<std::string> ExtractJson(std::string_view json, std::string_view key);
  // The compact text of the value of the top-level member; nothing when absent or when the
  // text is not valid JSON (logged).
  static std::optional<std::string> ExtractJsonArray(std::string_view json, std::string_view key);
  // For each listed key of the JSON object, an ARRAY of row objects from its table form.
  static void JsonTableToCSON(const nlohmann::json& value, CSON& cson, const std::vector<std::string>& keys);
};

#pragma once
// Strict readers for the save-data sections whose writers refuse a malformed section whole: a
// member of the wrong kind throws BadSection, which the writer catches, logs and skips the
// section on; a missing or null member reads as its empty value.
//
// Included by .cpp files only: it brings nlohmann's header with it.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace section_json {

using Json = nlohmann::json;

// A member of the wrong kind: the whole section is refused.
struct BadSection {
  std::string what;
};

// A text member; an integer is taken as its decimal text.
inline std::string Text(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::string();
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  throw BadSection{std::string(key) + " is no text"};
}

inline std::optional<int64_t> Long(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) throw BadSection{std::string(key) + " is no integer"};
  return it->get<int64_t>();
}

inline int32_t Int(const Json& o, const char* key, int32_t fallback = 0) {
  const std::optional<int64_t> value = Long(o, key);
  return value ? static_cast<int32_t>(*value) : fallback;
}

inline bool Bool(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw BadSection{std::string(key) + " is no boolean"};
  return it->get<bool>();
}

// A list member, or none when it is missing or null.
inline const Json* Array(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return nullptr;
  if (!it->is_array()) throw BadSection{std::string(key) + " is no list"};
  return &*it;
}

}  // namespace section_json

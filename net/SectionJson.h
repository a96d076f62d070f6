#pragma once
// Strict readers for the save-data sections whose writers refuse a malformed section whole: a
// member of the wrong kind throws BadSection, which the writer catches, logs and skips the
// section on; a missing or null member reads as its empty value. The large sections are read
// over the data object instead (net/SectionCson.h).
//
// Included by .cpp files only: it brings nlohmann's header with it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace section_json {

using Json = nlohmann::json;

// A member of the wrong kind: the whole section is refused.
struct BadSection {
  std::string what;
};

// The member of the key, or none when it is missing or null.
inline const Json* Member(const Json& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() || it->is_null() ? nullptr : &*it;
}

// A text member; an integer is taken as its decimal text (times sent either way).
inline std::string Text(const Json& o, const char* key) {
  const Json* v = Member(o, key);
  if (!v) return std::string();
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return std::to_string(v->get<int64_t>());
  throw BadSection{std::string(key) + " is no text"};
}

// A text member that must be a text: an integer refuses the section.
inline std::string TextOnly(const Json& o, const char* key) {
  const Json* v = Member(o, key);
  if (!v) return std::string();
  if (!v->is_string()) throw BadSection{std::string(key) + " is no text"};
  return v->get<std::string>();
}

inline std::optional<int64_t> Long(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) throw BadSection{std::string(key) + " is no integer"};
  return it->get<int64_t>();
}

// A 32-bit member; a wider value keeps its low 32 bits.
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
  const Json* v = Member(o, key);
  if (v && !v->is_array()) throw BadSection{std::string(key) + " is no list"};
  return v;
}

// An object member, or none when it is missing or null.
inline const Json* Object(const Json& o, const char* key) {
  const Json* v = Member(o, key);
  if (v && !v->is_object()) throw BadSection{std::string(key) + " is no object"};
  return v;
}

// An entry of the list member list, which must be an object.
inline const Json& EntryObject(const Json& e, const char* list) {
  if (!e.is_object()) throw BadSection{std::string(list) + " holds an entry that is no object"};
  return e;
}

// A list member whose entries are objects, each read by read; empty when missing or null.
template <class T, class Read>
std::vector<T> ObjectList(const Json& o, const char* key, Read read) {
  std::vector<T> out;
  if (const Json* list = Array(o, key)) {
    out.reserve(list->size());
    for (const auto& e : *list) out.push_back(read(EntryObject(e, key)));
  }
  return out;
}

}  // namespace section_json

#pragma once
// Cutting values out of JSON text without building CSON objects, and reading the server's
// header-plus-rows tables.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/JsonUtility.h"
#include "engine/base/RecordFields.h"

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

  // Plain records that carry an array or a list under the member "array", so that the engine's
  // JSON utility for records can write it.
  template <class T>
  struct Wrapper {
    record::Array<T> array;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Wrapper, array)}; }
  };
  template <class T>
  struct ListWrapper {
    std::vector<T> array;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(ListWrapper, array)}; }
  };

  // The compact JSON array text of the items, as the JSON utility writes them.
  template <class T>
  static std::string ToJsonArray(const record::Array<T>& items) {
    Wrapper<T> wrapper;
    wrapper.array = items;
    return ExtractJsonArray(engine::JsonUtility::ToJson(wrapper), "array").value_or("[]");
  }
  template <class T>
  static std::string ToJsonArray(const std::vector<T>& items) {
    ListWrapper<T> wrapper;
    wrapper.array = items;
    return ExtractJsonArray(engine::JsonUtility::ToJson(wrapper), "array").value_or("[]");
  }
};

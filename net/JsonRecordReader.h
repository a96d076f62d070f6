#pragma once
// Reads plain reply records from JSON through their member declaration
// (engine/base/RecordFields.h), the reading half of engine::JsonUtility: each declared member
// that is not marked ignored is read from the member of its key when that member is there and of
// a fitting kind; members that are missing, null or of another kind keep their values. Numbers,
// booleans, texts, optional texts and numbers, enumerations (by name or by number), lists,
// arrays, nested records (by value or shared), optional records and text-to-text maps are read.
//
// Included by .cpp files only: it brings nlohmann's header with it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

namespace jsonrecord {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type { using Item = T; };
template <class T> struct IsTextMap : std::false_type {};
template <class A> struct IsTextMap<std::map<std::string, std::string, std::less<std::string>, A>> : std::true_type {};

template <record::Record T>
void ReadRecord(const nlohmann::json& j, T& out);

// Reads one value; false (the target untouched) when the JSON value is of another kind.
template <class T>
bool ReadValue(const nlohmann::json& j, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    if (j.is_string()) {
      if constexpr (NamedEnum<T>) {
        auto v = enumnames::Parse<T>(j.get<std::string>());
        if (!v) return false;
        out = *v;
      } else {
        return false;
      }
    } else if (j.is_number_integer()) {
      out = static_cast<T>(j.get<int64_t>());
    } else {
      return false;
    }
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      out = static_cast<T>(j.get<uint64_t>());
    } else if (j.is_number_integer()) {
      out = static_cast<T>(j.get<int64_t>());
    } else {
      return false;
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return false;
    out = j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    typename IsOptional<T>::Item item{};
    if (!ReadValue(j, item)) return false;
    out = std::move(item);
  } else if constexpr (IsTextMap<T>::value) {
    if (!j.is_object()) return false;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it->is_string()) out[it.key()] = it->template get<std::string>();
  } else if constexpr (record::Sequence<T>) {
    if (!j.is_array()) return false;
    out.clear();
    for (const auto& e : j) {
      record::ItemOf<T> item{};
      ReadValue(e, item);
      out.push_back(std::move(item));
    }
  } else if constexpr (record::SharedRecord<T>) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_object()) return false;
    auto item = std::make_shared<record::PointeeOf<T>>();
    ReadRecord(j, *item);
    out = std::move(item);
  } else if constexpr (record::Record<T>) {
    if (!j.is_object()) return false;
    ReadRecord(j, out);
  } else {
    static_assert(sizeof(T) == 0, "a member kind the JSON record reader does not read");
  }
  return true;
}

template <record::Record T>
void ReadRecord(const nlohmann::json& j, T& out) {
  if (!j.is_object()) return;
  record::VisitFields(out, [&](const auto& field, auto& member) {
    if (field.Ignored()) return;
    auto it = j.find(std::string(field.key));
    if (it == j.end()) return;
    ReadValue(*it, member);
  });
}

// The record of a JSON object text; none when the text is no JSON object.
template <record::Record T>
std::optional<T> Parse(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  T out{};
  ReadRecord(j, out);
  return out;
}

}  // namespace jsonrecord

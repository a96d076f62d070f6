#pragma once
// Reads plain reply records from JSON through their member declaration
// (engine/base/RecordFields.h), the reading half of engine::JsonUtility: each declared member
// that is not marked ignored is read from the member of its key when that member is there and of
// a fitting kind; members that are missing, null or of another kind keep their values. Numbers,
// booleans, texts, optional texts and numbers, enumerations (by name or by number), lists,
// arrays, nested records (by value or shared), optional records, text-to-text maps, CSON objects
// and instants (as integer milliseconds since 1970 UTC) are read. A key is matched exactly first,
// then regardless of letter case. Readers that must fail on a value of the wrong kind pass an
// error text to fill: it names the first such member.
//
// Included by .cpp files only: it brings nlohmann's header with it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <chrono>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

namespace jsonrecord {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type { using Item = T; };
template <class T> struct IsTextMap : std::false_type {};
template <class A> struct IsTextMap<std::map<std::string, std::string, std::less<std::string>, A>> : std::true_type {};

template <class T> struct IsInstant : std::false_type {};
template <class D> struct IsInstant<std::chrono::sys_time<D>> : std::true_type {};

template <record::Record T>
void ReadRecord(const nlohmann::json& j, T& out, std::string* error = nullptr);

// The member of the key: the exact key, else the first that differs only in letter case.
inline const nlohmann::json* FindKey(const nlohmann::json& j, std::string_view key) {
  auto it = j.find(std::string(key));
  if (it != j.end()) return &*it;
  auto same = [&](const std::string& k) {
    if (k.size() != key.size()) return false;
    for (size_t i = 0; i < k.size(); ++i) {
      char a = k[i], b = key[i];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
      if (a != b) return false;
    }
    return true;
  };
  for (auto m = j.begin(); m != j.end(); ++m)
    if (same(m.key())) return &*m;
  return nullptr;
}

// Reads one value; false (the target untouched) when the JSON value is of another kind.
template <class T>
bool ReadValue(const nlohmann::json& j, T& out, std::string* error = nullptr) {
  if constexpr (std::is_same_v<T, std::shared_ptr<CSON>> || std::is_same_v<T, KeptParam>) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_object()) return false;
    out = CSON::FromJSON(j);
  } else if constexpr (IsInstant<T>::value) {
    if (!j.is_number_integer()) return false;
    out = T(std::chrono::duration_cast<typename T::duration>(std::chrono::milliseconds(j.get<int64_t>())));
  } else if constexpr (std::is_same_v<T, bool>) {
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
  } else if constexpr (record::CompactText<T>) {
    if (!j.is_string()) return false;
    out.assign(j.get_ref<const std::string&>());
  } else if constexpr (std::is_same_v<T, OptionalCompactString>) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_string()) return false;
    out = j.get_ref<const std::string&>();
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    typename IsOptional<T>::Item item{};
    if (!ReadValue(j, item, error)) return false;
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
      if (!ReadValue(e, item, error) && error && error->empty()) *error = "a list holds a value of the wrong kind";
      out.push_back(std::move(item));
    }
  } else if constexpr (record::SharedRecord<T>) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_object()) return false;
    auto item = record::MakeShared<T>();
    ReadRecord(j, *item, error);
    out = std::move(item);
  } else if constexpr (record::Record<T>) {
    if (!j.is_object()) return false;
    ReadRecord(j, out, error);
  } else {
    static_assert(sizeof(T) == 0, "a member kind the JSON record reader does not read");
  }
  return true;
}

template <record::Record T>
void ReadRecord(const nlohmann::json& j, T& out, std::string* error) {
  if (!j.is_object()) return;
  record::VisitFields(out, [&](const auto& field, auto& member) {
    if (field.Ignored()) return;
    const nlohmann::json* value = FindKey(j, field.key);
    if (!value) return;
    if (!ReadValue(*value, member, error) && error && error->empty() && !value->is_null())
      *error = "The member \"" + std::string(field.key) + "\" is of the wrong kind";
  });
}

// The record of a JSON object text; none when the text is no JSON object.
template <record::Record T>
std::optional<T> Parse(std::string_view text, std::string* error = nullptr) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    if (error && error->empty()) *error = j.is_discarded() ? "The reply is no valid JSON" : "The reply is no JSON object";
    return std::nullopt;
  }
  T out{};
  ReadRecord(j, out, error);
  return out;
}

// The record of a reply that must read whole: none, with error set, when the text is no JSON
// object, a declared member is of the wrong kind, or finish(root, record, &failure) -- the reader
// of what the declaration cannot read -- returns false or leaves a failure.
template <record::Record T, class Finish>
std::optional<T> ReadWholeReply(std::string_view text, std::string* error, Finish&& finish) {
  std::string failure;
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  std::optional<T> out;
  if (root.is_discarded()) {
    failure = "The reply is no valid JSON";
  } else if (!root.is_object()) {
    failure = "The reply is no JSON object";
  } else {
    T record{};
    ReadRecord(root, record, &failure);
    if (failure.empty() && finish(static_cast<const nlohmann::json&>(root), record, &failure) && failure.empty())
      out = std::move(record);
  }
  if (!failure.empty()) {
    out.reset();
    if (error) *error = failure;
  }
  return out;
}

}  // namespace jsonrecord

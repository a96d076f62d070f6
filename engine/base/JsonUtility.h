#pragma once
// JSON text of plain records: every declared member (engine/base/RecordFields.h) that is not
// marked ignored, in declaration order, under the member's own name. Numbers, booleans, texts,
// enumerations (as their numbers), lists and arrays, and nested records (by value or shared;
// an empty shared record is written with its members' defaults) are written; members of other
// kinds are left out.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/RecordFields.h"

namespace engine {

class JsonUtility {
 public:
  template <record::Record T>
  static std::string ToJson(const T& obj) {
    std::string out;
    WriteRecord(out, obj);
    return out;
  }

  // The pieces, for writers of their own.
  static void WriteString(std::string& out, std::string_view text);
  static void WriteNumber(std::string& out, int64_t value);
  static void WriteNumber(std::string& out, uint64_t value);
  static void WriteNumber(std::string& out, double value);
  static void WriteNumber(std::string& out, float value);

 private:
  template <class T> struct IsList : std::bool_constant<record::Sequence<T>> {};

  template <class T>
  static constexpr bool Writable() {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                  record::OptionalText<T> || record::CompactText<T> || record::Record<T>)
      return true;
    else if constexpr (IsList<T>::value)
      return Writable<typename T::value_type>();
    else if constexpr (record::Shared<T>)
      return record::Record<record::PointeeOf<T>>;
    else
      return false;
  }

  template <class T>
  static void WriteValue(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
      WriteNumber(out, static_cast<int64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      WriteNumber(out, v);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      WriteNumber(out, static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
      WriteNumber(out, static_cast<uint64_t>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      WriteString(out, v);
    } else if constexpr (record::OptionalText<T>) {
      WriteString(out, v ? std::string_view(*v) : std::string_view());
    } else if constexpr (record::CompactText<T>) {
      WriteString(out, v.view());
    } else if constexpr (IsList<T>::value) {
      out += '[';
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ',';
        first = false;
        WriteValue(out, item);
      }
      out += ']';
    } else if constexpr (record::Shared<T>) {
      if (v)
        WriteRecord(out, *v);
      else
        WriteRecord(out, record::PointeeOf<T>{});
    } else {
      WriteRecord(out, v);
    }
  }

  template <class T>
  static void WriteRecord(std::string& out, const T& obj) {
    out += '{';
    bool first = true;
    record::VisitFields(obj, [&](const auto& field, const auto& member) {
      using M = std::remove_cvref_t<decltype(member)>;
      if constexpr (Writable<M>()) {
        if (field.Ignored()) return;
        if (!first) out += ',';
        first = false;
        WriteString(out, field.key);
        out += ':';
        WriteValue(out, member);
      }
    });
    out += '}';
  }
};

}  // namespace engine

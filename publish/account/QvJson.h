#pragma once
// JSON of the account records, by their member declarations. Writing puts out every member (an
// unset text as null, an enumeration as its name, a missing payload as null). Reading is lenient:
// unknown members are ignored, missing members and members of the wrong kind keep their defaults.
// The parser (nlohmann) stays inside QvJson.cpp; the templates here walk an opaque node.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/JsonUtility.h"
#include "engine/base/RecordFields.h"

namespace publish::account {

class QvJson {
 public:
  // A read-only view of one parsed JSON value; valid while the Document that made it lives.
  class Node {
   public:
    Node() = default;
    bool IsNull() const;  // also true for a node that does not exist
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsBool() const;
    bool IsInteger() const;
    Node Member(std::string_view key) const;  // a missing member gives a null node
    size_t Size() const;
    Node At(size_t index) const;
    std::string String() const;
    bool Bool() const;
    int64_t Integer() const;

   private:
    friend class QvJson;
    explicit Node(const void* v) : value_(v) {}
    const void* value_ = nullptr;
  };

  // A parsed text; Ok() is false for text that is not JSON (Error() tells why, without the text).
  class Document {
   public:
    explicit Document(std::string_view text);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    Node Root() const;

   private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
    std::string error_;
  };

  template <class T>
  static std::string ToJson(const T& obj) {
    std::string out;
    WriteValue(out, obj);
    return out;
  }

  // Reads a record from text. Empty when the text is not JSON or is not an object (the text
  // "null" included); error then says why, never quoting the text.
  template <class T>
  static std::optional<T> FromJson(std::string_view text, std::string* error = nullptr) {
    Document doc(text);
    if (!doc.Ok()) {
      if (error) *error = doc.Error();
      return std::nullopt;
    }
    Node root = doc.Root();
    if (!root.IsObject()) {
      if (error) *error = root.IsNull() ? "null" : "not an object";
      return std::nullopt;
    }
    T obj{};
    ReadRecord(root, obj);
    return obj;
  }

 private:
  template <class T> struct IsVector : std::false_type {};
  template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
  template <class T> struct IsOptional : std::false_type {};
  template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

  template <class T>
  static void WriteValue(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
      if (auto name = enumnames::NameOf(v))
        engine::JsonUtility::WriteString(out, *name);
      else
        engine::JsonUtility::WriteNumber(out, static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
      engine::JsonUtility::WriteNumber(out, static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      engine::JsonUtility::WriteString(out, v);
    } else if constexpr (IsOptional<T>::value) {
      if (v)
        WriteValue(out, *v);
      else
        out += "null";
    } else if constexpr (IsVector<T>::value) {
      out += '[';
      for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        WriteValue(out, v[i]);
      }
      out += ']';
    } else {
      static_assert(record::Record<T>, "an account record member of an unsupported kind");
      out += '{';
      bool first = true;
      record::VisitFields(v, [&](const auto& field, const auto& member) {
        if (!first) out += ',';
        first = false;
        engine::JsonUtility::WriteString(out, field.key);
        out += ':';
        WriteValue(out, member);
      });
      out += '}';
    }
  }

  template <class T>
  static void ReadValue(const Node& n, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      if (n.IsBool()) v = n.Bool();
    } else if constexpr (std::is_enum_v<T>) {
      if (n.IsString()) {
        if (auto e = enumnames::Parse<T>(n.String())) v = *e;
      } else if (n.IsInteger()) {
        v = static_cast<T>(n.Integer());
      }
    } else if constexpr (std::is_integral_v<T>) {
      if (n.IsInteger()) v = static_cast<T>(n.Integer());
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (n.IsString()) v = n.String();
    } else if constexpr (IsOptional<T>::value) {
      if (n.IsNull()) {
        v.reset();
      } else {
        typename T::value_type inner{};
        if constexpr (record::Record<typename T::value_type>) {
          if (!n.IsObject()) return;
        } else if constexpr (std::is_same_v<typename T::value_type, std::string>) {
          if (!n.IsString()) return;
        }
        ReadValue(n, inner);
        v = std::move(inner);
      }
    } else if constexpr (IsVector<T>::value) {
      if (!n.IsArray()) return;
      v.clear();
      for (size_t i = 0; i < n.Size(); ++i) {
        typename T::value_type item{};
        ReadValue(n.At(i), item);
        v.push_back(std::move(item));
      }
    } else {
      if (n.IsObject()) ReadRecord(n, v);
    }
  }

  template <class T>
  static void ReadRecord(const Node& n, T& obj) {
    record::VisitFields(obj, [&](const auto& field, auto& member) {
      Node m = n.Member(field.key);
      if (!m.IsNull() || IsOptional<std::remove_cvref_t<decltype(member)>>::value) ReadValue(m, member);
    });
  }
};

}  // namespace publish::account

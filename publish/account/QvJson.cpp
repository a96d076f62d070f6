#include "publish/account/QvJson.h"

#include <nlohmann/json.hpp>

namespace publish::account {

namespace {
const nlohmann::json* J(const void* v) { return static_cast<const nlohmann::json*>(v); }
}  // namespace

struct QvJson::Document::Impl {
  nlohmann::json value;
};

QvJson::Document::Document(std::string_view text) : impl_(std::make_unique<Impl>()) {
  // Deeply nested input is refused before the parser recurses into it.
  int depth = 0, maxDepth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') maxDepth = std::max(maxDepth, ++depth);
    else if (c == '}' || c == ']') --depth;
  }
  if (maxDepth > 64) {
    error_ = "nested too deeply";
    return;
  }
  impl_->value = nlohmann::json::parse(text, nullptr, false);
  if (impl_->value.is_discarded()) {
    error_ = "malformed JSON";
    return;
  }
  ok_ = true;
}

QvJson::Document::~Document() = default;

QvJson::Node QvJson::Document::Root() const { return ok_ ? Node(&impl_->value) : Node(); }

bool QvJson::Node::IsNull() const { return !value_ || J(value_)->is_null(); }
bool QvJson::Node::IsObject() const { return value_ && J(value_)->is_object(); }
bool QvJson::Node::IsArray() const { return value_ && J(value_)->is_array(); }
bool QvJson::Node::IsString() const { return value_ && J(value_)->is_string(); }
bool QvJson::Node::IsBool() const { return value_ && J(value_)->is_boolean(); }
bool QvJson::Node::IsInteger() const { return value_ && J(value_)->is_number_integer(); }

QvJson::Node QvJson::Node::Member(std::string_view key) const {
  if (!IsObject()) return Node();
  auto it = J(value_)->find(key);
  return it == J(value_)->end() ? Node() : Node(&*it);
}

size_t QvJson::Node::Size() const { return IsArray() ? J(value_)->size() : 0; }
QvJson::Node QvJson::Node::At(size_t index) const { return index < Size() ? Node(&(*J(value_))[index]) : Node(); }
std::string QvJson::Node::String() const { return IsString() ? J(value_)->get<std::string>() : std::string(); }
bool QvJson::Node::Bool() const { return IsBool() && J(value_)->get<bool>(); }

int64_t QvJson::Node::Integer() const {
  if (!IsInteger()) return 0;
  if (J(value_)->is_number_unsigned()) {
    auto u = J(value_)->get<uint64_t>();
    return u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  }
  return J(value_)->get<int64_t>();
}

}  // namespace publish::account

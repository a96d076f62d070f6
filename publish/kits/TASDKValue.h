#pragma once
// A value of the publisher analytics service's events: a text, a whole or decimal number or a truth
// value, each reaching the service as its own JSON type (a count is 1, not "1").
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

class TASDKValue {
 public:
  using Storage = std::variant<std::string, int64_t, double, bool>;
  TASDKValue() = default;
  TASDKValue(const char* text) : value_(std::string(text ? text : "")) {}
  TASDKValue(std::string text) : value_(std::move(text)) {}
  TASDKValue(std::string_view text) : value_(std::string(text)) {}
  TASDKValue(bool flag) : value_(flag) {}
  TASDKValue(int32_t number) : value_(int64_t{number}) {}
  TASDKValue(int64_t number) : value_(number) {}
  TASDKValue(double number) : value_(number) {}

  const Storage& Get() const { return value_; }
  // The text, or nullptr for a number or a truth value.
  const std::string* Text() const { return std::get_if<std::string>(&value_); }
  // True for an empty text only.
  bool empty() const {
    const std::string* text = Text();
    return text && text->empty();
  }

  friend bool operator==(const TASDKValue& a, const TASDKValue& b) { return a.value_ == b.value_; }
  friend bool operator==(const TASDKValue& a, std::string_view text) {
    const std::string* own = a.Text();
    return own && *own == text;
  }
  friend bool operator==(const TASDKValue& a, const std::string& text) { return a == std::string_view(text); }
  friend bool operator==(const TASDKValue& a, const char* text) { return a == std::string_view(text ? text : ""); }
  friend std::ostream& operator<<(std::ostream& out, const TASDKValue& v) {
    std::visit(
        [&out](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::string>) out << '"' << x << '"';
          else if constexpr (std::is_same_v<T, bool>) out << (x ? "true" : "false");
          else out << x;
        },
        v.value_);
    return out;
  }

 private:
  Storage value_;
};

using TASDKValues = std::map<std::string, TASDKValue>;

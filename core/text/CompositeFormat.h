#pragma once
// The composite format of the texts the game shows and logs: "{0}", "{1,-8}", "{0:0.00}",
// "{0:N0}", "{1:D2}", "{0:P0}", "{{" and "}}" for literal braces, in the invariant culture.
//
// Format items are "{index[,alignment][:format]}". A positive alignment pads on the left, a
// negative one on the right (widths count UTF-16 code units). Numbers take the standard formats
// D (integers), N, F, P, G and X with an optional precision, or a custom pattern of "0", "#",
// ".", ",", "%", quoted literals and up to three ";" sections. Doubles are rounded from 15
// significant digits, floats from 7, half away from zero, as the game's runtime does. Texts and
// booleans ignore the format part. Without a format part numbers use the runtime's general texts.
//
// The format is read here, never handed to another formatting library, so a text from data or
// the network is safe to use as a format: a malformed one is reported, not executed.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

class CompositeFormat {
 public:
  // One argument: none (formats as the empty text), a boolean, an integer, a float, a double or a text.
  class Value {
   public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : v_(v) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>, int> = 0>
    Value(T v) : v_(static_cast<int64_t>(v)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>, int> = 0>
    Value(T v) : v_(static_cast<uint64_t>(v)) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v ? v : "")) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}

    using Storage = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string>;
    const Storage& storage() const { return v_; }

   private:
    Storage v_;
  };

  // Raised for a malformed format, an index past the arguments or an unknown number format.
  class FormatError : public std::invalid_argument {
   public:
    using std::invalid_argument::invalid_argument;
  };

  template <class... A>
  static std::string Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      return FormatArgs(format, {});
    } else {
      const Value values[] = {Value(args)...};
      return FormatArgs(format, std::span<const Value>(values, sizeof...(A)));
    }
  }
  // Raises FormatError on a bad format.
  static std::string FormatArgs(std::string_view format, std::span<const Value> args);
  // Nothing on a bad format.
  static std::optional<std::string> TryFormat(std::string_view format, std::span<const Value> args);
  // For localised texts: an item that cannot be read or names a missing argument stays as it is
  // written; every other item is filled.
  static std::string FormatLenient(std::string_view format, std::span<const Value> args);
  // One value with a format part ("N0", "0.00", "" for the general text); raises FormatError.
  static std::string FormatValue(const Value& value, std::string_view formatPart);
};

#pragma once
// Null-aware text checks and a cut by UTF-16 units. A null text is an empty optional.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct StringExtensions {
  static bool IsNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }
  static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
  static bool IsNullOrEmpty(const std::string& text) { return text.empty(); }
  static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }

  // True for null, "" or text made of Unicode white space only.
  static bool IsNullOrWhitespace(const std::optional<std::string>& text) { return !text || IsNullOrWhitespace(std::string_view(*text)); }
  static bool IsNullOrWhitespace(std::string_view text);
  static bool IsNullOrWhitespace(const std::string& text) { return IsNullOrWhitespace(std::string_view(text)); }

  static std::string DefaultIfNullOrEmpty(const std::optional<std::string>& text, std::string defaultValue) {
    return IsNullOrEmpty(text) ? std::move(defaultValue) : *text;
  }
  static std::string DefaultIfNullOrEmpty(std::string_view text, std::string defaultValue) {
    return text.empty() ? std::move(defaultValue) : std::string(text);
  }

  // The first maxLength UTF-16 units; the text unchanged when not longer.
  static std::string Truncate(std::string_view text, int32_t maxLength);
  static std::string Truncate(const std::string& text, int32_t maxLength) { return Truncate(std::string_view(text), maxLength); }
  static std::string Truncate(const char* text, int32_t maxLength) { return Truncate(std::string_view(text), maxLength); }
  static std::optional<std::string> Truncate(const std::optional<std::string>& text, int32_t maxLength) {
    if (!text) return text;
    return Truncate(std::string_view(*text), maxLength);
  }
};

/*
 * Parses a colour text along one of two paths: a leading '#' leads to the hexadecimal digits,
 * anything else to the table of names. Both write the caller's colour only once the whole text is
 * known to be valid.
 */
#include "engine/base/ColorUtility.h"

#include <cctype>
#include <string>

namespace engine {

namespace {

struct NamedColor {
  const char* name;
  int r, g, b;
};
// The colour names an HTML colour text may give instead of digits.
constexpr NamedColor kNames[] = {
    {"red", 255, 0, 0},        {"cyan", 0, 255, 255},      {"blue", 0, 0, 255},      {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128}, {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},  {"white", 255, 255, 255},   {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},        {"orange", 255, 165, 0},    {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},      {"olive", 128, 128, 0},     {"navy", 0, 0, 128},      {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},     {"magenta", 255, 0, 255},
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    std::string lower(text);
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& n : kNames)
      if (lower == n.name) {
        color = Color(n.r / 255.0f, n.g / 255.0f, n.b / 255.0f, 1.0f);
        return true;
      }
    return false;
  }
  const std::string_view digits = text.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  // Checking every digit first means the -1 from Hex can't reach the arithmetic below.
  for (char c : digits)
    if (Hex(c) < 0) return false;
  const bool shortForm = n <= 4;
  const size_t count = shortForm ? n : n / 2;
  // Alpha keeps its 1 when the text has only 3 or 6 digits.
  float channel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < count; ++i) {
    // Times 17 doubles a digit: "8" is 8 * 17 = 136, the same as "88". In the long form "80" is 8
    // * 16 + 0 = 128.
    const int v = shortForm ? Hex(digits[i]) * 17 : Hex(digits[2 * i]) * 16 + Hex(digits[2 * i + 1]);
    channel[i] = static_cast<float>(v) / 255.0f;
  }
  color = Color(channel[0], channel[1], channel[2], channel[3]);
  return true;
}

}  // namespace engine

#include "engine/base/ColorUtility.h"

namespace engine {

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
  if (text.empty() || text[0] != '#') return false;
  const std::string_view digits = text.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  for (char c : digits)
    if (Hex(c) < 0) return false;
  const bool shortForm = n <= 4;
  const size_t count = shortForm ? n : n / 2;
  float channel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < count; ++i) {
    const int v = shortForm ? Hex(digits[i]) * 17 : Hex(digits[2 * i]) * 16 + Hex(digits[2 * i + 1]);
    channel[i] = static_cast<float>(v) / 255.0f;
  }
  color = Color(channel[0], channel[1], channel[2], channel[3]);
  return true;
}

}  // namespace engine

/*
 * Appends JSON strings and numbers to a text the caller owns, so that successive calls build one
 * document in place. The record templates of the header call these for the leaf values and put the
 * braces, brackets and commas around them.
 */
#include "engine/base/JsonUtility.h"

#include <charconv>
#include <cmath>

namespace engine {

void JsonUtility::WriteString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    // Unsigned, or a UTF-8 byte such as 0xE5 could be negative and pass the test for control
    // characters below.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void JsonUtility::WriteNumber(std::string& out, int64_t value) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void JsonUtility::WriteNumber(std::string& out, uint64_t value) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// The shortest text that reads back as the same number; JSON has no text for the values that
// are not numbers, so they are written as 0.
void JsonUtility::WriteNumber(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  char buf[32];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// Not widened to double: 0.1f would then be written as 0.10000000149011612 instead of 0.1.
void JsonUtility::WriteNumber(std::string& out, float value) {
  if (!std::isfinite(value)) value = 0;
  char buf[32];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

}  // namespace engine

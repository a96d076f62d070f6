#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
    } else if ((c >> 4) == 0xE) {
      len = 3;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > s.size()) {
        len = 1;
      } else {
        cp = c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
          const auto cc = static_cast<unsigned char>(s[i + k]);
          if ((cc >> 6) != 0x2) {
            cp = 0xFFFD;
            len = k;
            break;
          }
          cp = (cp << 6) | (cc & 0x3F);
        }
      }
    }
    i += len;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
    }
  }
  return out;
}

bool HasGlyph(char16_t u) { return u != u'\n' && u != u'\r' && u != u' ' && u != u'\t' && !(u >= 0xDC00 && u <= 0xDFFF); }

}  // namespace

float TextGenerator::Advance(char16_t u, float fontSize) {
  if (u == u'\n' || u == u'\r') return 0.0f;
  if (u >= 0xDC00 && u <= 0xDFFF) return 0.0f;  // the pair's first unit carries the glyph
  if (u == u' ') return fontSize * 0.25f;
  if (u < 0x100) return fontSize * 0.5f;
  return fontSize;
}

void TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& s) {
  characters_.clear();
  quads_.clear();
  const std::u16string text = ToUtf16(utf8);
  const float scale = s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
  const float size = s.fontSize * scale;
  const float lineHeight = size * s.lineSpacing;
  const float boxWidth = s.generationExtents.x * scale;
  const float boxHeight = s.generationExtents.y * scale;
  const float left = -s.pivot.x * boxWidth;
  const float top = (1.0f - s.pivot.y) * boxHeight;

  float x = 0.0f;
  int32_t line = 0;
  float widest = 0.0f, lineWidth = 0.0f;
  for (char16_t u : text) {
    const float advance = Advance(u, size);
    if (u == u'\n') {
      characters_.push_back({{left + x, top - line * lineHeight}, 0.0f});
      widest = std::max(widest, lineWidth);
      lineWidth = 0.0f;
      x = 0.0f;
      ++line;
      continue;
    }
    if (s.horizontalOverflow == HorizontalWrapMode::Wrap && x > 0.0f && x + advance > boxWidth) {
      widest = std::max(widest, x);
      x = 0.0f;
      ++line;
    }
    characters_.push_back({{left + x, top - line * lineHeight}, advance});
    x += advance;
    lineWidth += advance;
  }
  widest = std::max(widest, lineWidth);
  lineCount_ = text.empty() ? 0 : line + 1;
  preferredWidth_ = widest / scale;
  preferredHeight_ = lineCount_ * lineHeight / scale;

  for (size_t i = 0; i < characters_.size(); ++i) {
    const UICharInfo& c = characters_[i];
    const int32_t charLine = lineHeight > 0.0f ? static_cast<int32_t>(std::lround((top - c.cursorPos.y) / lineHeight)) : 0;
    if (s.verticalOverflow == VerticalWrapMode::Truncate && (charLine + 1) * lineHeight > boxHeight + 1e-3f) break;
    const float w = HasGlyph(text[i]) ? c.charWidth : 0.0f;
    const float x0 = c.cursorPos.x, y0 = c.cursorPos.y;
    quads_.push_back({Vector2{x0, y0}, Vector2{x0 + w, y0}, Vector2{x0 + w, y0 - size},
                      Vector2{x0, y0 - size}});
  }
}

}  // namespace engine

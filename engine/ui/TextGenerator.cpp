#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/TextLineBreaks.h"

namespace engine {
namespace {

bool HasGlyph(char16_t u) { return u != u'\n' && u != u'\r' && u != u' ' && u != u'\t' && !(u >= 0xDC00 && u <= 0xDFFF); }

// The length of a rich-text tag starting at i (0 when none), and the colour it opens.
size_t TagAt(const std::u16string& t, size_t i, bool& opensColor, bool& closesColor, Color& color) {
  opensColor = closesColor = false;
  if (t[i] != u'<') return 0;
  size_t end = t.find(u'>', i);
  if (end == std::u16string::npos) return 0;
  std::string tag;
  for (size_t k = i + 1; k < end; ++k) {
    if (t[k] > 0x7F) return 0;
    tag.push_back(static_cast<char>(t[k]));
  }
  static const char* const kNames[] = {"b", "i", "color", "size", "material"};
  bool closing = !tag.empty() && tag[0] == '/';
  std::string name = closing ? tag.substr(1) : tag.substr(0, tag.find('='));
  bool known = false;
  for (const char* n : kNames)
    if (name == n) known = true;
  if (!known) return 0;
  if (name == "color") {
    if (closing) {
      closesColor = true;
    } else {
      std::string v = tag.size() > 6 ? tag.substr(6) : "";
      // The value may be quoted, and may name a colour instead of giving its hex digits.
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      if (!v.empty() && v[0] != '#') {
        static const std::pair<const char*, const char*> kNamed[] = {
            {"aqua", "#00ffff"},    {"black", "#000000"},     {"blue", "#0000ff"},   {"brown", "#a52a2a"},
            {"cyan", "#00ffff"},    {"darkblue", "#0000a0"},  {"fuchsia", "#ff00ff"}, {"green", "#008000"},
            {"grey", "#808080"},    {"lightblue", "#add8e6"}, {"lime", "#00ff00"},   {"magenta", "#ff00ff"},
            {"maroon", "#800000"},  {"navy", "#000080"},      {"olive", "#808000"},  {"orange", "#ffa500"},
            {"purple", "#800080"},  {"red", "#ff0000"},       {"silver", "#c0c0c0"}, {"teal", "#008080"},
            {"white", "#ffffff"},   {"yellow", "#ffff00"}};
        for (const auto& [colorName, hexValue] : kNamed)
          if (v == colorName) v = hexValue;
      }
      if (!v.empty() && v[0] == '#') {
        auto hex = [&](size_t at) { return static_cast<float>(std::stoi(v.substr(at, 2), nullptr, 16)) / 255.0f; };
        bool okHex = (v.size() == 7 || v.size() == 9) &&
                     v.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (okHex) {
          color = Color(hex(1), hex(3), hex(5), v.size() == 9 ? hex(7) : 1.0f);
          opensColor = true;
        }
      }
    }
  }
  return end - i + 1;
}

}  // namespace

float TextGenerator::Advance(char16_t u, float fontSize) {
  if (u == u'\n' || u == u'\r') return 0.0f;
  if (u >= 0xDC00 && u <= 0xDFFF) return 0.0f;  // the pair's first unit carries the glyph
  if (u == u' ') return fontSize * 0.25f;
  if (u < 0x100) return fontSize * 0.5f;
  return fontSize;
}

void TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& settings) {
  const std::u16string text = TextLineBreaks::ToUtf16(utf8);
  if (!settings.resizeTextForBestFit) {
    Lay(text, settings);
    return;
  }
  // The largest size that fits, by halving the range: a larger size never fits where a smaller
  // one does not (lines only grow taller and wrap more).
  TextGenerationSettings trial = settings;
  trial.resizeTextForBestFit = false;
  int32_t lo = std::max<int32_t>(1, std::min(settings.resizeTextMinSize, settings.resizeTextMaxSize));
  int32_t hi = std::max(lo, settings.resizeTextMaxSize);
  int32_t best = lo;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    trial.fontSize = static_cast<float>(mid);
    Lay(text, trial);
    // A word cut in two does not fit either: a smaller size is tried.
    if (FitsBox(trial) && !TextLineBreaks::CutsAWord(text, characters_, lines_)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  trial.fontSize = static_cast<float>(best);
  Lay(text, trial);
}

bool TextGenerator::FitsBox(const TextGenerationSettings& s) const {
  // The lines stand inside the box's height (the last one by the rule truncation uses) and,
  // unwrapped, the widest line inside its width.
  const float scale = s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
  if (lineCount_ > 0) {
    const float lineHeight = lines_.front().height;
    const float needed = font_ ? static_cast<float>(lineCount_ - 1) * lineHeight + fontSizeUsed_ * scale
                               : static_cast<float>(lineCount_) * lineHeight;
    if (needed > s.generationExtents.y * scale + 1e-3f) return false;
  }
  return s.horizontalOverflow == HorizontalWrapMode::Wrap || preferredWidth_ <= s.generationExtents.x + 1e-3f;
}

void TextGenerator::Lay(const std::u16string& text, const TextGenerationSettings& s) {
  fontSizeUsed_ = s.fontSize;
  characters_.clear();
  quads_.clear();
  lines_.clear();
  hasColor_.clear();
  colors_.clear();
  // Rich-text tags: their units take no room.
  std::vector<bool> isTag(text.size(), false);
  hasColor_.assign(text.size(), false);
  colors_.assign(text.size(), Color::white());
  if (s.richText) {
    std::vector<Color> stack;
    for (size_t i = 0; i < text.size();) {
      bool opens = false, closes = false;
      Color c;
      size_t len = TagAt(text, i, opens, closes, c);
      if (len == 0) {
        if (!stack.empty()) {
          hasColor_[i] = true;
          colors_[i] = stack.back();
        }
        ++i;
        continue;
      }
      if (opens) stack.push_back(c);
      if (closes && !stack.empty()) stack.pop_back();
      for (size_t k = 0; k < len; ++k) isTag[i + k] = true;
      i += len;
    }
  }
  const float scale = s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
  const float size = s.fontSize * scale;
  // A font with faces: glyphs at the nearest whole pixel size, their advances scaled to the exact size.
  font_ = s.font && s.font->HasFaces() ? s.font : nullptr;
  pixelSize_ = std::clamp(static_cast<int32_t>(std::lround(size)), FontFace::kMinPixelSize, FontFace::kMaxPixelSize);
  const float ratio = size > 0.0f ? size / static_cast<float>(pixelSize_) : 0.0f;
  float glyphHeight = size;
  float lineHeight = size * s.lineSpacing;
  baseline_ = size;
  if (font_) {
    const FontFace::LineMetrics& m = font_->faces().front()->Metrics(pixelSize_);
    baseline_ = m.ascender * ratio;
    glyphHeight = (m.ascender + m.descender) * ratio;
    lineHeight = m.height * ratio * s.lineSpacing;
  }
  FontFace* prevFace = nullptr;
  uint32_t prevGlyph = 0;
  // The advance of the unit at idx, with the kerning from the character before it.
  auto advanceAt = [&](size_t idx, float& kerning) -> float {
    kerning = 0.0f;
    const char16_t u = text[idx];
    if (!font_) return Advance(u, size);
    if (u == u'\n' || u == u'\r' || (u >= 0xDC00 && u <= 0xDFFF)) {
      if (u == u'\n' || u == u'\r') prevFace = nullptr;  // no kerning across a line break
      return 0.0f;
    }
    uint32_t cp = u;
    if (u >= 0xD800 && u <= 0xDBFF && idx + 1 < text.size() && text[idx + 1] >= 0xDC00 && text[idx + 1] <= 0xDFFF)
      cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (static_cast<uint32_t>(text[idx + 1]) - 0xDC00);
    const Font::Source src = font_->Find(cp);
    if (!src.face) return 0.0f;
    if (prevFace == src.face) kerning = src.face->Kerning(prevGlyph, src.glyph, pixelSize_) * ratio;
    prevFace = src.face;
    prevGlyph = src.glyph;
    return src.face->GlyphAt(src.glyph, pixelSize_, false).advance * ratio;
  };
  const float boxWidth = s.generationExtents.x * scale;
  const float boxHeight = s.generationExtents.y * scale;
  const float left = -s.pivot.x * boxWidth;
  const float top = (1.0f - s.pivot.y) * boxHeight;

  float x = 0.0f;
  int32_t line = 0;
  float widest = 0.0f, lineWidth = 0.0f;
  auto startLine = [&](size_t at) {
    lines_.push_back({static_cast<int32_t>(at), lineHeight, top - static_cast<float>(line) * lineHeight});
  };
  auto CanBreakBefore = [&](size_t i) { return TextLineBreaks::CanBreakBefore(text, isTag, i); };
  if (!text.empty()) startLine(0);
  for (size_t idx = 0; idx < text.size(); ++idx) {
    const char16_t u = text[idx];
    if (isTag[idx]) {
      characters_.push_back({{left + x, top - line * lineHeight}, 0.0f});
      continue;
    }
    float kerning = 0.0f;
    const float advance = advanceAt(idx, kerning);
    if (u == u'\n') {
      characters_.push_back({{left + x, top - line * lineHeight}, 0.0f});
      widest = std::max(widest, lineWidth);
      lineWidth = 0.0f;
      x = 0.0f;
      ++line;
      startLine(idx + 1);
      continue;
    }
    // A character that passes the box's right edge starts a new line, and with it the word it
    // belongs to: the line breaks at its last blank, or before or after a character of a script
    // without blanks. Blanks hang past the edge. Only a word wider than the whole line is cut.
    if (s.horizontalOverflow == HorizontalWrapMode::Wrap && x > 0.0f && x + kerning + advance > boxWidth &&
        !TextLineBreaks::IsBlank(u)) {
      const size_t lineStart = static_cast<size_t>(lines_.back().startCharIdx);
      size_t breakAt = idx;
      if (!CanBreakBefore(idx)) {
        breakAt = lineStart;
        for (size_t k = idx; k > lineStart + 1; --k)
          if (!isTag[k - 1] && CanBreakBefore(k - 1)) {
            breakAt = k - 1;
            break;
          }
        // Tags just before the break go with the word they open.
        while (breakAt > lineStart + 1 && isTag[breakAt - 1]) --breakAt;
        if (breakAt <= lineStart) breakAt = idx;
      }
      widest = std::max(widest, x);
      ++line;
      startLine(breakAt);
      // The characters from the break on move to the new line, their advances kept.
      const float shift = breakAt < idx ? characters_[breakAt].cursorPos.x - left : x;
      for (size_t k = breakAt; k < idx; ++k) {
        characters_[k].cursorPos.x -= shift;
        characters_[k].cursorPos.y = top - line * lineHeight;
      }
      x -= shift;
      if (breakAt < idx) {
        x += kerning;
        lineWidth += kerning;
      }
    } else {
      x += kerning;
      lineWidth += kerning;
    }
    characters_.push_back({{left + x, top - line * lineHeight}, advance});
    x += advance;
    lineWidth += advance;
  }
  widest = std::max(widest, lineWidth);
  lineCount_ = text.empty() ? 0 : line + 1;
  preferredWidth_ = widest / scale;
  preferredHeight_ = lineCount_ * lineHeight / scale;

  // A line fits when it fits whole; with faces, when its em fits (a face's line is taller than
  // its size, and a box one size high shows its one line).
  auto lineFits = [&](int32_t l) {
    const float needed = font_ ? static_cast<float>(l) * lineHeight + size : (l + 1) * lineHeight;
    return s.verticalOverflow != VerticalWrapMode::Truncate || needed <= boxHeight + 1e-3f;
  };
  std::vector<int32_t> charLines(characters_.size(), 0);
  for (size_t i = 0; i < characters_.size(); ++i)
    charLines[i] = lineHeight > 0.0f
                       ? static_cast<int32_t>(std::lround((top - characters_[i].cursorPos.y) / lineHeight))
                       : 0;
  // The anchor: each shown line moves across by the room its drawn characters leave, the block
  // of shown lines down by the room it leaves under it.
  const float across = TextAnchorHorizontal(s.textAnchor), down = TextAnchorVertical(s.textAnchor);
  if ((across > 0.0f || down > 0.0f) && lineCount_ > 0) {
    int32_t shown = 0;
    while (shown < lineCount_ && lineFits(shown)) ++shown;
    const float blockHeight = shown > 0 ? static_cast<float>(shown - 1) * lineHeight + glyphHeight : 0.0f;
    const float dy = (boxHeight - blockHeight) * down;
    std::vector<float> lineRight(static_cast<size_t>(lineCount_), 0.0f);
    for (size_t i = 0; i < characters_.size(); ++i) {
      const int32_t l = std::clamp(charLines[i], 0, lineCount_ - 1);
      if (HasGlyph(text[i]) && !isTag[i] && !TextLineBreaks::IsBlank(text[i]))
        lineRight[static_cast<size_t>(l)] =
            std::max(lineRight[static_cast<size_t>(l)], characters_[i].cursorPos.x - left + characters_[i].charWidth);
    }
    for (size_t i = 0; i < characters_.size(); ++i) {
      const int32_t l = std::clamp(charLines[i], 0, lineCount_ - 1);
      characters_[i].cursorPos.x += (boxWidth - lineRight[static_cast<size_t>(l)]) * across;
      characters_[i].cursorPos.y -= dy;
    }
    for (UILineInfo& li : lines_) li.topY -= dy;
  }

  for (size_t i = 0; i < characters_.size(); ++i) {
    const UICharInfo& c = characters_[i];
    if (!lineFits(charLines[i])) break;
    const float w = HasGlyph(text[i]) && !isTag[i] ? c.charWidth : 0.0f;
    const float x0 = c.cursorPos.x, y0 = c.cursorPos.y;
    quads_.push_back({Vector2{x0, y0}, Vector2{x0 + w, y0}, Vector2{x0 + w, y0 - glyphHeight},
                      Vector2{x0, y0 - glyphHeight}});
  }
}

}  // namespace engine

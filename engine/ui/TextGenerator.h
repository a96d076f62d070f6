#pragma once
// The UI toolkit's text layout. With a font that has faces, characters advance by their glyphs'
// advances at the text's pixel size, with the face's kerning between neighbours from the same
// face, and lines are stacked at the first face's line height times the line spacing. Without
// one (no font, or the bitmap font) every UTF-16 code unit advances by a fixed share of the font
// size (Latin-1 letters and digits half the size, blanks a quarter, line breaks nothing, the
// first unit of a surrogate pair and everything else the full size) and lines are the font size
// times the line spacing apart. Lines break at the box's width where TextLineBreaks allows,
// from the box's top left, then moved to the settings' anchor. Positions are in the text's local space times the scale factor,
// as a canvas lays out text at its pixel size.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;

enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
  float fontSize = 14.0f;
  float lineSpacing = 1.0f;
  float scaleFactor = 1.0f;
  Vector2 generationExtents;  // the box's size
  Vector2 pivot{0.5f, 0.5f};  // of the box, as in its rectangle transform
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Tags <b> <i> <color=#rrggbb[aa]> <size=n> <material=x> and their closing forms take no room
  // and draw nothing; a colour tag colours the characters inside it.
  bool richText = true;
  // The font that lays the text out; null or one without faces lays it out as the bitmap font.
  const Font* font = nullptr;
  // Best fit: the largest whole size from resizeTextMinSize to resizeTextMaxSize at which the
  // whole text fits the box (fontSize is then not used); the smallest when none fits.
  bool resizeTextForBestFit = false;
  int32_t resizeTextMinSize = 10;
  int32_t resizeTextMaxSize = 40;
  // Where the lines sit in the box: each line across by its own width, the block of lines down
  // by its height. A block wider or taller than the box stands out of it on both sides alike
  // when centred.
  TextAnchor textAnchor = TextAnchor::UpperLeft;

  bool operator==(const TextGenerationSettings&) const = default;
};

struct UICharInfo {
  Vector2 cursorPos;  // top left of the character
  float charWidth = 0.0f;      // its advance
};

struct UILineInfo {
  int32_t startCharIdx = 0;  // the first character of the line
  float height = 0.0f;
  float topY = 0.0f;
};

// A glyph quad: top left, top right, bottom right, bottom left. Characters without a glyph
// (blanks, line breaks) get a quad of zero width.
using GlyphQuad = std::array<Vector2, 4>;

class TextGenerator {
 public:
  // One character per UTF-16 code unit of the text; one quad per character on a line that fits
  // (with vertical truncation, the characters of lines below the box keep no quad).
  void Populate(std::string_view utf8, const TextGenerationSettings& settings);
  const std::vector<UICharInfo>& characters() const { return characters_; }
  const std::vector<GlyphQuad>& quads() const { return quads_; }
  int32_t lineCount() const { return lineCount_; }
  // One entry per line, wrapped or after a line feed, in order.
  const std::vector<UILineInfo>& lines() const { return lines_; }
  // The width and height the text needs without wrapping, in local units.
  float preferredWidth() const { return preferredWidth_; }
  float preferredHeight() const { return preferredHeight_; }
  // The size the text was laid out at (the best fit's choice, or the settings' size).
  float fontSizeUsedForBestFit() const { return fontSizeUsed_; }

  // The fixed advance of the bitmap font.
  static float Advance(char16_t unit, float fontSize);
  // The font the last layout used its faces of (null when it laid out as the bitmap font), the
  // pixel size its glyphs are drawn at, and the distance from a quad's top to its baseline.
  const Font* font() const { return font_; }
  int32_t pixelSize() const { return pixelSize_; }
  float baseline() const { return baseline_; }
  // Per character: whether a colour tag colours it, and the colour.
  const std::vector<bool>& hasColor() const { return hasColor_; }
  const std::vector<Color>& colors() const { return colors_; }

 private:
  void Lay(const std::u16string& text, const TextGenerationSettings& settings);
  // Whether the last layout stands inside the box.
  bool FitsBox(const TextGenerationSettings& settings) const;

  std::vector<UICharInfo> characters_;
  std::vector<GlyphQuad> quads_;
  std::vector<UILineInfo> lines_;
  std::vector<bool> hasColor_;
  std::vector<Color> colors_;
  const Font* font_ = nullptr;
  int32_t pixelSize_ = 0;
  float baseline_ = 0.0f;
  int32_t lineCount_ = 0;
  float preferredWidth_ = 0.0f;
  float preferredHeight_ = 0.0f;
  float fontSizeUsed_ = 0.0f;
};

}  // namespace engine

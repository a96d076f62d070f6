/*
 * Lays the whole text out at the element's size, then walks characters and glyph quads side by
 * side to find the first character whose glyph leaves the element's world-space box, and cuts
 * there. The two sides are matched only by count, so characters without a visible glyph must be
 * skipped in step with the narrow quads.
 */
#include "core/text/TextExtension.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/base/CLog.h"
#include "core/text/Utf16.h"
#include "engine/ui/Canvas.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Gives up three units before i to make room for the dots: i = 10 keeps 7 units, while i = 2 keeps
// both.
std::string Cut(const std::string& text, size_t i) {
  size_t keep = i >= 3 ? i - 3 : i;
  return utf16::Substring(text, 0, keep) + "...";
}

}  // namespace

void TextExtension::SetTextWithEllipsis(engine::Text* textComponent, const std::string& text) {
  if (!textComponent) return;
  engine::RectTransform* rt = textComponent->rectTransform();
  if (!rt) {
    textComponent->text(text);
    return;
  }
  engine::TextGenerator generator;
  generator.Populate(text, textComponent->GetGenerationSettings(rt->rect().size()));

  std::array<engine::Vector3, 4> box;
  rt->GetWorldCorners(box);
  const float minX = std::min(box[0].x, box[2].x), maxX = std::max(box[0].x, box[2].x);
  const float minY = std::min(box[0].y, box[2].y), maxY = std::max(box[0].y, box[2].y);
  engine::Canvas* canvas = textComponent->canvas();
  // Quad positions are divided by this, so a missing canvas or a zero factor falls back to 1.
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;

  // The glyph quads in world space; those wider than 0.1 are the visible glyphs.
  std::vector<std::array<engine::Vector3, 4>> visible;
  for (const auto& quad : generator.quads()) {
    std::array<engine::Vector3, 4> world;
    for (size_t k = 0; k < 4; ++k) world[k] = rt->TransformPoint(engine::Vector3(quad[k].x, quad[k].y, 0.0f) / scale);
    if (world[1].x - world[0].x > 0.1f) visible.push_back(world);
  }

  const std::u16string units = utf16::FromUtf8(text);
  const auto& characters = generator.characters();
  // n counts visible glyphs while i counts UTF-16 units; n moves on only for characters that own a
  // quad.
  size_t n = 0;
  for (size_t i = 0; i < characters.size() && i < units.size(); ++i) {
    if (!(characters[i].charWidth > 0.0f)) continue;
    if (units[i] == u'\n' || units[i] == u' ') continue;
    if (visible.size() < n + 1) {
      CLog::Error("unexpected out of bound for realVertex, at " + utf16::ToUtf8(std::u16string(1, units[i])) +
                  " index: " + std::to_string(i) + ", i: " + std::to_string(n));
      textComponent->text(Cut(text, i));
      return;
    }
    const auto& quad = visible[n];
    const bool inside = std::all_of(quad.begin(), quad.end(), [&](const engine::Vector3& c) {
      return c.x >= minX && c.x <= maxX && c.y >= minY && c.y <= maxY;
    });
    // The first character is not a cut point here, as cutting at 0 would leave only the dots.
    if (i != 0 && !inside) {
      textComponent->text(Cut(text, i));
      return;
    }
    ++n;
  }
  textComponent->text(text);
}

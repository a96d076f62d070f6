#pragma once
// One font face file read through FreeType, with what texts need of it cached per pixel size:
// the line metrics, each glyph's advance and anti-aliased coverage, and kerning pairs. A glyph is
// loaded from the file once per size; layout and painting then read the cache. Faces are shared
// by every font that names the same file.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FontFace {
 public:
  // Line metrics at one pixel size, in pixels: the ascender above the baseline, the descender
  // below it (positive), and the distance from one baseline to the next.
  struct LineMetrics {
    float ascender = 0.0f;
    float descender = 0.0f;
    float height = 0.0f;
  };
  // One glyph at one pixel size. The coverage bitmap (width × height, one byte a pixel, row 0 at
  // the top) is placed with its top left `left` pixels right of the pen and `top` above the baseline.
  struct Glyph {
    float advance = 0.0f;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool rendered = false;
    std::vector<uint8_t> coverage;
  };

  // The face of that file, opened once and shared; null with the reason when FreeType cannot read it.
  static std::shared_ptr<FontFace> Open(const std::string& path, std::string& error);
  // Forgets every opened face (tests; a face still held stays valid).
  static void CloseAll();

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return path_; }
  const std::string& familyName() const { return family_; }
  const std::string& styleName() const { return style_; }
  // The face's glyph for a code point, 0 when it has none.
  uint32_t GlyphIndex(uint32_t codepoint);
  const LineMetrics& Metrics(int32_t pixelSize);
  // The glyph at a pixel size; withCoverage renders its bitmap too (kept for later calls).
  const Glyph& GlyphAt(uint32_t glyphIndex, int32_t pixelSize, bool withCoverage);
  // The kerning between two glyphs of this face, in pixels (0 when the face has none).
  float Kerning(uint32_t leftGlyph, uint32_t rightGlyph, int32_t pixelSize);

  // Sizes outside this range are drawn at its ends.
  static constexpr int32_t kMinPixelSize = 1;
  static constexpr int32_t kMaxPixelSize = 512;

 private:
  struct Impl;
  struct SizeCache {
    LineMetrics metrics;
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::unordered_map<uint64_t, float> kerning;
  };
  explicit FontFace(std::unique_ptr<Impl> impl, std::string path);
  SizeCache& SizeAt(int32_t pixelSize);
  bool Select(int32_t pixelSize);

  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::string family_;
  std::string style_;
  bool hasKerning_ = false;
  int32_t selectedSize_ = 0;
  std::unordered_map<uint32_t, uint32_t> glyphIndex_;
  std::unordered_map<int32_t, SizeCache> sizes_;
  // The size asked for last: a text asks for one size glyph after glyph. The map's entries never
  // move, so the pointer stays good for the face's life.
  int32_t lastSize_ = 0;
  SizeCache* lastCache_ = nullptr;
};

}  // namespace engine

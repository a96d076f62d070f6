/*
 * Opens font files through FreeType, shares each opened face by path, and fills per-size caches of
 * metrics, glyphs and kerning on demand. Open ties a file descriptor, a stream and the shared
 * library to one face, and Impl releases them together. A FreeType face has one current size, so
 * the code that fills a cache calls Select first, while cache hits leave FreeType alone. The
 * caches and the table of open faces have no locking.
 */
#include "engine/ui/FontFace.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

// The FreeType library: one for the process, released after the last face that uses it.
struct Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
  }
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

// The static reference is weak, so the library lives only as long as some Impl holds it, and a
// later Open starts a new one.
std::shared_ptr<Library> SharedLibrary() {
  static std::weak_ptr<Library> shared;
  std::shared_ptr<Library> lib = shared.lock();
  if (!lib) {
    lib = std::make_shared<Library>();
    shared = lib;
  }
  return lib;
}

std::unordered_map<std::string, std::shared_ptr<FontFace>>& OpenFaces() {
  static std::unordered_map<std::string, std::shared_ptr<FontFace>> faces;
  return faces;
}

const ResetRegistry::Registration kFontFacesReset{"FontFace", &FontFace::CloseAll};

// FreeType gives these values in 1/64 pixel: 416 becomes 6.5.
float FromFixed(FT_Pos v) { return static_cast<float>(v) / 64.0f; }

// The face's file is read where FreeType asks, not mapped whole: a face of tens of thousands of
// glyphs of which a few hundred are drawn would otherwise keep most of its pages resident, read
// around every glyph it looks up.
unsigned long ReadFaceFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 when it lands inside
  const int fd = stream->descriptor.value;
  unsigned long done = 0;
  // A read may return fewer bytes than asked, so the loop goes on from offset + done. At end of
  // file or on an error it stops, and the short count tells FreeType that the read failed.
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

void CloseFaceFile(FT_Stream stream) {
  if (stream->descriptor.value >= 0) ::close(stream->descriptor.value);
  // With -1 stored, a second call closes nothing; the number could by then belong to another open
  // file.
  stream->descriptor.value = -1;
}

}  // namespace

struct FontFace::Impl {
  std::shared_ptr<Library> library;
  // FreeType reads through this while the face is open and closes the file with the face.
  FT_StreamRec stream{};
  FT_Face face = nullptr;
  Impl() { stream.descriptor.value = -1; }
  // FT_Done_Face closes the file through the stream's callback, so the descriptor is closed
  // directly only when no face was opened. This body runs before the library member is released,
  // which keeps FreeType alive for the call.
  ~Impl() {
    if (face) FT_Done_Face(face);
    else CloseFaceFile(&stream);
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string path) : impl_(std::move(impl)), path_(std::move(path)) {
  FT_Face f = impl_->face;
  family_ = f->family_name ? f->family_name : "";
  style_ = f->style_name ? f->style_name : "";
  hasKerning_ = FT_HAS_KERNING(f);
}

FontFace::~FontFace() = default;

// Only successes enter the table, so a path that failed is tried again on the next call. From the
// moment impl owns the descriptor, each early return cleans up through its destructor.
std::shared_ptr<FontFace> FontFace::Open(const std::string& path, std::string& error) {
  auto& faces = OpenFaces();
  if (auto it = faces.find(path); it != faces.end()) return it->second;
  auto impl = std::make_unique<Impl>();
  impl->library = SharedLibrary();
  if (!impl->library->handle) {
    error = "FreeType did not start";
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    error = "the file cannot be opened";
    return nullptr;
  }
  impl->stream.descriptor.value = fd;
  impl->stream.size = static_cast<unsigned long>(st.st_size);
  impl->stream.read = &ReadFaceFile;
  impl->stream.close = &CloseFaceFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &impl->stream;
  const FT_Error e = FT_Open_Face(impl->library->handle, &args, 0, &impl->face);
  if (e != 0) {
    // FreeType has closed the file already.
    impl->face = nullptr;
    impl->stream.descriptor.value = -1;
    error = "not a face FreeType can read (error " + std::to_string(e) + ")";
    return nullptr;
  }
  if (!FT_IS_SCALABLE(impl->face)) {
    error = "not a scalable face";
    return nullptr;
  }
  FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
  // The constructor is private, which rules out make_shared here.
  std::shared_ptr<FontFace> face(new FontFace(std::move(impl), path));
  faces.emplace(path, face);
  return face;
}

void FontFace::CloseAll() { OpenFaces().clear(); }

uint32_t FontFace::GlyphIndex(uint32_t codepoint) {
  auto it = glyphIndex_.find(codepoint);
  if (it != glyphIndex_.end()) return it->second;
  const uint32_t index = FT_Get_Char_Index(impl_->face, codepoint);
  glyphIndex_.emplace(codepoint, index);
  return index;
}

// selectedSize_ mirrors the size set in FreeType and changes only on success. It starts at 0,
// below kMinPixelSize, so the first clamped size always reaches FreeType.
bool FontFace::Select(int32_t pixelSize) {
  if (selectedSize_ == pixelSize) return true;
  if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  selectedSize_ = pixelSize;
  return true;
}

// Expects a size already clamped by the caller. The entry is created before Select runs, so if
// FreeType refuses the size the metrics stay zero and are not asked for again.
FontFace::SizeCache& FontFace::SizeAt(int32_t pixelSize) {
  if (lastCache_ && lastSize_ == pixelSize) return *lastCache_;
  auto it = sizes_.find(pixelSize);
  if (it != sizes_.end()) {
    lastSize_ = pixelSize;
    lastCache_ = &it->second;
    return it->second;
  }
  SizeCache& cache = sizes_[pixelSize];
  lastSize_ = pixelSize;
  lastCache_ = &cache;
  if (Select(pixelSize)) {
    const FT_Size_Metrics& m = impl_->face->size->metrics;
    cache.metrics.ascender = FromFixed(m.ascender);
    // FreeType's descender is normally negative, below the baseline: -192 becomes 3.0.
    cache.metrics.descender = -FromFixed(m.descender);
    cache.metrics.height = FromFixed(m.height);
  }
  return cache;
}

const FontFace::LineMetrics& FontFace::Metrics(int32_t pixelSize) {
  return SizeAt(std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize)).metrics;
}

// An entry fills in up to two steps: layout asks for the advance alone, and a later call with
// coverage loads the glyph again and adds the bitmap to the same entry.
const FontFace::Glyph& FontFace::GlyphAt(uint32_t glyphIndex, int32_t pixelSize, bool withCoverage) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  SizeCache& cache = SizeAt(pixelSize);
  auto [it, added] = cache.glyphs.try_emplace(glyphIndex);
  Glyph& g = it->second;
  if (!added && (g.rendered || !withCoverage)) return g;
  if (!Select(pixelSize)) return g;
  FT_Face f = impl_->face;
  if (FT_Load_Glyph(f, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) {
    g.rendered = true;  // a glyph the face cannot load draws nothing, and is not tried again
    return g;
  }
  g.advance = FromFixed(f->glyph->advance.x);
  if (!withCoverage) return g;
  // Set before rendering, so a glyph with no pixels, such as a space, keeps its advance with empty
  // coverage and is not rendered again.
  g.rendered = true;
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& b = f->glyph->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.width == 0 || b.rows == 0) return g;
  g.left = f->glyph->bitmap_left;
  g.top = f->glyph->bitmap_top;
  g.width = static_cast<int32_t>(b.width);
  g.height = static_cast<int32_t>(b.rows);
  g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
  // The next load overwrites FreeType's bitmap, so the pixels are copied out. Source rows are
  // pitch bytes apart while coverage is packed: with width 5 and pitch 8, row 2 is read at 16 and
  // stored at 10.
  for (int32_t y = 0; y < g.height; ++y) {
    const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    std::copy(row, row + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
  }
  return g;
}

float FontFace::Kerning(uint32_t leftGlyph, uint32_t rightGlyph, int32_t pixelSize) {
  if (!hasKerning_ || leftGlyph == 0 || rightGlyph == 0) return 0.0f;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  SizeCache& cache = SizeAt(pixelSize);
  // The order of the pair counts: left 3 with right 5 gives a different key from left 5 with right
  // 3.
  const uint64_t key = (static_cast<uint64_t>(leftGlyph) << 32) | rightGlyph;
  auto it = cache.kerning.find(key);
  if (it != cache.kerning.end()) return it->second;
  float k = 0.0f;
  FT_Vector delta{0, 0};
  if (Select(pixelSize) && FT_Get_Kerning(impl_->face, leftGlyph, rightGlyph, FT_KERNING_DEFAULT, &delta) == 0)
    k = FromFixed(delta.x);
  // A failed lookup is stored too, as 0.
  cache.kerning.emplace(key, k);
  return k;
}

}  // namespace engine

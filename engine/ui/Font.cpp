/*
 * Builds a font from a data asset and resolves code points to glyphs through its face files.
 * Nothing touches the files until HasFaces or Find runs; both go through OpenFaces once, and Find
 * then remembers its answer per code point. The default font and the set of reported faces are
 * process-wide, and one registered reset clears both.
 */
#include "engine/ui/Font.h"

#include <unordered_set>

#include "engine/app/Resources.h"
#include "engine/assets/Asset.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/ui/FontFace.h"

namespace engine {
namespace {

std::shared_ptr<const Font>& DefaultFont() {
  static std::shared_ptr<const Font> font;
  return font;
}

// The face files already reported missing: one line each, however many fonts name them.
std::unordered_set<std::string>& ReportedFaces() {
  static std::unordered_set<std::string> reported;
  return reported;
}

const ResetRegistry::Registration kReset{"FontDefault", [] {
  Font::ResetDefault();
  ReportedFaces().clear();
}};

}  // namespace

Font::Font(std::string name, int32_t size, std::vector<std::string> faceFiles)
    : name_(std::move(name)), size_(size), faceFiles_(std::move(faceFiles)) {}

Font::~Font() = default;

// The first part named Font decides the result: if it does not decode, the answer is null and not
// the bitmap fallback.
std::shared_ptr<Font> Font::FromDataAsset(const DataAsset& asset) {
  for (const auto& part : asset.parts) {
    if (!part || part->name != "Font") continue;
    std::string error;
    auto decoded = std::dynamic_pointer_cast<FontAsset>(Asset::Decode(AssetKind::Font, asset.name, part->bytes, error));
    if (!decoded) {
      Debug::LogError("Font " + asset.name + ": " + error);
      return nullptr;
    }
    return decoded->font();
  }
  // An asset that is not a font package: a font by name, drawn with the bitmap font.
  return std::make_shared<Font>(asset.name);
}

// All or nothing: faces collect in a local list, so one bad file leaves faces_ empty. Setting
// opened_ first means a failure is not retried.
void Font::OpenFaces() const {
  opened_ = true;
  if (faceFiles_.empty()) return;
  std::vector<std::shared_ptr<FontFace>> faces;
  for (const std::string& file : faceFiles_) {
    std::string error = "not a plain file name";
    std::shared_ptr<FontFace> face;
    if (Resources::IsPlainName(file)) face = FontFace::Open(Resources::Root() + "/" + file, error);
    if (!face) {
      if (ReportedFaces().insert(file).second)
        Debug::LogWarning("Font " + name_ + ": face " + file + " " + error + "; drawing with the bitmap font");
      return;
    }
    faces.push_back(std::move(face));
  }
  faces_ = std::move(faces);
}

bool Font::HasFaces() const {
  if (!opened_) OpenFaces();
  return !faces_.empty();
}

Font::Source Font::Find(uint32_t codepoint) const {
  if (!HasFaces()) return {};
  auto it = sources_.find(codepoint);
  if (it != sources_.end()) return it->second;
  // Glyph 0 means a face lacks the character. If the first face gives 0 and the second 7, the
  // result is the second face with 7.
  Source found{faces_.front().get(), 0};
  for (const auto& face : faces_) {
    if (uint32_t glyph = face->GlyphIndex(codepoint)) {
      found = {face.get(), glyph};
      break;
    }
  }
  sources_.emplace(codepoint, found);
  return found;
}

void Font::Default(std::shared_ptr<const Font> font) { DefaultFont() = std::move(font); }
const std::shared_ptr<const Font>& Font::Default() { return DefaultFont(); }
void Font::ResetDefault() { DefaultFont().reset(); }

}  // namespace engine

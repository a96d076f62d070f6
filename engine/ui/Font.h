#pragma once
// A font asset: a name, the size it was made for and the face files it draws with, in order. A
// character comes from the first face that has it. Faces are files of the built-in resources,
// opened on the font's first use; a font without faces, or one whose face file is missing or
// unreadable (logged once), draws with the engine's built-in bitmap font (see BitmapFont).
// Texts hold their font by a counted handle, so a font stays valid for them after whoever loaded
// it lets it go.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct DataAsset;
class FontFace;

class Font {
 public:
  explicit Font(std::string name, int32_t size = 16, std::vector<std::string> faceFiles = {});
  ~Font();
  const std::string& name() const { return name_; }
  int32_t size() const { return size_; }
  const std::vector<std::string>& faceFiles() const { return faceFiles_; }

  // A font stored as a built-in data asset (a font package): the asset's name is the font's.
  static std::shared_ptr<Font> FromDataAsset(const DataAsset& asset);

  // Whether the font draws with its faces; false draws with the bitmap font. Opens the faces on
  // the first call.
  bool HasFaces() const;
  // The faces in order (empty until HasFaces has opened them, or when one is missing).
  const std::vector<std::shared_ptr<FontFace>>& faces() const { return faces_; }

  // Where a code point's glyph comes from: the first face that has it, or, when none has it, the
  // first face's missing-glyph box (glyph 0).
  struct Source {
    FontFace* face = nullptr;
    uint32_t glyph = 0;
  };
  Source Find(uint32_t codepoint) const;

  // The font texts without one of their own draw with (the game sets its language's font).
  static void Default(std::shared_ptr<const Font> font);
  static const std::shared_ptr<const Font>& Default();
  static void ResetDefault();

 private:
  void OpenFaces() const;

  std::string name_;
  int32_t size_;
  std::vector<std::string> faceFiles_;
  mutable bool opened_ = false;
  mutable std::vector<std::shared_ptr<FontFace>> faces_;
  mutable std::unordered_map<uint32_t, Source> sources_;
};

}  // namespace engine

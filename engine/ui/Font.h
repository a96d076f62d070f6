#pragma once
// A font asset: a name and the size it was made for. Texts hold their font by a counted handle,
// so a font stays valid for them after whoever loaded it lets it go. Every font draws with the
// engine's built-in bitmap glyphs (see UIPainter).
#include <memory>
#include <string>

namespace engine {

struct DataAsset;

class Font {
 public:
  explicit Font(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  // A font stored as a built-in data asset: the asset's name is the font's.
  static std::shared_ptr<Font> FromDataAsset(const DataAsset& asset);

 private:
  std::string name_;
};

}  // namespace engine

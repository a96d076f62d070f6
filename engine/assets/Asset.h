#pragma once
// Typed assets: what a bundle or the content holds under a name. Sprites, atlases, fonts, audio
// clips and videos are metadata and state only (no pixels, glyphs or samples); texts and binary
// data carry their bytes. Templates and scenes have headers of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/EnumNames.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Font;

enum class AssetKind : int32_t {
  Template = 1,
  Scene = 2,
  Sprite = 3,
  SpriteAtlas = 4,
  Font = 5,
  Text = 6,
  Binary = 7,
  AudioClip = 8,
  Video = 9,
  Texture = 10,
};

class Asset {
 public:
  explicit Asset(std::string name) : name_(std::move(name)) {}
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  const std::string& name() const { return name_; }
  virtual AssetKind kind() const = 0;

  // True once the bundle it came from was unloaded with its objects.
  bool unloaded() const { return unloaded_; }
  void MarkUnloaded() { unloaded_ = true; }

  // The asset of the kind from its stored body (see each kind for the form), or null with a reason.
  static std::shared_ptr<Asset> Decode(AssetKind kind, std::string name, std::string_view body, std::string& error);

 private:
  std::string name_;
  bool unloaded_ = false;
};

// A sprite: its rectangle and pivot, and the atlas it belongs to (empty for none).
// Body: YAML map with rect [x, y, w, h], optional pivot [x, y] and atlas. A sprite that names an
// atlas takes its pixels from that atlas's picture when both come from the same bundle.
class SpriteAsset final : public Asset {
 public:
  SpriteAsset(std::string name, Sprite sprite, std::string atlas);
  static constexpr AssetKind kKind = AssetKind::Sprite;
  AssetKind kind() const override { return kKind; }
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  const std::string& atlas() const { return atlas_; }
  // Gives a sprite without pixels the atlas's picture, when its rectangle lies inside it; false
  // otherwise. Only for a sprite nobody holds yet (the bundle that decodes it calls it).
  bool TakeAtlasTexture(std::shared_ptr<const Texture2D> texture);

 private:
  std::shared_ptr<const Sprite> sprite_;
  std::string atlas_;
};

// A sprite atlas: named sprites looked up by name.
// Body: YAML map with sprites: a list of {name, rect [x, y, w, h], optional pivot [x, y]}; or that
// text, a NUL byte and the atlas's picture as a PNG image, whose pixels every sprite then shows
// (rectangles count from the picture's bottom left and must lie inside it).
class SpriteAtlas final : public Asset {
 public:
  explicit SpriteAtlas(std::string name) : Asset(std::move(name)) {}
  static constexpr AssetKind kKind = AssetKind::SpriteAtlas;
  AssetKind kind() const override { return kKind; }
  // The picture its sprites are cut from, or null for an atlas of rectangles only.
  const std::shared_ptr<const Texture2D>& texture() const { return texture_; }
  void texture(std::shared_ptr<const Texture2D> t) { texture_ = std::move(t); }

  // Adds a sprite; a name already present is refused.
  bool Add(Sprite sprite);
  // The sprite of that name, or null.
  std::shared_ptr<const Sprite> GetSprite(std::string_view spriteName) const;
  int32_t spriteCount() const { return static_cast<int32_t>(order_.size()); }
  // The sprite names in the order they were added.
  const std::vector<std::string>& spriteNames() const { return order_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::shared_ptr<const Sprite>, Hash, std::equal_to<>> sprites_;
  std::vector<std::string> order_;
  std::shared_ptr<const Texture2D> texture_;
};

// True when the rectangle lies inside a picture of that size (and has an area).
bool RectInsideTexture(const Rect& rect, int32_t width, int32_t height);

// A font. Body: YAML map with optional size (points) and faces, the face files of the built-in
// resources it draws with, in order (a character comes from the first face that has it).
class FontAsset final : public Asset {
 public:
  FontAsset(std::string name, int32_t size, std::vector<std::string> faces = {});
  static constexpr AssetKind kKind = AssetKind::Font;
  AssetKind kind() const override { return kKind; }
  const std::shared_ptr<Font>& font() const { return font_; }
  int32_t size() const { return size_; }

 private:
  std::shared_ptr<Font> font_;
  int32_t size_;
};

// A text (UTF-8 as stored). Body: the text itself.
class TextFile final : public Asset {
 public:
  TextFile(std::string name, std::string text) : Asset(std::move(name)), text_(std::move(text)) {}
  static constexpr AssetKind kKind = AssetKind::Text;
  AssetKind kind() const override { return kKind; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Binary data. Body: the bytes themselves.
class BinaryFile final : public Asset {
 public:
  BinaryFile(std::string name, std::string bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
  static constexpr AssetKind kKind = AssetKind::Binary;
  AssetKind kind() const override { return kKind; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A sound clip. Body: YAML map with length (seconds), optional frequency and channels.
class AudioClipAsset final : public Asset {
 public:
  AudioClipAsset(std::string name, float length, int32_t frequency, int32_t channels);
  static constexpr AssetKind kKind = AssetKind::AudioClip;
  AssetKind kind() const override { return kKind; }
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  int32_t frequency() const { return frequency_; }
  int32_t channels() const { return channels_; }

 private:
  std::shared_ptr<const AudioClip> clip_;
  int32_t frequency_;
  int32_t channels_;
};

// A video as state. Body: YAML map with length (seconds), width and height.
class VideoClip final : public Asset {
 public:
  VideoClip(std::string name, double length, int32_t width, int32_t height)
      : Asset(std::move(name)), length_(length), width_(width), height_(height) {}
  static constexpr AssetKind kKind = AssetKind::Video;
  AssetKind kind() const override { return kKind; }
  double length() const { return length_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

 private:
  double length_;
  int32_t width_;
  int32_t height_;
};

// A texture as state: its size and the colour it is filled with (masks and colour maps that a
// material samples; nothing draws them here). Body: YAML map with width, height (1 to
// kMaxSide each) and optional color [r, g, b, a].
class TextureAsset final : public Asset {
 public:
  static constexpr int32_t kMaxSide = 2048;
  TextureAsset(std::string name, int32_t width, int32_t height, Color fill);
  static constexpr AssetKind kKind = AssetKind::Texture;
  AssetKind kind() const override { return kKind; }
  const std::shared_ptr<const Texture2D>& texture() const { return texture_; }

 private:
  std::shared_ptr<const Texture2D> texture_;
};

}  // namespace engine

CLIENT_ENUM(engine::AssetKind, Template, Scene, Sprite, SpriteAtlas, Font, Text, Binary, AudioClip, Video, Texture);

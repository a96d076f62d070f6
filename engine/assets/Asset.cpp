/*
 * Turns the stored body of an asset into a typed object, chosen by its kind. Templates and scenes
 * go to their own parsers, texts and binary data are copied, and the other kinds are read as small
 * YAML records or, for pictures, as PNG images. A refused body gives null and a reason that starts
 * with the asset's name in the branches handled here. Sprites are shared as constant objects, so
 * giving one its pixels later means replacing it.
 */
#include "engine/assets/Asset.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataNode.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/render/ImageConversion.h"
#include "engine/ui/Font.h"

namespace engine {

SpriteAsset::SpriteAsset(std::string name, Sprite sprite, std::string atlas)
    : Asset(std::move(name)), sprite_(std::make_shared<const Sprite>(std::move(sprite))), atlas_(std::move(atlas)) {}

// Touching the far edge is allowed: in a 64 x 64 picture, x 32 with width 32 ends at 64 and
// passes, while x 33 ends at 65 and fails. A NaN fails its comparison and is refused too.
bool RectInsideTexture(const Rect& rect, int32_t width, int32_t height) {
  return rect.width > 0.0f && rect.height > 0.0f && rect.x >= 0.0f && rect.y >= 0.0f &&
         rect.x + rect.width <= static_cast<float>(width) && rect.y + rect.height <= static_cast<float>(height);
}

// On false the sprite is unchanged. A sprite that already has a texture keeps it, so a second call
// has no effect.
bool SpriteAsset::TakeAtlasTexture(std::shared_ptr<const Texture2D> texture) {
  if (!texture || sprite_->texture || !RectInsideTexture(sprite_->rect, texture->width(), texture->height())) return false;
  // The shared sprite is constant, so a copy receives the texture and takes its place. Anyone who
  // fetched the old pointer would keep a sprite without pixels.
  Sprite withPixels = *sprite_;
  withPixels.texture = std::move(texture);
  sprite_ = std::make_shared<const Sprite>(std::move(withPixels));
  return true;
}

bool SpriteAtlas::Add(Sprite sprite) {
  std::string key = sprite.name;
  // The key is passed as an lvalue and copied into the map, so it can still be moved into the
  // order list below. A duplicate leaves the first sprite and the order untouched.
  auto [it, added] = sprites_.try_emplace(key, nullptr);
  if (!added) return false;
  it->second = std::make_shared<const Sprite>(std::move(sprite));
  order_.push_back(std::move(key));
  return true;
}

// The map's transparent hash and comparison let the view be looked up without building a string.
std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
  auto it = sprites_.find(spriteName);
  return it == sprites_.end() ? nullptr : it->second;
}

// The base is initialised first and takes a copy of the name, because the font then moves from it.
FontAsset::FontAsset(std::string name, int32_t size, std::vector<std::string> faces)
    : Asset(name), font_(std::make_shared<Font>(std::move(name), size, std::move(faces))), size_(size) {}

AudioClipAsset::AudioClipAsset(std::string name, float length, int32_t frequency, int32_t channels)
    : Asset(name), clip_(std::make_shared<const AudioClip>(AudioClip{std::move(name), length})),
      frequency_(frequency), channels_(channels) {}

TextureAsset::TextureAsset(std::string name, int32_t width, int32_t height, Color fill) : Asset(std::move(name)) {
  auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32, false);
  // The parameter was moved into the base, so the name is read back from there. The texture is
  // filled before it is stored as a pointer to const.
  texture->name(this->name());
  texture->Fill(fill);
  texture_ = std::move(texture);
}

namespace {

// Metadata bodies are small YAML records read through the member declaration.
struct SpriteRecord {
  std::string name;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  std::string atlas;
  // A member added to the record must also be listed here to be read from a body.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SpriteRecord, name), CLIENT_FIELD(SpriteRecord, rect),
                      CLIENT_FIELD(SpriteRecord, pivot), CLIENT_FIELD(SpriteRecord, atlas)};
  }
};
struct AtlasRecord {
  std::vector<SpriteRecord> sprites;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(AtlasRecord, sprites)}; }
};
struct FontRecord {
  int32_t size = 16;
  std::vector<std::string> faces;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(FontRecord, size), CLIENT_FIELD(FontRecord, faces)}; }
};
struct AudioRecord {
  float length = 0.0f;
  int32_t frequency = 44100;
  int32_t channels = 2;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AudioRecord, length), CLIENT_FIELD(AudioRecord, frequency),
                      CLIENT_FIELD(AudioRecord, channels)};
  }
};
struct VideoRecord {
  double length = 0.0;
  int32_t width = 0;
  int32_t height = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(VideoRecord, length), CLIENT_FIELD(VideoRecord, width),
                      CLIENT_FIELD(VideoRecord, height)};
  }
};

// A size left out stays 0, which Decode refuses, so both sides are required; the colour may be
// omitted and is then white.
struct TextureRecord {
  int32_t width = 0;
  int32_t height = 0;
  Color color = Color::white();
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(TextureRecord, width), CLIENT_FIELD(TextureRecord, height),
                      CLIENT_FIELD(TextureRecord, color)};
  }
};

// Reads a body in two steps, YAML text to a node tree and the tree to the record, and puts the
// asset's name before the reason if either fails.
template <class R>
bool ReadMeta(std::string_view body, R& out, const std::string& name, std::string& error) {
  DataNode doc;
  std::string inner;
  if (!DataNode::ParseYaml(body, doc, inner)) {
    error = name + ": " + inner;
    return false;
  }
  ComponentReadContext ctx;
  if (!componentfields::ReadRecord(doc, out, ctx, inner)) {
    // A reason about a field may start with its path, so ".rect: ..." for an asset "hero" becomes
    // "hero: rect: ...". A lone dot is kept.
    error = name + ": " + (inner.size() > 1 && inner[0] == '.' ? inner.substr(1) : inner);
    return false;
  }
  return true;
}

// A PNG body's image, no side above the textures' limit; none, with the reason, otherwise. Its
// pixels are decoded when first drawn or read: most of a bundle's pictures are never drawn in a
// frame whose pixels are read.
std::shared_ptr<Texture2D> DecodeImage(std::string_view body, const std::string& name, std::string& error) {
  std::string why;
  std::shared_ptr<Texture2D> image = ImageConversion::DecodePNGWhenRead(body, TextureAsset::kMaxSide, why);
  if (!image) error = name + ": " + why;
  return image;
}

// Leaves the texture unset and the atlas name behind: SpriteAsset keeps that name itself, and an
// atlas entry has no use for it.
Sprite ToSprite(const SpriteRecord& r) {
  Sprite s;
  s.name = r.name;
  s.rect = r.rect;
  s.pivot = r.pivot;
  return s;
}

}  // namespace

// Text and binary bodies are copied into their assets, so those do not depend on the caller's
// buffer afterwards.
std::shared_ptr<Asset> Asset::Decode(AssetKind kind, std::string name, std::string_view body, std::string& error) {
  switch (kind) {
    case AssetKind::Template:
      return ObjectTemplate::Parse(name, body, name, error);
    case AssetKind::Scene:
      return SceneAsset::Parse(name, body, name, error);
    case AssetKind::Sprite: {
      // A picture of its own: the whole image, with its pixels.
      if (ImageConversion::IsPNG(body)) {
        std::shared_ptr<Texture2D> image = DecodeImage(body, name, error);
        if (!image) return nullptr;
        Sprite s;
        s.name = name;
        // The size has to be read before the next line moves the image into the sprite.
        s.rect = Rect(0.0f, 0.0f, static_cast<float>(image->width()), static_cast<float>(image->height()));
        s.texture = std::move(image);
        return std::make_shared<SpriteAsset>(name, std::move(s), "");
      }
      SpriteRecord r;
      if (!ReadMeta(body, r, name, error)) return nullptr;
      // A record without a name takes the asset's name. The sprite has no pixels yet;
      // TakeAtlasTexture can add them.
      if (r.name.empty()) r.name = name;
      return std::make_shared<SpriteAsset>(name, ToSprite(r), r.atlas);
    }
    case AssetKind::SpriteAtlas: {
      // The sprite table, and after a NUL byte (which no text of the table holds) its picture.
      const size_t cut = body.find('\0');
      std::shared_ptr<Texture2D> picture;
      if (cut != std::string_view::npos) {
        // The search stops at the first NUL, so zero bytes inside the PNG data do no harm. With
        // 120 bytes of table, cut is 120 and the picture starts at 121.
        const std::string_view image = body.substr(cut + 1);
        if (!ImageConversion::IsPNG(image)) {
          error = name + ": the atlas's picture is not a PNG image";
          return nullptr;
        }
        if (!(picture = DecodeImage(image, name, error))) return nullptr;
        picture->name(name);
        // Narrowed so that the YAML parser sees only the table; the picture's view was taken
        // before this.
        body = body.substr(0, cut);
      }
      AtlasRecord r;
      if (!ReadMeta(body, r, name, error)) return nullptr;
      auto atlas = std::make_shared<SpriteAtlas>(name);
      for (size_t i = 0; i < r.sprites.size(); ++i) {
        Sprite sprite = ToSprite(r.sprites[i]);
        // An atlas without a picture has no bounds to check, so its rectangles are taken as they
        // are. One bad entry refuses the whole atlas.
        if (picture && !RectInsideTexture(sprite.rect, picture->width(), picture->height())) {
          error = name + ": sprites[" + std::to_string(i) + "]: " + r.sprites[i].name + "'s rectangle is not inside the atlas's " +
                  std::to_string(picture->width()) + " x " + std::to_string(picture->height()) + " picture";
          return nullptr;
        }
        // Copies the pointer, not the pixels, so the sprites share one picture; it stays null for
        // an atlas of rectangles only.
        sprite.texture = picture;
        // The name is taken from the record, and an empty one is refused before Add is reached.
        if (r.sprites[i].name.empty() || !atlas->Add(std::move(sprite))) {
          error = name + ": sprites[" + std::to_string(i) + "]: a sprite without a name or with a name used before";
          return nullptr;
        }
      }
      // Moved only after the loop, which needs the picture for each sprite.
      atlas->texture(std::move(picture));
      return atlas;
    }
    case AssetKind::Font: {
      FontRecord r;
      if (!ReadMeta(body, r, name, error)) return nullptr;
      // Faces name files in the built-in resources, so separators and dot names are refused to
      // keep a lookup inside that folder: "sub/a.ttf" fails, "a.ttf" passes. An empty list is
      // accepted.
      for (const std::string& face : r.faces)
        if (face.empty() || face.find_first_of("/\\") != std::string::npos || face == "." || face == "..") {
          error = name + ": faces: " + face + " is not a plain file name";
          return nullptr;
        }
      return std::make_shared<FontAsset>(name, r.size, std::move(r.faces));
    }
    case AssetKind::Text:
      return std::make_shared<TextFile>(name, std::string(body));
    case AssetKind::Binary:
      return std::make_shared<BinaryFile>(name, std::string(body));
    case AssetKind::AudioClip: {
      AudioRecord r;
      if (!ReadMeta(body, r, name, error)) return nullptr;
      return std::make_shared<AudioClipAsset>(name, r.length, r.frequency, r.channels);
    }
    case AssetKind::Video: {
      VideoRecord r;
      if (!ReadMeta(body, r, name, error)) return nullptr;
      return std::make_shared<VideoClip>(name, r.length, r.width, r.height);
    }
    case AssetKind::Texture: {
      // An image file, or a record of a size and a colour.
      if (ImageConversion::IsPNG(body)) {
        std::shared_ptr<Texture2D> image = DecodeImage(body, name, error);
        if (!image) return nullptr;
        // No range check is needed here, since DecodeImage already limits both sides to kMaxSide.
        // The clear fill is only a placeholder until the pixels are copied.
        auto asset = std::make_shared<TextureAsset>(name, image->width(), image->height(), Color::clear());
        // The asset's texture is its own and seen by nobody yet: its pixels are the image's.
        auto& pixels = const_cast<Texture2D&>(*asset->texture());
        // Reading the buffer makes the image decode now, not at first draw. Writing through the
        // cast is well defined because the constructor created a non-const texture, and the pixel
        // counts match because both have the same size.
        pixels.SetPixels32(image->buffer().pixels().data(), image->buffer().pixels().size());
        return asset;
      }
      TextureRecord r;
      if (!ReadMeta(body, r, name, error)) return nullptr;
      // The size is checked before any pixel is allocated.
      if (r.width < 1 || r.height < 1 || r.width > TextureAsset::kMaxSide || r.height > TextureAsset::kMaxSide) {
        // At the limit a texture takes 2048 x 2048 x 4 bytes = 16 MiB.
        error = name + ": width and height must be from 1 to " + std::to_string(TextureAsset::kMaxSide);
        return nullptr;
      }
      return std::make_shared<TextureAsset>(name, r.width, r.height, r.color);
    }
  }
  // Reached when the number matches no enumerator, for example 42 cast to AssetKind. The switch
  // has no default, so a compiler can warn when a new kind is not handled.
  error = name + ": unknown asset kind " + std::to_string(static_cast<int32_t>(kind));
  return nullptr;
}

}  // namespace engine

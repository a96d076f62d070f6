#pragma once
// Marks the material of the sprite renderer (or else the mesh renderer) beside it so that the
// bloom's glow pass draws it into the raw bloom buffer in one of four styles: an occluder that darkens the glow behind it, a flat
// glowing colour, a glowing texture, or a translucent glowing colour. The material keeps the glow
// colour and texture as properties; the style lives in a small tag store beside the materials
// (engine materials carry no override tags), which the glow pass reads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Material;
class Renderer;
class SpriteRenderer;
class Texture2D;
}  // namespace engine

// Where a texture sits in its atlas (offset and scale in texture coordinates).
struct QvBloomAtlaInfo {
  engine::Vector2 offsetInAtla{0.0f, 0.0f};
  engine::Vector2 scaleInAtla{1.0f, 1.0f};
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvBloomAtlaInfo, offsetInAtla), CLIENT_FIELD(QvBloomAtlaInfo, scaleInAtla)};
  }
};

// The glow styles of the tagged materials, by material. An entry whose material is gone is
// never found (and is dropped when the store next changes).
class QvBloomGlowTagStore {
 public:
  struct Entry {
    std::string tag;
    // The texture of the textured style (none: the sprite's own texture), and where its picture
    // is read from: uv × scale + offset.
    std::shared_ptr<const engine::Texture2D> texture;
    engine::Vector2 textureOffset{0.0f, 0.0f};
    engine::Vector2 textureScale{1.0f, 1.0f};
  };
  static constexpr const char* kTagKey = "QvBloom";
  // Empty text removes the material's tag, as the engine's override tags do.
  static void SetTag(const std::shared_ptr<engine::Material>& material, const std::string& tag);
  static void SetTexture(const std::shared_ptr<engine::Material>& material, std::shared_ptr<const engine::Texture2D> texture,
                         engine::Vector2 offset, engine::Vector2 scale);
  // The material's entry with a non-empty tag, or null.
  static const Entry* Find(const engine::Material* material);
  static size_t size();
  static void ResetForTests();
};

class QvBloom_AdditionalRenderToBloomBuffer : public engine::MonoBehaviour {
 public:
  enum class Type : int32_t { TransparentOcculder = 0, OpauqeGlow = 1, OpaqueTexturreGlow = 2, TransparentGlow = 3 };
  static constexpr const char* kOccluderTag = "UnlitTransparentGlowOcculder";
  static constexpr const char* kColorTag = "UnlitColor";
  static constexpr const char* kTextureTag = "UnlitTexture";
  static constexpr const char* kTransparentTag = "UnlitTransparentGlow";
  static constexpr const char* kGlowColorProperty = "_AlphaBlendGlowColor";
  static constexpr const char* kGlowTexProperty = "_AlphaBlendGlowTex";

  engine::Color bloomColor = engine::Color::white();
  // Set by code (templates name no texture assets); none: the sprite's own texture.
  std::shared_ptr<const engine::Texture2D> bloomTex;
  // Applied when set and the material has a glow texture.
  bool hasAtlaInfo = false;
  QvBloomAtlaInfo atlaInfo;
  Type type = Type::OpauqeGlow;
  // The renderer it marks (none: the sprite renderer on its object, else its mesh renderer), and
  // that renderer's own material.
  engine::SpriteRenderer* targetRenderer = nullptr;
  std::shared_ptr<engine::Material> mat;
  std::shared_ptr<const engine::Texture2D> textureCache;

  static const char* TagOf(Type type);
  // Marks the renderer's material for this frame (the late update does it while the renderer is visible).
  void ApplyToMaterial();

  static constexpr auto Fields() {
    using R = QvBloom_AdditionalRenderToBloomBuffer;
    return record::FieldList{CLIENT_FIELD(R, bloomColor), CLIENT_FIELD(R, type), CLIENT_FIELD(R, hasAtlaInfo),
                             CLIENT_FIELD(R, atlaInfo)};
  }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  engine::SpriteRenderer* Target();
  // The mesh renderer beside it, while there is no sprite renderer.
  engine::Renderer* MeshTarget();
  // The material it marks this frame (made the renderer's own), null while the renderer is off.
  std::shared_ptr<engine::Material> OwnMaterial();
};

// The glow pass: the tagged renderers the camera sees, drawn into the raw bloom buffer in their
// styles, unlit: first the mesh renderers (each submesh whose material slot is tagged, behind the
// occluders' depth and writing its own where it is opaque), then the sprites (by sorting order,
// then the farther first). Returns how many renderers were drawn.
namespace engine {
class Camera;
class PixelBuffer;
}  // namespace engine
int32_t QvBloomDrawTaggedRenderers(const engine::Camera& camera, engine::PixelBuffer& rawBloomBuffer);
// The occluders' depth pass: the mesh renderers of the layers in the mask, through the camera,
// write only their depth (the buffer's colour stays as it is); the later passes draw only where
// they are nearer than that depth. With a buffer for the view-space depth, its alpha becomes the
// nearest occluder's distance over the far plane (255 where none is, as the cleared buffer has it),
// for the effects that read the scene's depth from the bloom buffer. Clearing empties it. Returns
// the renderers drawn.
int32_t QvBloomFillOccluderDepth(const engine::Camera& camera, int32_t layerMask, int32_t width, int32_t height,
                                 engine::PixelBuffer* viewSpaceDepthInAlpha = nullptr);
void QvBloomClearOccluderDepth();
// The pass of objects that draw into the buffer themselves: the sprite renderers of the layers in
// the mask, each as it looks (whatever the camera's own culling mask). Returns how many were drawn.
int32_t QvBloomDrawContributingRenderers(const engine::Camera& camera, int32_t layerMask, engine::PixelBuffer& rawBloomBuffer);

CLIENT_ENUM(QvBloom_AdditionalRenderToBloomBuffer::Type, TransparentOcculder, OpauqeGlow, OpaqueTexturreGlow, TransparentGlow);

/*
 * Marks materials with a glow style and paints the renderers that carry them into the bloom's raw
 * buffer, pixel by pixel on the CPU. On LateUpdate the component writes its style, texture and
 * colour to a material of its own and to a store keyed by material; the drawing functions look
 * renderers up in that store. One static depth buffer links the passes: QvBloomFillOccluderDepth
 * has to run before the drawing for occluders to hide glow, and QvBloomClearOccluderDepth makes
 * that depth count as absent. Sprites can also be drawn untagged, with their own look.
 */
#include "graphics/postprocess/QvBloom_AdditionalRenderToBloomBuffer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

CLIENT_REGISTER_COMPONENT(QvBloom_AdditionalRenderToBloomBuffer);

namespace {
// The map's key is a bare address, so the weak pointer is what tells whether that address still
// belongs to the tagged material. Being weak, it does not keep the material alive.
struct GlowTagSlot {
  std::weak_ptr<engine::Material> material;
  QvBloomGlowTagStore::Entry entry;
};

std::unordered_map<const engine::Material*, GlowTagSlot>& GlowTagSlots() {
  static std::unordered_map<const engine::Material*, GlowTagSlot> slots;
  return slots;
}

// Drops the entries of materials that are gone, so a new material at a freed address starts bare.
void GlowTagSweep() {
  auto& slots = GlowTagSlots();
  // erase returns the following element, so the iterator is advanced by exactly one of the two
  // branches.
  for (auto it = slots.begin(); it != slots.end();) it = it->second.material.expired() ? slots.erase(it) : std::next(it);
}

// Finds or creates the material's slot. The sweep has to come before the lookup: an expired slot
// under a reused address would otherwise pass its old tag and texture to the new material. The
// reference holds until that slot is erased.
GlowTagSlot& GlowTagSlotOf(const std::shared_ptr<engine::Material>& material) {
  GlowTagSweep();
  GlowTagSlot& slot = GlowTagSlots()[material.get()];
  slot.material = material;
  return slot;
}
}  // namespace

// An empty tag removes the whole slot, texture and offsets included, so whoever tags the material
// again must also set its texture again.
void QvBloomGlowTagStore::SetTag(const std::shared_ptr<engine::Material>& material, const std::string& tag) {
  if (!material) return;
  if (tag.empty()) {
    GlowTagSlots().erase(material.get());
    GlowTagSweep();
    return;
  }
  GlowTagSlotOf(material).entry.tag = tag;
}

// May create a slot that has no tag yet. Such a slot counts in size(), but Find treats it as
// absent until SetTag names a style.
void QvBloomGlowTagStore::SetTexture(const std::shared_ptr<engine::Material>& material,
                                     std::shared_ptr<const engine::Texture2D> texture, engine::Vector2 offset,
                                     engine::Vector2 scale) {
  if (!material) return;
  Entry& e = GlowTagSlotOf(material).entry;
  e.texture = std::move(texture);
  e.textureOffset = offset;
  e.textureScale = scale;
}

// Returns a pointer into the map, good until that slot is erased, so it must not be kept across
// calls that untag or reset. It does not sweep; an expired slot is recognised and reported as not
// found.
const QvBloomGlowTagStore::Entry* QvBloomGlowTagStore::Find(const engine::Material* material) {
  if (!material) return nullptr;
  auto it = GlowTagSlots().find(material);
  if (it == GlowTagSlots().end() || it->second.material.expired() || it->second.entry.tag.empty()) return nullptr;
  return &it->second.entry;
}

size_t QvBloomGlowTagStore::size() {
  GlowTagSweep();
  return GlowTagSlots().size();
}

void QvBloomGlowTagStore::ResetForTests() {
  GlowTagSlots().clear();
  // The occluders' depth is the glow pass's too: a new scene starts with none.
  QvBloomClearOccluderDepth();
}

namespace {
const engine::ResetRegistry::Registration kReset_QvBloomGlowTagStore{"graphics.QvBloomGlowTagStore", &QvBloomGlowTagStore::ResetForTests};
}  // namespace

const char* QvBloom_AdditionalRenderToBloomBuffer::TagOf(Type t) {
  switch (t) {
    case Type::TransparentOcculder: return kOccluderTag;
    case Type::OpauqeGlow: return kColorTag;
    case Type::OpaqueTexturreGlow: return kTextureTag;
    case Type::TransparentGlow: return kTransparentTag;
  }
  // Reached only by a value outside the four enumerators, which is then treated as the flat
  // colour.
  return kColorTag;
}

// Looks the sprite renderer up until one is found and keeps it from then on; objects without one
// go on to MeshTarget.
engine::SpriteRenderer* QvBloom_AdditionalRenderToBloomBuffer::Target() {
  if (!targetRenderer) targetRenderer = GetComponent<engine::SpriteRenderer>();
  return targetRenderer;
}

engine::Renderer* QvBloom_AdditionalRenderToBloomBuffer::MeshTarget() { return GetComponent<engine::Renderer>(); }

// Returns the material to tag, or null while the renderer is missing or inactive. A sprite
// renderer takes precedence over any other renderer on the object.
std::shared_ptr<engine::Material> QvBloom_AdditionalRenderToBloomBuffer::OwnMaterial() {
  // The renderer's own instance: a material shared with other renderers would tag them all.
  if (engine::SpriteRenderer* r = Target()) {
    if (!r->isActiveAndEnabled()) return nullptr;
    // True on first use and whenever something else has replaced the renderer's material. The
    // replacement is copied and the copy assigned, so the next call finds its own material in
    // place and copies nothing.
    if (!mat || r->sharedMaterial() != mat) {
      const std::shared_ptr<engine::Material>& shared = r->sharedMaterial();
      mat = shared ? std::make_shared<engine::Material>(*shared) : std::make_shared<engine::Material>("QvBloomGlow");
      r->sharedMaterial(mat);
      // The new material has not been given the glow texture yet; clearing the cache makes
      // ApplyToMaterial bind it again.
      textureCache.reset();
    }
    return mat;
  }
  engine::Renderer* r = MeshTarget();
  if (!r || !r->isActiveAndEnabled()) return nullptr;
  if (!r->sharedMaterial()) r->sharedMaterial(std::make_shared<engine::Material>("QvBloomGlow"));
  // For other renderers the instance comes from material(); mat follows it, and a change drops the
  // cached texture for the same reason as above.
  if (r->material() != mat) {
    mat = r->material();
    textureCache.reset();
  }
  return mat;
}

// Brings material and store in line with the component's fields. The tag is set first because
// Find, used below for the texture check, returns null for an untagged material. While OwnMaterial
// gives null nothing is updated, and an earlier tag stays in the store; the drawing functions skip
// inactive renderers on their own.
void QvBloom_AdditionalRenderToBloomBuffer::ApplyToMaterial() {
  if (!OwnMaterial()) return;
  QvBloomGlowTagStore::SetTag(mat, TagOf(type));
  if (type == Type::OpaqueTexturreGlow) {
    // Rebinds when the texture changed or when the slot holds none, as after OnDisable erased it
    // while textureCache still matched bloomTex.
    if (bloomTex != textureCache || !QvBloomGlowTagStore::Find(mat.get()) || !QvBloomGlowTagStore::Find(mat.get())->texture) {
      mat->SetTexture(kGlowTexProperty, bloomTex ? bloomTex->name() : std::string());
      textureCache = bloomTex;
    }
    engine::Vector2 offset{0.0f, 0.0f}, scale{1.0f, 1.0f};
    // A side of zero in the atlas would make the scale infinite: that record is not applied.
    if (hasAtlaInfo && textureCache && atlaInfo.scaleInAtla.x != 0.0f && atlaInfo.scaleInAtla.y != 0.0f) {
      offset = {-atlaInfo.offsetInAtla.x, -atlaInfo.offsetInAtla.y};
      // The reciprocal undoes the shrinking into the atlas: a side that takes 0.25 of it gets a
      // scale of 4.
      scale = {1.0f / atlaInfo.scaleInAtla.x, 1.0f / atlaInfo.scaleInAtla.y};
    }
    // The texture's pixels are reached through the store; the material is given just the name,
    // with the same offset and scale. After a change to another style the stored texture stays
    // behind, but drawing ignores it because it checks the tag first.
    QvBloomGlowTagStore::SetTexture(mat, textureCache, offset, scale);
    mat->SetTextureOffset(kGlowTexProperty, offset);
    mat->SetTextureScale(kGlowTexProperty, scale);
  }
  // The colour lives on the material, not in the store, and GlowDrawOne and GlowMeshColor read it
  // from there under the same property.
  mat->SetColor(engine::Material::PropertyToID(kGlowColorProperty), bloomColor);
}

// Applying everything again on each LateUpdate means a changed type, colour or texture needs no
// notification.
void QvBloom_AdditionalRenderToBloomBuffer::LateUpdate() { ApplyToMaterial(); }

void QvBloom_AdditionalRenderToBloomBuffer::OnDisable() {
  // Out of the glow pass until it is enabled again.
  if (mat) QvBloomGlowTagStore::SetTag(mat, "");
}

namespace {
// A sprite queued for drawing within one call. Both pointers are borrowed, so the list must not
// outlive that call.
struct GlowDraw {
  engine::SpriteRenderer* renderer;
  // Null: the sprite draws as itself (its texture times its colour, blended by its alpha).
  const QvBloomGlowTagStore::Entry* entry;
  // Straight-line distance from the eye to the sprite's position, used for sorting and not for the
  // depth test.
  float distance;
};

void GlowSortAndDraw(const engine::Camera& camera, std::vector<GlowDraw>& draws, engine::PixelBuffer& px);

// The occluders' depth of this frame's raw buffer, and the picture the depth pass draws its
// colours into and throws away.
engine::DepthBuffer& GlowOccluderDepth() {
  static engine::DepthBuffer depth;
  return depth;
}
engine::PixelBuffer& GlowOccluderScratch() {
  static engine::PixelBuffer scratch;
  return scratch;
}

// True where an occluder is nearer than `nearness` at the pixel.
bool GlowOccludedAt(const engine::PixelBuffer& px, int32_t x, int32_t y, float nearness) {
  const engine::DepthBuffer& d = GlowOccluderDepth();
  return d.written() && d.width() == px.width() && d.height() == px.height() && d.At(x, y) > nearness;
}
void GlowDrawOne(const engine::Camera& camera, const GlowDraw& d, engine::PixelBuffer& px);

// A sprite drawn with its own look into the buffer: its texture times its colour, over what is
// there by its alpha.
void GlowDrawPlain(const engine::SpriteRenderer& r, engine::PixelBuffer& px, float minX, float minY, float maxX, float maxY,
                   int32_t x0, int32_t y0, int32_t x1, int32_t y1, float nearness) {
  const engine::Color tint = r.color();
  const engine::Texture2D* texture = r.sprite() ? r.sprite()->texture.get() : nullptr;
  // A texture without pixels is treated like none: sampling gives white, and the sprite becomes a
  // rectangle in its tint.
  const engine::PixelBuffer* tex = texture && texture->buffer().width() > 0 && texture->buffer().height() > 0 ? &texture->buffer() : nullptr;
  for (int32_t y = y0; y < y1; ++y) {
    // Sampled at the pixel's centre: with bounds 10 to 20, row 10 reads v = 0.05.
    const float v = (static_cast<float>(y) + 0.5f - minY) / (maxY - minY);
    for (int32_t x = x0; x < x1; ++x) {
      if (GlowOccludedAt(px, x, y, nearness)) continue;
      const float u = (static_cast<float>(x) + 0.5f - minX) / (maxX - minX);
      const engine::Color s = tex ? engine::Graphics::Sample(*tex, u, v) : engine::Color::white();
      const engine::Color c(s.r * tint.r, s.g * tint.g, s.b * tint.b, std::clamp(s.a * tint.a, 0.0f, 1.0f));
      const engine::Color32 was = px.Get(x, y);
      const auto blend = [&c](uint8_t dst, float src) {
        // The clamped alpha makes the two weights add up to 1: white at alpha 0.25 over black
        // gives 63.75, stored as 64.
        return static_cast<uint8_t>(std::lround(std::clamp(src * c.a + (static_cast<float>(dst) / 255.0f) * (1.0f - c.a), 0.0f, 1.0f) * 255.0f));
      };
      // The picture's alpha is written back unchanged, so a depth placed there by
      // QvBloomFillOccluderDepth survives the blend.
      px.Set(x, y, engine::Color32{blend(was.r, c.r), blend(was.g, c.g), blend(was.b, c.b), was.a});
    }
  }
}

// Projects the sprite's four corners and fills the upright rectangle around them, so a rotated
// sprite covers its bounding box on screen. With no entry it hands over to GlowDrawPlain;
// otherwise the tag picks the style.
void GlowDrawOne(const engine::Camera& camera, const GlowDraw& d, engine::PixelBuffer& px) {
  engine::SpriteRenderer& r = *d.renderer;
  engine::Transform* t = r.transform();
  const engine::Vector3 scale = t->lossyScale();
  const float hw = r.size().x * scale.x * 0.5f, hh = r.size().y * scale.y * 0.5f;
  const engine::Vector2 pivot = r.sprite() ? r.sprite()->pivot : engine::Vector2{0.5f, 0.5f};
  const float pw = static_cast<float>(px.width()), ph = static_cast<float>(px.height());
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  bool inFront = false;
  for (int32_t corner = 0; corner < 4; ++corner) {
    // Bit 0 of the corner picks left or right, bit 1 bottom or top. The second term moves the
    // rectangle off the pivot: with pivot.x = 0 the sides fall at 0 and 2 * hw, with 0.5 at -hw
    // and hw.
    const float lx = ((corner & 1) ? 1.0f : -1.0f) * hw - (pivot.x - 0.5f) * 2.0f * hw;
    const float ly = ((corner & 2) ? 1.0f : -1.0f) * hh - (pivot.y - 0.5f) * 2.0f * hh;
    const engine::Vector3 v = camera.WorldToViewportPoint(t->position() + t->rotation() * engine::Vector3{lx, ly, 0.0f});
    if (v.z > 0.0f) inFront = true;
    minX = std::min(minX, v.x * pw);
    maxX = std::max(maxX, v.x * pw);
    minY = std::min(minY, v.y * ph);
    maxY = std::max(maxY, v.y * ph);
  }
  // Drops a sprite whose corners all lie at or behind the eye, and one with no extent, which would
  // divide by zero in the texture coordinates below.
  if (!inFront || maxX <= minX || maxY <= minY) return;
  // Clamping both ends to the picture leaves an empty range for a sprite that lies wholly outside
  // it, so the loops do not run.
  const int32_t x0 = std::clamp(static_cast<int32_t>(std::lround(minX)), 0, px.width());
  const int32_t x1 = std::clamp(static_cast<int32_t>(std::lround(maxX)), 0, px.width());
  const int32_t y0 = std::clamp(static_cast<int32_t>(std::lround(minY)), 0, px.height());
  const int32_t y1 = std::clamp(static_cast<int32_t>(std::lround(maxY)), 0, px.height());
  // A sprite lies at its centre's distance: the occluders nearer than that hide it.
  const engine::CameraView view = engine::CameraView::Of(camera, engine::Rect(0.0f, 0.0f, pw, ph));
  const float centreZ = view.ToView(t->position()).z;
  // A centre at or behind a perspective eye has no usable reciprocal and gets 0, the farthest
  // value: a pixel with any stored depth then hides it.
  const float nearness = centreZ > 0.0f || camera.orthographic() ? view.NearnessOf(centreZ) : 0.0f;
  if (!d.entry) {
    GlowDrawPlain(r, px, minX, minY, maxX, maxY, x0, y0, x1, y1, nearness);
    return;
  }
  // Not null here: the entry was found through this very material.
  const std::shared_ptr<engine::Material>& m = r.sharedMaterial();
  const engine::Color glow = m->GetColor(engine::Material::PropertyToID(QvBloom_AdditionalRenderToBloomBuffer::kGlowColorProperty));
  const std::string& tag = d.entry->tag;
  const bool textured = tag == QvBloom_AdditionalRenderToBloomBuffer::kTextureTag;
  const bool occluder = tag == QvBloom_AdditionalRenderToBloomBuffer::kOccluderTag;
  const bool translucent = occluder || tag == QvBloom_AdditionalRenderToBloomBuffer::kTransparentTag;
  // The textured style reads its glow texture (or the sprite's); the translucent ones take their
  // coverage from the sprite's alpha; the flat colour covers the rectangle.
  const engine::Texture2D* sprite = r.sprite() ? r.sprite()->texture.get() : nullptr;
  const engine::Texture2D* texture = textured && d.entry->texture ? d.entry->texture.get() : (textured || translucent ? sprite : nullptr);
  const engine::PixelBuffer* tex = texture && texture->buffer().width() > 0 && texture->buffer().height() > 0 ? &texture->buffer() : nullptr;
  // Offset and scale belong to the glow texture. When the textured style falls back to the
  // sprite's own texture, that one is read whole.
  const engine::Vector2 off = textured && d.entry->texture ? d.entry->textureOffset : engine::Vector2{0.0f, 0.0f};
  const engine::Vector2 sc = textured && d.entry->texture ? d.entry->textureScale : engine::Vector2{1.0f, 1.0f};
  for (int32_t y = y0; y < y1; ++y) {
    const float v = (static_cast<float>(y) + 0.5f - minY) / (maxY - minY);
    for (int32_t x = x0; x < x1; ++x) {
      if (GlowOccludedAt(px, x, y, nearness)) continue;
      const float u = (static_cast<float>(x) + 0.5f - minX) / (maxX - minX);
      const engine::Color s = tex ? engine::Graphics::Sample(*tex, u * sc.x + off.x, v * sc.y + off.y) : engine::Color::white();
      const engine::Color32 was = px.Get(x, y);
      if (!translucent) {
        const engine::Color c = textured ? engine::Color(s.r * glow.r, s.g * glow.g, s.b * glow.b, 1.0f) : engine::Color(glow.r, glow.g, glow.b, 1.0f);
        // The opaque styles replace the pixel, alpha included, without looking at what was there.
        px.Set(x, y, engine::Color32::From(c));
        continue;
      }
      // Coverage is the glow's alpha times the sprite's. For an occluder that is how far the pixel
      // is pulled to black: 1 * 0.5 over a red of 200 leaves 100.
      const float a = std::clamp(glow.a * s.a, 0.0f, 1.0f);
      const engine::Color over = occluder ? engine::Color(0.0f, 0.0f, 0.0f, 1.0f) : glow;
      const auto blend = [a](uint8_t dst, float src) {
        return static_cast<uint8_t>(std::lround(std::clamp(src * a + (static_cast<float>(dst) / 255.0f) * (1.0f - a), 0.0f, 1.0f) * 255.0f));
      };
      px.Set(x, y, engine::Color32{blend(was.r, over.r), blend(was.g, over.g), blend(was.b, over.b), was.a});
    }
  }
}
}  // namespace

namespace {
// The world-space vertices and the triangles of each submesh of a mesh or skinned mesh renderer;
// a placeholder without triangles gives its box as one submesh. False with nothing to draw.
bool GlowMeshTriangles(engine::Renderer& r, std::vector<engine::Vector3>& world, std::vector<engine::Color>& colors,
                       std::vector<std::vector<int32_t>>& submeshes) {
  engine::Transform* t = r.transform();
  if (!t) return false;
  std::shared_ptr<engine::Mesh> mesh;
  if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(&r)) {
    mesh = skinned->sharedMesh;
  } else if (engine::GameObject* go = r.gameObject()) {
    if (auto* filter = go->GetComponent<engine::MeshFilter>()) mesh = filter->sharedMesh();
  }
  bool any = false;
  if (mesh) {
    for (int32_t s = 0; s < mesh->subMeshCount(); ++s) {
      submeshes.push_back(mesh->GetTriangles(s));
      // Fewer than three indices make no triangle; a mesh with nothing better falls through to the
      // box.
      any = any || submeshes.back().size() >= 3;
    }
  }
  if (any) {
    for (const engine::Vector3& p : mesh->vertices()) world.push_back(t->TransformPoint(p));
    colors = mesh->colors();
    return true;
  }
  // Throws away the triangle-less lists collected above, so the box is the sole submesh and pairs
  // with the first material.
  submeshes.clear();
  const engine::Bounds box = r.localBounds();
  // Refused only when no side has a size; a flat box with one side of zero is still drawn.
  if (box.size.x <= 0.0f && box.size.y <= 0.0f && box.size.z <= 0.0f) return false;
  std::vector<engine::Vector3> corners;
  submeshes.emplace_back();
  engine::MeshRasterizer::BoxTriangles(box, corners, submeshes.back());
  for (const engine::Vector3& p : corners) world.push_back(t->TransformPoint(p));
  return true;
}

// The colour a tagged material's style draws a mesh in: the glow colour (opaque for the flat and
// textured styles; the mesh draws no texture), or see-through by the glow's alpha for the
// translucent styles (black for an occluder).
engine::Color GlowMeshColor(const engine::Material& m, const std::string& tag) {
  const engine::Color glow = m.GetColor(engine::Material::PropertyToID(QvBloom_AdditionalRenderToBloomBuffer::kGlowColorProperty));
  // The cap at 0.999 keeps the translucent styles below the alpha of exactly 1 that the opaque
  // ones return, even when the glow's alpha is 1.
  if (tag == QvBloom_AdditionalRenderToBloomBuffer::kOccluderTag) return engine::Color(0.0f, 0.0f, 0.0f, std::clamp(glow.a, 0.0f, 0.999f));
  if (tag == QvBloom_AdditionalRenderToBloomBuffer::kTransparentTag) return engine::Color(glow.r, glow.g, glow.b, std::clamp(glow.a, 0.0f, 0.999f));
  return engine::Color(glow.r, glow.g, glow.b, 1.0f);
}

// Draws the tagged submeshes against the shared depth and returns the number of renderers, not of
// submeshes.
int32_t GlowDrawTaggedMeshes(const engine::Camera& camera, engine::PixelBuffer& px) {
  std::vector<engine::Renderer*> renderers;
  for (engine::MeshRenderer* r : engine::GameObject::FindObjectsOfType<engine::MeshRenderer>()) renderers.push_back(r);
  for (engine::SkinnedMeshRenderer* r : engine::GameObject::FindObjectsOfType<engine::SkinnedMeshRenderer>()) renderers.push_back(r);
  engine::DepthBuffer& depth = GlowOccluderDepth();
  // Without this frame's occluders the depth starts empty (it may hold another frame's).
  if (!depth.written() || depth.width() != px.width() || depth.height() != px.height()) {
    depth.Fit(px.width(), px.height());
    depth.Clear(0, 0, px.width(), px.height());
  }
  const engine::CameraView view = engine::CameraView::Of(
      camera, engine::Rect(0.0f, 0.0f, static_cast<float>(px.width()), static_cast<float>(px.height())));
  int32_t drawn = 0;
  std::vector<engine::Vector3> world;
  std::vector<engine::Color> colors;
  std::vector<std::vector<int32_t>> submeshes;
  for (engine::Renderer* r : renderers) {
    if (!r->isActiveAndEnabled() || !r->gameObject()) continue;
    if (!engine::LayerMask::Contains(camera.cullingMask(), r->gameObject()->layer())) continue;
    const int32_t slots = r->materialCount();
    // Without a slot there is no tag to find, and slots - 1 would index -1 further down.
    if (slots == 0) continue;
    // The vectors are reused between renderers to save allocations, and GlowMeshTriangles only
    // appends.
    world.clear();
    colors.clear();
    submeshes.clear();
    bool tagged = false;
    for (int32_t i = 0; i < slots && !tagged; ++i) tagged = QvBloomGlowTagStore::Find(r->sharedMaterialAt(i).get()) != nullptr;
    if (!tagged || !GlowMeshTriangles(*r, world, colors, submeshes)) continue;
    for (size_t sub = 0; sub < submeshes.size(); ++sub) {
      // Submeshes beyond the last slot share its material: three submeshes with two slots use 0,
      // 1, 1.
      const std::shared_ptr<engine::Material> m = r->sharedMaterialAt(std::min(static_cast<int32_t>(sub), slots - 1));
      const QvBloomGlowTagStore::Entry* entry = QvBloomGlowTagStore::Find(m.get());
      // One tagged slot is enough to bring the renderer here, but its untagged submeshes stay out
      // of the glow.
      if (!entry) continue;
      engine::MeshRasterizer::DrawTriangles(view, px, depth, world, {}, submeshes[sub], GlowMeshColor(*m, entry->tag), nullptr, true);
    }
    ++drawn;
  }
  return drawn;
}
}  // namespace

// Meshes go first and sprites are painted over them, whatever their sorting order. Returns the
// number of renderers handed to drawing, which includes sprites that turn out to lie off screen.
int32_t QvBloomDrawTaggedRenderers(const engine::Camera& camera, engine::PixelBuffer& rawBloomBuffer) {
  const int32_t meshes = GlowDrawTaggedMeshes(camera, rawBloomBuffer);
  std::vector<GlowDraw> draws;
  // A camera without a transform measures from the origin, which affects just the order of the
  // sprites.
  const engine::Vector3 eye = camera.transform() ? camera.transform()->position() : engine::Vector3();
  for (engine::SpriteRenderer* r : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>()) {
    if (!r->isActiveAndEnabled() || !r->gameObject() || !r->transform()) continue;
    if (!engine::LayerMask::Contains(camera.cullingMask(), r->gameObject()->layer())) continue;
    const QvBloomGlowTagStore::Entry* entry = QvBloomGlowTagStore::Find(r->sharedMaterial().get());
    if (!entry) continue;
    draws.push_back({r, entry, (r->transform()->position() - eye).magnitude()});
  }
  GlowSortAndDraw(camera, draws, rawBloomBuffer);
  return meshes + static_cast<int32_t>(draws.size());
}

// Starts the shared depth afresh and draws the untagged meshes of the given layers into it. The
// layers come from layerMask, not from the camera's culling mask. If a picture of the same size is
// passed, the distance of each covered pixel is also stored in its alpha.
int32_t QvBloomFillOccluderDepth(const engine::Camera& camera, int32_t layerMask, int32_t width, int32_t height,
                                 engine::PixelBuffer* viewSpaceDepthInAlpha) {
  engine::DepthBuffer& depth = GlowOccluderDepth();
  depth.Fit(width, height);
  depth.Clear(0, 0, width, height);
  // Lowered after the clear: if no renderer is drawn it stays false, so GlowOccludedAt hides
  // nothing and the alpha below is left alone.
  depth.written(false);
  engine::PixelBuffer& scratch = GlowOccluderScratch();
  if (scratch.width() != width || scratch.height() != height) scratch = engine::PixelBuffer(width, height);
  std::vector<engine::Renderer*> renderers;
  for (engine::MeshRenderer* r : engine::GameObject::FindObjectsOfType<engine::MeshRenderer>()) renderers.push_back(r);
  for (engine::SkinnedMeshRenderer* r : engine::GameObject::FindObjectsOfType<engine::SkinnedMeshRenderer>()) renderers.push_back(r);
  const engine::CameraView view =
      engine::CameraView::Of(camera, engine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
  int32_t drawn = 0;
  for (engine::Renderer* r : renderers) {
    if (!r->isActiveAndEnabled() || !r->gameObject()) continue;
    if (!engine::LayerMask::Contains(layerMask, r->gameObject()->layer())) continue;
    // A glowing mesh writes its depth in the glow pass, where it must not hide behind itself.
    bool glows = false;
    // One tagged slot takes the whole renderer out of this pass, its untagged submeshes too.
    for (int32_t i = 0; i < r->materialCount() && !glows; ++i) glows = QvBloomGlowTagStore::Find(r->sharedMaterialAt(i).get()) != nullptr;
    if (glows) continue;
    engine::MeshRasterizer::DrawRenderer(view, scratch, depth, *r, nullptr);
    ++drawn;
  }
  if (viewSpaceDepthInAlpha && viewSpaceDepthInAlpha->width() == width && viewSpaceDepthInAlpha->height() == height &&
      depth.written()) {
    // Guards the division below against a far plane of zero.
    const float far = view.farClip > 0.0f ? view.farClip : 1.0f;
    for (int32_t y = 0; y < height; ++y) {
      engine::Color32* row = viewSpaceDepthInAlpha->data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      for (int32_t x = 0; x < width; ++x) {
        const float k = depth.At(x, y);
        // Zero means nothing was drawn at this pixel; its alpha keeps the value it had.
        if (!(k > 0.0f)) continue;
        // Turns nearness back into distance. With far = 100, a perspective 0.04 and an
        // orthographic 75 both mean z = 25, stored as 0.25 * 255, rounded to 64.
        const float z = view.orthographic ? view.farClip - k : 1.0f / k;
        row[x].a = static_cast<uint8_t>(std::lround(std::clamp(z / far, 0.0f, 1.0f) * 255.0f));
      }
    }
  }
  return drawn;
}

// Lowers the flag and keeps the memory. Old values cannot leak into a later frame, because
// GlowDrawTaggedMeshes clears a depth that is not marked as written before using it.
void QvBloomClearOccluderDepth() {
  GlowOccluderDepth().written(false);
}

// Draws the sprites of the given layers with their own look; the null entry selects GlowDrawPlain.
// Tags are not consulted, so a tagged sprite in these layers is drawn here as well. The occluders'
// depth hides these sprites too.
int32_t QvBloomDrawContributingRenderers(const engine::Camera& camera, int32_t layerMask, engine::PixelBuffer& rawBloomBuffer) {
  std::vector<GlowDraw> draws;
  const engine::Vector3 eye = camera.transform() ? camera.transform()->position() : engine::Vector3();
  for (engine::SpriteRenderer* r : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>()) {
    if (!r->isActiveAndEnabled() || !r->gameObject() || !r->transform()) continue;
    if (!engine::LayerMask::Contains(layerMask, r->gameObject()->layer())) continue;
    draws.push_back({r, nullptr, (r->transform()->position() - eye).magnitude()});
  }
  GlowSortAndDraw(camera, draws, rawBloomBuffer);
  return static_cast<int32_t>(draws.size());
}

namespace {
void GlowSortAndDraw(const engine::Camera& camera, std::vector<GlowDraw>& draws, engine::PixelBuffer& px) {
  // Lower sorting orders first and, within one order, the farther sprite first, so nearer ones
  // blend on top. Orders 0 at distance 5, 0 at 12 and 1 at 20 are drawn as 12, 5, 20. The stable
  // sort keeps full ties in the order they were found.
  std::stable_sort(draws.begin(), draws.end(), [](const GlowDraw& a, const GlowDraw& b) {
    if (a.renderer->sortingOrder() != b.renderer->sortingOrder()) return a.renderer->sortingOrder() < b.renderer->sortingOrder();
    return a.distance > b.distance;
  });
  for (const GlowDraw& d : draws) GlowDrawOne(camera, d, px);
}
}  // namespace

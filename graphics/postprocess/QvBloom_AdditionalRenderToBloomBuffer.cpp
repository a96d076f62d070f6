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
#include "engine/render/MeshRasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

CLIENT_REGISTER_COMPONENT(QvBloom_AdditionalRenderToBloomBuffer);

namespace {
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
  for (auto it = slots.begin(); it != slots.end();) it = it->second.material.expired() ? slots.erase(it) : std::next(it);
}

GlowTagSlot& GlowTagSlotOf(const std::shared_ptr<engine::Material>& material) {
  GlowTagSweep();
  GlowTagSlot& slot = GlowTagSlots()[material.get()];
  slot.material = material;
  return slot;
}
}  // namespace

void QvBloomGlowTagStore::SetTag(const std::shared_ptr<engine::Material>& material, const std::string& tag) {
  if (!material) return;
  if (tag.empty()) {
    GlowTagSlots().erase(material.get());
    GlowTagSweep();
    return;
  }
  GlowTagSlotOf(material).entry.tag = tag;
}

void QvBloomGlowTagStore::SetTexture(const std::shared_ptr<engine::Material>& material,
                                     std::shared_ptr<const engine::Texture2D> texture, engine::Vector2 offset,
                                     engine::Vector2 scale) {
  if (!material) return;
  Entry& e = GlowTagSlotOf(material).entry;
  e.texture = std::move(texture);
  e.textureOffset = offset;
  e.textureScale = scale;
}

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
  return kColorTag;
}

engine::SpriteRenderer* QvBloom_AdditionalRenderToBloomBuffer::Target() {
  if (!targetRenderer) targetRenderer = GetComponent<engine::SpriteRenderer>();
  return targetRenderer;
}

void QvBloom_AdditionalRenderToBloomBuffer::ApplyToMaterial() {
  engine::SpriteRenderer* r = Target();
  if (!r || !r->isActiveAndEnabled()) return;
  // The renderer's own instance: a material shared with other renderers would tag them all.
  if (!mat || r->sharedMaterial() != mat) {
    const std::shared_ptr<engine::Material>& shared = r->sharedMaterial();
    mat = shared ? std::make_shared<engine::Material>(*shared) : std::make_shared<engine::Material>("QvBloomGlow");
    r->sharedMaterial(mat);
    textureCache.reset();
  }
  QvBloomGlowTagStore::SetTag(mat, TagOf(type));
  if (type == Type::OpaqueTexturreGlow) {
    if (bloomTex != textureCache || !QvBloomGlowTagStore::Find(mat.get()) || !QvBloomGlowTagStore::Find(mat.get())->texture) {
      mat->SetTexture(kGlowTexProperty, bloomTex ? bloomTex->name() : std::string());
      textureCache = bloomTex;
    }
    engine::Vector2 offset{0.0f, 0.0f}, scale{1.0f, 1.0f};
    // A side of zero in the atlas would make the scale infinite: that record is not applied.
    if (hasAtlaInfo && textureCache && atlaInfo.scaleInAtla.x != 0.0f && atlaInfo.scaleInAtla.y != 0.0f) {
      offset = {-atlaInfo.offsetInAtla.x, -atlaInfo.offsetInAtla.y};
      scale = {1.0f / atlaInfo.scaleInAtla.x, 1.0f / atlaInfo.scaleInAtla.y};
    }
    QvBloomGlowTagStore::SetTexture(mat, textureCache, offset, scale);
  }
  mat->SetColor(engine::Material::PropertyToID(kGlowColorProperty), bloomColor);
}

void QvBloom_AdditionalRenderToBloomBuffer::LateUpdate() { ApplyToMaterial(); }

void QvBloom_AdditionalRenderToBloomBuffer::OnDisable() {
  // Out of the glow pass until it is enabled again.
  if (mat) QvBloomGlowTagStore::SetTag(mat, "");
}

namespace {
struct GlowDraw {
  engine::SpriteRenderer* renderer;
  // Null: the sprite draws as itself (its texture times its colour, blended by its alpha).
  const QvBloomGlowTagStore::Entry* entry;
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
  const engine::PixelBuffer* tex = texture && texture->buffer().width() > 0 && texture->buffer().height() > 0 ? &texture->buffer() : nullptr;
  for (int32_t y = y0; y < y1; ++y) {
    const float v = (static_cast<float>(y) + 0.5f - minY) / (maxY - minY);
    for (int32_t x = x0; x < x1; ++x) {
      if (GlowOccludedAt(px, x, y, nearness)) continue;
      const float u = (static_cast<float>(x) + 0.5f - minX) / (maxX - minX);
      const engine::Color s = tex ? engine::Graphics::Sample(*tex, u, v) : engine::Color::white();
      const engine::Color c(s.r * tint.r, s.g * tint.g, s.b * tint.b, std::clamp(s.a * tint.a, 0.0f, 1.0f));
      const engine::Color32 was = px.Get(x, y);
      const auto blend = [&c](uint8_t dst, float src) {
        return static_cast<uint8_t>(std::lround(std::clamp(src * c.a + (static_cast<float>(dst) / 255.0f) * (1.0f - c.a), 0.0f, 1.0f) * 255.0f));
      };
      px.Set(x, y, engine::Color32{blend(was.r, c.r), blend(was.g, c.g), blend(was.b, c.b), was.a});
    }
  }
}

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
    const float lx = ((corner & 1) ? 1.0f : -1.0f) * hw - (pivot.x - 0.5f) * 2.0f * hw;
    const float ly = ((corner & 2) ? 1.0f : -1.0f) * hh - (pivot.y - 0.5f) * 2.0f * hh;
    const engine::Vector3 v = camera.WorldToViewportPoint(t->position() + t->rotation() * engine::Vector3{lx, ly, 0.0f});
    if (v.z > 0.0f) inFront = true;
    minX = std::min(minX, v.x * pw);
    maxX = std::max(maxX, v.x * pw);
    minY = std::min(minY, v.y * ph);
    maxY = std::max(maxY, v.y * ph);
  }
  if (!inFront || maxX <= minX || maxY <= minY) return;
  const int32_t x0 = std::clamp(static_cast<int32_t>(std::lround(minX)), 0, px.width());
  const int32_t x1 = std::clamp(static_cast<int32_t>(std::lround(maxX)), 0, px.width());
  const int32_t y0 = std::clamp(static_cast<int32_t>(std::lround(minY)), 0, px.height());
  const int32_t y1 = std::clamp(static_cast<int32_t>(std::lround(maxY)), 0, px.height());
  // A sprite lies at its centre's distance: the occluders nearer than that hide it.
  const engine::CameraView view = engine::CameraView::Of(camera, engine::Rect(0.0f, 0.0f, pw, ph));
  const float centreZ = view.ToView(t->position()).z;
  const float nearness = centreZ > 0.0f || camera.orthographic() ? view.NearnessOf(centreZ) : 0.0f;
  if (!d.entry) {
    GlowDrawPlain(r, px, minX, minY, maxX, maxY, x0, y0, x1, y1, nearness);
    return;
  }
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
        px.Set(x, y, engine::Color32::From(c));
        continue;
      }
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

int32_t QvBloomDrawTaggedRenderers(const engine::Camera& camera, engine::PixelBuffer& rawBloomBuffer) {
  std::vector<GlowDraw> draws;
  const engine::Vector3 eye = camera.transform() ? camera.transform()->position() : engine::Vector3();
  for (engine::SpriteRenderer* r : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>()) {
    if (!r->isActiveAndEnabled() || !r->gameObject() || !r->transform()) continue;
    if (!engine::LayerMask::Contains(camera.cullingMask(), r->gameObject()->layer())) continue;
    const QvBloomGlowTagStore::Entry* entry = QvBloomGlowTagStore::Find(r->sharedMaterial().get());
    if (!entry) continue;
    draws.push_back({r, entry, (r->transform()->position() - eye).magnitude()});
  }
  GlowSortAndDraw(camera, draws, rawBloomBuffer);
  return static_cast<int32_t>(draws.size());
}

int32_t QvBloomFillOccluderDepth(const engine::Camera& camera, int32_t layerMask, int32_t width, int32_t height) {
  engine::DepthBuffer& depth = GlowOccluderDepth();
  depth.Fit(width, height);
  depth.Clear(0, 0, width, height);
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
    engine::MeshRasterizer::DrawRenderer(view, scratch, depth, *r, nullptr);
    ++drawn;
  }
  return drawn;
}

void QvBloomClearOccluderDepth() {
  GlowOccluderDepth().written(false);
}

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
  std::stable_sort(draws.begin(), draws.end(), [](const GlowDraw& a, const GlowDraw& b) {
    if (a.renderer->sortingOrder() != b.renderer->sortingOrder()) return a.renderer->sortingOrder() < b.renderer->sortingOrder();
    return a.distance > b.distance;
  });
  for (const GlowDraw& d : draws) GlowDrawOne(camera, d, px);
}
}  // namespace

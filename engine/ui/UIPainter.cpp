#include "engine/ui/UIPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/RectTransform.h"
#include "engine/app/Screen.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/EffectRasterizer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/CameraSpaceCanvas.h"
#include "engine/ui/CoverageBlend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MaskClipping.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Image.h"
#include "engine/ui/PreserveAspect.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"

namespace engine {
namespace {

void Blend(PixelBuffer& px, int32_t x, int32_t y, const Color& c) {
  if (x < 0 || y < 0 || x >= px.width() || y >= px.height()) return;
  float a = std::clamp(c.a, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  Color d = px.Get(x, y).ToColor();
  Color out(c.r * a + d.r * (1.0f - a), c.g * a + d.g * (1.0f - a), c.b * a + d.b * (1.0f - a),
            a + d.a * (1.0f - a));
  px.Set(x, y, Color32::From(out));
}

// The colours an element's mesh effects left on the corners of its rectangle (in pixels of the
// picture): multiplied into its colour across it, bilinear between the corners.
struct PainterCorners {
  Rect rect;
  Color bottomLeft, topLeft, topRight, bottomRight;

  Color At(float x, float y) const {
    const float s = rect.width > 0.0f ? std::clamp((x - rect.x) / rect.width, 0.0f, 1.0f) : 0.0f;
    const float t = rect.height > 0.0f ? std::clamp((y - rect.y) / rect.height, 0.0f, 1.0f) : 0.0f;
    const auto mix = [](const Color& a, const Color& b, float k) {
      return Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k);
    };
    return mix(mix(bottomLeft, bottomRight, s), mix(topLeft, topRight, s), t);
  }
  static Color Times(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
};

// The corner colours of an element that is not a text, when effects on its object changed its
// mesh (its rectangle's four vertices); none otherwise.
std::optional<PainterCorners> PainterCornersOf(Graphic& g, const Rect& pixels) {
  const std::vector<UIVertex> mesh = BuildQuadMesh(g);
  if (mesh.size() != 4) return std::nullopt;
  return PainterCorners{pixels, mesh[0].color.ToColor(), mesh[1].color.ToColor(), mesh[2].color.ToColor(), mesh[3].color.ToColor()};
}

// Fills the pixel rectangle [x0, x1) × [y0, y1), limited to the clip.
void Fill(PixelBuffer& px, float x0, float y0, float x1, float y1, const Rect& clip, const Color& c,
          const PainterCorners* corners = nullptr) {
  x0 = std::max(x0, clip.xMin());
  y0 = std::max(y0, clip.yMin());
  x1 = std::min(x1, clip.xMax());
  y1 = std::min(y1, clip.yMax());
  int32_t ix0 = static_cast<int32_t>(std::lround(x0)), iy0 = static_cast<int32_t>(std::lround(y0));
  int32_t ix1 = static_cast<int32_t>(std::lround(x1)), iy1 = static_cast<int32_t>(std::lround(y1));
  ix0 = std::max(ix0, 0);
  iy0 = std::max(iy0, 0);
  ix1 = std::min(ix1, px.width());
  iy1 = std::min(iy1, px.height());
  for (int32_t y = iy0; y < iy1; ++y)
    for (int32_t x = ix0; x < ix1; ++x)
      Blend(px, x, y, corners ? PainterCorners::Times(c, corners->At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) : c);
}

// The pixels of the buffer a rectangle covers: the first column and row and one past the last.
struct PainterPixelBox {
  int32_t x0, y0, x1, y1;
};
PainterPixelBox PainterPixelsOf(const Rect& box, const PixelBuffer& px) {
  return {std::max(0, static_cast<int32_t>(std::lround(box.xMin()))), std::max(0, static_cast<int32_t>(std::lround(box.yMin()))),
          std::min(px.width(), static_cast<int32_t>(std::lround(box.xMax()))),
          std::min(px.height(), static_cast<int32_t>(std::lround(box.yMax())))};
}

Rect PainterIntersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The texel centres at the edges of a uv rectangle: a picture's edge pixels blend only its own
// texels, never the neighbour's row or column of an atlas packed without gaps. A rectangle that
// reaches past the texture (a stretched raw image) keeps its own coordinates.
struct PainterUvBounds {
  float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
  bool clampU = false, clampV = false;
  static PainterUvBounds Of(const Rect& uv, const PixelBuffer& tex) {
    PainterUvBounds b;
    b.clampU = Inset(uv.xMin(), uv.xMax(), static_cast<float>(tex.width()), b.u0, b.u1);
    b.clampV = Inset(uv.yMin(), uv.yMax(), static_cast<float>(tex.height()), b.v0, b.v1);
    return b;
  }
  // The span [a, b] (either way round) inside the texture, half a texel in at each end.
  static bool Inset(float a, float b, float texels, float& lo, float& hi) {
    const float from = std::min(a, b), to = std::max(a, b);
    if (texels <= 0.0f || from < 0.0f || to > 1.0f || (to - from) * texels < 1.0f) return false;
    lo = from + 0.5f / texels;
    hi = to - 0.5f / texels;
    return true;
  }
  float U(float u) const { return clampU ? std::clamp(u, u0, u1) : u; }
  float V(float v) const { return clampV ? std::clamp(v, v0, v1) : v; }
};

// A texture stretched over the rectangle (its uv rectangle of the texture), tinted, within the clip.
void PainterPaintTexture(PixelBuffer& px, const PixelBuffer& tex, const Rect& uv, const Rect& r, const Rect& clip, const Color& tint,
                         const PainterCorners* corners = nullptr) {
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  const Rect box = PainterIntersect(r, clip);
  const PainterPixelBox pixels = PainterPixelsOf(box, px);
  const int32_t x0 = pixels.x0, y0 = pixels.y0, x1 = pixels.x1, y1 = pixels.y1;
  const PainterUvBounds inside = PainterUvBounds::Of(uv, tex);
  for (int32_t y = y0; y < y1; ++y) {
    const float v = inside.V(uv.y + uv.height * ((static_cast<float>(y) + 0.5f - r.y) / r.height));
    for (int32_t x = x0; x < x1; ++x) {
      const float u = inside.U(uv.x + uv.width * ((static_cast<float>(x) + 0.5f - r.x) / r.width));
      const Color c = Graphics::Sample(tex, u, v);
      const Color k = corners ? PainterCorners::Times(tint, corners->At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) : tint;
      Blend(px, x, y, Color(c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a));
    }
  }
}

// Every pixel of the rectangle turned by `degrees` about `about`, within the clip: `paint` is
// given the pixel and the point of the upright rectangle that lands on it.
template <typename PaintAt>
void PainterForEachTurnedPixel(PixelBuffer& px, const Rect& r, Vector2 about, float degrees, const Rect& clip,
                               PaintAt&& paint) {
  const float rad = degrees * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  bool first = true;
  for (const Vector2 corner : {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()}, Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()}}) {
    const float dx = corner.x - about.x, dy = corner.y - about.y;
    const float x = about.x + dx * cs - dy * sn, y = about.y + dx * sn + dy * cs;
    if (first) minX = maxX = x, minY = maxY = y, first = false;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const Rect box = PainterIntersect(Rect(minX, minY, maxX - minX, maxY - minY), clip);
  const PainterPixelBox pixels = PainterPixelsOf(box, px);
  const int32_t x0 = pixels.x0, y0 = pixels.y0, x1 = pixels.x1, y1 = pixels.y1;
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - about.x, dy = static_cast<float>(y) + 0.5f - about.y;
      paint(x, y, about.x + dx * cs + dy * sn, about.y - dx * sn + dy * cs);
    }
  }
}

// As PainterPaintTexture, the rectangle turned by `degrees` (counter-clockwise, rows counted
// upwards) about the point `about`: each pixel of the turned rectangle's bounds is taken back
// into the upright rectangle and samples the texture there.
void PainterPaintTurnedTexture(PixelBuffer& px, const PixelBuffer& tex, const Rect& uv, const Rect& r, Vector2 about,
                               float degrees, const Rect& clip, const Color& tint) {
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  PainterForEachTurnedPixel(px, r, about, degrees, clip, [&](int32_t x, int32_t y, float lx, float ly) {
    const float fu = (lx - r.x) / r.width, fv = (ly - r.y) / r.height;
    if (fu < 0.0f || fu >= 1.0f || fv < 0.0f || fv >= 1.0f) return;
    const Color c = Graphics::Sample(tex, uv.x + uv.width * fu, uv.y + uv.height * fv);
    Blend(px, x, y, Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
  });
}

// A flat colour over the rectangle turned by `degrees` about `about`, as PainterPaintTurnedTexture
// turns a picture (a card's plate in a fanned hand turns with its face).
void PainterFillTurned(PixelBuffer& px, const Rect& r, Vector2 about, float degrees, const Rect& clip, const Color& tint) {
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  PainterForEachTurnedPixel(px, r, about, degrees, clip, [&](int32_t x, int32_t y, float lx, float ly) {
    if (lx < r.xMin() || lx >= r.xMax() || ly < r.yMin() || ly >= r.yMax()) return;
    Blend(px, x, y, tint);
  });
}

// The share of a filled image that its method shows (a bar from any side, a sweep), point by
// point over the rectangle: the picture's texels (none: the flat tint) where the fill shows.
void PainterPaintFilled(PixelBuffer& px, const PixelBuffer* tex, const Rect& uv, const Rect& r, const Rect& clip, const Color& tint,
                        const ImageFill& fill) {
  if (r.width <= 0.0f || r.height <= 0.0f || fill.amount <= 0.0f) return;
  const Rect box = PainterIntersect(r, clip);
  const PainterPixelBox pixels = PainterPixelsOf(box, px);
  const int32_t x0 = pixels.x0, y0 = pixels.y0, x1 = pixels.x1, y1 = pixels.y1;
  for (int32_t y = y0; y < y1; ++y) {
    const float fv = (static_cast<float>(y) + 0.5f - r.y) / r.height;
    for (int32_t x = x0; x < x1; ++x) {
      const float fu = (static_cast<float>(x) + 0.5f - r.x) / r.width;
      if (!fill.Shows(fu, fv)) continue;
      if (!tex) {
        Blend(px, x, y, tint);
        continue;
      }
      const Color c = Graphics::Sample(*tex, uv.x + uv.width * fu, uv.y + uv.height * fv);
      Blend(px, x, y, Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
    }
  }
}

// A flat filled image turned in the screen's plane: its share turns with it.
void PainterFillTurnedShare(PixelBuffer& px, const Rect& r, Vector2 about, float degrees, const Rect& clip, const Color& tint,
                            const ImageFill& fill) {
  if (r.width <= 0.0f || r.height <= 0.0f || fill.amount <= 0.0f) return;
  PainterForEachTurnedPixel(px, r, about, degrees, clip, [&](int32_t x, int32_t y, float lx, float ly) {
    const float fu = (lx - r.x) / r.width, fv = (ly - r.y) / r.height;
    if (fu < 0.0f || fu >= 1.0f || fv < 0.0f || fv >= 1.0f || !fill.Shows(fu, fv)) return;
    Blend(px, x, y, tint);
  });
}

// A raw image whose own material blends its picture towards another: with "CrossFade" every
// pixel moves from the shown texture to "_NewBGTex" by "_t01"; with "MapCrossFade" a pixel turns
// once "_t01" passes the value of "_CrossFadeMap" there, over a soft edge, so the map gives the
// wipe its shape (a curtain, a ring, noise). The blend is made at the shown texture's size, so the
// image's uv rectangle frames it as it frames the picture. False when no such pass is on.
bool PainterCrossFade(const RawImage& raw, const PixelBuffer& shown, PixelBuffer& out) {
  if (!raw.hasOwnMaterial()) return false;
  const Material& m = *raw.material();
  const bool mapped = m.IsKeywordEnabled("MapCrossFade");
  if (!mapped && !m.IsKeywordEnabled("CrossFade")) return false;
  const std::shared_ptr<const Texture2D> next = TextureLookup::Find(m.GetTexture("_NewBGTex"));
  if (!next) return false;
  const std::shared_ptr<const Texture2D> map = mapped ? TextureLookup::Find(m.GetTexture("_CrossFadeMap")) : nullptr;
  const float t = std::clamp(m.GetFloat("_t01"), 0.0f, 1.0f);
  constexpr float kEdge = 0.1f;
  const int32_t w = std::max(1, shown.width()), h = std::max(1, shown.height());
  out.Resize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    for (int32_t x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      const Color a = Graphics::Sample(shown, u, v), b = Graphics::Sample(next->buffer(), u, v);
      float k = t;
      if (map) k = std::clamp((t * (1.0f + kEdge) - Graphics::Sample(map->buffer(), u, v).r) / kEdge, 0.0f, 1.0f);
      out.Set(x, y, Color32::From(Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k)));
    }
  }
  return true;
}

// An image whose own material carries a map mask "_MapShowAreaTex" draws as a map that opens area
// by area: a pixel shows the picture as far as the mask is open there (the mask's red), and the
// hidden-area picture "_MapHiddingTex" (a dark grey without one) elsewhere. While "_ShouldMaxExtraMask"
// is on, the mask "_ExtraMapShowAreaTex" opens its own area too, scaled by
// "_ExtraMapShowDataPercentage", so a reveal spreads as the share grows. The point light of the
// global "_MapLightParam" (world position and range) adds "_LightColor" by "_LightIntensity" and the
// global "_LightAnim" about it, falling off to nothing at the range (its range counts in fifths of
// the picture's width), and "_Alpha" fades the whole. The blend is made at the sprite's own size.
// False when the image has no such material.
bool PainterMapReveal(const Image& image, const PixelBuffer& shown, const Rect& uv, PixelBuffer& out) {
  if (!image.hasOwnMaterial()) return false;
  const Material& m = *image.material();
  const std::shared_ptr<const Texture2D> mask = TextureLookup::Find(m.GetTexture("_MapShowAreaTex"));
  if (!mask) return false;
  const std::shared_ptr<const Texture2D> extra =
      m.IsKeywordEnabled("_ShouldMaxExtraMask") ? TextureLookup::Find(m.GetTexture("_ExtraMapShowAreaTex")) : nullptr;
  const float share = std::clamp(m.GetFloat("_ExtraMapShowDataPercentage"), 0.0f, 1.0f);
  const std::shared_ptr<const Texture2D> hidden = TextureLookup::Find(m.GetTexture("_MapHiddingTex"));
  const float alpha = m.HasProperty("_Alpha") ? std::clamp(m.GetFloat("_Alpha"), 0.0f, 1.0f) : 1.0f;
  // The light in the picture's own uv space.
  const Vector4 lightParam = Shader::GetGlobalVector("_MapLightParam");
  const float glow = std::max(0.0f, m.GetFloat("_LightIntensity") * Shader::GetGlobalFloat("_LightAnim"));
  const Color lightColor = m.GetColor(Shader::PropertyToID("_LightColor"));
  Vector2 lightUv{-10.0f, -10.0f};
  float radius = 0.0f;
  const auto* rt = dynamic_cast<const RectTransform*>(image.transform());
  if (rt && lightParam.w > 0.0f && glow > 0.0f) {
    const Rect local = rt->rect();
    const Vector3 at = rt->InverseTransformPoint(Vector3(lightParam.x, lightParam.y, lightParam.z));
    if (local.width > 0.0f && local.height > 0.0f) {
      lightUv = {(at.x - local.x) / local.width, (at.y - local.y) / local.height};
      radius = lightParam.w * 0.2f;
    }
  }
  // At the finer of the picture's and the mask's sizes, so neither is smeared.
  const int32_t w = std::max({1, static_cast<int32_t>(std::lround(uv.width * static_cast<float>(shown.width()))), mask->width()});
  const int32_t h = std::max({1, static_cast<int32_t>(std::lround(uv.height * static_cast<float>(shown.height()))), mask->height()});
  const float aspect = static_cast<float>(h) / static_cast<float>(w);
  out.Resize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    for (int32_t x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      const Color c = Graphics::Sample(shown, uv.x + u * uv.width, uv.y + v * uv.height);
      float open = Graphics::Sample(mask->buffer(), u, v).r;
      if (extra) open = std::max(open, Graphics::Sample(extra->buffer(), u, v).r * share);
      open = std::clamp(open, 0.0f, 1.0f);
      const Color under = hidden ? Graphics::Sample(hidden->buffer(), u, v) : Color(0.32f, 0.34f, 0.38f, 1.0f);
      Color p(under.r + (c.r - under.r) * open, under.g + (c.g - under.g) * open, under.b + (c.b - under.b) * open, c.a);
      if (radius > 0.0f) {
        const float dx = u - lightUv.x, dy = (v - lightUv.y) * aspect;
        const float near = 1.0f - std::sqrt(dx * dx + dy * dy) / radius;
        if (near > 0.0f) {
          const float k = near * near * glow * 0.35f;
          p.r = std::min(1.0f, p.r + lightColor.r * k);
          p.g = std::min(1.0f, p.g + lightColor.g * k);
          p.b = std::min(1.0f, p.b + lightColor.b * k);
        }
      }
      p.a *= alpha;
      out.Set(x, y, Color32::From(p));
    }
  }
  return true;
}

// A raw image whose own material has "FinalMul" on is drawn with its colour times "_FinalMul"
// (not below zero): the brightness the material gives every image that shares it.
Color PainterFinalMul(const RawImage& raw, Color tint) {
  if (!raw.hasOwnMaterial() || !raw.material()->IsKeywordEnabled("FinalMul")) return tint;
  const float m = std::max(raw.material()->GetFloat("_FinalMul"), 0.0f);
  return Color(tint.r * m, tint.g * m, tint.b * m, tint.a);
}

// The element's turn in the picture's plane, in degrees within (-180, 180]; 0 when upright.
float PainterTurnDegrees(const UIElement& e) {
  if (!e.rectTransform) return 0.0f;
  float z = std::fmod(e.rectTransform->eulerAngles().z, 360.0f);
  if (z > 180.0f) z -= 360.0f;
  if (z <= -180.0f) z += 360.0f;
  return std::abs(z) < 0.01f ? 0.0f : z;
}

Color Tint(Color c, float alpha) { return Color(c.r, c.g, c.b, c.a * alpha); }

// A negative scale mirrors what an element shows: the layout keeps its rectangle an upright box,
// so the mirror is carried by the picture's texture coordinates, read from the other edge.
Rect PainterMirroredUv(const Rect& uv, const UIElement& e) {
  Rect r = uv;
  if (e.scale.x < 0.0f) r = Rect(r.x + r.width, r.y, -r.width, r.height);
  if (e.scale.y < 0.0f) r = Rect(r.x, r.y + r.height, r.width, -r.height);
  return r;
}

// The part of its texture a sprite shows, as texture coordinates: its rectangle, or the whole
// texture for a sprite that names none.
Rect PainterSpriteUv(const Sprite& sprite, const PixelBuffer& shown) {
  const float tw = static_cast<float>(std::max(1, shown.width())), th = static_cast<float>(std::max(1, shown.height()));
  return sprite.rect.width > 0.0f && sprite.rect.height > 0.0f
             ? Rect(sprite.rect.x / tw, sprite.rect.y / th, sprite.rect.width / tw, sprite.rect.height / th)
             : Rect(0.0f, 0.0f, 1.0f, 1.0f);
}

// A text's clip in whole pixels of the picture: the columns [x0, x1) and rows [y0, y1).
struct PainterGlyphClip {
  int32_t x0, y0, x1, y1;
  static PainterGlyphClip Of(const Rect& clip, const PixelBuffer& px) {
    // The clip may be unbounded: limit it to the picture before it becomes whole pixels.
    const auto edge = [](float v, int32_t size) {
      return std::clamp(static_cast<int32_t>(std::lround(std::clamp(v, 0.0f, static_cast<float>(size)))), 0, size);
    };
    return {edge(clip.xMin(), px.width()), edge(clip.yMin(), px.height()), edge(clip.xMax(), px.width()), edge(clip.yMax(), px.height())};
  }
};

// Blended in whole numbers: a glyph is many pixels, each its colour at its coverage.
Color32 PainterGlyphInk(const Color& c) { return Color32::From(Color(c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f))); }

// Draws a glyph's coverage in the ink with its top-left pixel at (x, top), rows going down,
// limited to the clip.
void DrawCoverage(PixelBuffer& px, const FontFace::Glyph& g, int32_t x, int32_t top, const PainterGlyphClip& clip, Color32 ink) {
  const int32_t cx0 = clip.x0, cx1 = clip.x1, cy0 = clip.y0, cy1 = clip.y1;
  if (ink.a == 0) return;
  const int32_t col0 = std::max(0, cx0 - x), col1 = std::min(g.width, cx1 - x);
  // The rows of the bitmap that land inside the clip (row r lands on picture row top - r).
  const int32_t row0 = std::max(0, top - cy1 + 1), row1 = std::min(g.height, top - cy0 + 1);
  if (col0 >= col1 || row0 >= row1) return;
  const auto coverageRow = [&](int32_t row) { return g.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(g.width); };
  // The memory is taken only when a pixel is written, as a write of one pixel would take it.
  if (!px.held()) {
    bool writes = false;
    for (int32_t row = row0; row < row1 && !writes; ++row) {
      const uint8_t* cov = coverageRow(row);
      for (int32_t col = col0; col < col1 && !writes; ++col) writes = uint32_t{ink.a} * cov[col] >= 128;  // a rounds above 0
    }
    if (!writes) return;
  }
  // The clip is within the picture, so every pixel written lies in it: rows are reached directly.
  Color32* pixels = px.data();
  const ptrdiff_t stride = px.width();
  BlendCoverage(pixels + static_cast<ptrdiff_t>(top - row0) * stride + (x + col0), -stride, coverageRow(row0) + col0, g.width, col1 - col0,
                row1 - row0, ink);
}

// Whether an enabled mesh effect on the object changes the mesh its element draws.
bool PainterHasMeshEffects(const GameObject* go) {
  if (!go) return false;
  for (const BaseMeshEffect* effect : go->GetComponents<BaseMeshEffect>())
    if (effect->enabled()) return true;
  return false;
}

// How much larger than at the canvas scale a text is drawn: the scale of its object and of every
// parent up to the canvas (the smaller side of an uneven one, so the text stays inside its box).
float PainterTextScale(const UIElement& e) { return std::min(std::abs(e.scale.x), std::abs(e.scale.y)); }

// The outlines an element's object draws under it: each enabled, visible one's colour and its four
// moves, its distance to each diagonal in the element's own units (so it grows with the element),
// `pixels` picture pixels per unit.
struct PainterOutline {
  Color color;
  std::array<Vector2, 4> shifts;
};
std::vector<PainterOutline> PainterOutlinesOf(const GameObject* go, float pixels) {
  std::vector<PainterOutline> out;
  if (!go) return out;
  for (const Outline* outline : go->GetComponents<Outline>()) {
    if (!outline->enabled() || outline->effectColor().a <= 0.0f) continue;
    const float dx = outline->effectDistance().x * pixels, dy = outline->effectDistance().y * pixels;
    out.push_back({outline->effectColor(), {Vector2{dx, dy}, Vector2{dx, -dy}, Vector2{-dx, dy}, Vector2{-dx, -dy}}});
  }
  return out;
}

void PaintText(PixelBuffer& px, Text& text, const UIElement& e, float s, const Rect& clip) {
  RectTransform* rt = text.rectTransform();
  if (!rt) return;
  const float k = PainterTextScale(e);
  if (!(k > 0.0f)) return;
  // At the text's own scale its cached layout serves; under a scaled object (a panel that grows in
  // as it opens) it is laid out again at the scale it is shown at, so its glyphs keep to the
  // rectangle the canvas gave it rather than to their unscaled size.
  TextGenerator scaled;
  const bool unscaled = std::abs(k - 1.0f) < 1e-4f;
  if (!unscaled) {
    TextGenerationSettings settings = text.GetGenerationSettings(rt->rect().size());
    settings.scaleFactor *= k;
    scaled.Populate(text.text(), settings);
  }
  const TextGenerator& gen = unscaled ? text.cachedTextGenerator() : scaled;
  // The generator lays out around the pivot, in pixels of the canvas scale (times the text's).
  Vector2 pivotPx{(e.rect.x + e.rect.width * rt->pivot().x) * s, (e.rect.y + e.rect.height * rt->pivot().y) * s};
  const auto& chars = gen.characters();
  // The quads as the text's mesh effects left them. Without an effect on they are the layout's own,
  // each glyph in the text's colour, and no mesh is built.
  std::vector<UIVertex> mesh;
  std::vector<GlyphQuad> reshaped;
  const bool effects = PainterHasMeshEffects(text.gameObject());
  if (effects) {
    mesh = unscaled ? BuildTextMesh(text) : BuildTextMesh(text, gen);
    reshaped.resize(mesh.size() / 6);
    for (size_t i = 0; i < reshaped.size(); ++i) {
      const UIVertex* v = &mesh[i * 6];
      reshaped[i] = {Vector2{v[0].position.x, v[0].position.y}, Vector2{v[1].position.x, v[1].position.y},
                     Vector2{v[2].position.x, v[2].position.y}, Vector2{v[4].position.x, v[4].position.y}};
    }
  }
  const std::vector<GlyphQuad>& quads = effects ? reshaped : gen.quads();
  const PainterGlyphClip glyphClip = PainterGlyphClip::Of(clip, px);
  std::u16string units;
  {
    // Recover the units for the glyph look-up.
    const std::string& t = text.text();
    units.reserve(t.size());  // never more units than bytes
    for (size_t i = 0; i < t.size();) {
      unsigned char c = static_cast<unsigned char>(t[i]);
      uint32_t cp = c;
      size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
      if (len > 1 && i + len <= t.size()) {
        cp = c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
      } else {
        len = 1;
      }
      i += len;
      if (cp >= 0x10000) {
        units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        units.push_back(static_cast<char16_t>(cp));
      }
    }
  }
  Color base = Tint(text.color(), e.alpha);
  // Every glyph moved by `shift` pixels; with `ink` in that colour, its alpha times the glyph's.
  // A text's glyphs mostly share one colour: its ink is made once for them.
  std::optional<Color> inkOf;
  Color32 glyphInk;
  const auto drawGlyphs = [&](Vector2 shift, const Color* ink) {
    for (size_t i = 0; i < quads.size() && i < chars.size() && i < units.size(); ++i) {
      const GlyphQuad& q = quads[i];
      float w = q[1].x - q[0].x;
      float h = q[0].y - q[3].y;
      if (w <= 0.0f || h <= 0.0f) continue;
      Color c = i < gen.hasColor().size() && gen.hasColor()[i] ? Tint(gen.colors()[i], e.alpha * text.color().a) : base;
      if (i * 6 + 6 <= mesh.size()) {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
        for (size_t k = 0; k < 6; ++k) {
          const Color32& vc = mesh[i * 6 + k].color;
          r += vc.r, g += vc.g, b += vc.b, a += vc.a;
        }
        if (r + g + b + a < 6.0f * 4.0f * 255.0f) c = Color{c.r * r / 1530.0f, c.g * g / 1530.0f, c.b * b / 1530.0f, c.a * a / 1530.0f};
      }
      if (ink) c = Color{ink->r, ink->g, ink->b, ink->a * c.a};
      float left = pivotPx.x + q[0].x + shift.x, top = pivotPx.y + q[0].y + shift.y;
      if (const Font* font = gen.font()) {
        // The glyph's anti-aliased coverage, its pen at the quad's left on the line's baseline.
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
          cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(units[i + 1]) - 0xDC00);
        const Font::Source src = font->Find(cp);
        if (!src.face) continue;
        const FontFace::Glyph& glyph = src.face->GlyphAt(src.glyph, gen.pixelSize(), true);
        const int32_t penX = RoundToPixel(left);
        const int32_t baseY = RoundToPixel(top - gen.baseline());
        // Pixel rows are counted upwards: the bitmap's top row is `top` rows above the baseline.
        if (!inkOf || !(*inkOf == c)) {
          inkOf = c;
          glyphInk = PainterGlyphInk(c);
        }
        DrawCoverage(px, glyph, penX + glyph.left, baseY + glyph.top - 1, glyphClip, glyphInk);
        continue;
      }
      uint16_t bits = 0;
      float cell = h / 7.0f;  // five rows and a margin above and below
      float gx = left + (w - cell * BitmapFont::kColumns) / 2.0f;
      float gy = top - cell;
      if (BitmapFont::Glyph(units[i], bits)) {
        for (int32_t r = 0; r < BitmapFont::kRows; ++r)
          for (int32_t k = 0; k < BitmapFont::kColumns; ++k)
            if (bits & (1u << (r * BitmapFont::kColumns + k)))
              Fill(px, gx + k * cell, gy - (r + 1) * cell, gx + (k + 1) * cell, gy - r * cell, clip, c);
      } else {
        // A character the font lacks: a hollow box over its advance.
        float x0 = left + w * 0.1f, x1 = left + w * 0.9f, y1 = top - h * 0.1f, y0 = top - h * 0.9f;
        float t = std::max(1.0f, cell * 0.5f);
        Fill(px, x0, y0, x1, y0 + t, clip, c);
        Fill(px, x0, y1 - t, x1, y1, clip, c);
        Fill(px, x0, y0, x0 + t, y1, clip, c);
        Fill(px, x1 - t, y0, x1, y1, clip, c);
      }
    }
  };
  // An outline is the glyphs in its colour four times under them.
  for (const PainterOutline& outline : PainterOutlinesOf(text.gameObject(), s * k))
    for (const Vector2 shift : outline.shifts) drawGlyphs(shift, &outline.color);
  drawGlyphs(Vector2{0.0f, 0.0f}, nullptr);
}

}  // namespace

void UIPainter::PaintCanvases(PixelBuffer& px) {
  const Rect whole(0.0f, 0.0f, static_cast<float>(px.width()), static_cast<float>(px.height()));
  for (Canvas* canvas : Canvas::RootCanvases()) {
    if (canvas->renderMode() != RenderMode::ScreenSpaceOverlay && canvas->worldCamera()) continue;
    PaintCanvas(*canvas, px, whole);
  }
}

namespace {
// Where a canvas places the points of an effect among its elements: its object's own space is laid
// over the element's pivot, at the element's accumulated scale.
struct PainterEffectProjection final : EffectRasterizer::Projection {
  const Transform* transform = nullptr;
  Vector2 pivotPixels;
  Vector2 pixelsPerLocal;
  bool Project(Vector3 world, Vector2& pixel, float& pixelsPerUnit, float& nearness) const override {
    const Vector3 local = transform ? transform->InverseTransformPoint(world) : world;
    pixel = {pivotPixels.x + local.x * pixelsPerLocal.x, pivotPixels.y + local.y * pixelsPerLocal.y};
    pixelsPerUnit = std::abs(pixelsPerLocal.x);
    nearness = 0.0f;
    return true;
  }
};

// A sliced sprite over the rectangle: its border edges keep their size (a texture pixel per canvas
// unit, `s` screen pixels each), shrunk alike when the rectangle is too small to hold them, and
// only the middle stretches.
void PainterPaintSliced(PixelBuffer& px, const PixelBuffer& tex, Vector4 border, const Rect& uv, const Rect& r, float s, const Rect& clip,
                        const Color& tint) {
  const float tw = static_cast<float>(std::max(1, tex.width())), th = static_cast<float>(std::max(1, tex.height()));
  const Vector4 b{std::max(0.0f, border.x), std::max(0.0f, border.y), std::max(0.0f, border.z), std::max(0.0f, border.w)};
  // Edges in screen pixels, and in uv.
  float left = b.x * s, right = b.z * s, bottom = b.y * s, top = b.w * s;
  if (left + right > r.width && left + right > 0.0f) {
    const float k = r.width / (left + right);
    left *= k, right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0.0f) {
    const float k = r.height / (bottom + top);
    bottom *= k, top *= k;
  }
  const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
  const float us[4] = {uv.x, uv.x + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
  const float vs[4] = {uv.y, uv.y + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      PainterPaintTexture(px, tex, Rect(us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]),
                          Rect(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]), clip, tint);
}

// The sprite renderers, line renderers and particle systems on an element's object, drawn in its
// place among the canvas's elements. A sprite renderer held by a canvas object shows its sprite
// over the object's laid-out rectangle, tinted by its colour and the groups' alpha; one without
// pixels shows as a block of its colour, as a camera shows it.
void PainterPaintEffects(const UIElement& e, PixelBuffer& px, const Rect& viewport, const Rect& cut, float s, const Camera* camera) {
  GameObject* go = e.gameObject;
  if (!go || !e.rectTransform || e.alpha <= 0.0f) return;
  auto* line = go->GetComponent<LineRenderer>();
  auto* system = go->GetComponent<ParticleSystem>();
  auto* sprite = go->GetComponent<SpriteRenderer>();
  const bool drawLine = line && line->isActiveAndEnabled() && line->positionCount() >= 2;
  const bool drawParticles = system && system->isActiveAndEnabled() && !system->particles().empty();
  const bool drawSprite = sprite && sprite->isActiveAndEnabled();
  if (!drawLine && !drawParticles && !drawSprite) return;
  if (camera && !LayerMask::Contains(camera->cullingMask(), go->layer())) return;
  const Rect clip = PainterIntersect(PainterIntersect(Rect(e.clip.x * s, e.clip.y * s, e.clip.width * s, e.clip.height * s), viewport), cut);
  if (clip.width <= 0.0f || clip.height <= 0.0f) return;
  if (drawSprite && !(sprite->sprite() && sprite->sprite()->texture)) {
    Fill(px, e.rect.x * s, e.rect.y * s, e.rect.xMax() * s, e.rect.yMax() * s, clip, Tint(sprite->color(), e.alpha));
  } else if (drawSprite) {
    const Sprite& shownSprite = *sprite->sprite();
    const PixelBuffer& shown = shownSprite.texture->buffer();
    const Rect uv = PainterSpriteUv(shownSprite, shown);
    const Rect target(e.rect.x * s, e.rect.y * s, e.rect.width * s, e.rect.height * s);
    if (sprite->drawMode() == SpriteDrawMode::Sliced)
      PainterPaintSliced(px, shown, sprite->border(), uv, target, s, clip, Tint(sprite->color(), e.alpha));
    else
      PainterPaintTexture(px, shown, uv, target, clip, Tint(sprite->color(), e.alpha));
  }
  if (!drawLine && !drawParticles) return;
  PainterEffectProjection projection;
  projection.transform = go->transform();
  const Vector2 pivot = e.rectTransform->pivot();
  projection.pivotPixels = {(e.rect.x + e.rect.width * pivot.x) * s, (e.rect.y + e.rect.height * pivot.y) * s};
  projection.pixelsPerLocal = {e.scale.x * s, e.scale.y * s};
  if (drawLine) EffectRasterizer::DrawLine(*line, projection, px, clip, nullptr);
  if (drawParticles) EffectRasterizer::DrawParticles(*system, projection, px, clip, nullptr);
}

// Draws a UI line's segments: every pixel whose centre lies within half the thickness of a
// segment. The points are anchored coordinates from the rectangle's pivot, y up.
void PainterPaintPolyline(PixelBuffer& px, const UILineRenderer& line, const UIElement& e, float s, const Rect& clip, const Color& c) {
  const std::vector<Vector2>& pts = line.Points();
  if (pts.size() < 2 || !e.rectTransform) return;
  // The element's rectangle and the picture's rows both run from the bottom up.
  const Vector2 pivot = e.rectTransform->pivot();
  const float ox = e.rect.x + e.rect.width * pivot.x, oy = e.rect.y + e.rect.height * pivot.y;
  auto toPixel = [&](Vector2 p) { return Vector2{(ox + p.x * e.scale.x) * s, (oy + p.y * e.scale.y) * s}; };
  const float half = std::max(0.5f, line.lineThickness() * 0.5f * s * PainterTextScale(e));
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vector2 a = toPixel(pts[i]), b = toPixel(pts[i + 1]);
    const float x0 = std::max({std::min(a.x, b.x) - half, clip.xMin(), 0.0f});
    const float x1 = std::min({std::max(a.x, b.x) + half, clip.xMax(), static_cast<float>(px.width())});
    const float y0 = std::max({std::min(a.y, b.y) - half, clip.yMin(), 0.0f});
    const float y1 = std::min({std::max(a.y, b.y) + half, clip.yMax(), static_cast<float>(px.height())});
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    for (int32_t y = static_cast<int32_t>(std::floor(y0)); y < static_cast<int32_t>(std::ceil(y1)); ++y)
      for (int32_t x = static_cast<int32_t>(std::floor(x0)); x < static_cast<int32_t>(std::ceil(x1)); ++x) {
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        const float t = len2 > 0.0f ? std::clamp(((cx - a.x) * dx + (cy - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        const float ex = a.x + dx * t - cx, ey = a.y + dy * t - cy;
        // A pixel where two segments meet is drawn once.
        if (ex * ex + ey * ey <= half * half && (i == 0 || [&] {
              const Vector2 pa = toPixel(pts[i - 1]);
              const float pdx = a.x - pa.x, pdy = a.y - pa.y, pl = pdx * pdx + pdy * pdy;
              const float pt = pl > 0.0f ? std::clamp(((cx - pa.x) * pdx + (cy - pa.y) * pdy) / pl, 0.0f, 1.0f) : 0.0f;
              const float fx = pa.x + pdx * pt - cx, fy = pa.y + pdy * pt - cy;
              return fx * fx + fy * fy > half * half;
            }()))
          Blend(px, x, y, c);
      }
  }
}

// The outline of an image: its picture (or its flat rectangle) in the outline's colour, its alpha
// times the image's, four times under it, moved by the outline's distance to each diagonal.
void PainterPaintImageOutlines(PixelBuffer& px, const Image& image, const UIElement& e, float s, const Rect& clip) {
  const Rect whole(e.rect.x * s, e.rect.y * s, e.rect.width * s, e.rect.height * s);
  const Sprite* sprite = image.sprite() && image.sprite()->texture ? image.sprite().get() : nullptr;
  const Rect at = sprite ? PreserveAspect::DrawnRect(image, whole) : whole;
  for (const PainterOutline& outline : PainterOutlinesOf(image.gameObject(), s * PainterTextScale(e))) {
    const Color& c = outline.color;
    const Color ink = Tint(Color(c.r, c.g, c.b, c.a * image.color().a), e.alpha);
    for (const Vector2 shift : outline.shifts) {
      const Rect moved(at.x + shift.x, at.y + shift.y, at.width, at.height);
      if (sprite) {
        const PixelBuffer& tex = sprite->texture->buffer();
        PainterPaintTexture(px, tex, PainterMirroredUv(PainterSpriteUv(*sprite, tex), e), moved, clip, ink);
      } else {
        Fill(px, moved.xMin(), moved.yMin(), moved.xMax(), moved.yMax(), clip, ink);
      }
    }
  }
}

// Draws the canvas's elements at `s` pixels per canvas unit, shifted by `shift` canvas units (a
// canvas drawn in its camera's space; none for a screen canvas).
void PainterPaintCanvasDirect(Canvas& canvasRef, PixelBuffer& px, const Rect& viewport, const Rect& cut, float s, Vector2 shift) {
  Canvas* canvas = &canvasRef;
  {
    const bool shifted = shift.x != 0.0f || shift.y != 0.0f;
    // A canvas drawn through a camera shows only the layers in the camera's culling mask.
    Camera* camera = canvas->renderMode() != RenderMode::ScreenSpaceOverlay ? canvas->worldCamera() : nullptr;
    for (const UIElement& original : canvas->elements()) {
      UIElement moved;
      if (shifted) {
        moved = original;
        moved.rect.x += shift.x;
        moved.rect.y += shift.y;
        moved.clip.x += shift.x;
        moved.clip.y += shift.y;
      }
      const UIElement& e = shifted ? moved : original;
      PainterPaintEffects(e, px, viewport, cut, s, camera);
      Graphic* g = e.graphic;
      if (!g || !g->enabled() || !e.drawGraphic || !g->drawsGeometry() || e.alpha <= 0.0f || MaskClipping::IsCulled(g)) continue;
      if (camera && e.gameObject && !LayerMask::Contains(camera->cullingMask(), e.gameObject->layer())) continue;
      Rect clip = PainterIntersect(PainterIntersect(Rect(e.clip.x * s, e.clip.y * s, e.clip.width * s, e.clip.height * s), viewport), cut);
      if (clip.width <= 0.0f || clip.height <= 0.0f) continue;
      if (auto* text = dynamic_cast<Text*>(g)) {
        PaintText(px, *text, e, s, clip);
        continue;
      }
      if (auto* line = dynamic_cast<UILineRenderer*>(g)) {
        PainterPaintPolyline(px, *line, e, s, clip, Tint(g->color(), e.alpha));
        continue;
      }
      float fill = 1.0f;
      if (auto* image = dynamic_cast<Image*>(g)) fill = image->fillAmount();
      if (auto* image = dynamic_cast<Image*>(g); image && fill >= 1.0f && PainterTurnDegrees(e) == 0.0f)
        PainterPaintImageOutlines(px, *image, e, s, clip);
      const Color tint = Tint(g->color(), e.alpha);
      const Rect whole(e.rect.x * s, e.rect.y * s, e.rect.width * s, e.rect.height * s);
      const std::optional<PainterCorners> corners = PainterCornersOf(*g, whole);
      if (auto* raw = dynamic_cast<RawImage*>(g); raw && (raw->renderTexture() || raw->texture())) {
        const PixelBuffer& shown = raw->renderTexture() ? raw->renderTexture()->buffer() : raw->texture()->buffer();
        PixelBuffer blended;
        const bool fading = PainterCrossFade(*raw, shown, blended);
        PainterPaintTexture(px, fading ? blended : shown, PainterMirroredUv(raw->uvRect(), e), whole, clip, PainterFinalMul(*raw, tint),
                            corners ? &*corners : nullptr);
        continue;
      }
      // A sprite with pixels of its own shows them over the rectangle, tinted by the colour.
      if (auto* image = dynamic_cast<Image*>(g); image && image->sprite() && image->sprite()->texture) {
        const Sprite& sprite = *image->sprite();
        PixelBuffer revealed;
        const bool map = PainterMapReveal(*image, sprite.texture->buffer(), PainterSpriteUv(sprite, sprite.texture->buffer()), revealed);
        const PixelBuffer& shown = map ? revealed : sprite.texture->buffer();
        const Rect uv = PainterMirroredUv(map ? Rect(0.0f, 0.0f, 1.0f, 1.0f) : PainterSpriteUv(sprite, shown), e);
        // An icon that keeps its aspect is drawn in the part of its rectangle that fits it.
        const Rect pixels = corners ? whole : PreserveAspect::DrawnRect(*image, whole);
        // A picture turned in the screen's plane (the art viewer lays one on its side) turns
        // about its pivot.
        if (const float turn = PainterTurnDegrees(e); turn != 0.0f) {
          const Vector2 pivot = e.rectTransform->pivot();
          PainterPaintTurnedTexture(px, shown, uv, pixels, Vector2{pixels.x + pixels.width * pivot.x, pixels.y + pixels.height * pivot.y},
                                    turn, clip, tint);
        } else if (fill < 1.0f && !corners && image->fill().IsLeftBar()) {
          // A filled picture shows its left share, the picture cut rather than squeezed.
          if (fill > 0.0f)
            PainterPaintTexture(px, shown, Rect(uv.x, uv.y, uv.width * fill, uv.height),
                                Rect(pixels.x, pixels.y, pixels.width * fill, pixels.height), clip, tint, nullptr);
        } else if (fill < 1.0f && !corners) {
          PainterPaintFilled(px, &shown, uv, pixels, clip, tint, image->fill());
        } else {
          PainterPaintTexture(px, shown, uv, pixels, clip, tint, corners ? &*corners : nullptr);
        }
        continue;
      }
      // A flat dial or a bar from another side shows the share its fill method draws.
      if (auto* image = dynamic_cast<Image*>(g); image && fill < 1.0f && !corners && !image->fill().IsLeftBar()) {
        const Vector2 pivot = e.rectTransform->pivot();
        const float turn = PainterTurnDegrees(e);
        if (turn != 0.0f)
          PainterFillTurnedShare(px, whole, Vector2{whole.x + whole.width * pivot.x, whole.y + whole.height * pivot.y}, turn, clip,
                                 tint, image->fill());
        else
          PainterPaintFilled(px, nullptr, Rect(0.0f, 0.0f, 1.0f, 1.0f), whole, clip, tint, image->fill());
        continue;
      }
      if (const float turn = PainterTurnDegrees(e); turn != 0.0f && !corners) {
        const Vector2 pivot = e.rectTransform->pivot();
        PainterFillTurned(px, Rect(whole.x, whole.y, whole.width * fill, whole.height),
                          Vector2{whole.x + whole.width * pivot.x, whole.y + whole.height * pivot.y}, turn, clip, tint);
        continue;
      }
      Fill(px, e.rect.x * s, e.rect.y * s, (e.rect.x + e.rect.width * fill) * s, e.rect.yMax() * s, clip, tint,
           corners ? &*corners : nullptr);
    }
  }
}
}  // namespace

void UIPainter::PaintCanvas(Canvas& canvas, PixelBuffer& px, const Rect& viewport) { PaintCanvas(canvas, px, viewport, viewport); }

void UIPainter::PaintCanvas(Canvas& canvas, PixelBuffer& px, const Rect& viewport, const Rect& cut) {
  // The canvas is laid out in screen pixels; a viewport of another size (a smaller target
  // texture, a camera drawing into part of the screen) gets it drawn apart and stretched over.
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  const bool direct = std::abs(viewport.x) < 0.5f && std::abs(viewport.y) < 0.5f && std::abs(viewport.width - sw) < 0.5f &&
                      std::abs(viewport.height - sh) < 0.5f;
  // A world-space canvas seen by its camera lands where the camera sees it.
  if (IsCameraSpaceCanvas(canvas)) {
    const std::optional<CameraSpaceMap> map = CameraSpaceMapOf(canvas, viewport);
    if (!map) return;
    PainterPaintCanvasDirect(canvas, px, viewport, cut, map->pixelsPerUnit,
                             {map->offsetPixels.x / map->pixelsPerUnit, map->offsetPixels.y / map->pixelsPerUnit});
    return;
  }
  const float factor = canvas.scaleFactor() > 0.0f ? canvas.scaleFactor() : 1.0f;
  if (direct) {
    PainterPaintCanvasDirect(canvas, px, viewport, cut, factor, {});
    return;
  }
  if (sw <= 0.0f || sh <= 0.0f || viewport.width <= 0.0f || viewport.height <= 0.0f) return;
  PixelBuffer apart(static_cast<int32_t>(sw), static_cast<int32_t>(sh));
  const Rect whole(0.0f, 0.0f, sw, sh);
  PainterPaintCanvasDirect(canvas, apart, whole, whole, factor, {});
  const Rect shown = PainterIntersect(viewport, cut);
  const PainterPixelBox pixels = PainterPixelsOf(shown, px);
  const int32_t x0 = pixels.x0, y0 = pixels.y0, x1 = pixels.x1, y1 = pixels.y1;
  for (int32_t y = y0; y < y1; ++y) {
    const float v = (static_cast<float>(y) + 0.5f - viewport.y) / viewport.height;
    for (int32_t x = x0; x < x1; ++x) {
      const float u = (static_cast<float>(x) + 0.5f - viewport.x) / viewport.width;
      Color c = Graphics::Sample(apart, u, v);
      if (c.a <= 0.0f) continue;
      // Drawn over transparent black, the colour carries its alpha once already.
      c = Color(c.r / c.a, c.g / c.a, c.b / c.a, c.a);
      px.Set(x, y, Graphics::BlendOver(px.Get(x, y), c));
    }
  }
}

}  // namespace engine

/*
 * Draws line renderers and particle systems into a pixel buffer on the CPU. DrawCameraEffects
 * gathers what the camera sees, sorts it and passes each item to DrawLine or DrawParticles, which
 * project world points to pixels and leave the filling to DrawPolyline or DrawDisc. Those two
 * blend over what is already in the buffer, so order matters, and they read the depth buffer
 * without writing it: effects are hidden by nearer surfaces but do not hide one another. The
 * returned counts are pixels blended.
 */
#include "engine/render/EffectRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/ObjectsOfType.h"
#include "engine/object/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

struct EffectBox {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) × [y0, y1)
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Turns float bounds into whole pixels inside both the clip rectangle and the buffer, rounding
// outwards: 10.3 to 12.2 becomes [10, 13).
EffectBox EffectBoxOf(float minX, float minY, float maxX, float maxY, const Rect& clip, const PixelBuffer& px) {
  EffectBox b;
  const float cx0 = std::max(clip.xMin(), 0.0f), cy0 = std::max(clip.yMin(), 0.0f);
  const float cx1 = std::min(clip.xMax(), static_cast<float>(px.width())), cy1 = std::min(clip.yMax(), static_cast<float>(px.height()));
  b.x0 = static_cast<int32_t>(std::floor(std::max(minX, cx0)));
  b.y0 = static_cast<int32_t>(std::floor(std::max(minY, cy0)));
  b.x1 = static_cast<int32_t>(std::ceil(std::min(maxX, cx1)));
  b.y1 = static_cast<int32_t>(std::ceil(std::min(maxY, cy1)));
  // Bounds wholly outside the buffer end up empty here: on a buffer 800 wide, a shape starting at
  // 900 gets x0 = 800 and x1 = 800.
  b.x0 = std::clamp(b.x0, 0, px.width());
  b.x1 = std::clamp(b.x1, 0, px.width());
  b.y0 = std::clamp(b.y0, 0, px.height());
  b.y1 = std::clamp(b.y1, 0, px.height());
  return b;
}

// A larger stored value means a nearer surface, and a tie leaves the effect visible. A depth
// buffer that is absent, not yet written or of another size than the picture hides nothing.
bool EffectHidden(const DepthBuffer* depth, const PixelBuffer& px, int32_t x, int32_t y, float nearness) {
  return depth && depth->written() && depth->width() == px.width() && depth->height() == px.height() &&
         depth->At(x, y) > nearness;
}

// The renderer's colour times the material's "_Color", channel by channel; without a material or
// that property the renderer's colour stands alone.
Color EffectTint(const Renderer& r) {
  Color c = r.color();
  static const int32_t kColor = Material::PropertyToID("_Color");
  if (const auto& m = r.sharedMaterial(); m && m->HasProperty(kColor)) {
    const Color mc = m->GetColor(kColor);
    c = Color(c.r * mc.r, c.g * mc.g, c.b * mc.b, c.a * mc.a);
  }
  return c;
}

// A camera's projection of world points.
struct CameraProjection final : EffectRasterizer::Projection {
  // Held by reference, so the view must outlive the projection.
  const CameraView& view;
  explicit CameraProjection(const CameraView& v) : view(v) {}
  bool Project(Vector3 world, Vector2& pixel, float& pixelsPerUnit, float& nearness) const override {
    const Vector3 v = view.ToView(world);
    // In perspective the scale below depends on the point's depth, so points nearer than the near
    // clip distance are rejected first. An orthographic scale is the same at any depth and skips
    // this test.
    if (!view.orthographic && v.z < view.nearClip) return false;
    if (!view.InFrontOfObliquePlane(v)) return false;
    pixel = view.ToPixel(v);
    // The world height the viewport spans at this depth. An orthographic size of 3 spans 6 units,
    // so a viewport 600 pixels high gives 100 pixels per unit; in perspective with tanHalf 1 at
    // depth 10 the span is 20, giving 30.
    const float span = view.orthographic ? 2.0f * view.orthographicSize : 2.0f * v.z * view.tanHalf;
    pixelsPerUnit = span > 0.0f ? view.viewport.height / span : 0.0f;
    nearness = view.NearnessOf(v.z);
    return true;
  }
};

}  // namespace

// Works in two passes: each segment marks the pixels it covers in a mask, then the marked pixels
// are blended. Blending inside the segment loop would darken or brighten the joints of a
// translucent line.
int32_t EffectRasterizer::DrawPolyline(PixelBuffer& px, const Rect& clip, const std::vector<Vector2>& points,
                                       const std::vector<float>& widths, Color color, const DepthBuffer* depth, float nearness) {
  if (points.size() < 2 || color.a <= 0.0f) return 0;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (size_t i = 0; i < points.size(); ++i) {
    // Points beyond the end of the widths take the last width, and an empty list means one pixel
    // throughout. The segment loop applies the same rule, and the two must agree for the mask to
    // fit the line.
    const float h = 0.5f * (i < widths.size() ? widths[i] : widths.empty() ? 1.0f : widths.back());
    minX = std::min(minX, points[i].x - h);
    maxX = std::max(maxX, points[i].x + h);
    minY = std::min(minY, points[i].y - h);
    maxY = std::max(maxY, points[i].y + h);
  }
  const EffectBox box = EffectBoxOf(minX, minY, maxX, maxY, clip, px);
  if (box.empty()) return 0;
  // A mask of the box, so pixels where segments meet blend once.
  const int32_t bw = box.x1 - box.x0;
  std::vector<uint8_t> covered(static_cast<size_t>(bw) * static_cast<size_t>(box.y1 - box.y0), 0);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vector2 a = points[i], b = points[i + 1];
    const float wa = 0.5f * (i < widths.size() ? widths[i] : widths.empty() ? 1.0f : widths.back());
    const float wb = 0.5f * (i + 1 < widths.size() ? widths[i + 1] : widths.empty() ? 1.0f : widths.back());
    const float h = std::max(wa, wb);
    // The wider end's half width is used at both ends, so this box can reach past the mask's. With
    // widths of zero or more the pixels marked still fall inside the mask, because the half width
    // runs linearly between the ends and the per-point bounds already contain both.
    const EffectBox sb = EffectBoxOf(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
                                     std::max(a.y, b.y) + h, clip, px);
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    for (int32_t y = sb.y0; y < sb.y1; ++y) {
      const float cy = static_cast<float>(y) + 0.5f;
      for (int32_t x = sb.x0; x < sb.x1; ++x) {
        const float cx = static_cast<float>(x) + 0.5f;
        // The place along the segment nearest to the pixel's centre, 0 at a and 1 at b. Clamping
        // gives the ends round caps, and a segment of no length becomes a disc around a.
        const float t = len2 > 0.0f ? std::clamp(((cx - a.x) * dx + (cy - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        const float ex = a.x + dx * t - cx, ey = a.y + dy * t - cy;
        // The line tapers between its points: half widths 1 and 3 give 2 at the middle.
        const float half = wa + (wb - wa) * t;
        if (ex * ex + ey * ey <= half * half)
          covered[static_cast<size_t>(y - box.y0) * static_cast<size_t>(bw) + static_cast<size_t>(x - box.x0)] = 1;
      }
    }
  }
  int32_t written = 0;
  for (int32_t y = box.y0; y < box.y1; ++y) {
    Color32* row = px.data() + static_cast<size_t>(y) * static_cast<size_t>(px.width());
    for (int32_t x = box.x0; x < box.x1; ++x) {
      if (!covered[static_cast<size_t>(y - box.y0) * static_cast<size_t>(bw) + static_cast<size_t>(x - box.x0)]) continue;
      // The whole line is tested at one nearness, not at a depth per pixel.
      if (EffectHidden(depth, px, x, y, nearness)) continue;
      row[x] = Graphics::BlendOver(row[x], color);
      ++written;
    }
  }
  return written;
}

int32_t EffectRasterizer::DrawDisc(PixelBuffer& px, const Rect& clip, Vector2 centre, float radius, Color color,
                                   const DepthBuffer* depth, float nearness) {
  // Written as a negated comparison so that a radius that is not a number is refused too.
  if (!(radius > 0.0f) || color.a <= 0.0f) return 0;
  // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel past
  // the radius.
  const EffectBox box = EffectBoxOf(centre.x - radius - 1.0f, centre.y - radius - 1.0f, centre.x + radius + 1.0f,
                                    centre.y + radius + 1.0f, clip, px);
  int32_t written = 0;
  for (int32_t y = box.y0; y < box.y1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - centre.y;
    Color32* row = px.data() + static_cast<size_t>(y) * static_cast<size_t>(px.width());
    for (int32_t x = box.x0; x < box.x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - centre.x;
      // Full inside the radius less half a pixel, none past it plus half a pixel.
      const float cover = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      if (cover <= 0.0f || EffectHidden(depth, px, x, y, nearness)) continue;
      row[x] = Graphics::BlendOver(row[x], Color(color.r, color.g, color.b, color.a * cover));
      ++written;
    }
  }
  return written;
}

int32_t EffectRasterizer::DrawLine(const LineRenderer& line, const Projection& projection, PixelBuffer& px, const Rect& clip,
                                   const DepthBuffer* depth) {
  if (line.positionCount() < 2) return 0;
  const Transform* t = line.transform();
  std::vector<Vector2> points;
  std::vector<float> widths;
  float nearest = 0.0f;
  points.reserve(line.positions.size());
  widths.reserve(line.positions.size());
  for (const Vector3& p : line.positions) {
    const Vector3 world = line.useWorldSpace || !t ? p : t->TransformPoint(p);
    Vector2 pixel;
    float perUnit = 0.0f, nearness = 0.0f;
    // A line that runs behind the eye is cut where it does.
    if (!projection.Project(world, pixel, perUnit, nearness)) continue;
    points.push_back(pixel);
    // A negative multiplier counts as zero, which keeps the widths within what DrawPolyline's mask
    // expects.
    widths.push_back(std::max(0.0f, line.widthMultiplier) * perUnit);
    // The nearest point speaks for the whole line in the depth test, so a surface must be nearer
    // than that point to hide any part of it.
    nearest = std::max(nearest, nearness);
  }
  return DrawPolyline(px, clip, points, widths, EffectTint(line), depth, nearest);
}

// Particles are drawn in the order the system holds them, each tested at its own nearness. Without
// a renderer component they keep their own colour, as the tint is white.
int32_t EffectRasterizer::DrawParticles(const ParticleSystem& system, const Projection& projection, PixelBuffer& px,
                                        const Rect& clip, const DepthBuffer* depth) {
  int32_t written = 0;
  const ParticleSystemRenderer* renderer = system.gameObject() ? system.gameObject()->GetComponent<ParticleSystemRenderer>() : nullptr;
  const Color tint = renderer ? EffectTint(*renderer) : Color::white();
  for (const ParticleSystem::Particle& p : system.particles()) {
    Vector2 pixel;
    float perUnit = 0.0f, nearness = 0.0f;
    if (!projection.Project(system.WorldPositionOf(p), pixel, perUnit, nearness)) continue;
    const Color c = system.ColorOf(p);
    // A particle's size is its diameter in world units, so half of it, scaled to pixels, is the
    // radius.
    written += DrawDisc(px, clip, pixel, 0.5f * p.size * perUnit, Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a),
                        depth, nearness);
  }
  return written;
}

void EffectRasterizer::DrawCameraEffects(const Camera& camera, const CameraView& view, PixelBuffer& px, const DepthBuffer& depth) {
  // Exactly one of line and system is set, and the drawing loop picks the call by testing line.
  struct Draw {
    int32_t queue;
    int32_t order;
    float distance;
    const LineRenderer* line;
    const ParticleSystem* system;
  };
  std::vector<Draw> draws;
  const auto drawn = [&camera](const Component& c) {
    const GameObject* go = c.gameObject();
    // A canvas draws the effects among its elements itself.
    return go && LayerMask::Contains(camera.cullingMask(), go->layer()) && !go->GetComponentInParent<Canvas>();
  };
  const auto queueOf = [](const Renderer* r) {
    const auto& m = r ? r->sharedMaterial() : nullptr;
    // Effects with no material, or with a negative queue on it, sort as queue 3000.
    return m && m->renderQueue() >= 0 ? m->renderQueue() : 3000;
  };
  for (LineRenderer* l : detail::KeptObjectsOfType<LineRenderer>()) {
    if (!l->isActiveAndEnabled() || l->positionCount() < 2 || !drawn(*l)) continue;
    // The distance is that of the object's transform along the view, not of the line's points,
    // which may lie elsewhere when given in world space.
    draws.push_back({queueOf(l), l->sortingOrder(), l->transform() ? view.ToView(l->transform()->position()).z : 0.0f, l, nullptr});
  }
  for (ParticleSystem* s : detail::KeptObjectsOfType<ParticleSystem>()) {
    if (!s->isActiveAndEnabled() || s->particles().empty() || !drawn(*s)) continue;
    const ParticleSystemRenderer* r = s->gameObject()->GetComponent<ParticleSystemRenderer>();
    draws.push_back({queueOf(r), r ? r->sortingOrder() : 0, s->transform() ? view.ToView(s->transform()->position()).z : 0.0f,
                     nullptr, s});
  }
  if (draws.empty()) return;
  // Lower queues first, then lower sorting orders, then the farther object, so nearer effects
  // blend over farther ones. On a full tie the stable sort keeps the gathering order, which puts
  // lines before particle systems.
  std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  const CameraProjection projection(view);
  for (const Draw& d : draws) {
    // Queues above 4000 ignore depth and draw over nearer surfaces; 4000 itself is still tested.
    const DepthBuffer* tested = d.queue > 4000 ? nullptr : &depth;
    if (d.line) DrawLine(*d.line, projection, px, view.clip, tested);
    else DrawParticles(*d.system, projection, px, view.clip, tested);
  }
}

}  // namespace engine

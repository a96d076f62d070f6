#pragma once
// The software device's see-through effects: line renderers as bands of their width along their
// points, and particles as round dots of their size, blended over the picture. They are drawn in
// pixels, by a camera (world-space effects, tested against the depth of what it drew) or by a
// canvas (effects placed among its elements, in its units).
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Camera;
class DepthBuffer;
class LineRenderer;
class ParticleSystem;
struct CameraView;

class EffectRasterizer {
 public:
  // Where an effect's points land in pixels and how large a unit there is: a camera's projection,
  // or a canvas's placement of the effect's object.
  struct Projection {
    virtual ~Projection() = default;
    // The pixel of a world point, its pixels per world unit there, and its depth-buffer nearness;
    // false when the point is behind the eye.
    virtual bool Project(Vector3 world, Vector2& pixel, float& pixelsPerUnit, float& nearness) const = 0;
  };

  // Fills the band of the polyline (width in pixels at each point) in one colour: each pixel once,
  // however many segments cover it. Pixels nearer in `depth` than `nearness` (when given) keep
  // what they show. Returns the pixels written.
  static int32_t DrawPolyline(PixelBuffer& px, const Rect& clip, const std::vector<Vector2>& points,
                              const std::vector<float>& widths, Color color, const DepthBuffer* depth = nullptr,
                              float nearness = 0.0f);
  // Fills a disc, its edge softened over a pixel. Returns the pixels written.
  static int32_t DrawDisc(PixelBuffer& px, const Rect& clip, Vector2 centre, float radius, Color color,
                          const DepthBuffer* depth = nullptr, float nearness = 0.0f);

  // A line renderer through the projection: its points (in its object's space unless it uses
  // world space), widthMultiplier world units wide, in its colour times its material's "_Color".
  static int32_t DrawLine(const LineRenderer& line, const Projection& projection, PixelBuffer& px, const Rect& clip,
                          const DepthBuffer* depth);
  // The living particles of a system, each in its colour now and its size in world units.
  static int32_t DrawParticles(const ParticleSystem& system, const Projection& projection, PixelBuffer& px,
                               const Rect& clip, const DepthBuffer* depth);

  // A camera's pass: the line renderers and particle systems of its culling mask that no canvas
  // holds, by their material's render queue, then their sorting order, then the farther first.
  // Those of a queue past the see-through range (above 4000) draw over everything.
  static void DrawCameraEffects(const Camera& camera, const CameraView& view, PixelBuffer& px, const DepthBuffer& depth);
};

}  // namespace engine

#pragma once
// The software device's triangles: world-space triangles seen through a camera, clipped at its
// near plane, filled into a picture with a depth buffer and flat-lit (one shade per triangle)
// by the main light, textured by a material's main texture. Triangles are drawn from both sides;
// a colour with alpha below 1 is blended over what is there and leaves the depth as it was.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Camera;
class Light;
class Renderer;

// How near each pixel's drawn surface is: larger is nearer (the reciprocal of the distance for a
// perspective camera, so it interpolates linearly over the screen), 0 where nothing was drawn.
// A row takes memory only once something may write to it: a large target where little is drawn
// (a light's 2048 x 2048 shadow map with a few figures in it) holds only the rows they cover.
class DepthBuffer {
 public:
  // Makes the buffer match the picture's size; a new size starts empty.
  void Fit(int32_t width, int32_t height);
  // Empties the pixels [x0, x1) × [y0, y1).
  void Clear(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  float At(int32_t x, int32_t y) const {
    const float* row = rows_[static_cast<size_t>(y)].get();
    return row ? row[x] : 0.0f;
  }
  float& At(int32_t x, int32_t y) { return Row(y)[x]; }
  // The row to write to, made (empty) when it has none yet.
  float* Row(int32_t y) {
    std::unique_ptr<float[]>& row = rows_[static_cast<size_t>(y)];
    if (!row) row = std::make_unique<float[]>(static_cast<size_t>(width_));
    return row.get();
  }
  // True once a triangle wrote depth since the last clear of the whole buffer.
  bool written() const { return written_; }
  void written(bool value) { written_ = value; }

 private:
  int32_t width_ = 0, height_ = 0;
  std::vector<std::unique_ptr<float[]>> rows_;
  bool written_ = false;
};

// A camera's view and projection onto a viewport (pixels of the picture it draws into): the
// projection maps onto `viewport` (the camera's viewport, or the frame of its replaced
// projection), and only the pixels inside `clip` (the camera's viewport) are drawn.
struct CameraView {
  Vector3 position;
  Quaternion inverseRotation;
  Vector3 forward{0.0f, 0.0f, 1.0f};
  bool orthographic = false;
  float tanHalf = 0.577f, aspect = 1.0f, orthographicSize = 5.0f, nearClip = 0.3f, farClip = 1000.0f;
  Rect viewport;
  Rect clip;
  // A plane of camera space that a replaced projection matrix cuts at (kept where
  // dot(xyz, p) + w >= 0), besides the near clip distance; none for the lens's own.
  std::optional<Vector4> obliquePlane;
  // Only depth is drawn (a depth-format target): the picture passed holds no pixels, the depth
  // buffer's size is the target's, and what a surface writes to the depth is decided exactly as
  // when its colour is drawn too.
  bool depthOnly = false;
  bool InFrontOfObliquePlane(Vector3 p) const {
    return !obliquePlane || obliquePlane->x * p.x + obliquePlane->y * p.y + obliquePlane->z * p.z + obliquePlane->w >= 0.0f;
  }

  static CameraView Of(const Camera& camera, const Rect& viewport);
  // Camera space: x right, y up, z the distance ahead.
  Vector3 ToView(Vector3 world) const { return inverseRotation * (world - position); }
  // The pixel of a camera-space point (z > 0 for a perspective camera).
  Vector2 ToPixel(Vector3 view) const;
  // The depth-buffer value of a camera-space distance.
  float NearnessOf(float z) const { return orthographic ? farClip - z : 1.0f / z; }
};

class MeshRasterizer {
 public:
  // The face shader's regions in face coordinates (0..1, v up): the left eye on the texture's
  // left half, the right eye on its right half, and the mouth a model's own face texture draws.
  static constexpr Vector2 kFaceLeftEyeCentre{0.32f, 0.56f};
  static constexpr Vector2 kFaceRightEyeCentre{0.68f, 0.56f};
  static constexpr Vector2 kFaceEyeHalf{0.12f, 0.12f};
  static constexpr Vector2 kFaceMouthCentre{0.5f, 0.28f};
  static constexpr Vector2 kFaceMouthHalf{0.16f, 0.1f};
  // The shader of a surface that shows the picture behind it, wavering: it reads this frame's copy
  // of the picture (the global texture "_QvScreenTexture") at each pixel's own place, moved by its
  // "_MainTex"'s red and green about one half times "_DistortStrength" [0.04] (a share of the
  // screen), in the renderer's colour and the texture's alpha; without a copy it draws nothing.
  static constexpr const char* kHeatHazeShader = "Velmora/NeedScreenRTEffect/HeatHaze";
  // The shader of a shield that appears, flares and fades by three progress values from 0 to 1:
  // its alpha is "_FadeInT01" times one minus "_FadeOutT01", and a trigger ("_TriggerT01" running
  // from 0 to 1) brightens it up to twice its colour half-way and back.
  static constexpr const char* kShieldBlockShader = "Velmora/Effect/ShieldBlock";

  // Draws triangles (three indices into `world` each; a bad index skips its triangle) in `tint`,
  // times the vertex colours when there is one per vertex, shaded by the light (the camera's own
  // direction without one), or not shaded at all when unlit. Returns the triangles that reached
  // the picture.
  static int32_t DrawTriangles(const CameraView& view, PixelBuffer& px, DepthBuffer& depth,
                               const std::vector<Vector3>& world, const std::vector<Color>& colors,
                               const std::vector<int32_t>& indices, Color tint, const Light* light, bool unlit = false);
  // Draws a mesh or skinned mesh renderer: its mesh's triangles through its object's transform,
  // or its placeholder box when it has no triangles. Submesh i draws in the renderer's colour
  // times the "_Color" of material slot i when that material has one; submeshes past the list
  // use the last slot, so a one-material renderer tints its whole mesh. A slot whose "_MainTex"
  // names a listed texture (TextureLookup) draws it over the mesh's coordinates, moved by its
  // scale and offset and repeated, when the mesh has one per vertex; a texel with alpha below 1
  // blends over what is there; a listed "_SecondAlphaAddTex" (read the same way) is added to it,
  // the two weighted by "_MainTexIntensity" [1] and "_SecondAlphaAddIntensity" [0], so a
  // material cross-fades between two pictures. A slot whose material has the keyword "useFaceTex_ON" and a listed
  // "_FaceTex" draws the face shader over the surface: the face texture on the part of the mesh's
  // coordinates its scale and offset map into 0..1, lit as the surface; in each eye region
  // (kFace…EyeCentre ± kFaceEyeHalf) "_LeftEyeTex"/"_RightEyeTex" at their scale and offset while
  // "LeftEyeOverride"/"RightEyeOverride" is on, else the face's own eye stretched in height by
  // "_CloseEyeUVScaleTransform" x/y and, while "faceEyeDynamic_ON" is on, read shifted by
  // "_LeftEyePosScale"/"_RightEyePosScale" xy, with "_EyeHiddenColor" (else "_RemoveFaceTex",
  // the bare skin) where the read leaves the region. A listed "_EyeMaskTex" (face coordinates)
  // gives the eye regions instead of the fixed boxes: its red texels the left eye, its green the
  // right, each squashed about the middle of the box around its texels; while "MouthOverride" is on, the skin over the mouth region and
  // "_MouthTex" over it, read at its scale and offset after the face x moves by
  // "_MouthUV_X_Offset". A skinned renderer whose mesh has one bone weight per vertex draws each
  // vertex where its bones (the renderer's, through the mesh's bind poses) put it. Returns the
  // triangles drawn.
  static int32_t DrawRenderer(const CameraView& view, PixelBuffer& px, DepthBuffer& depth, Renderer& renderer,
                              const Light* light);
  // A renderer's silhouette where something nearer covers it: the pixels of its own surface that
  // lie behind what `depth` holds are blended over with `color`; where it shows itself, nothing
  // is drawn. It writes no depth. Returns the pixels blended.
  static int32_t DrawBehind(const CameraView& view, PixelBuffer& px, const DepthBuffer& depth, Renderer& renderer,
                            Color color);
  // The colour a renderer draws in: its own times its first material's "_Color" when it has one.
  static Color TintOf(const Renderer& renderer);
  // The colour of one submesh (see DrawRenderer).
  static Color TintOf(const Renderer& renderer, int32_t submesh);
  // The triangles of a box (a cube's twelve) in the object's space.
  static void BoxTriangles(const Bounds& box, std::vector<Vector3>& vertices, std::vector<int32_t>& indices);
};

}  // namespace engine

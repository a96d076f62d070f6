#include "engine/render/MeshRasterizer.h"

#include "engine/render/CameraProjectionMatrix.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureLookup.h"

// Templates of scene objects carry the renderers this device draws by these names.
CLIENT_REGISTER_COMPONENT_AS(engine::MeshRenderer, "MeshRenderer");
CLIENT_REGISTER_COMPONENT_AS(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer");

namespace engine {
namespace {

// The share of a surface's colour that the light does not reach (its faces turned away still show).
constexpr float kRasterAmbient = 0.35f;

struct RasterVertex {
  Vector3 view;
  Color color;
  Vector2 uv;
};

RasterVertex RasterLerp(const RasterVertex& a, const RasterVertex& b, float t) {
  return {a.view + (b.view - a.view) * t,
          Color(a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
                a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t),
          Vector2{a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t}};
}

// A face drawn over a mesh by the face shader of its material: the face texture laid on the part
// of the mesh its scale and offset select (face coordinates 0..1; none outside), with two eye
// regions and a mouth region that the material can replace, shift and squash. See FaceTexel.
struct RasterFace {
  struct Eye {
    Vector2 centre, half;
    // The texture drawn in place of the eye (a closed eye or an override) and where it is read.
    const PixelBuffer* replaced = nullptr;
    Vector4 replacedST{1.0f, 1.0f, 0.0f, 0.0f};
    // How far the eye looks aside, in face coordinates, and how much its height is stretched
    // (above 1 squashes the drawn eye toward its middle line).
    Vector2 shift;
    float heightScale = 1.0f;
    // With an eye mask the eye is the mask's texels whose channel (0 red: left, 1 green: right)
    // is over half; centre and half are then the box around them. Without one it is the box.
    const PixelBuffer* mask = nullptr;
    int32_t channel = 0;
  };
  const PixelBuffer* face = nullptr;
  Vector4 faceST{1.0f, 1.0f, 0.0f, 0.0f};
  // The face without eyes and mouth: what shows where an eye looks away or a mouth is replaced.
  const PixelBuffer* skin = nullptr;
  // What shows in an eye's place where the eye has moved or shut away from it; the skin without it.
  const PixelBuffer* hidden = nullptr;
  Eye eyes[2];
  const PixelBuffer* mouth = nullptr;
  Vector4 mouthST{1.0f, 1.0f, 0.0f, 0.0f};
  float mouthShift = 0.0f;
};

// A material's main texture over a mesh: its pixels, read at the vertices' coordinates moved by
// the texture's scale and offset and repeated past its edges; and the material's face, if any.
struct RasterTexture {
  const PixelBuffer* pixels = nullptr;
  Vector4 st{1.0f, 1.0f, 0.0f, 0.0f};
  // A second texture faded in over the main one (read the same way) and the two textures' shares.
  const PixelBuffer* second = nullptr;
  Vector4 secondST{1.0f, 1.0f, 0.0f, 0.0f};
  float mainIntensity = 1.0f, secondIntensity = 0.0f;
  const std::vector<Vector2>* uv = nullptr;
  const RasterFace* face = nullptr;
  // A surface that shows the picture behind it (the heat-haze shader): the screen's copy read at
  // the pixel's own place, moved by the main texture's red and green about one half, times
  // `distort` (a share of the screen).
  const PixelBuffer* screen = nullptr;
  float distort = 0.0f;
};

Color RasterRepeated(const PixelBuffer& pixels, const Vector4& st, Vector2 uv) {
  const float u = uv.x * st.x + st.z, v = uv.y * st.y + st.w;
  return Graphics::Sample(pixels, u - std::floor(u), v - std::floor(v));
}

Color RasterTexel(const RasterTexture& tex, Vector2 uv) {
  if (!tex.pixels) return Color::white();
  const Color a = RasterRepeated(*tex.pixels, tex.st, uv);
  if (!tex.second) return a;
  const Color b = RasterRepeated(*tex.second, tex.secondST, uv);
  const float m = tex.mainIntensity, n = tex.secondIntensity;
  return Color(std::min(1.0f, a.r * m + b.r * n), std::min(1.0f, a.g * m + b.g * n), std::min(1.0f, a.b * m + b.b * n),
               std::min(1.0f, a.a * m + b.a * n));
}

bool RasterInside(Vector2 p, Vector2 centre, Vector2 half) {
  return std::abs(p.x - centre.x) <= half.x && std::abs(p.y - centre.y) <= half.y;
}

Color RasterOver(const Color& under, const Color& over) {
  const float a = over.a, keep = 1.0f - a;
  return Color(under.r * keep + over.r * a, under.g * keep + over.g * a, under.b * keep + over.b * a,
               std::min(1.0f, under.a + a * (1.0f - under.a)));
}

bool RasterInEye(const RasterFace::Eye& eye, Vector2 p) {
  if (!eye.mask) return RasterInside(p, eye.centre, eye.half);
  if (!(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f)) return false;
  const Color c = Graphics::Sample(*eye.mask, p.x, p.y);
  return (eye.channel == 0 ? c.r : c.g) > 0.5f;
}

// The face's colour at a mesh coordinate (transparent off the face): the face texture; in an eye
// region the eye's replacement, or the face's own eye read shifted and stretched (the skin where
// that read leaves the region); in the mouth region, while a mouth is set, the skin under the
// mouth texture read at its scale and offset (shifted sideways), transparent outside it.
Color FaceTexel(const RasterFace& f, Vector2 uv) {
  const Vector2 p{uv.x * f.faceST.x + f.faceST.z, uv.y * f.faceST.y + f.faceST.w};
  if (!(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f)) return Color::clear();
  Color c = Graphics::Sample(*f.face, p.x, p.y);
  for (const RasterFace::Eye& eye : f.eyes) {
    if (!RasterInEye(eye, p)) continue;
    if (eye.replaced) {
      c = Graphics::Sample(*eye.replaced, p.x * eye.replacedST.x + eye.replacedST.z, p.y * eye.replacedST.y + eye.replacedST.w);
    } else if (eye.heightScale != 1.0f || !(eye.shift == Vector2{})) {
      const Vector2 q{p.x - eye.shift.x, eye.centre.y + (p.y - eye.shift.y - eye.centre.y) * eye.heightScale};
      if (RasterInEye(eye, q))
        c = Graphics::Sample(*f.face, q.x, q.y);
      else if (f.hidden)
        c = Graphics::Sample(*f.hidden, p.x, p.y);
      else if (f.skin)
        c = Graphics::Sample(*f.skin, p.x, p.y);
    }
    break;
  }
  if (f.mouth) {
    if (f.skin && RasterInside(p, MeshRasterizer::kFaceMouthCentre, MeshRasterizer::kFaceMouthHalf))
      c = Graphics::Sample(*f.skin, p.x, p.y);
    const float mu = (p.x + f.mouthShift) * f.mouthST.x + f.mouthST.z, mv = p.y * f.mouthST.y + f.mouthST.w;
    if (mu >= 0.0f && mu <= 1.0f && mv >= 0.0f && mv <= 1.0f) c = RasterOver(c, Graphics::Sample(*f.mouth, mu, mv));
  }
  return c;
}

Vector3 RasterNormalized(Vector3 v) {
  const float m = v.magnitude();
  return m > 0.0f ? v / m : Vector3();
}

// The shade of a triangle of world-space normal n, turned towards the eye.
Color RasterShade(Vector3 n, const Vector3& toEye, const CameraView& view, const Light* light) {
  if (Vector3::Dot(n, toEye) < 0.0f) n = -n;
  const Vector3 dir = light ? RasterNormalized(light->direction()) : view.forward;
  const float diffuse = std::max(0.0f, -Vector3::Dot(n, dir));
  const Color lc = light ? light->color() : Color::white();
  const float k = (1.0f - kRasterAmbient) * diffuse * (light ? light->intensity() : 1.0f);
  return Color(std::min(1.0f, kRasterAmbient + k * lc.r), std::min(1.0f, kRasterAmbient + k * lc.g),
               std::min(1.0f, kRasterAmbient + k * lc.b), 1.0f);
}

// `again` passes pixels as near as the depth already written: a further material drawn over the
// same triangles.
void RasterFill(const CameraView& view, PixelBuffer& px, DepthBuffer& depth, const RasterVertex (&tri)[3], const Color& shade,
                const RasterTexture* texture = nullptr, bool again = false) {
  Vector2 p[3];
  float key[3];
  for (int32_t i = 0; i < 3; ++i) {
    p[i] = view.ToPixel(tri[i].view);
    key[i] = view.NearnessOf(tri[i].view.z);
  }
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  if (!(std::abs(area) > 1e-6f)) return;
  const float fx0 = std::max({view.clip.xMin(), 0.0f}), fy0 = std::max({view.clip.yMin(), 0.0f});
  // A depth-only target has no pixels: its depth buffer has the target's size, and the colours
  // go to one scratch row that nothing reads.
  const int32_t width = view.depthOnly ? depth.width() : px.width();
  const int32_t height = view.depthOnly ? depth.height() : px.height();
  const float fx1 = std::min(view.clip.xMax(), static_cast<float>(width));
  const float fy1 = std::min(view.clip.yMax(), static_cast<float>(height));
  const float minX = std::max(fx0, std::min({p[0].x, p[1].x, p[2].x}));
  const float maxX = std::min(fx1, std::max({p[0].x, p[1].x, p[2].x}));
  const float minY = std::max(fy0, std::min({p[0].y, p[1].y, p[2].y}));
  const float maxY = std::min(fy1, std::max({p[0].y, p[1].y, p[2].y}));
  if (!(minX < maxX) || !(minY < maxY)) return;
  // Pixels whose centres lie inside the triangle, between floor(min - 0.5) and ceil(max - 0.5).
  const int32_t x0 = static_cast<int32_t>(std::floor(minX - 0.5f)) + 1, x1 = static_cast<int32_t>(std::ceil(maxX - 0.5f));
  const int32_t y0 = static_cast<int32_t>(std::floor(minY - 0.5f)) + 1, y1 = static_cast<int32_t>(std::ceil(maxY - 0.5f));
  const float inv = 1.0f / area;
  const bool opaque = tri[0].color.a >= 1.0f && tri[1].color.a >= 1.0f && tri[2].color.a >= 1.0f;
  // Pixel centres inside the viewport: x + 0.5 in [fx0, fx1), likewise for y.
  const int32_t vx0 = static_cast<int32_t>(std::ceil(fx0 - 0.5f)), vx1 = static_cast<int32_t>(std::ceil(fx1 - 0.5f)) - 1;
  const int32_t vy0 = static_cast<int32_t>(std::ceil(fy0 - 0.5f)), vy1 = static_cast<int32_t>(std::ceil(fy1 - 0.5f)) - 1;
  const int32_t xs = std::max({0, x0, vx0}), xe = std::min({width - 1, x1, vx1});
  const int32_t ys = std::max({0, y0, vy0}), ye = std::min({height - 1, y1, vy1});
  if (xs > xe || ys > ye) return;
  // One colour over the whole triangle unless its corners differ (vertex colours).
  const bool flat = tri[0].color == tri[1].color && tri[1].color == tri[2].color;
  const Color flatColor(shade.r * tri[0].color.r, shade.g * tri[0].color.g, shade.b * tri[0].color.b, tri[0].color.a);
  const Color32 flatOpaque = Color32::From(Color(flatColor.r, flatColor.g, flatColor.b, 1.0f));
  // The barycentric weights are linear in the pixel centre's x along a row.
  const float dw0 = (p[1].y - p[2].y) * inv, dw1 = (p[2].y - p[0].y) * inv;
  static thread_local std::vector<Color32> scratchRow;
  if (view.depthOnly && scratchRow.size() < static_cast<size_t>(width)) scratchRow.resize(static_cast<size_t>(width));
  Color32* pixels = view.depthOnly ? scratchRow.data() : px.data();
  for (int32_t y = ys; y <= ye; ++y) {
    const float cy = static_cast<float>(y) + 0.5f;
    const float r0 = (p[1].x * (p[2].y - cy) - p[2].x * (p[1].y - cy)) * inv;
    const float r1 = (p[2].x * (p[0].y - cy) - p[0].x * (p[2].y - cy)) * inv;
    Color32* row = view.depthOnly ? pixels : pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    float* depthRow = depth.Row(y);
    for (int32_t x = xs; x <= xe; ++x) {
      const float cx = static_cast<float>(x) + 0.5f;
      const float w0 = r0 + dw0 * cx;
      const float w1 = r1 + dw1 * cx;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      const float k = w0 * key[0] + w1 * key[1] + w2 * key[2];
      if (!(k > 0.0f) || (again ? k < depthRow[x] : k <= depthRow[x])) continue;
      if (texture) {
        // Perspective-correct: the coordinates over the distance interpolate linearly on screen.
        Vector2 uv;
        if (view.orthographic) {
          uv = {w0 * tri[0].uv.x + w1 * tri[1].uv.x + w2 * tri[2].uv.x, w0 * tri[0].uv.y + w1 * tri[1].uv.y + w2 * tri[2].uv.y};
        } else {
          const float a0 = w0 * key[0] / k, a1 = w1 * key[1] / k, a2 = w2 * key[2] / k;
          uv = {a0 * tri[0].uv.x + a1 * tri[1].uv.x + a2 * tri[2].uv.x, a0 * tri[0].uv.y + a1 * tri[1].uv.y + a2 * tri[2].uv.y};
        }
        Color t = RasterTexel(*texture, uv);
        if (texture->screen) {
          // Without a distortion texture the haze shows the picture unmoved.
          const float dx = texture->pixels ? (t.r - 0.5f) * texture->distort : 0.0f;
          const float dy = texture->pixels ? (t.g - 0.5f) * texture->distort : 0.0f;
          const Color behind = Graphics::Sample(*texture->screen, cx / static_cast<float>(width) + dx,
                                                cy / static_cast<float>(height) + dy);
          t = Color(behind.r, behind.g, behind.b, t.a);
        }
        const Color base = flat ? flatColor
                                : Color(shade.r * (w0 * tri[0].color.r + w1 * tri[1].color.r + w2 * tri[2].color.r),
                                        shade.g * (w0 * tri[0].color.g + w1 * tri[1].color.g + w2 * tri[2].color.g),
                                        shade.b * (w0 * tri[0].color.b + w1 * tri[1].color.b + w2 * tri[2].color.b),
                                        w0 * tri[0].color.a + w1 * tri[1].color.a + w2 * tri[2].color.a);
        Color c(base.r * t.r, base.g * t.g, base.b * t.b, base.a * t.a);
        // The picture behind is already lit: the haze shows it in its own colour, unshaded.
        if (texture->screen)
          c = Color(tri[0].color.r * t.r, tri[0].color.g * t.g, tri[0].color.b * t.b, tri[0].color.a * t.a);
        if (texture->face) {
          // The face covers the surface's own colour, lit as the surface is; it keeps the
          // surface's coverage.
          const Color fc = FaceTexel(*texture->face, uv);
          if (fc.a > 0.0f) {
            const Color lit(shade.r * fc.r, shade.g * fc.g, shade.b * fc.b, fc.a);
            c = Color(c.r + (lit.r - c.r) * fc.a, c.g + (lit.g - c.g) * fc.a, c.b + (lit.b - c.b) * fc.a, c.a);
          }
        }
        // A texel that covers fully hides what is behind it; a see-through one blends over it.
        if (c.a >= 1.0f) {
          row[x] = Color32::From(Color(c.r, c.g, c.b, 1.0f));
          depthRow[x] = k;
          depth.written(true);
        } else if (c.a > 0.0f) {
          row[x] = Graphics::BlendOver(row[x], c);
        }
        continue;
      }
      if (flat && opaque) {
        row[x] = flatOpaque;
        depthRow[x] = k;
        continue;
      }
      const Color c = flat ? flatColor
                           : Color(shade.r * (w0 * tri[0].color.r + w1 * tri[1].color.r + w2 * tri[2].color.r),
                                   shade.g * (w0 * tri[0].color.g + w1 * tri[1].color.g + w2 * tri[2].color.g),
                                   shade.b * (w0 * tri[0].color.b + w1 * tri[1].color.b + w2 * tri[2].color.b),
                                   w0 * tri[0].color.a + w1 * tri[1].color.a + w2 * tri[2].color.a);
      if (opaque) {
        row[x] = Color32::From(Color(c.r, c.g, c.b, 1.0f));
        depthRow[x] = k;
      } else {
        row[x] = Graphics::BlendOver(row[x], c);
      }
    }
  }
  if (opaque) depth.written(true);
}

}  // namespace

void DepthBuffer::Fit(int32_t width, int32_t height) {
  if (width == width_ && height == height_) return;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  rows_.clear();
  rows_.resize(static_cast<size_t>(height_));
  written_ = false;
}

void DepthBuffer::Clear(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  x0 = std::clamp(x0, 0, width_);
  x1 = std::clamp(x1, 0, width_);
  y0 = std::clamp(y0, 0, height_);
  y1 = std::clamp(y1, 0, height_);
  // A row nothing wrote to is empty already.
  for (int32_t y = y0; y < y1; ++y)
    if (float* row = rows_[static_cast<size_t>(y)].get()) std::fill(row + x0, row + x1, 0.0f);
  if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) written_ = false;
}

CameraView CameraView::Of(const Camera& camera, const Rect& viewport) {
  CameraView v;
  if (const Transform* t = camera.transform()) {
    v.position = t->position();
    v.inverseRotation = Quaternion::Inverse(t->rotation());
    v.forward = t->rotation() * Vector3{0.0f, 0.0f, 1.0f};
  }
  v.orthographic = camera.orthographic();
  v.tanHalf = std::tan(camera.fieldOfView() * 0.5f * 3.14159265358979f / 180.0f);
  // The aspect the camera's own screen projection uses, so a drawn unit lies where its screen
  // point (a label over it, a tap on it) is found.
  v.aspect = camera.projectionAspect();
  v.orthographicSize = camera.orthographicSize();
  v.nearClip = std::max(1e-4f, camera.nearClipPlane());
  v.farClip = camera.farClipPlane();
  const Rect f = camera.projectionFrame();
  v.viewport = Rect(viewport.x + f.x * viewport.width, viewport.y + f.y * viewport.height, f.width * viewport.width,
                    f.height * viewport.height);
  v.clip = viewport;
  v.obliquePlane = CameraProjectionMatrix::CustomNearPlane(camera);
  return v;
}

Vector2 CameraView::ToPixel(Vector3 p) const {
  float nx = 0.0f, ny = 0.0f;
  if (orthographic) {
    if (orthographicSize != 0.0f) {
      nx = p.x / (orthographicSize * aspect);
      ny = p.y / orthographicSize;
    }
  } else if (p.z != 0.0f) {
    nx = p.x / (p.z * tanHalf * aspect);
    ny = p.y / (p.z * tanHalf);
  }
  return {viewport.x + (nx * 0.5f + 0.5f) * viewport.width, viewport.y + (ny * 0.5f + 0.5f) * viewport.height};
}

namespace {
int32_t RasterTriangles(const CameraView& view, PixelBuffer& px, DepthBuffer& depth, const std::vector<Vector3>& world,
                        const std::vector<Color>& colors, const std::vector<int32_t>& indices, Color tint, const Light* light,
                        bool unlit, const RasterTexture* texture, bool again = false);
}  // namespace

int32_t MeshRasterizer::DrawTriangles(const CameraView& view, PixelBuffer& px, DepthBuffer& depth,
                                      const std::vector<Vector3>& world, const std::vector<Color>& colors,
                                      const std::vector<int32_t>& indices, Color tint, const Light* light, bool unlit) {
  return RasterTriangles(view, px, depth, world, colors, indices, tint, light, unlit, nullptr);
}

namespace {
int32_t RasterTriangles(const CameraView& view, PixelBuffer& px, DepthBuffer& depth, const std::vector<Vector3>& world,
                        const std::vector<Color>& colors, const std::vector<int32_t>& indices, Color tint, const Light* light,
                        bool unlit, const RasterTexture* texture, bool again) {
  if (!view.depthOnly) depth.Fit(px.width(), px.height());
  const bool perVertex = colors.size() == world.size();
  const int32_t count = static_cast<int32_t>(world.size());
  int32_t drawn = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int32_t ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
    const Vector3 a = world[static_cast<size_t>(ia)], b = world[static_cast<size_t>(ib)], c = world[static_cast<size_t>(ic)];
    const Vector3 n = RasterNormalized(Vector3::Cross(b - a, c - a));
    if (n == Vector3()) continue;
    const Vector3 toEye = view.orthographic ? -view.forward : view.position - a;
    const Color shade = unlit ? Color::white() : RasterShade(n, toEye, view, light);
    RasterVertex v[3];
    const int32_t idx[3] = {ia, ib, ic};
    for (int32_t k = 0; k < 3; ++k) {
      const Color vc = perVertex ? colors[static_cast<size_t>(idx[k])] : Color::white();
      const Vector2 uv = texture ? (*texture->uv)[static_cast<size_t>(idx[k])] : Vector2{};
      v[k] = {view.ToView(world[static_cast<size_t>(idx[k])]), Color(vc.r * tint.r, vc.g * tint.g, vc.b * tint.b, vc.a * tint.a), uv};
    }
    // Clipped at the near plane, then at a replaced projection's plane: the part in front is a
    // polygon of up to five corners, drawn as a fan of triangles.
    RasterVertex poly[5];
    int32_t corners = 0;
    for (int32_t k = 0; k < 3; ++k) {
      const RasterVertex& s = v[k];
      const RasterVertex& e = v[(k + 1) % 3];
      const bool sIn = s.view.z >= view.nearClip, eIn = e.view.z >= view.nearClip;
      if (sIn) poly[corners++] = s;
      if (sIn != eIn) poly[corners++] = RasterLerp(s, e, (view.nearClip - s.view.z) / (e.view.z - s.view.z));
    }
    if (view.obliquePlane && corners >= 3) {
      const Vector4 plane = *view.obliquePlane;
      const auto side = [&plane](const RasterVertex& r) {
        return plane.x * r.view.x + plane.y * r.view.y + plane.z * r.view.z + plane.w;
      };
      RasterVertex in[4];
      const int32_t count = corners;
      for (int32_t k = 0; k < count; ++k) in[k] = poly[k];
      corners = 0;
      for (int32_t k = 0; k < count; ++k) {
        const RasterVertex& s = in[k];
        const RasterVertex& e = in[(k + 1) % count];
        const float ds = side(s), de = side(e);
        if (ds >= 0.0f) poly[corners++] = s;
        if ((ds >= 0.0f) != (de >= 0.0f)) poly[corners++] = RasterLerp(s, e, ds / (ds - de));
      }
    }
    if (corners < 3) continue;
    float nearest = poly[0].view.z;
    for (int32_t k = 1; k < corners; ++k) nearest = std::min(nearest, poly[k].view.z);
    if (nearest > view.farClip) continue;
    for (int32_t k = 1; k + 1 < corners; ++k) {
      const RasterVertex tri[3] = {poly[0], poly[k], poly[k + 1]};
      RasterFill(view, px, depth, tri, shade, texture, again);
    }
    ++drawn;
  }
  return drawn;
}
}  // namespace

Color MeshRasterizer::TintOf(const Renderer& renderer) { return TintOf(renderer, 0); }

Color MeshRasterizer::TintOf(const Renderer& renderer, int32_t submesh) {
  Color tint = renderer.color();
  static const int32_t kColor = Material::PropertyToID("_Color");
  const int32_t slot = std::min(submesh, renderer.materialCount() - 1);
  const auto m = renderer.sharedMaterialAt(slot);
  if (m && m->HasProperty(kColor)) {
    const Color mc = m->GetColor(kColor);
    tint = Color(tint.r * mc.r, tint.g * mc.g, tint.b * mc.b, tint.a * mc.a);
  }
  if (m && m->shaderName() == kShieldBlockShader) {
    static const int32_t kFadeIn = Material::PropertyToID("_FadeInT01");
    static const int32_t kTrigger = Material::PropertyToID("_TriggerT01");
    static const int32_t kFadeOut = Material::PropertyToID("_FadeOutT01");
    const auto progress = [&](int32_t id) { return m->HasProperty(id) ? std::clamp(m->GetFloat(id), 0.0f, 1.0f) : 0.0f; };
    const float flare = 1.0f + std::sin(progress(kTrigger) * 3.14159265f);
    tint = Color(std::min(1.0f, tint.r * flare), std::min(1.0f, tint.g * flare), std::min(1.0f, tint.b * flare),
                 tint.a * progress(kFadeIn) * (1.0f - progress(kFadeOut)));
  }
  return tint;
}

void MeshRasterizer::BoxTriangles(const Bounds& box, std::vector<Vector3>& vertices, std::vector<int32_t>& indices) {
  const Vector3 lo = box.min(), hi = box.max();
  const size_t base = vertices.size();
  for (int32_t corner = 0; corner < 8; ++corner)
    vertices.push_back({(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z});
  // Two triangles per face, by corner bits (x 1, y 2, z 4).
  static constexpr int32_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : kFaces) {
    const int32_t b = static_cast<int32_t>(base);
    indices.insert(indices.end(), {b + f[0], b + f[1], b + f[2], b + f[0], b + f[2], b + f[3]});
  }
}

namespace {

// The listed texture a material property names, kept alive in `held` while it is drawn.
const PixelBuffer* RasterListed(const Material& m, const char* property, std::vector<std::shared_ptr<const Texture2D>>& held) {
  const std::string id = m.GetTexture(property);
  if (id.empty()) return nullptr;
  std::shared_ptr<const Texture2D> t = TextureLookup::Find(id);
  if (!t || t->buffer().width() <= 0 || t->buffer().height() <= 0) return nullptr;
  held.push_back(t);
  return &held.back()->buffer();
}

// The box around a mask's texels whose channel is over half, in face coordinates; an empty
// channel leaves a box of no size (its eye then shows nothing of its own).
void RasterMaskBox(const PixelBuffer& mask, int32_t channel, Vector2& centre, Vector2& half) {
  int32_t x0 = mask.width(), y0 = mask.height(), x1 = -1, y1 = -1;
  const std::vector<Color32>& px = mask.pixels();
  for (int32_t y = 0; y < mask.height(); ++y)
    for (int32_t x = 0; x < mask.width(); ++x) {
      const Color32 c = px[static_cast<size_t>(y) * static_cast<size_t>(mask.width()) + static_cast<size_t>(x)];
      if ((channel == 0 ? c.r : c.g) <= 127) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  if (x1 < 0) {
    half = {};
    return;
  }
  const float w = static_cast<float>(mask.width()), h = static_cast<float>(mask.height());
  centre = {(static_cast<float>(x0 + x1) + 1.0f) / (2.0f * w), (static_cast<float>(y0 + y1) + 1.0f) / (2.0f * h)};
  half = {(static_cast<float>(x1 - x0) + 1.0f) / (2.0f * w), (static_cast<float>(y1 - y0) + 1.0f) / (2.0f * h)};
}

// The face a material draws: only a material with "useFaceTex_ON" and a listed "_FaceTex" has one.
bool RasterFaceOf(const Material& m, RasterFace& face, std::vector<std::shared_ptr<const Texture2D>>& held) {
  if (!m.IsKeywordEnabled("useFaceTex_ON")) return false;
  face.face = RasterListed(m, "_FaceTex", held);
  if (!face.face) return false;
  face.faceST = m.GetTextureScaleOffset("_FaceTex");
  face.skin = RasterListed(m, "_RemoveFaceTex", held);
  face.hidden = RasterListed(m, "_EyeHiddenColor", held);
  const PixelBuffer* mask = RasterListed(m, "_EyeMaskTex", held);
  // The eyes' openness stretches, unset or non-positive reads as open.
  static const int32_t kClose = Material::PropertyToID("_CloseEyeUVScaleTransform");
  const Vector4 close = m.HasProperty(kClose) ? m.GetVector(kClose) : Vector4(1.0f, 1.0f, 0.0f, 0.0f);
  const bool looking = m.IsKeywordEnabled("faceEyeDynamic_ON");
  struct EyeNames {
    const char *texture, *keyword, *look;
    Vector2 centre;
    float scale;
  };
  const EyeNames names[2] = {{"_LeftEyeTex", "LeftEyeOverride", "_LeftEyePosScale", MeshRasterizer::kFaceLeftEyeCentre, close.x},
                             {"_RightEyeTex", "RightEyeOverride", "_RightEyePosScale", MeshRasterizer::kFaceRightEyeCentre, close.y}};
  for (int32_t i = 0; i < 2; ++i) {
    RasterFace::Eye& eye = face.eyes[i];
    eye.centre = names[i].centre;
    eye.half = MeshRasterizer::kFaceEyeHalf;
    if (mask) {
      eye.mask = mask;
      eye.channel = i;
      RasterMaskBox(*mask, i, eye.centre, eye.half);
    }
    if (m.IsKeywordEnabled(names[i].keyword)) {
      eye.replaced = RasterListed(m, names[i].texture, held);
      eye.replacedST = m.GetTextureScaleOffset(names[i].texture);
    }
    if (looking) {
      const Vector4 look = m.GetVector(names[i].look);
      eye.shift = {look.x, look.y};
    }
    eye.heightScale = names[i].scale > 0.0f ? names[i].scale : 1.0f;
  }
  if (m.IsKeywordEnabled("MouthOverride")) {
    face.mouth = RasterListed(m, "_MouthTex", held);
    face.mouthST = m.GetTextureScaleOffset("_MouthTex");
    face.mouthShift = m.GetFloat("_MouthUV_X_Offset");
  }
  return true;
}

// A vertex of a skinned mesh where its bones put it now: each bone's share of the point carried
// from the mesh's bind space into the bone's space and out through the bone as it stands. Bones
// that are gone or out of range leave their share out; a vertex with no share left follows the
// renderer's own transform.
Vector3 RasterSkinned(const Vector3& p, const BoneWeight& w, const std::vector<Ref<Transform>>& bones,
                      const std::vector<Matrix4x4>& bindposes, const Transform& fallback) {
  Vector3 sum;
  float total = 0.0f;
  for (int32_t k = 0; k < 4; ++k) {
    const float weight = w.weight[static_cast<size_t>(k)];
    const int32_t b = w.boneIndex[static_cast<size_t>(k)];
    if (!(weight > 0.0f) || b < 0 || static_cast<size_t>(b) >= bones.size() || static_cast<size_t>(b) >= bindposes.size()) continue;
    const Transform* bone = bones[static_cast<size_t>(b)].Get();
    if (!bone) continue;
    const Vector4 local = bindposes[static_cast<size_t>(b)] * Vector4(p.x, p.y, p.z, 1.0f);
    sum = sum + bone->TransformPoint({local.x, local.y, local.z}) * weight;
    total += weight;
  }
  return total > 0.0f ? sum / total : fallback.TransformPoint(p);
}

}  // namespace

int32_t MeshRasterizer::DrawBehind(const CameraView& view, PixelBuffer& px, const DepthBuffer& depth, Renderer& renderer,
                                   Color color) {
  if (px.width() <= 0 || px.height() <= 0 || !(color.a > 0.0f)) return 0;
  // The renderer's own nearest surface, drawn alone into a buffer of its own.
  static thread_local DepthBuffer own;
  own.Fit(px.width(), px.height());
  own.Clear(0, 0, own.width(), own.height());
  CameraView alone = view;
  alone.depthOnly = true;
  DrawRenderer(alone, px, own, renderer, nullptr);
  if (!own.written()) return 0;
  const Color32 tint = Color32::From(color);
  const float a = color.a;
  int32_t blended = 0;
  for (int32_t y = 0; y < own.height(); ++y)
    for (int32_t x = 0; x < own.width(); ++x) {
      const float k = own.At(x, y);
      // Its own pixels in the picture hold the same nearness; only a nearer surface hides it.
      if (!(k > 0.0f) || !(depth.At(x, y) > k * 1.001f)) continue;
      const Color32 under = px.Get(x, y);
      auto mix = [a](uint8_t below, uint8_t over) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(below) + (static_cast<float>(over) - static_cast<float>(below)) * a));
      };
      px.Set(x, y, Color32{mix(under.r, tint.r), mix(under.g, tint.g), mix(under.b, tint.b), under.a});
      ++blended;
    }
  return blended;
}

int32_t MeshRasterizer::DrawRenderer(const CameraView& view, PixelBuffer& px, DepthBuffer& depth, Renderer& renderer,
                                     const Light* light) {
  Transform* t = renderer.transform();
  if (!t) return 0;
  std::shared_ptr<Mesh> mesh;
  const SkinnedMeshRenderer* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer);
  if (skinned) {
    mesh = skinned->sharedMesh;
  } else if (GameObject* go = renderer.gameObject()) {
    if (auto* filter = go->GetComponent<MeshFilter>()) mesh = filter->sharedMesh();
  }
  std::vector<Vector3> world;
  int32_t drawn = 0;
  bool any = false;
  if (mesh) {
    const std::vector<Vector3>& vertices = mesh->vertices();
    world.reserve(vertices.size());
    const bool skin = skinned && !skinned->bones.empty() && mesh->boneWeights().size() == vertices.size();
    for (size_t i = 0; i < vertices.size(); ++i)
      world.push_back(skin ? RasterSkinned(vertices[i], mesh->boneWeights()[i], skinned->bones, mesh->bindposes(), *t)
                           : t->TransformPoint(vertices[i]));
    const bool mapped = mesh->uv().size() == vertices.size();
    // Part i draws with material i; a renderer with more materials than its mesh has parts draws
    // the last part again with each further one, over what the part drew.
    const int32_t parts = mesh->subMeshCount();
    const int32_t passes = std::max(parts, renderer.materialCount());
    for (int32_t pass = 0; pass < passes; ++pass) {
      const int32_t s = std::min(pass, parts - 1);
      const bool again = pass >= parts;
      const std::vector<int32_t>& tris = mesh->GetTriangles(s);
      if (tris.size() < 3) continue;
      any = true;
      // A material whose main texture is listed draws it over the mesh's coordinates, and a face
      // material its face.
      RasterTexture texture;
      RasterFace face;
      std::vector<std::shared_ptr<const Texture2D>> held;
      held.reserve(8);
      const int32_t slot = std::min(pass, renderer.materialCount() - 1);
      if (const auto m = renderer.sharedMaterialAt(slot); m && mapped) {
        if ((texture.pixels = RasterListed(*m, "_MainTex", held))) {
          texture.st = m->GetTextureScaleOffset(Material::kMainTex);
          // A cross-fading material adds its second texture by its share.
          if ((texture.second = RasterListed(*m, "_SecondAlphaAddTex", held))) {
            static const int32_t kMainShare = Material::PropertyToID("_MainTexIntensity");
            static const int32_t kSecondShare = Material::PropertyToID("_SecondAlphaAddIntensity");
            texture.secondST = m->GetTextureScaleOffset("_SecondAlphaAddTex");
            texture.mainIntensity = m->HasProperty(kMainShare) ? m->GetFloat(kMainShare) : 1.0f;
            texture.secondIntensity = m->HasProperty(kSecondShare) ? m->GetFloat(kSecondShare) : 0.0f;
          }
        }
        if (RasterFaceOf(*m, face, held)) texture.face = &face;
        texture.uv = &mesh->uv();
      }
      if (const auto m = renderer.sharedMaterialAt(slot); m && m->shaderName() == MeshRasterizer::kHeatHazeShader) {
        // Without this frame's copy of the picture there is nothing for the haze to show.
        static const int32_t kCopy = Material::PropertyToID("_QvScreenTexture");
        static const int32_t kDistort = Material::PropertyToID("_DistortStrength");
        const RenderTexture* copy = Shader::GetGlobalTexture(kCopy);
        if (!copy || copy->width() <= 0 || copy->height() <= 0) continue;
        texture.screen = &copy->buffer();
        texture.distort = m->HasProperty(kDistort) ? m->GetFloat(kDistort) : 0.04f;
        if (!mapped) texture.pixels = nullptr;
      }
      const bool textured = texture.pixels || texture.face || texture.screen;
      drawn += RasterTriangles(view, px, depth, world, mesh->colors(), tris, TintOf(renderer, pass), light, false,
                               textured ? &texture : nullptr, again);
    }
  }
  if (any) return drawn;
  const Bounds box = renderer.localBounds();
  if (box.size.x <= 0.0f && box.size.y <= 0.0f && box.size.z <= 0.0f) return 0;
  std::vector<Vector3> corners;
  std::vector<int32_t> indices;
  BoxTriangles(box, corners, indices);
  world.clear();
  for (const Vector3& p : corners) world.push_back(t->TransformPoint(p));
  return DrawTriangles(view, px, depth, world, {}, indices, TintOf(renderer), light);
}

}  // namespace engine

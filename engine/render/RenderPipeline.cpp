#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/ObjectsOfType.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/EffectRasterizer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

bool g_pipelinePixelsRequested = false;
bool g_pipelineDrawing = false;
int64_t g_pipelineFrames = 0;
int64_t g_pipelinePixelFrames = 0;
// What a screen shows where nothing was drawn: an opaque black, as a display shows.
const Color kEmptyScreen(0, 0, 0, 1);

// The depth of the picture the last camera drew into: cameras drawing into one picture share it
// until one clears it.
DepthBuffer& PipelineDepth() {
  static DepthBuffer depth;
  return depth;
}
// The picture (or depth-format texture) whose depth was drawn last.
const void* g_pipelineDepthOf = nullptr;

Event<Camera*>& PipelinePreCull() {
  static Event<Camera*> e;
  return e;
}
Event<Camera*>& PipelinePostRender() {
  static Event<Camera*> e;
  return e;
}

// The pixel rectangle [x0, x1) × [y0, y1) of a viewport, inside the picture.
struct PipelinePixelBox {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
PipelinePixelBox PipelineBoxOf(const Rect& r, int32_t width, int32_t height) {
  PipelinePixelBox b;
  b.x0 = std::clamp(static_cast<int32_t>(std::lround(r.xMin())), 0, width);
  b.y0 = std::clamp(static_cast<int32_t>(std::lround(r.yMin())), 0, height);
  b.x1 = std::clamp(static_cast<int32_t>(std::lround(r.xMax())), 0, width);
  b.y1 = std::clamp(static_cast<int32_t>(std::lround(r.yMax())), 0, height);
  return b;
}
PipelinePixelBox PipelineBoxOf(const Rect& r, const PixelBuffer& px) { return PipelineBoxOf(r, px.width(), px.height()); }

Rect PipelineViewportPixels(const Camera& camera, int32_t width, int32_t height) {
  const Rect r = camera.rect();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The viewport is clamped to the picture, as the device's scissor is.
  const float x0 = std::clamp(r.x, 0.0f, 1.0f) * w, y0 = std::clamp(r.y, 0.0f, 1.0f) * h;
  const float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f) * w, y1 = std::clamp(r.y + r.height, 0.0f, 1.0f) * h;
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The sky a camera that clears to the sky draws: the scene's sky material as a gradient down the
// viewport, from its sky tint at the top edge to its ground colour at the bottom edge, brightened
// by its exposure. Without a sky material, or with one that names neither colour, the camera's
// background colour.
struct PipelineSky {
  bool gradient = false;
  Color top, bottom;
};

PipelineSky PipelineSkyOf(const Camera& camera) {
  PipelineSky sky;
  const std::shared_ptr<Material>& m = RenderSettings::skybox();
  static const int32_t tintId = Material::PropertyToID("_SkyTint"), groundId = Material::PropertyToID("_GroundColor"),
                       exposureId = Material::PropertyToID("_Exposure");
  if (camera.clearFlags() != CameraClearFlags::Skybox || !m || (!m->HasProperty(tintId) && !m->HasProperty(groundId))) {
    sky.top = sky.bottom = camera.backgroundColor();
    return sky;
  }
  const float exposure = m->HasProperty(exposureId) ? std::max(0.0f, m->GetFloat(exposureId)) : 1.0f;
  auto lit = [exposure](Color c) {
    return Color(std::clamp(c.r * exposure, 0.0f, 1.0f), std::clamp(c.g * exposure, 0.0f, 1.0f),
                 std::clamp(c.b * exposure, 0.0f, 1.0f), 1.0f);
  };
  const Color tint = m->HasProperty(tintId) ? m->GetColor(tintId) : m->GetColor(groundId);
  const Color ground = m->HasProperty(groundId) ? m->GetColor(groundId) : tint;
  sky.gradient = true;
  sky.top = lit(tint);
  sky.bottom = lit(ground);
  return sky;
}

void PipelineClearViewport(const Camera& camera, PixelBuffer& px, const Rect& viewport) {
  const CameraClearFlags flags = camera.clearFlags();
  if (flags == CameraClearFlags::Depth || flags == CameraClearFlags::Nothing) return;
  const PipelineSky sky = PipelineSkyOf(camera);
  const PipelinePixelBox b = PipelineBoxOf(viewport, px);
  if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
  // Rows run from the picture's bottom: the first row of the box is the viewport's bottom edge.
  const float span = static_cast<float>(std::max(b.y1 - b.y0 - 1, 1));
  for (int32_t y = b.y0; y < b.y1; ++y) {
    const float t = sky.gradient ? static_cast<float>(y - b.y0) / span : 1.0f;
    const Color mixed(sky.bottom.r + (sky.top.r - sky.bottom.r) * t, sky.bottom.g + (sky.top.g - sky.bottom.g) * t,
                      sky.bottom.b + (sky.top.b - sky.bottom.b) * t, sky.bottom.a + (sky.top.a - sky.bottom.a) * t);
    const Color32 c = Color32::From(mixed);
    Color32* row = px.data() + static_cast<size_t>(y) * px.width();
    std::fill(row + b.x0, row + b.x1, c);
  }
}

struct PipelineSpriteDraw {
  SpriteRenderer* renderer;
  float distance;
};

void PipelineDrawSprite(const Camera& camera, SpriteRenderer& r, PixelBuffer& px, const Rect& viewport,
                        const DepthBuffer& depth) {
  Transform* t = r.transform();
  if (!t) return;
  const Vector3 scale = t->lossyScale();
  const float hw = r.size().x * scale.x * 0.5f, hh = r.size().y * scale.y * 0.5f;
  const Vector2 pivot = r.sprite() ? r.sprite()->pivot : Vector2{0.5f, 0.5f};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  bool inFront = false;
  for (int32_t corner = 0; corner < 4; ++corner) {
    const float lx = ((corner & 1) ? 1.0f : -1.0f) * hw - (pivot.x - 0.5f) * 2.0f * hw;
    const float ly = ((corner & 2) ? 1.0f : -1.0f) * hh - (pivot.y - 0.5f) * 2.0f * hh;
    const Vector3 world = t->position() + t->rotation() * Vector3{lx, ly, 0.0f};
    const Vector3 v = camera.WorldToViewportPoint(world);
    if (v.z > 0.0f) inFront = true;
    const float sx = viewport.x + v.x * viewport.width, sy = viewport.y + v.y * viewport.height;
    minX = std::min(minX, sx);
    maxX = std::max(maxX, sx);
    minY = std::min(minY, sy);
    maxY = std::max(maxY, sy);
  }
  if (!inFront || maxX <= minX || maxY <= minY) return;
  const PipelinePixelBox b = PipelineBoxOf(Rect(std::max(minX, viewport.xMin()), std::max(minY, viewport.yMin()),
                                std::min(maxX, viewport.xMax()) - std::max(minX, viewport.xMin()),
                                std::min(maxY, viewport.yMax()) - std::max(minY, viewport.yMin())),
                           px);
  const Color tint = r.color();
  const Texture2D* texture = r.sprite() ? r.sprite()->texture.get() : nullptr;
  // A sprite lies at its centre's distance: the meshes nearer than that cover it.
  const CameraView view = CameraView::Of(camera, viewport);
  const float centreZ = view.ToView(t->position()).z;
  const float nearness = centreZ > 0.0f || camera.orthographic() ? view.NearnessOf(centreZ) : 0.0f;
  const bool tested = depth.written() && depth.width() == px.width() && depth.height() == px.height();
  // The texels of each column and row are found once for the sprite (the bilinear read of
  // Graphics::Sample), and the picture is written in place: the box is inside it.
  const PixelBuffer* tex = texture ? &texture->buffer() : nullptr;
  const int32_t tw = tex ? tex->width() : 0, th = tex ? tex->height() : 0;
  const bool sampled = tex && tw > 0 && th > 0;
  // The material's main texture offset and scale move the picture over the sprite; a texture
  // read past its edge repeats it, as a scrolling texture does.
  const Vector4 st = r.sharedMaterial() ? r.sharedMaterial()->GetTextureScaleOffset(Material::kMainTex) : Vector4(1.0f, 1.0f, 0.0f, 0.0f);
  const bool moved = !(st == Vector4(1.0f, 1.0f, 0.0f, 0.0f));
  const auto texCoord = [moved](float t, float scale, float offset) {
    if (!moved) return t;
    const float m = t * scale + offset;
    return m - std::floor(m);
  };
  std::vector<SampleAxis> columns;
  if (sampled) {
    columns.reserve(static_cast<size_t>(std::max(b.x1 - b.x0, 0)));
    for (int32_t x = b.x0; x < b.x1; ++x)
      columns.push_back(Graphics::SampleAxisAt(texCoord((static_cast<float>(x) + 0.5f - minX) / (maxX - minX), st.x, st.z), tw));
  }
  const lanes::F4 tintLanes = lanes::Of(tint);
  const int32_t pw = px.width();
  for (int32_t y = b.y0; y < b.y1; ++y) {
    Color32* out = px.data() + static_cast<size_t>(y) * pw;
    const SampleAxis row =
        sampled ? Graphics::SampleAxisAt(texCoord((static_cast<float>(y) + 0.5f - minY) / (maxY - minY), st.y, st.w), th) : SampleAxis{};
    const Color32* r0 = sampled ? tex->pixels().data() + static_cast<size_t>(row.i0) * tw : nullptr;
    const Color32* r1 = sampled ? tex->pixels().data() + static_cast<size_t>(row.i1) * tw : nullptr;
    for (int32_t x = b.x0; x < b.x1; ++x) {
      if (tested && depth.At(x, y) > nearness) continue;
      const lanes::F4 c =
          sampled ? Graphics::SampleTexels(r0, r1, columns[static_cast<size_t>(x - b.x0)], row.t) * tintLanes : tintLanes;
      // An opaque colour covers what is there: the blend would give the same bytes.
      out[x] = c[3] >= 1.0f ? lanes::ToBytes(lanes::WithAlphaOf(c, lanes::Splat(1.0f))) : lanes::BlendOver(out[x], c);
    }
  }
}

void PipelineDrawScene(Camera& camera, PixelBuffer& px, const Rect& viewport, DepthBuffer& depth);

// The camera's extra draws after its opaque surfaces whose material tests depth "greater": each
// renderer's silhouette where a nearer surface covers it, in the order the buffers hold them.
void PipelineDrawSilhouettes(const Camera& camera, const CameraView& view, PixelBuffer& px, const DepthBuffer& depth) {
  static const int32_t zTest = Material::PropertyToID("_ZTest");
  static const int32_t colorId = Material::PropertyToID("_Color");
  for (const auto& buffer : CameraCommandBuffers::GetCommandBuffers(camera, CameraEvent::AfterForwardOpaque)) {
    if (!buffer) continue;
    for (const CommandBuffer::DrawRendererCommand& draw : buffer->draws()) {
      Renderer* renderer = draw.renderer.Get();
      if (!renderer || !draw.material || !renderer->isActiveAndEnabled()) continue;
      if (!draw.material->HasProperty(zTest) || draw.material->GetFloat(zTest) != kDepthTestGreater) continue;
      MeshRasterizer::DrawBehind(view, px, depth, *renderer, draw.material->GetColor(colorId));
    }
  }
}

// The mesh and skinned mesh renderers of the camera's culling mask, with their depth.
void PipelineDrawMeshes(const Camera& camera, PixelBuffer& px, const Rect& viewport, DepthBuffer& depth,
                        bool depthOnly = false) {
  std::vector<Renderer*> renderers;
  for (MeshRenderer* r : detail::KeptObjectsOfType<MeshRenderer>()) renderers.push_back(r);
  for (SkinnedMeshRenderer* r : detail::KeptObjectsOfType<SkinnedMeshRenderer>()) renderers.push_back(r);
  if (renderers.empty()) return;
  CameraView view = CameraView::Of(camera, viewport);
  view.depthOnly = depthOnly;
  const Light* light = Light::MainLight();
  // The opaque first, so that the see-through, drawn after them by their sorting orders and
  // within one order from the farthest, blend over them.
  std::vector<std::pair<float, Renderer*>> seeThrough;
  for (Renderer* r : renderers) {
    if (!r->isActiveAndEnabled() || !r->gameObject()) continue;
    if (!LayerMask::Contains(camera.cullingMask(), r->gameObject()->layer())) continue;
    if (MeshRasterizer::TintOf(*r).a < 1.0f) {
      seeThrough.emplace_back(r->transform() ? view.ToView(r->transform()->position()).z : 0.0f, r);
      continue;
    }
    MeshRasterizer::DrawRenderer(view, px, depth, *r, light);
  }
  if (!depthOnly) PipelineDrawSilhouettes(camera, view, px, depth);
  std::stable_sort(seeThrough.begin(), seeThrough.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder() != b.second->sortingOrder()) return a.second->sortingOrder() < b.second->sortingOrder();
    return a.first > b.first;
  });
  for (const auto& s : seeThrough) MeshRasterizer::DrawRenderer(view, px, depth, *s.second, light);
}

// A camera's canvas lies on a plane in front of it (a screen-space canvas at the engines' usual
// plane distance, a world-space one where it stands): the meshes nearer than that plane stay
// over it.
void PipelinePaintCanvasBehindMeshes(const Camera& camera, Canvas& canvas, PixelBuffer& px, const Rect& viewport,
                                     const DepthBuffer& depth) {
  constexpr float kScreenCanvasDistance = 100.0f;
  // A replaced projection frames the canvas with the rest of the picture; the viewport cuts it.
  const CameraView view = CameraView::Of(camera, viewport);
  if (!depth.written() || depth.width() != px.width() || depth.height() != px.height()) {
    UIPainter::PaintCanvas(canvas, px, view.viewport, viewport);
    return;
  }
  float distance = kScreenCanvasDistance;
  if (canvas.renderMode() == RenderMode::WorldSpace && canvas.transform())
    distance = view.ToView(canvas.transform()->position()).z;
  const float nearness = distance > 0.0f || camera.orthographic() ? view.NearnessOf(distance) : 0.0f;
  const PipelinePixelBox b = PipelineBoxOf(viewport, px);
  std::vector<std::pair<int32_t, Color32>> kept;
  for (int32_t y = b.y0; y < b.y1; ++y)
    for (int32_t x = b.x0; x < b.x1; ++x)
      if (depth.At(x, y) > nearness) kept.emplace_back(y * px.width() + x, px.Get(x, y));
  UIPainter::PaintCanvas(canvas, px, view.viewport, viewport);
  Color32* data = px.data();
  for (const auto& k : kept) data[k.first] = k.second;
}

}  // namespace

void RenderPipeline::RequestPixels() { g_pipelinePixelsRequested = true; }
bool RenderPipeline::drawingPixels() { return g_pipelineDrawing; }

std::vector<Camera*> RenderPipeline::ActiveCameras() {
  std::vector<Camera*> cams;
  for (Camera* c : Camera::AllCameras())
    if (c->isActiveAndEnabled()) cams.push_back(c);
  if (cams.size() < 2) return cams;
  // Cameras of one depth draw in scene order: their places in the hierarchy (the root's place
  // among the roots, then each level's sibling index, then the component's place on its object).
  const std::vector<GameObject*> roots = GameObject::AllRootGameObjects();
  auto place = [&roots](const Camera* c) {
    std::vector<int64_t> key;
    const Transform* t = c->transform();
    for (; t && t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
    const auto root = t ? std::find(roots.begin(), roots.end(), t->gameObject()) : roots.end();
    key.push_back(root - roots.begin());
    std::reverse(key.begin(), key.end());
    const auto& components = c->gameObject()->components();
    for (size_t i = 0; i < components.size(); ++i)
      if (components[i].get() == c) key.push_back(static_cast<int64_t>(i));
    return key;
  };
  std::vector<std::pair<std::vector<int64_t>, Camera*>> keyed;
  for (Camera* c : cams) keyed.emplace_back(place(c), c);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second->depth() != b.second->depth()) return a.second->depth() < b.second->depth();
    return a.first < b.first;
  });
  for (size_t i = 0; i < keyed.size(); ++i) cams[i] = keyed[i].second;
  return cams;
}

PixelBuffer& RenderPipeline::TargetOf(const Camera& camera) {
  return camera.targetTexture() ? camera.targetTexture()->buffer() : ScreenBuffer::Get();
}

Rect RenderPipeline::ViewportPixels(const Camera& camera, const PixelBuffer& target) {
  return PipelineViewportPixels(camera, target.width(), target.height());
}

void RenderPipeline::RenderCamera(Camera& camera) {
  if (!camera.isActiveAndEnabled()) return;
  RenderSwitchedOffCamera(camera);
}

void RenderPipeline::RenderSwitchedOffCamera(Camera& camera) {
  const auto drawable = [](Camera& c) { return c.gameObject() && c.gameObject()->activeInHierarchy(); };
  if (!drawable(camera)) return;
  Ref<Camera> alive(&camera);
  PipelinePreCull().Invoke(&camera);
  if (!alive.Get() || !drawable(camera)) return;
  if (g_pipelineDrawing && camera.targetTexture() && camera.targetTexture()->depthPlane()) {
    // A depth-format target: only the meshes write depth, so only they are drawn, into the
    // texture's own depth (the shared one keeps the size of the pictures drawn in colour).
    RenderTexture& target = *camera.targetTexture();
    DepthBuffer& depth = *target.depthPlane();
    depth.Fit(target.width(), target.height());
    const Rect viewport = PipelineViewportPixels(camera, target.width(), target.height());
    const PipelinePixelBox box = PipelineBoxOf(viewport, target.width(), target.height());
    if (g_pipelineDepthOf != &target) depth.Clear(0, 0, depth.width(), depth.height());
    else if (camera.clearFlags() != CameraClearFlags::Nothing) depth.Clear(box.x0, box.y0, box.x1, box.y1);
    g_pipelineDepthOf = &target;
    PipelineDrawMeshes(camera, target.buffer(), viewport, depth, true);
  } else if (g_pipelineDrawing) {
    PixelBuffer& px = TargetOf(camera);
    const Rect viewport = ViewportPixels(camera, px);
    PipelineClearViewport(camera, px, viewport);
    DepthBuffer& depth = PipelineDepth();
    depth.Fit(px.width(), px.height());
    const PipelinePixelBox box = PipelineBoxOf(viewport, px);
    if (g_pipelineDepthOf != &px) depth.Clear(0, 0, depth.width(), depth.height());
    else if (camera.clearFlags() != CameraClearFlags::Nothing) depth.Clear(box.x0, box.y0, box.x1, box.y1);
    g_pipelineDepthOf = &px;
    PipelineDrawScene(camera, px, viewport, depth);
  }
  PipelinePostRender().Invoke(&camera);
}

namespace {
void PipelineDrawScene(Camera& camera, PixelBuffer& px, const Rect& viewport, DepthBuffer& depth) {
  {
    PipelineDrawMeshes(camera, px, viewport, depth);
    std::vector<PipelineSpriteDraw> sprites;
    const Vector3 eye = camera.transform() ? camera.transform()->position() : Vector3();
    for (SpriteRenderer* r : detail::KeptObjectsOfType<SpriteRenderer>()) {
      if (!r->isActiveAndEnabled() || !r->gameObject()) continue;
      if (!LayerMask::Contains(camera.cullingMask(), r->gameObject()->layer())) continue;
      // A canvas draws the sprite renderers it holds among its own elements.
      if (r->gameObject()->GetComponentInParent<Canvas>()) continue;
      sprites.push_back({r, (r->transform()->position() - eye).magnitude()});
    }
    // Lower orders first; within one order the farther first, so the nearer covers it.
    std::stable_sort(sprites.begin(), sprites.end(), [](const PipelineSpriteDraw& a, const PipelineSpriteDraw& b) {
      if (a.renderer->sortingOrder() != b.renderer->sortingOrder()) return a.renderer->sortingOrder() < b.renderer->sortingOrder();
      return a.distance > b.distance;
    });
    for (const PipelineSpriteDraw& s : sprites) PipelineDrawSprite(camera, *s.renderer, px, viewport, depth);
    EffectRasterizer::DrawCameraEffects(camera, CameraView::Of(camera, viewport), px, depth);
    for (Canvas* canvas : Canvas::RootCanvases())
      if (canvas->renderMode() != RenderMode::ScreenSpaceOverlay && canvas->worldCamera() == &camera)
        PipelinePaintCanvasBehindMeshes(camera, *canvas, px, viewport, depth);
  }
}

std::vector<Ref<Camera>>& PipelineOverCanvasCameras() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}
}  // namespace

void RenderPipeline::DrawOverCanvases(Camera* camera) {
  auto& list = PipelineOverCanvasCameras();
  std::erase_if(list, [](const Ref<Camera>& c) { return !c.Get(); });
  if (!camera) return;
  for (const Ref<Camera>& c : list)
    if (c.Get() == camera) return;
  list.emplace_back(camera);
}

void RenderPipeline::RenderOverCanvases(PixelBuffer& px) {
  for (const Ref<Camera>& ref : PipelineOverCanvasCameras()) {
    Camera* camera = ref.Get();
    // Its object's active state shows or hides all it draws; the camera component itself stays off.
    if (!camera || !camera->gameObject() || !camera->gameObject()->activeInHierarchy()) continue;
    const Rect viewport = ViewportPixels(*camera, px);
    PipelineClearViewport(*camera, px, viewport);
    DepthBuffer depth;
    depth.Fit(px.width(), px.height());
    PipelineDrawScene(*camera, px, viewport, depth);
  }
}

void RenderPipeline::RenderFrame() {
  ++g_pipelineFrames;
  g_pipelineDrawing = g_pipelinePixelsRequested || ScreenCapture::pendingCount() > 0;
  g_pipelinePixelsRequested = false;
  g_pipelineDepthOf = nullptr;
  if (g_pipelineDrawing) {
    ++g_pipelinePixelFrames;
    Canvas::ForceUpdateCanvases();
  }
  const std::vector<Camera*> cameras = ActiveCameras();
  // Each drawn frame starts from an empty screen, as a display's new back buffer does: where no
  // camera clears the screen this frame (none is left, the cameras left keep what lies under them,
  // or they clear only a part of it) the screen shows black, never the picture the last frame's
  // cameras left there. A scene that takes its cameras away would otherwise go on showing under
  // the overlays drawn next. A camera that clears the whole screen does the same work itself.
  const auto clearsTheScreen = [](const Camera* c) {
    const Rect r = c->rect();
    const bool colour = c->clearFlags() == CameraClearFlags::SolidColor || c->clearFlags() == CameraClearFlags::Skybox;
    return !c->targetTexture() && colour && r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= 1.0f && r.y + r.height >= 1.0f;
  };
  if (g_pipelineDrawing && std::none_of(cameras.begin(), cameras.end(), clearsTheScreen)) ScreenBuffer::Clear(kEmptyScreen);
  for (Camera* c : cameras) {
    Ref<Camera> alive(c);
    if (alive.Get()) RenderCamera(*c);
  }
  // The shared depth lives only while a frame's cameras draw (each drawn frame clears it before
  // its first camera): frames with pixels are few, so a screen's worth of it is not kept between
  // them. A camera drawn later in the frame starts from an empty depth, as in the next frame.
  if (g_pipelineDrawing) {
    PipelineDepth().Fit(0, 0);
    g_pipelineDepthOf = nullptr;
  }
  g_pipelineDrawing = false;
}

RenderPipeline::PixelScope::PixelScope() : was_(g_pipelineDrawing) { g_pipelineDrawing = true; }
RenderPipeline::PixelScope::~PixelScope() { g_pipelineDrawing = was_; }

Event<Camera*>& RenderPipeline::onPreCull() { return PipelinePreCull(); }
Event<Camera*>& RenderPipeline::onPostRender() { return PipelinePostRender(); }
int64_t RenderPipeline::framesRendered() { return g_pipelineFrames; }
int64_t RenderPipeline::pixelFramesRendered() { return g_pipelinePixelFrames; }

void RenderPipeline::ResetForTests() {
  g_pipelinePixelsRequested = false;
  g_pipelineDrawing = false;
  PipelinePreCull().Clear();
  PipelinePostRender().Clear();
  PipelineOverCanvasCameras().clear();
}

namespace {
const ResetRegistry::Registration kReset_RenderPipeline{"engine.RenderPipeline", &RenderPipeline::ResetForTests};
}  // namespace

}  // namespace engine

#include "graphics/scene/CModelRawImageView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"

CLIENT_REGISTER_COMPONENT(CModelRawImageView);

namespace {
// Before every camera that draws the screen, so the texture holds this frame's model when the
// canvases are painted.
constexpr float kModelViewCameraDepth = -50.0f;
}  // namespace

void CModelRawImageView::OnEnable() { Refresh(); }

void CModelRawImageView::LateUpdate() { Refresh(); }

void CModelRawImageView::Refresh() {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  engine::RawImage* image = GetComponent<engine::RawImage>();
  engine::Camera* lent = sourceCamera.Get();
  engine::Transform* holder = modelRoot.Get();
  if (!rect || !image || (!holder && !lent)) return;

  std::array<engine::Vector3, 4> corners{};
  rect->GetWorldCorners(corners);
  const float worldHeight = std::abs(corners[1].y - corners[0].y);
  const engine::Rect size = rect->rect();
  float scale = 1.0f;
  // The root canvas's scale turns layout units into screen pixels.
  for (engine::Transform* t = transform(); t; t = t->parent())
    if (engine::Canvas* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && canvas->isRootCanvas() && canvas->scaleFactor() > 0.0f)
      scale = canvas->scaleFactor();
  const int32_t cap = std::max(1, maxResolution);
  const int32_t w = std::clamp(static_cast<int32_t>(std::lround(size.width * scale)), 1, cap);
  const int32_t h = std::clamp(static_cast<int32_t>(std::lround(size.height * scale)), 1, cap);

  if (lent) {
    RefreshLent(*lent, *image, w, h);
    return;
  }
  FitTexture(w, h);
  engine::Camera* cam = camera_.Get();
  if (!cam) {
    // The camera stands at the scene root, so the canvas's layout never moves or scales it.
    engine::GameObject* go = engine::GameObject::Create(gameObject()->name() + "_ModelViewCamera");
    cam = go->AddComponent<engine::Camera>();
    camera_ = engine::Ref<engine::Camera>(cam);
  }
  const float unit = std::max(std::abs(holder->lossyScale().z), 1e-6f);
  const float distance = cameraDistance * unit;
  cam->orthographic(true);
  cam->orthographicSize(std::max(worldHeight * 0.5f, 1e-4f));
  cam->nearClipPlane(distance * 0.01f);
  cam->farClipPlane(distance * 2.0f);
  cam->depth(kModelViewCameraDepth);
  cam->clearFlags(engine::CameraClearFlags::SolidColor);
  cam->backgroundColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  const int32_t ui = engine::LayerMask::NameToLayer("UI");
  cam->cullingMask(ui >= 0 ? (1 << ui) : 0);
  cam->transform()->position(holder->position() + engine::Vector3(0.0f, 0.0f, -distance));
  cam->transform()->rotation(engine::Quaternion::identity());
  cam->targetTexture(texture_);
  cam->enabled(true);
  image->renderTexture(texture_);
}

void CModelRawImageView::FitTexture(int32_t w, int32_t h) {
  if (texture_ && texture_->width() == w && texture_->height() == h) return;
  ReleaseTexture();
  texture_ = engine::RenderTexture::GetTemporary(w, h);
}

void CModelRawImageView::RefreshLent(engine::Camera& lent, engine::RawImage& image, int32_t w, int32_t h) {
  // A camera that is off draws nothing this frame: the texture would hold an old picture.
  if (!lent.enabled() || !lent.gameObject()->activeInHierarchy()) {
    image.enabled(false);
    return;
  }
  FitTexture(w, h);
  lent.targetTexture(texture_);
  image.renderTexture(texture_);
  image.enabled(true);
}

void CModelRawImageView::ReleaseTexture() {
  if (!texture_) return;
  // The image and camera let go first: the pooled texture goes to its next user.
  if (engine::RawImage* image = GetComponent<engine::RawImage>(); image && image->renderTexture() == texture_) image->renderTexture(nullptr);
  if (engine::Camera* cam = camera_.Get(); cam && cam->targetTexture() == texture_) cam->targetTexture(nullptr);
  // A lent camera goes back to drawing where it drew before it was lent: the screen.
  if (engine::Camera* cam = sourceCamera.Get(); cam && cam->targetTexture() == texture_) cam->targetTexture(nullptr);
  engine::RenderTexture::ReleaseTemporary(texture_);
  texture_ = nullptr;
}

void CModelRawImageView::OnDisable() {
  ReleaseTexture();
  if (engine::Camera* cam = camera_.Get()) cam->enabled(false);
}

void CModelRawImageView::OnDestroy() {
  ReleaseTexture();
  if (engine::Camera* cam = camera_.Get()) engine::Object::Destroy(cam->gameObject());
  camera_ = engine::Ref<engine::Camera>();
}

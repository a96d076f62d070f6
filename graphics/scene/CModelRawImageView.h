#pragma once
// Shows the 3D models under one holder in a raw image: an orthographic camera of its own stands in
// front of the holder, sees only the "UI" layer that the pages put their preview models on, and
// draws into a render texture of the image's size in screen pixels, which the image shows. The
// lobby's canvases draw over the screen without a camera, so a page's weapon or unit preview
// reaches the picture through this view. A scene with a camera rig of its own (the island map)
// lends that camera instead: the view points it at the texture and leaves its placement, lens and
// layers alone, so the scene shows under the page's widgets rather than under the whole lobby.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"

class CModelRawImageView : public engine::MonoBehaviour {
 public:
  // The models drawn stand under this holder; the camera looks at its place along +z.
  engine::Ref<engine::Transform> modelRoot;
  // How far behind the holder the camera stands and how deep it sees, in the holder's units.
  float cameraDistance = 3000.0f;
  // Texture sides are capped so a large image cannot ask for an unbounded picture.
  int32_t maxResolution = 2048;
  // When set, this camera draws into the texture and the view makes no camera of its own; while
  // it is off (its scene hidden) the image hides too, so no stale picture covers the page.
  engine::Ref<engine::Camera> sourceCamera;
  static constexpr auto Fields() {
    using V = CModelRawImageView;
    return record::FieldList{CLIENT_FIELD(V, modelRoot), CLIENT_FIELD(V, cameraDistance), CLIENT_FIELD(V, maxResolution),
                             CLIENT_FIELD(V, sourceCamera)};
  }

  engine::Camera* ViewCamera() const { return camera_.Get(); }
  engine::RenderTexture* Texture() const { return texture_; }
  // Places the camera and fits the texture to the image now (the view does it every late frame).
  void Refresh();

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReleaseTexture();
  void FitTexture(int32_t w, int32_t h);
  void RefreshLent(engine::Camera& lent, engine::RawImage& image, int32_t w, int32_t h);
  engine::Ref<engine::Camera> camera_;
  engine::RenderTexture* texture_ = nullptr;
};

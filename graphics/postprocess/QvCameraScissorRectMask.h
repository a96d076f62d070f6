#pragma once
// Keeps a camera's drawing inside a rectangle of its target (viewport fractions, origin at the
// bottom left), as dynamic resolution and the screens that show a 3D view through a window ask.
// The camera's viewport becomes the rectangle (it draws nothing outside it) and its projection is
// replaced: with every flag the rectangle shows exactly the part of the whole-screen picture that
// lies under it (a scissor cut); with the remap alone the whole picture is squeezed into it; with
// the remap and the enlargement it shows the bottom-left part of the picture at whole-screen size.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"

class QvCameraScissorRectMask : public engine::MonoBehaviour {
 public:
  bool autoRunOnPreRender = true;
  bool doScissorTest = true;
  engine::Rect scissorRect{0.25f, 0.25f, 0.5f, 0.5f};
  bool ResizeRenderAreaToScissorRect = true;
  bool ReturnDefaultSize_butNowBottomLeftIsAtScissorRectBottomLeftInsteadOfScreenBottomLeft = true;
  bool OffsetCameraRenderAreaToMakeScissorTestFinish = true;
  engine::Vector2 TranslateRenderResultPosInProjectionSpace{0.0f, 0.0f};
  engine::Vector2 ScaleRenderResultInProjectionSpace{1.0f, 1.0f};

  // The camera on this object, found on first use.
  engine::Camera* cam();

  // Applies the rectangle with the three flags to the camera.
  void UpdateScissorRect();
  // A rectangle off the screen still keeps a sliver of it: x and y in 0..0.999, sides at least
  // 0.001 and never past the screen's edge.
  static engine::Rect ClampScissorRect(engine::Rect r);
  // The viewport the camera gets (the clamped rectangle when remapping, else the whole target)
  // and its projection: the one made for the whole screen, shifted and scaled in projection space,
  // then enlarged by the rectangle's sides (mulM2) and moved by its corner (mulM3).
  void SetScissorRect(engine::Camera* camera, engine::Rect r, bool remapRenderAreaToScissorRect, bool mulM2,
                      bool mulM3);

  static constexpr auto Fields() {
    return record::FieldList{
        CLIENT_FIELD(QvCameraScissorRectMask, autoRunOnPreRender),
        CLIENT_FIELD(QvCameraScissorRectMask, doScissorTest),
        CLIENT_FIELD(QvCameraScissorRectMask, scissorRect),
        CLIENT_FIELD(QvCameraScissorRectMask, ResizeRenderAreaToScissorRect),
        CLIENT_FIELD(QvCameraScissorRectMask,
                     ReturnDefaultSize_butNowBottomLeftIsAtScissorRectBottomLeftInsteadOfScreenBottomLeft),
        CLIENT_FIELD(QvCameraScissorRectMask, OffsetCameraRenderAreaToMakeScissorTestFinish),
        CLIENT_FIELD(QvCameraScissorRectMask, TranslateRenderResultPosInProjectionSpace),
        CLIENT_FIELD(QvCameraScissorRectMask, ScaleRenderResultInProjectionSpace)};
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Before each drawing of its camera.
  void OnCameraPreCull(engine::Camera* camera);

  engine::Ref<engine::Camera> _cam;
  int preCullHandle_ = -1;
};

#pragma once
// Fits a camera's scissor window, laid out for a 16:9 screen, to wider and narrower screens and to
// the reduced UI scale: the window keeps its place and size relative to the UI it sits in.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class QvCameraScissorRectMask;

class QvCameraScissorRectReactToAspectRatio : public engine::MonoBehaviour {
 public:
  bool allowWidePhoneAspectFixApply = true;
  bool WidePhoneIgnorePosAndSizeFix = false;
  bool applyScaleFixInTabletAspect = false;
  bool RespectUIScaleFactor = true;

  // The mask's values as laid out, captured once.
  engine::Vector2 originalScissorRectPos;
  engine::Vector2 originalScissorTranslate;
  engine::Vector2 originalScissorRectSize;
  engine::Vector2 originalScaleRenderResultInProjectionSpace{1.0f, 1.0f};

  // The UI scale factor when it is respected, else 1.
  float ScaleFactor() const;
  // The UI scale factor when it is respected and tablets get the scale fix, else 1.
  float ScaleRenderResultScaleFactor() const;

  // Takes the mask on this object (once) and fits it.
  void Init();
  // Writes the fitted values to the mask for the current screen; it shows them at its next drawing.
  void UpdateToAspect();
  void OnUIScaleChanged(float newScale);
  // Forgets the mask and takes it again, with its present values as the layout.
  void Discard();

  QvCameraScissorRectMask* scissorScript() const { return scissorScript_.Get(); }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvCameraScissorRectReactToAspectRatio, allowWidePhoneAspectFixApply),
                             CLIENT_FIELD(QvCameraScissorRectReactToAspectRatio, WidePhoneIgnorePosAndSizeFix),
                             CLIENT_FIELD(QvCameraScissorRectReactToAspectRatio, applyScaleFixInTabletAspect),
                             CLIENT_FIELD(QvCameraScissorRectReactToAspectRatio, RespectUIScaleFactor)};
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<QvCameraScissorRectMask> scissorScript_;
  int uiScaleHandle_ = -1;
};

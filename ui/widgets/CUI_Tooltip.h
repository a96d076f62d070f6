#pragma once
// The shared tooltip panel: a name and a description over the screen next to the element they
// explain. It sits on the overlay stack (so it answers the back action), keeps itself inside the
// screen (shifted sideways, flipped below the element near the top), outlines the element with a
// pulsing frame, closes on any new key, mouse button or touch, and can follow a moving element.
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_OverlayItem.h"

class CUI_Tooltip : public CUI_OverlayItem {
 public:
  engine::Ref<engine::Camera> uiCamera;
  // Its reference resolution converts the panel's size to screen pixels.
  engine::Ref<engine::CanvasScaler> canvasScaler;
  // Holder of the text panel: positive local y above the element, negative below.
  engine::Ref<engine::Transform> Wrap;
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> Desc;
  engine::Ref<engine::Image> TipFrame;
  // Its size is the panel's size.
  engine::Ref<engine::Image> Background;
  bool dismissOnInput = true;
  float WrapOriginY = 0.0f;
  float BackgroundOriginY = 0.0f;
  bool _firstShowedModifiedBackground = false;
  engine::Ref<engine::Transform> trackingTransform;

  // What a copy of the panel takes over (the keyword tooltips are copies of the shared one): its
  // parts, which the copy finds among its own children, and the camera and scaler it shares.
  static constexpr auto Fields() {
    using T = CUI_Tooltip;
    return record::FieldList{CLIENT_FIELD(T, uiCamera),        CLIENT_FIELD(T, canvasScaler),
                             CLIENT_FIELD(T, Wrap),            CLIENT_FIELD(T, Name),
                             CLIENT_FIELD(T, Desc),            CLIENT_FIELD(T, TipFrame),
                             CLIENT_FIELD(T, Background),      CLIENT_FIELD(T, dismissOnInput),
                             CLIENT_FIELD(T, WrapOriginY),     CLIENT_FIELD(T, BackgroundOriginY),
                             CLIENT_FIELD(T, UIOverlayManager)};
  }

  // Shows the panel for an element at the world position, kept inside the screen.
  void Show(engine::Vector3 worldPosition);
  // Shows it exactly at the position.
  void ShowWithoutBound(engine::Vector3 worldPosition);
  void SetText(const std::string& name, const std::string& desc);
  void SetTipFrameSize(float width, float height);
  void SetWrapY(float y);
  void SetTracking(engine::Transform* target) { trackingTransform = target; }

  void Dismiss() override;
  void OnBackBtn() override;

  // A key, a mouse button or a touch that began in this frame: what closes an open tooltip, so
  // the widgets that refresh a tooltip's text stop refreshing on the same input.
  static bool AnyInputBegan();

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  float HalfBackgroundHeight() const;
  void AddToStack();
  void ShowPanel();

  std::shared_ptr<engine::Tween> framePulse_;
};

#pragma once
// Keeps a camera's drawing inside a part of its target: the camera draws its whole view into the
// rectangle (viewport fractions), as dynamic resolution asks.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvCameraScissorRectMask : public engine::MonoBehaviour {
 public:
  bool autoRunOnPreRender = true;
  bool ReturnDefaultSize_butNowBottomLeftIsAtScissorRectBottomLeftInsteadOfScreenBottomLeft = false;
  engine::Rect scissorRect{0.0f, 0.0f, 1.0f, 1.0f};

  // Gives the camera of this object the rectangle, clamped to the whole target.
  void UpdateScissorRect();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvCameraScissorRectMask, autoRunOnPreRender), CLIENT_FIELD(QvCameraScissorRectMask, scissorRect)};
  }
};

#pragma once
// A camera that copies another camera after every frame's updates (its lens, clip planes,
// projection and placement), optionally mirrored about a horizontal plane (a reflection camera),
// or that follows the battle's UI camera exactly.
#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"

class QvCameraSyncView : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Camera> cameraToFollow;
  bool flipAlongTargetWorldY = false;
  float flipAlongTargetWorldYHeight = -0.012f;
  bool flipLocalRotationZ180 = false;
  bool ignoreOther_followExactlyTo2DUICam = false;
  // The camera that copies (the object's own when none is set).
  engine::Ref<engine::Camera> cam;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvCameraSyncView, cameraToFollow), CLIENT_FIELD(QvCameraSyncView, flipAlongTargetWorldY),
                             CLIENT_FIELD(QvCameraSyncView, flipAlongTargetWorldYHeight),
                             CLIENT_FIELD(QvCameraSyncView, flipLocalRotationZ180),
                             CLIENT_FIELD(QvCameraSyncView, ignoreOther_followExactlyTo2DUICam), CLIENT_FIELD(QvCameraSyncView, cam)};
  }

 protected:
  void LateUpdate() override;
};

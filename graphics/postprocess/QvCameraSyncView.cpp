/*
 * Once per frame, after the updates, picks the camera to follow, copies its lens to the following
 * camera and then its world placement to this object's transform, mirrored if asked.
 */
#include "graphics/postprocess/QvCameraSyncView.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "graphics/scene/IQvBattleView.h"

CLIENT_REGISTER_COMPONENT(QvCameraSyncView);

void QvCameraSyncView::LateUpdate() {
  engine::Camera* target = cameraToFollow.Get();
  // This mode overrides `cameraToFollow`; without a battle or its UI camera the frame is skipped
  // without a warning.
  if (ignoreOther_followExactlyTo2DUICam) {
    IQvBattleView* battle = IQvBattleView::Current();
    engine::Camera* ui = battle ? battle->UICamera() : nullptr;
    if (!ui) return;
    target = ui;
  }
  if (!target) {
    engine::Debug::LogWarning("camera to follow not assigned, abort sync");
    return;
  }
  engine::Camera* own = cam.Get();
  if (!own && gameObject()) own = gameObject()->GetComponent<engine::Camera>();
  if (own && own != target) {
    own->fieldOfView(target->fieldOfView());
    own->nearClipPlane(target->nearClipPlane());
    own->farClipPlane(target->farClipPlane());
    own->orthographic(target->orthographic());
    own->orthographicSize(target->orthographicSize());
  }
  engine::Transform* mine = transform();
  const engine::Transform* theirs = target->transform();
  if (!mine || !theirs || mine == theirs) return;
  engine::Vector3 position = theirs->position();
  engine::Quaternion rotation = theirs->rotation();
  if (flipAlongTargetWorldY) {
    // Mirrored about the plane y = height: the position's height and the view's direction.
    const engine::Vector3 up{0.0f, 1.0f, 0.0f};
    // With the plane at -0.012, a height of 5 becomes -0.024 - 5 = -5.024.
    position.y = 2.0f * flipAlongTargetWorldYHeight - position.y;
    const engine::Vector3 forward = rotation * engine::Vector3{0.0f, 0.0f, 1.0f};
    // Takes away the upward part of the view direction twice, which reverses it and leaves the
    // horizontal part alone.
    const engine::Vector3 mirrored = forward - up * (2.0f * engine::Vector3::Dot(forward, up));
    // Rebuilt from the direction alone, so a roll of the followed camera is not carried over.
    rotation = engine::Quaternion::LookRotation(mirrored);
    // Multiplied on the right, the half turn is about the camera's own view axis.
    if (flipLocalRotationZ180) rotation = rotation * engine::Quaternion::Euler(0.0f, 0.0f, 180.0f);
  }
  mine->position(position);
  mine->rotation(rotation);
}

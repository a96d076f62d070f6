#pragma once
// The player's control of the battle camera: a drag on the field pans it so that the floor stays
// under the finger, the camera actions of the battle input map zoom, rotate and pan it, the camera
// is pulled softly back inside the scene's bound when released, and it can follow a transform.
// It starts disabled; the selection, the cards, the HUD, tutorials and story scenes switch it.
#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "engine/ui/EventInterfaces.h"

class CB_Camera;

class CBUI_ViewControl : public CSingleton<CBUI_ViewControl>,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
 public:
  // The floor rectangle a scene without its camera setting keeps the camera in (centre x, centre
  // z, extent along x, extent along z).
  static constexpr engine::Rect kDefaultBound{0.0f, 0.0f, 200.0f, 200.0f};

  engine::Vector3 floorPos;
  float touchLength = -1.0f;
  bool mouseDown = false;
  // The transform the battle camera follows; none: no following.
  engine::Ref<engine::Transform> followTrs;

  void StartViewControl();
  void StopViewControl();
  void StopPlayerControl() { mouseDown = false; }
  void CameraStartFollows(engine::Transform* target) { followTrs = target; }
  void CameraStopFollows() { followTrs.Reset(); }
  void CollisionEnable(bool enable) { collisionEnabled = enable; }
  bool CollisionEnabled() const { return collisionEnabled; }
  void UserStopCameraMovment();
  static bool IsCurrentMouseInsideScreenArea();
  // Pans by a screen-space vector, kept inside the bound.
  void MoveCameraPosition(engine::Vector2 screenSpaceMovementDirectionVector);
  // The scene's bound, or the default one.
  static engine::Rect CameraBound();

  // Presses on the field.
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  bool IsControlEnabled() const { return enabled(); }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void Drag(CB_Camera* camera);
  void CameraActions(CB_Camera* camera);
  void SoftBound(CB_Camera* camera);
  static void ReportMissing(bool& reported, const char* message);
  bool collisionEnabled = true;
  bool missingCameraReported = false;
  bool missingManagerReported = false;
  bool pressBeganThisFrame = false;
};

#pragma once
// The lobby camera: it eases to the spot of the current lobby page, lets the player swipe between
// the three home spots (Entrance, Studio, Boss) with a fling judged on release, and plays named
// camera animations. The page manager and the menus set its spot; the swipe surface and the
// scene's touchable objects feed it presses, drags and releases.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/core/CB_Camera.h"
#include "engine/anim/Animator.h"
#include "core/base/CSingleton.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl_Collider.h"


class CL_Tarnwick_CameraControl : public CSingleton<CL_Tarnwick_CameraControl> {
 public:
  enum class EPageName : int32_t {
    Entrance = 0,
    Studio = 1,
    Boss = 2,
    Team = 3,
    Map = 4,
    Forge = 5,
    ForgeList = 6,
    Lottery = 7,
    WeaponList = 8,
    ItemList = 9,
    Friend = 10,
    TeamGrowth = 11
  };

  // The rig that is moved; when the scene sets none, the battle camera singleton at enable.
  engine::Ref<CB_Camera> Camera;
  engine::Ref<engine::Animator> CameraAnimator;
  // The swipe surface: active while the player may swipe.
  engine::Ref<CL_Tarnwick_CameraControl_Collider> Collider;
  // Element 0 holds the largest allowed rig x, element 1 the smallest.
  std::vector<engine::Ref<engine::Transform>> CameraBound;
  // One spot per EPageName value, in that order.
  std::vector<engine::Ref<engine::Transform>> Pages;
  // How far the grab point runs ahead of the finger (1: the grabbed point stays under the finger).
  float cameraMovementMultipler = 1.0f;
  bool InControl = false;
  // Raised when a release of the player's swipe changes the spot; the new spot.
  engine::Event<int32_t> OnUserControlPageChanged;

  static constexpr auto Fields() {
    using T = CL_Tarnwick_CameraControl;
    return record::FieldList{CLIENT_FIELD(T, Camera),      CLIENT_FIELD(T, CameraAnimator), CLIENT_FIELD(T, Collider),
                             CLIENT_FIELD(T, CameraBound), CLIENT_FIELD(T, Pages),          CLIENT_FIELD(T, cameraMovementMultipler)};
  }

  engine::Vector3 screenPos;
  engine::Vector3 mousePos;
  // Scene time to rig velocity, one sample per drag frame.
  std::map<float, engine::Vector3> vectMap;
  float posTimeLast = 0.0f;
  engine::Vector3 camPosLast;

  int32_t CurrentPage() const { return _CurrentPage; }
  // Ends any user control; the camera eases to the new spot from the next frame.
  void CurrentPage(int32_t page) {
    InControl = false;
    _CurrentPage = page;
  }
  void EnableControl(bool enable);
  bool ControlEnabled() const;
  // No id (or an empty one) stops the camera animation; otherwise plays the state of that name.
  void SetCameraAnimation(const std::optional<std::string>& id = std::nullopt);
  // The animation playing, empty when none.
  const std::string& CameraAnimation() const { return animation_; }
  // The camera that screen rays go through: the rig's own, fetched again once destroyed.
  engine::Camera* MainCam();

  // The swipe: a press grabs the point under the pointer, drags move the rig along x within its
  // bounds, the release predicts where the fling ends and steps toward the nearest home spot.
  void OnPress();
  void OnDrag();
  void OnRelease();

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Transform* Rig() const;
  // Where the ray through the screen point meets the plane z = 0; none when the ray runs along it.
  std::optional<engine::Vector3> GroundPoint(engine::Vector3 screen);

  int32_t _CurrentPage = 0;
  bool controlEnabled_ = true;
  std::string animation_;
  engine::Ref<engine::Camera> _MainCam;
};

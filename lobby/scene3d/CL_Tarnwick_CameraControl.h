#pragma once
// The lobby camera: it eases to the spot of the current lobby page, lets the player swipe between
// the home spots through its swipe surface and plays named camera animations. This holds the
// operations the page manager and the menus use; the swipe itself joins it with the 3D scene.
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/CSingleton.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"

namespace engine {
class Animator;
}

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

  // The object of the swipe surface: active while the player may swipe.
  engine::Ref<engine::GameObject> Collider;
  engine::Ref<engine::Animator> CameraAnimator;
  bool InControl = false;
  // Raised when a release of the player's swipe changes the spot; the new spot.
  engine::Event<int32_t> OnUserControlPageChanged;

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

 private:
  int32_t _CurrentPage = 0;
  bool controlEnabled_ = true;
  std::string animation_;
};

#pragma once
// What the scene graphics and the effects see of a battle, and the one thing they ask of it: the
// battle camera rig and the battle scene's start place for it, the battle UI's camera, the
// battle's phase, its healthy targetable units' models and its field's areas, and its time scale.
// The graphics stand below the battle and never include it: the battle lends itself here once,
// when the program starts. Without it, every answer is the one for no battle running.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class IQvBattleView {
 public:
  // The current battle camera rig.
  struct CameraRig {
    // The rig's engine camera; none when the rig has lost it.
    engine::Camera* mainCamera = nullptr;
    // The rig's own object, which moves over the floor, and the offset object inside it (none
    // when the rig has none).
    engine::Transform* rig = nullptr;
    engine::Transform* offset = nullptr;
    // The zoom level the input asks for, -1..1.
    float zoomLevel = 0.0f;
  };
  // The battle scene's start place of the rig and the rotation of its offset (Euler degrees).
  struct CameraPlacement {
    engine::Vector3 position;
    engine::Vector3 rotation;
  };
  // No battle, a battle in its set-up, a battle past its set-up.
  enum class EPhase : int32_t { None = 0, SetUp = 1, Running = 2 };
  // A unit's model (none when its view has no model) and whether the unit is on the enemy side.
  struct UnitModel {
    engine::Ref<engine::Renderer> renderer;
    bool enemy = false;
  };

  virtual ~IQvBattleView() = default;
  // The current battle camera rig, none without one.
  virtual std::optional<CameraRig> Camera() const = 0;
  // The battle scene's camera setting, none when the scene has none.
  virtual std::optional<CameraPlacement> SceneCameraPlacement() const = 0;
  // The battle UI's engine camera, none without a battle UI camera or while it has none.
  virtual engine::Camera* UICamera() const = 0;
  virtual EPhase Phase() const = 0;
  // Whether a battle with its true world is open.
  virtual bool HasWorld() const = 0;
  // Fills the list (cleared first) with the models of the battle's healthy targetable units, in
  // the battle's unit order; leaves it as it is without a battle world.
  virtual void HealthyTargetableUnits(std::vector<UnitModel>& listToFill) const = 0;
  // The place of the battle field's area of that id, none without a field or such an area.
  virtual std::optional<engine::Vector3> FieldAreaPosition(const std::string& areaId) const = 0;
  // Sets the battle's time scale.
  virtual void TimeScale(float timeScale) = 0;

  static IQvBattleView* Current() { return current_; }
  static void Install(IQvBattleView* view) { current_ = view; }

  // The current battle camera rig, none without one or without the battle.
  static std::optional<CameraRig> CurrentCamera() { return current_ ? current_->Camera() : std::nullopt; }
  static EPhase CurrentPhase() { return current_ ? current_->Phase() : EPhase::None; }

 private:
  static inline IQvBattleView* current_ = nullptr;
};

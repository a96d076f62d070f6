#pragma once
// The screen helpers of the battle HUD: the UI camera, conversions between battle-world and UI
// positions, the follower that pins UI objects over battle-world objects, and a unit's coloured
// flag of adjustable length.
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

// The singleton that owns the UI camera, which draws the HUD in its own world.
class CBUI_Camera : public CSingleton<CBUI_Camera> {
 public:
  engine::Ref<engine::Camera> mainCamera;
};

class CBUI_Utility {
 public:
  // A battle-world point as a point of the UI camera's world; unchanged while either camera is missing.
  static engine::Vector3 WorldToUIPosition(engine::Vector3 pos);
  // The reverse; the point unchanged while either camera is missing.
  static engine::Vector3 UIToWorldPosition(engine::Vector3 pos);
  // The pointer in the UI camera's world, relative to the camera's object.
  static engine::Vector2 MouseViewPosition();
};

class CBUI_TransformFollower : public engine::MonoBehaviour {
 public:
  struct CTranformFollower {
    engine::Ref<engine::Transform> From;
    engine::Ref<engine::Transform> Transform;
    bool FixScale = true;
  };

  void Update() override;
  void LateUpdate() override;
  // Moves each UI follower over its battle-world object, facing the viewer.
  void UpdateTransforms();

  bool UpdateOnUpdate = false;
  bool UpdateOnLateUpdate = true;
  std::vector<CTranformFollower> ToUI;
};

class CBUI_UnitFlagBase : public engine::MonoBehaviour {
 public:
  engine::Color FlagColor() const { return _FlagColor; }
  void FlagColor(engine::Color color);
  float Length() const { return _Length; }
  void Length(float length);

  engine::Ref<engine::SpriteRenderer> _baseUp;
  engine::Ref<engine::SpriteRenderer> _baseDown;
  engine::Ref<engine::Transform> _frameUp;
  engine::Ref<engine::Transform> _frameDown;

 private:
  engine::Color _FlagColor{1.0f, 1.0f, 1.0f, 1.0f};
  float _Length = 100.0f;
};

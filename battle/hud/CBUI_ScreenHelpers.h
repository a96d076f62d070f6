#pragma once
// The screen helpers of the battle HUD: the UI camera, conversions between battle-world and UI
// positions, the follower that pins UI objects over battle-world objects, and a unit's coloured
// flag of adjustable length.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

// The singleton that owns the UI camera, which draws the HUD in its own world.
class CBUI_Camera : public CSingleton<CBUI_Camera> {
 public:
  // Takes the camera of its own object when none is given; inside a canvas, the camera looks at
  // that canvas square on, so that the UI camera's world is the canvas's own units (a screen point
  // through the camera lands where the canvas lays out that point).
  // The pause blur renders through this camera too: its trigger is added when missing.
  void Awake() override;
  // The Caps Lock key switches the UI camera, and with it every field overlay's graphics, off and on.
  void Update() override;
  void LateUpdate() override;
  // On: the UI camera draws only the floating numbers' layer ("UIDamageNumber"), as an ultimate's
  // camera cinematic asks; off: its culling mask as it was before the first limit.
  void limitRenderingTo_UIDamageNumber_Only(bool shouldLimit);

  engine::Ref<engine::Camera> mainCamera;
  // The camera's culling mask before any limit, kept at the first call. -1 both before that and
  // for a camera that draws every layer, so whether it is kept is a flag of its own: otherwise the
  // limited mask would be taken for the original and never lifted.
  int32_t originalCullingMask = -1;
  bool originalCullingMaskKept = false;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBUI_Camera, mainCamera)}; }

 private:
  void FitToCanvas();
  engine::Ref<engine::Canvas> canvas_;
};

class CB_UnitObject;

class CBUI_Utility {
 public:
  // The short label of a unit on the HUD: its name when the HUD's font can draw it, else its id
  // without the unit prefix.
  static std::string UnitLabel(const CB_UnitObject& unit);
  // A battle-world point as a point of the UI camera's world; unchanged while either camera is missing.
  static engine::Vector3 WorldToUIPosition(engine::Vector3 pos);
  // The reverse; the point unchanged while either camera is missing.
  static engine::Vector3 UIToWorldPosition(engine::Vector3 pos);
  // The pointer in the UI camera's world, relative to the camera's object.
  static engine::Vector2 MouseViewPosition();
  // Where a battle-world point stands on the screen, in pixels from the bottom left: through the
  // battle camera when the battle has one (nothing for a point behind it), otherwise on a plan of
  // the field's floor (or the camera's bound) turned by the camera's heading and fitted between
  // the turn-order bar and the turn panel, so the field HUD still stands over its units; nothing
  // without either.
  static std::optional<engine::Vector2> WorldToScreenPixels(engine::Vector3 world);
  // The plan view alone: bound is the floor rectangle (world x, world z), yawDegrees the heading.
  static engine::Vector2 PlanViewPixels(engine::Vector3 world, engine::Rect bound, float yawDegrees, float screenWidth,
                                        float screenHeight);

  // Moves screen labels apart so that none covers another: each label keeps its place unless it
  // overlaps one placed before it, and is then raised just above that one (and again above any it
  // meets there). Labels are placed from the lowest on the screen up (the order given breaks ties),
  // so the unit nearest the viewer keeps its label where it stands. Answers each label's upward
  // offset, in the rectangles' units; gap is the space kept between a raised label and the one
  // under it. Only the vertical place changes, so a label stays over its unit's column.
  static std::vector<float> SeparateLabels(const std::vector<engine::Rect>& labels, float gap);

  // A part of a HUD object by its path under the owner, with the component asked for.
  template <class T>
  static T* Part(const engine::Component* owner, const std::string& path) {
    if (!owner || !owner->transform()) return nullptr;
    engine::Transform* t = owner->transform()->Find(path);
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>) return t->gameObject();
    else if constexpr (std::is_same_v<T, engine::Transform>) return t;
    else return t->gameObject()->GetComponent<T>();
  }
  // Shows or hides a part through its canvas group: a fade of 0.2 s in real time when animated,
  // at once otherwise; a new call stops the fade in progress.
  static void FadeGroup(const engine::Component* owner, bool show, bool animated);
  // Shows or hides a part, when it is there.
  static void SetActive(engine::GameObject* part, bool on) {
    if (part && part->activeSelf() != on) part->SetActive(on);
  }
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

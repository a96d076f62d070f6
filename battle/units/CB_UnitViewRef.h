#pragma once
// The component on a spawned unit model that points at its parts (the body-part helper, the
// animator that plays its motions, the graphics controller of its look) and the view that owns
// it; it pulses the model's selection outline and colour overlay once a frame.
#include <tuple>

#include "battle/units/CB_HierarchyHelper.h"
#include "engine/anim/Animator.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/characters/Qv_CharGraphicsController.h"

class CB_UnitView;

class CB_UnitViewRef : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_HierarchyHelper> hierarchyHelper;
  engine::Ref<engine::Animator> animator;
  engine::Ref<Qv_CharGraphicsController> graphicController;
  // The owning view, set when the view spawns the model.
  engine::Ref<CB_UnitView> unitView;
  // The largest overlay ratio and outline thickness of the pulses, and whether the outline pulses.
  float _maxlerp = 0.0f;
  float maxSelectionhightlight = 1.0f;
  bool selectionAnimaiotn = false;

  // Fills the part references that are still empty from the model's own components.
  void FindParts();
  void Select(bool on);
  void ShowOverlayColor(bool on);
  void SetSelectColor(engine::Color color);
  void SetMaxSelectHighlightWidth(float width, bool animate);
  void SetOverlayColor(engine::Color color, float maxRatio);
  // White switches the multiply and add colours off; any other colour sets and switches on both.
  void SetMulAddColor(engine::Color color);
  void UpdateSelectionAnimation();
  void UpdateOverlayLerpAnimation();

  static constexpr auto Fields() {
    return std::tuple{CLIENT_FIELD(CB_UnitViewRef, hierarchyHelper), CLIENT_FIELD(CB_UnitViewRef, animator),
                      CLIENT_FIELD(CB_UnitViewRef, graphicController), CLIENT_FIELD(CB_UnitViewRef, _maxlerp),
                      CLIENT_FIELD(CB_UnitViewRef, maxSelectionhightlight),
                      CLIENT_FIELD(CB_UnitViewRef, selectionAnimaiotn)};
  }

 protected:
  void Awake() override { FindParts(); }
  void OnEnable() override { FindParts(); }
  void Update() override {
    UpdateSelectionAnimation();
    UpdateOverlayLerpAnimation();
  }
};

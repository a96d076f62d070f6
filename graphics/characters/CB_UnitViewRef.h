#pragma once
// The component on every unit model that points at the model's parts (the animation component,
// the graphics controller of its look, its renderer, the body-part helper, the spring bones, the
// round shadow, the holder of its animation sequences, the face controller, the head anchor and the
// character's view asset) and at the view that owns it;
// it pulses the model's selection outline and colour overlay once a frame.
#include <memory>
#include <tuple>

#include "graphics/characters/CB_HierarchyHelper.h"
#include "graphics/characters/CB_UnitViewAsset.h"
#include "engine/assets/AssetRef.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"
#include "graphics/characters/Qv_CharFaceAnimationController.h"
#include "graphics/characters/SpringManager.h"
#include "engine/anim/Animator.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/characters/Qv_CharGraphicsController.h"

class CB_UnitView;
// The animation component lives with the views; it enters itself here when it wakes.
class CB_AnimationHelper;

class CB_UnitViewRef : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_AnimationHelper> animationHelper;
  engine::Ref<CB_HierarchyHelper> hierarchyHelper;
  engine::Ref<engine::Animator> animator;
  engine::Ref<Qv_CharGraphicsController> graphicController;
  // The model's main renderer: the first one among the object and its children.
  engine::Ref<engine::Renderer> rendererComponent;
  engine::Ref<SpringManager> springManager;
  // The round shadow under the model and the holder of the model's own animation sequences: the
  // first of each among the object and its children.
  engine::Ref<Qv_CharCircularAlphaPlaneShadow> circlarShadowMeshScript;
  engine::Ref<Qv_CharAnimationSequenceManager> animationSequenceManager;
  engine::Ref<Qv_CharFaceAnimationController> _faceController;
  // The head anchor, where the unit HUD puts its top.
  engine::Ref<engine::GameObject> UnitTop;
  // The character's view asset, named by the template and loaded when the parts are found.
  engine::AssetRef<CB_UnitViewAsset> UnitViewAssetId;
  std::shared_ptr<CB_UnitViewAsset> UnitViewAsset;
  // The owning view, set when the view spawns the model.
  engine::Ref<CB_UnitView> unitView;
  // The largest overlay ratio and outline thickness of the pulses, and whether the outline pulses.
  float _maxlerp = 0.0f;
  float maxSelectionhightlight = 1.0f;
  bool selectionAnimaiotn = false;

  // Fills the part references that are still empty from the model's own components.
  void FindParts();
  Qv_CharFaceAnimationController* faceController() const { return _faceController.Get(); }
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
    return record::FieldList{CLIENT_FIELD(CB_UnitViewRef, hierarchyHelper), CLIENT_FIELD(CB_UnitViewRef, animator),
                      CLIENT_FIELD(CB_UnitViewRef, graphicController), CLIENT_FIELD(CB_UnitViewRef, UnitTop),
                      CLIENT_FIELD(CB_UnitViewRef, UnitViewAssetId).Key("UnitViewAsset"),
                      CLIENT_FIELD(CB_UnitViewRef, _maxlerp),
                      CLIENT_FIELD(CB_UnitViewRef, maxSelectionhightlight),
                      CLIENT_FIELD(CB_UnitViewRef, selectionAnimaiotn)};
  }

 protected:
  void Awake() override;
  void OnEnable() override { FindParts(); }
  void Update() override {
    UpdateSelectionAnimation();
    UpdateOverlayLerpAnimation();
  }
};

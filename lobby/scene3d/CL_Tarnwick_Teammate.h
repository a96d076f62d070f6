#pragma once
// A spawn point of the lobby scene where one of the team's units stands. Touching it swipes the
// camera like the swipe surface; a click makes the unit say a line in the dialog bubble.
#include <memory>
#include <string>
#include <tuple>

#include "data/CB_UnitData.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/MouseEvents.h"
#include "engine/render/Camera.h"

class CL_Tarnwick_Teammate : public engine::MonoBehaviour, public engine::IMouseHandler {
 public:
  // The idle motions the standing unit plays, by the unit's gender.
  std::string MaleIdle = "MaleIdle";
  std::string FemaleIdle = "FemaleIdle";
  // The camera that renders the teammate.
  engine::Ref<engine::Camera> _camera;
  bool canTalk = false;
  // The teammate this one faces and may talk to.
  engine::Ref<CL_Tarnwick_Teammate> targetUnit;
  engine::Ref<CB_UnitViewRef> Unitview;
  std::shared_ptr<CB_UnitData> UnitData;

  static constexpr auto Fields() {
    using T = CL_Tarnwick_Teammate;
    return record::FieldList{CLIENT_FIELD(T, MaleIdle), CLIENT_FIELD(T, FemaleIdle), CLIENT_FIELD(T, _camera),
                      CLIENT_FIELD(T, canTalk), CLIENT_FIELD(T, targetUnit)};
  }

  // Places the unit's model on this spot (an empty id keeps the unit record); no model clears the
  // spot, which is active exactly while it holds a model.
  void SetUp(const std::string& unitId, CB_UnitViewRef* unitView);

  // The engine's reports on the teammate's collider.
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  // A press and release on this same teammate.
  void OnMouseUpAsButton() override;
};

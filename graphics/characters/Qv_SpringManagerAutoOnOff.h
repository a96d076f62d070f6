#pragma once
// Switches a character's spring bones with the character graphics manager's spring-bone choice,
// and, when culling is asked for, only while the character's renderer is seen: a character off
// screen does not simulate its hair. A disabled renderer leaves the springs as they were.
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"
#include "graphics/characters/SpringManager.h"

class Qv_SpringManagerAutoOnOff : public engine::MonoBehaviour {
 public:
  bool shouldCullSpringBoneUpdate = true;
  engine::Ref<SpringManager> springManager;
  engine::Ref<engine::Renderer> charRenderer;

  // The switch of each late frame.
  void SetCorrectValue();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_SpringManagerAutoOnOff, shouldCullSpringBoneUpdate),
                             CLIENT_FIELD(Qv_SpringManagerAutoOnOff, springManager),
                             CLIENT_FIELD(Qv_SpringManagerAutoOnOff, charRenderer)};
  }

 protected:
  void Start() override { FillMissing(); }
  void LateUpdate() override { SetCorrectValue(); }

 private:
  void FillMissing();
  // Each missing piece is reported once while it stays missing, not every frame.
  void ReportMissing(const char* message);
  const char* reported_ = nullptr;
};

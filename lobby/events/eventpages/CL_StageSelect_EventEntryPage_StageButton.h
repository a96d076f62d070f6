#pragma once
// The stage button of an event's entry view: its playable look while the event runs, its
// disabled look once the event has ended.
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CL_StageSelect_EventEntryPage_StageButton : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> stageButton;
  engine::Ref<engine::GameObject> disableButton;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventEntryPage_StageButton;
    return record::FieldList{CLIENT_FIELD(C, stageButton), CLIENT_FIELD(C, disableButton)};
  }

  // An empty id keeps the template's look.
  void Setup(const std::string& eventId);
};

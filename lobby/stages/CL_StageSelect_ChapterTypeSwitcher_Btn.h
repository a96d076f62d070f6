#pragma once
// A label of the story and side-quest switch on the turning difficulty ring that stays upright:
// after every frame's updates it turns itself back by the ring's own turn.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CL_StageSelect_ChapterTypeSwitcher_Btn : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> Rotator;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageSelect_ChapterTypeSwitcher_Btn, Rotator)}; }

 protected:
  void LateUpdate() override;
};

#pragma once
// Removes its object as soon as it starts: for objects that exist only while a scene is edited.
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class CL_DestoryOnStart : public engine::MonoBehaviour {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Start() override;
};

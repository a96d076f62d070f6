#pragma once
// One favorability description of the unit detail's profile: its text once the favorability level
// it needs is reached, a lock mark with that level before.
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class CL_UnitDetail_ExtraDescObject : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> lockObject;
  engine::Ref<engine::Text> requireLevelText, extraDescText;

  // The lock mark shows while the level is not reached, the description once it is.
  void CheckLock(bool reached);
  void Bind();

 private:
  bool bound_ = false;
};

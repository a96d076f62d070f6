#pragma once
// Hides the object it is placed on as soon as it is created.
#include "engine/object/MonoBehaviour.h"

class CStandaloneOnly : public engine::Cloneable<CStandaloneOnly, engine::MonoBehaviour> {
 protected:
  void Awake() override;
};

#pragma once
// The first component of the application: when it starts it loads build scene 0, replacing the
// scene it lives in, and does nothing else.
#include "engine/object/MonoBehaviour.h"

class Bootstrap : public engine::MonoBehaviour {
 protected:
  void Start() override;
};

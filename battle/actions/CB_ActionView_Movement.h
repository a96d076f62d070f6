#pragma once
// A component that slides its scene object from one world point to another; the basic form takes
// a third of a second of game time and removes itself when done.
#include "engine/base/Math.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_ActionView_Movement : public engine::MonoBehaviour {
 public:
  virtual engine::IEnumerator Movement(engine::Vector3 from, engine::Vector3 to) = 0;
};

class CB_ActionView_MovementBasic : public CB_ActionView_Movement {
 public:
  bool inAction = false;
  engine::Vector3 pos0;
  engine::Vector3 pos1;
  float timer = 0.0f;

  engine::IEnumerator Movement(engine::Vector3 from, engine::Vector3 to) override;
  void Update() override;
};

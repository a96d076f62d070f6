#pragma once
// The manager of the title scene: the global start-up init, the wait for the static data, and the
// loading screen taken away.
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CTitleManager : public engine::MonoBehaviour {
 public:
  bool IsReady() const { return ready_; }

 protected:
  void Start() override;

 private:
  engine::IEnumerator Run();
  bool ready_ = false;
};

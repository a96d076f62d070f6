#pragma once
// The manager of the prepare scene: the boot steps behind the loading screen, then the title.
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CPrepareManager : public engine::MonoBehaviour {
 protected:
  void Start() override;

 private:
  // Runs on the global manager's object, so that it outlives this scene.
  static engine::IEnumerator Boot();
};

#pragma once
// The game-progress flags that drive scripted unlocks; its checks can be paused.
#include "engine/object/MonoBehaviour.h"

class CGameProgressManager : public engine::MonoBehaviour {
 public:
  // Pauses or resumes the progress script's flag checks.
  void SetPause(bool pause) { paused_ = pause; }
  bool IsPaused() const { return paused_; }

 private:
  bool paused_ = false;
};

#pragma once
// The manager of the lottery scene.
#include <cstdint>

#include "engine/object/MonoBehaviour.h"

class CLotterySceneManager : public engine::MonoBehaviour {
 public:
  // Sets the lottery scene up again for another draw.
  void ReAwake() { ++reAwakes_; }
  int32_t ReAwakeCount() const { return reAwakes_; }

 private:
  int32_t reAwakes_ = 0;
};

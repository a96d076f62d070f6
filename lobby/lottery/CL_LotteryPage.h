#pragma once
// The lottery page.
#include <cstdint>

#include "engine/object/MonoBehaviour.h"

class CL_LotteryPage : public engine::MonoBehaviour {
 public:
  // The pressed lottery button: 0 unit draw, 1 weapon draw.
  class LotteryButtonData {
   public:
    int32_t outcomeType = 0;
  };
};

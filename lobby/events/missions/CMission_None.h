#pragma once
// A mission without a goal of its own: its progress is always 1 of 1.
#include "lobby/events/CMissionGeneral.h"

class CMission_None : public CMissionGeneral {
 public:
  static constexpr const char* TYPE = "None";
  int32_t RawProgress() override { return 1; }
  int32_t TotalProgress() override { return 1; }
};

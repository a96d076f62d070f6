#pragma once
// A mission finished by its flag alone: its progress is always 1 of 1.
#include "lobby/events/CMissionGeneral.h"

class CMission_Login : public CMissionGeneral {
 public:
  static constexpr const char* TYPE = "Login";
  int32_t RawProgress() override { return 1; }
  int32_t TotalProgress() override { return 1; }
};

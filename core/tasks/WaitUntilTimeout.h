#pragma once
// A wait for step tasks: until the predicate holds or the time-out (scaled seconds) runs out. A
// caller cannot tell the two ends apart.
#include <functional>

#include "engine/loop/YieldInstruction.h"

class WaitUntilTimeout : public engine::CustomYieldInstruction {
 public:
  WaitUntilTimeout(float timeout, std::function<bool()> predicate)
      : _predicate(std::move(predicate)), _timeout(timeout) {}

  bool keepWaiting() override { return !WaitForDoneProcess(); }

 private:
  bool WaitForDoneProcess();

  std::function<bool()> _predicate;
  float _timeout;
};

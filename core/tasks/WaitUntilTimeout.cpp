/*
 * Each poll subtracts the frame's delta time before asking the predicate.
 */
#include "core/tasks/WaitUntilTimeout.h"

#include "engine/loop/Time.h"

bool WaitUntilTimeout::WaitForDoneProcess() {
  _timeout -= engine::Time::deltaTime();
  if (_timeout <= 0.0f) return true;
  return _predicate && _predicate();
}

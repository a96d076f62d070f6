/*
 * Answers the completion query here, as the header only forward-declares the task state.
 */
#include "engine/loop/Coroutine.h"

#include "engine/loop/TaskScheduler.h"

namespace engine {

bool Coroutine::IsDone() const { return !state_ || state_->done; }

}  // namespace engine

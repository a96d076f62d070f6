/*
 * Tells whether a coroutine has finished; one without state counts as done.
 */
#include "engine/Coroutine.h"

#include "engine/World.h"

namespace engine {

bool Coroutine::IsDone() const { return !state_ || state_->done; }

}  // namespace engine

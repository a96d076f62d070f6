#include "engine/loop/Coroutine.h"

#include "engine/object/World.h"

namespace engine {

bool Coroutine::IsDone() const { return !state_ || state_->done; }

}  // namespace engine

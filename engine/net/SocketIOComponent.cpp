/*
 * Hands Pump the engine clock from which its delays and time-outs count.
 */
#include "engine/net/SocketIOComponent.h"

#include "engine/loop/Time.h"

namespace engine {

void SocketIOComponent::Update() { client_.Pump(Time::realtimeSinceStartupAsDouble()); }

}  // namespace engine

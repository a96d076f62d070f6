/*
 * Keeps one process-wide acceleration reading that the setter overwrites and the getter copies
 * out, with a registered reset callback that returns it to a default Vector3.
 */
#include "engine/input/Accelerometer.h"

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {
Vector3 g_acceleration;
const ResetRegistry::Registration kReset_Accelerometer("engine.Accelerometer", [] { g_acceleration = Vector3(); });
}  // namespace

Vector3 Accelerometer::acceleration() { return g_acceleration; }
void Accelerometer::SetAcceleration(Vector3 value) { g_acceleration = value; }

}  // namespace engine

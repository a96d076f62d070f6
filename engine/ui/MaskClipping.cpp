/*
 * Keeps two independent records in one shared state: the culled graphics, and for each mask the
 * graphics it clips. Culling a graphic leaves its registrations alone, and registering it does not
 * change whether it is culled. Null arguments change nothing and queries on them answer false.
 */
#include "engine/ui/MaskClipping.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/base/ResetRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace engine {

namespace {

// By instance id, so a destroyed graphic or mask leaves no pointer behind.
struct ClippingState {
  std::unordered_set<int32_t> culled;
  // Mask id to the ids of its graphics; a mask that clips nothing has no entry.
  std::unordered_map<int32_t, std::unordered_set<int32_t>> clipped;
};

ClippingState& Clipping() {
  static ClippingState state;
  return state;
}

const ResetRegistry::Registration kReset_MaskClipping{"engine.MaskClipping", [] { MaskClipping::Reset(); }};

}  // namespace

void MaskClipping::SetCulled(const Graphic* graphic, bool culled) {
  if (!graphic) return;
  if (culled)
    Clipping().culled.insert(graphic->GetInstanceID());
  else
    Clipping().culled.erase(graphic->GetInstanceID());
}

bool MaskClipping::IsCulled(const Graphic* graphic) {
  const auto& culled = Clipping().culled;
  return graphic && !culled.empty() && culled.count(graphic->GetInstanceID()) > 0;
}

void MaskClipping::Register(const Mask* mask, const Graphic* graphic) {
  // The first registration creates the mask's set. Repeats have no further effect, so a single
  // Unregister undoes them all.
  if (mask && graphic) Clipping().clipped[mask->GetInstanceID()].insert(graphic->GetInstanceID());
}

void MaskClipping::Unregister(const Mask* mask, const Graphic* graphic) {
  if (!mask || !graphic) return;
  auto& clipped = Clipping().clipped;
  auto it = clipped.find(mask->GetInstanceID());
  if (it == clipped.end()) return;
  it->second.erase(graphic->GetInstanceID());
  // Removing the emptied set keeps the map from growing with masks that no longer clip anything.
  if (it->second.empty()) clipped.erase(it);
}

bool MaskClipping::IsRegistered(const Mask* mask, const Graphic* graphic) {
  if (!mask || !graphic) return false;
  const auto& clipped = Clipping().clipped;
  auto it = clipped.find(mask->GetInstanceID());
  return it != clipped.end() && it->second.count(graphic->GetInstanceID()) > 0;
}

void MaskClipping::Reset() { Clipping() = ClippingState{}; }

}  // namespace engine

/*
 * Layer lookups and mask building share one process-wide table of names, built on first use.
 * Define alone writes to it, and an empty string marks a free slot.
 */
#include "engine/object/LayerMask.h"

#include <array>

namespace engine {
namespace {

constexpr int32_t kFirstUserLayer = 8;

std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

int32_t LayerMask::NameToLayer(const std::string& name) {
  // Free slots hold empty strings, so without this check an empty name would match layer 3.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int32_t i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int32_t layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[layer];
}

int32_t LayerMask::GetMask(std::initializer_list<const char*> names) {
  uint32_t mask = 0;
  for (const char* name : names) {
    const int32_t layer = name ? NameToLayer(name) : -1;
    // The unsigned shift keeps bit 31 well defined. "Water" and "UI" give 16 | 32 = 48.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int32_t>(mask);
}

bool LayerMask::Define(int32_t layer, const std::string& name) {
  if (layer < kFirstUserLayer || layer >= kLayerCount || name.empty()) return false;
  const int32_t existing = NameToLayer(name);
  // Repeating a definition succeeds, but a named layer can't be renamed.
  if (existing >= 0) return existing == layer;
  auto& slot = Names()[layer];
  if (!slot.empty()) return false;
  slot = name;
  return true;
}

}  // namespace engine

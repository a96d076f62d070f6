#include "graphics/characters/QvCharFaceMouthData.h"

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace {
std::vector<std::shared_ptr<const Qv_FaceAnimation_MouthData>> g_all;
void ResetAll() { g_all.clear(); }
const engine::ResetRegistry::Registration kReset_QvCharFaceMouthData{"QvCharFaceMouthDataContainer", &ResetAll};
}  // namespace

std::vector<std::shared_ptr<const Qv_FaceAnimation_MouthData>>& QvCharFaceMouthDataContainer::All() { return g_all; }

std::shared_ptr<const Qv_FaceAnimation_MouthData> QvCharFaceMouthDataContainer::GetMouthData(int32_t id) {
  if (id <= 0) return nullptr;
  if (static_cast<size_t>(id) > g_all.size()) {
    engine::Debug::LogError("Error");
    return nullptr;
  }
  return g_all[static_cast<size_t>(id) - 1];
}

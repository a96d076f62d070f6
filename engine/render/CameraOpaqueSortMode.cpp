/*
 * Remembers a sort mode per camera in one static table, which the registered reset empties.
 * Entries go by the camera's identity, so a cloned camera starts at Default.
 */
#include "engine/render/CameraOpaqueSortMode.h"

#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

struct CameraSortEntry {
  // A reference and not a raw pointer, so that an entry whose camera is gone can be recognised.
  Ref<Camera> camera;
  OpaqueSortMode mode = OpaqueSortMode::Default;
};

std::vector<CameraSortEntry>& SortTable() {
  static std::vector<CameraSortEntry> table;
  return table;
}

const ResetRegistry::Registration kReset_CameraOpaqueSortMode{"CameraOpaqueSortMode", [] { SortTable().clear(); }};

}  // namespace

void CameraOpaqueSortMode::Set(Camera& camera, OpaqueSortMode mode) {
  auto& table = SortTable();
  // Drops this camera's old entry, so it never has two, and clears out those of destroyed cameras.
  table.erase(std::remove_if(table.begin(), table.end(), [&](const CameraSortEntry& e) { return !e.camera || e.camera.Get() == &camera; }),
              table.end());
  // Default is stored as no entry at all.
  if (mode != OpaqueSortMode::Default) table.push_back(CameraSortEntry{Ref<Camera>(&camera), mode});
}

OpaqueSortMode CameraOpaqueSortMode::Get(const Camera& camera) {
  for (const CameraSortEntry& e : SortTable())
    if (e.camera.Get() == &camera) return e.mode;
  return OpaqueSortMode::Default;
}

}  // namespace engine

/*
 * Keeps at most one shader replacement per camera in a table searched by camera address. Setting
 * rewrites the camera's entry or appends one, resetting erases it, and Get hands back a copy, so a
 * caller's result does not follow later changes. Entries of destroyed cameras are swept out on a
 * reset or when a new entry is about to be added.
 */
#include "engine/render/CameraReplacementShader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

struct CameraReplacementEntry {
  Ref<Camera> camera;
  CameraReplacementShader::Replacement replacement;
};

std::vector<CameraReplacementEntry>& ReplacementTable() {
  static std::vector<CameraReplacementEntry> table;
  return table;
}

const ResetRegistry::Registration kReset_CameraReplacementShader{"CameraReplacementShader", [] { ReplacementTable().clear(); }};

// Erases the given camera's entry together with those whose camera is gone. Null matches no living
// camera, so passing it does the sweep alone.
void DropReplacement(const Camera* camera) {
  auto& table = ReplacementTable();
  table.erase(std::remove_if(table.begin(), table.end(),
                             [&](const CameraReplacementEntry& e) { return !e.camera || e.camera.Get() == camera; }),
              table.end());
}

}  // namespace

void CameraReplacementShader::SetReplacementShader(Camera& camera, std::string shader, std::string replacementTag) {
  // Set again every frame by its callers: an existing entry is rewritten in place.
  for (CameraReplacementEntry& e : ReplacementTable()) {
    if (e.camera.Get() != &camera) continue;
    // Assigning only on a difference leaves the stored string untouched when the same values come
    // in again.
    if (e.replacement.shader != shader) e.replacement.shader = std::move(shader);
    if (e.replacement.replacementTag != replacementTag) e.replacement.replacementTag = std::move(replacementTag);
    return;
  }
  // The sweep comes before the append, so dead entries do not pile up as cameras come and go.
  DropReplacement(nullptr);
  ReplacementTable().push_back(CameraReplacementEntry{Ref<Camera>(&camera), Replacement{std::move(shader), std::move(replacementTag)}});
}

void CameraReplacementShader::ResetReplacementShader(Camera& camera) { DropReplacement(&camera); }

std::optional<CameraReplacementShader::Replacement> CameraReplacementShader::Get(const Camera& camera) {
  for (const CameraReplacementEntry& e : ReplacementTable())
    if (e.camera.Get() == &camera) return e.replacement;
  return std::nullopt;
}

}  // namespace engine

/*
 * Finds where a renderer keeps its shared mesh by trying the skinned kind first and the mesh kind
 * next, and reads or replaces it there.
 */
#include "graphics/scene/Qv_RendererExtension.h"

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace {
// A null renderer ends up here too, because dynamic_cast of null gives null; it is logged as
// "(none)".
void Unsupported(const engine::Renderer* renderer) {
  engine::Debug::LogError("Renderer " + (renderer && renderer->gameObject() ? renderer->gameObject()->name() : std::string("(none)")) +
                          " is neither a mesh nor a skinned mesh renderer");
}
}  // namespace

std::shared_ptr<engine::Mesh> Qv_RendererExtension::ExtractSharedMesh(engine::Renderer* renderer) {
  if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer)) return skinned->sharedMesh;
  if (dynamic_cast<engine::MeshRenderer*>(renderer)) {
    auto* filter = renderer->gameObject() ? renderer->gameObject()->GetComponent<engine::MeshFilter>() : nullptr;
    // A mesh renderer without a filter gives null with no error logged.
    return filter ? filter->mesh : nullptr;
  }
  Unsupported(renderer);
  return nullptr;
}

void Qv_RendererExtension::AssignSharedMesh(engine::Renderer* renderer, std::shared_ptr<engine::Mesh> mesh) {
  if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer)) {
    skinned->sharedMesh = std::move(mesh);
    return;
  }
  // Without a filter the mesh is dropped silently, as the kind of renderer is still a supported
  // one.
  if (dynamic_cast<engine::MeshRenderer*>(renderer)) {
    if (auto* filter = renderer->gameObject() ? renderer->gameObject()->GetComponent<engine::MeshFilter>() : nullptr)
      filter->mesh = std::move(mesh);
    return;
  }
  Unsupported(renderer);
}

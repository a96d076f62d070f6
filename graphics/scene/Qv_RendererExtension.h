#pragma once
// The shared mesh of a model's renderer, whichever kind it is: a skinned renderer holds its own,
// a mesh renderer's is the mesh filter's beside it. Other renderers have none to give or take (an
// error is logged).
#include <memory>

namespace engine {
class Mesh;
class Renderer;
}  // namespace engine

class Qv_RendererExtension {
 public:
  static std::shared_ptr<engine::Mesh> ExtractSharedMesh(engine::Renderer* renderer);
  static void AssignSharedMesh(engine::Renderer* renderer, std::shared_ptr<engine::Mesh> mesh);
};

#pragma once
// The box a renderer covers, as game code measures a model to fit it on a stage: in the object's
// own space the bounds of what it draws (a skinned renderer's mesh, the mesh filter's mesh beside a
// mesh renderer, or the placeholder box of a renderer without triangles), and in world space the
// axis-aligned box around that box's eight corners.
#include <optional>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Nothing when the renderer has no box at all (no mesh with vertices and an empty placeholder).
std::optional<Bounds> RendererLocalBounds(Renderer& renderer);
std::optional<Bounds> RendererWorldBounds(Renderer& renderer);

}  // namespace engine

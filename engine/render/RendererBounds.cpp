/*
 * Picks the box of what a renderer draws, then carries its eight corners through the object's
 * world pose to get an axis-aligned world box. The world step starts from the local one, so a
 * renderer without a local box has no world box either.
 */
#include "engine/render/RendererBounds.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace engine {

namespace {

bool Empty(const Bounds& b) { return b.size.x == 0.0f && b.size.y == 0.0f && b.size.z == 0.0f; }

}  // namespace

std::optional<Bounds> RendererLocalBounds(Renderer& renderer) {
  // A mesh whose box is empty does not end the search: the next source is tried, down to the
  // placeholder.
  if (auto* skinned = detail::ComponentAs<SkinnedMeshRenderer>(&renderer); skinned && skinned->sharedMesh)
    if (const Bounds b = skinned->sharedMesh->bounds(); !Empty(b)) return b;
  if (GameObject* go = renderer.gameObject())
    if (auto* filter = go->GetComponent<MeshFilter>())
      if (const std::shared_ptr<Mesh>& mesh = filter->sharedMesh())
        if (const Bounds b = mesh->bounds(); !Empty(b)) return b;
  const Bounds placeholder = renderer.localBounds();
  if (Empty(placeholder)) return std::nullopt;
  return placeholder;
}

std::optional<Bounds> RendererWorldBounds(Renderer& renderer) {
  const std::optional<Bounds> local = RendererLocalBounds(renderer);
  Transform* t = renderer.transform();
  if (!local || t == nullptr) return std::nullopt;
  const Vector3 half = local->size * 0.5f;
  // The world pose once for the eight corners, applied as TransformPoint applies it.
  const Vector3 at = t->position();
  const Quaternion turn = t->rotation();
  const Vector3 scale = t->lossyScale();
  Vector3 lo, hi;
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of `corner` picks one axis's side: corner 5 (binary 101) is +x, -y, +z.
    const Vector3 p = at + turn * Vector3::Scale(scale, {local->center.x + ((corner & 1) ? half.x : -half.x),
                                                         local->center.y + ((corner & 2) ? half.y : -half.y),
                                                         local->center.z + ((corner & 4) ? half.z : -half.z)});
    // The first corner seeds both ends; starting from zero would stretch every box to the world's
    // origin.
    if (corner == 0) {
      lo = hi = p;
      continue;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return Bounds{(lo + hi) * 0.5f, hi - lo};
}

}  // namespace engine

/*
 * Supplies derived shapes with a cleared mesh to fill, a remap of their texture coordinates and a
 * tolerant colour comparison.
 */
#include "graphics/geo/CGeo2D.h"

#include "engine/object/GameObject.h"

void CGeo2D::overrideDefaultUVToAtlaUVIfNeeded(std::vector<engine::Vector2>& uv) const {
  if (!shouldOverrideDefaultUVToCustomAtlaRect) return;
  const engine::Rect& r = normalizedCustomUVRect;
  // With x 0.5 and width 0.25, u = 1 becomes 0.75. Pass fresh 0..1 coordinates, since a second
  // pass would map them again.
  for (engine::Vector2& p : uv) p = engine::Vector2{r.x + p.x * r.width, r.y + p.y * r.height};
}

engine::MeshFilter* CGeo2D::Filter() {
  if (!meshFilter && gameObject()) meshFilter = engine::Ref<engine::MeshFilter>(gameObject()->GetComponent<engine::MeshFilter>());
  return meshFilter.Get();
}

engine::Mesh* CGeo2D::FreshMesh() {
  engine::MeshFilter* filter = Filter();
  if (!filter) return nullptr;
  if (!filter->mesh) filter->mesh = std::make_shared<engine::Mesh>();
  filter->mesh->Clear();
  filter->mesh->MarkDynamic();
  return filter->mesh.get();
}

bool CGeo2D::SameColor(engine::Color a, engine::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // Compares squared distance, so the limit is 1e-5 in colour space.
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

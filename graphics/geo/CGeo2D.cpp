#include "graphics/geo/CGeo2D.h"

#include "engine/object/GameObject.h"

void CGeo2D::MapUVs(std::vector<engine::Vector2>& uv) const {
  if (!shouldOverrideDefaultUVToCustomAtlaRect) return;
  const engine::Rect& r = normalizedCustomUVRect;
  for (engine::Vector2& p : uv) p = engine::Vector2{r.x + p.x * r.width, r.y + p.y * r.height};
}

engine::Mesh* CGeo2D::FreshMesh() {
  if (!meshFilter && gameObject()) meshFilter = engine::Ref<engine::MeshFilter>(gameObject()->GetComponent<engine::MeshFilter>());
  engine::MeshFilter* filter = meshFilter.Get();
  if (!filter) return nullptr;
  if (!filter->mesh) filter->mesh = std::make_shared<engine::Mesh>();
  filter->mesh->Clear();
  filter->mesh->MarkDynamic();
  return filter->mesh.get();
}

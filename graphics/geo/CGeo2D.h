#pragma once
// The base of the procedural flat meshes drawn on the battle field (rings, frames): the mesh
// filter it builds into, and an optional rectangle of a texture atlas into which the mesh's own
// texture coordinates (0..1) are mapped at the next build.
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Mesh.h"

class CGeo2D : public engine::MonoBehaviour {
 public:
  bool shouldOverrideDefaultUVToCustomAtlaRect = false;
  engine::Rect normalizedCustomUVRect{0.0f, 0.0f, 1.0f, 1.0f};
  engine::Ref<engine::MeshFilter> meshFilter;

  // Every mesh keeps one vertex colour; a new one rebuilds it.
  virtual engine::Color m_color() const = 0;
  virtual void m_color(engine::Color value) = 0;

  // The coordinates moved into the atlas rectangle, in place (unchanged without one).
  void overrideDefaultUVToAtlaUVIfNeeded(std::vector<engine::Vector2>& uv) const;
  // The mesh of the filter (the object's own filter when none is named, made when missing),
  // cleared and marked dynamic; null when the object has no filter.
  engine::Mesh* FreshMesh();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CGeo2D, shouldOverrideDefaultUVToCustomAtlaRect),
                      CLIENT_FIELD(CGeo2D, normalizedCustomUVRect), CLIENT_FIELD(CGeo2D, meshFilter)};
  }

 protected:
  // The filter named by the template, else the object's own (remembered).
  engine::MeshFilter* Filter();
  // Two colours count as one when they lie closer than rounding noise.
  static bool SameColor(engine::Color a, engine::Color b);
};

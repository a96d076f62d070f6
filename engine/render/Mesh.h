#pragma once
// A mesh as state: vertex positions, texture coordinates and triangle indices, and the component
// that gives a mesh to its object's renderer. Nothing is drawn; callers read what was set.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Component.h"

namespace engine {

class Mesh {
 public:
  // Empties vertices, coordinates and triangles.
  void Clear() {
    vertices_.clear();
    uv_.clear();
    triangles_.clear();
  }
  void SetVertices(const std::vector<Vector3>& vertices) { vertices_ = vertices; }
  // Indices into the vertices, three per triangle.
  void SetTriangles(const std::vector<int32_t>& triangles) { triangles_ = triangles; }
  void SetUVs(const std::vector<Vector2>& uv) { uv_ = uv; }
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<int32_t>& triangles() const { return triangles_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<int32_t> triangles_;
};

class MeshFilter : public Cloneable<MeshFilter, Component> {
 public:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine

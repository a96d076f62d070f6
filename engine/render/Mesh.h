#pragma once
// A mesh: its name, vertex positions, normals, colours, two sets of texture coordinates, the
// triangle indices of each submesh and, for a skinned mesh, each vertex's bones with their weights
// and each bone's bind pose; and the component that gives a mesh to its object's renderer. The
// cameras draw a renderer's mesh as its triangles with a depth test (see MeshRasterizer).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Component.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

// The bones that move one vertex of a skinned mesh (indices into its renderer's bones) and how
// much each counts; a weight of 0 leaves its bone out.
struct BoneWeight {
  std::array<int32_t, 4> boneIndex{0, 0, 0, 0};
  std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
};

// An axis-aligned box by its centre and full size.
struct Bounds {
  Vector3 center;
  Vector3 size;
  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Bounds, center), CLIENT_FIELD(Bounds, size)}; }
};

class Mesh {
 public:
  // The built-in shapes templates name, in the engines' usual sizes: "Cube" (1 × 1 × 1), "Plane"
  // (10 × 10 on x and z, facing up), "Quad" (1 × 1 on x and y), "Cylinder" and "Capsule" (height
  // 2, radius 0.5, along y) and "Sphere" (radius 0.5), all centred on the origin. Null for
  // another name. Each call makes a new mesh, so a caller may change its own. Each has texture
  // coordinates: every face of a cube, quad or plane spans the whole texture; the round shapes
  // wrap it once around y (u = 0 on the +x side, 0.25 on the +z side, 0.75 on the -z side) and
  // up their height (v = 0 at the bottom, 1 at the top).
  static std::shared_ptr<Mesh> CreatePrimitive(const std::string& name);
  // The box around the vertices (zero at the origin without vertices); kept from the last time
  // the vertices were set, as models ask for it every frame.
  Bounds bounds() const { return bounds_; }

  // The name it goes by (a built mesh names what it is: "ring", "circle"); the name stays on Clear.
  const std::string& name() const { return name_; }
  void name(std::string value) { name_ = std::move(value); }

  // Empties vertices, normals, colours, coordinates and triangles; one empty submesh remains.
  void Clear() {
    vertices_.clear();
    bounds_ = {};
    normals_.clear();
    colors_.clear();
    uv_.clear();
    uv2_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    submeshes_.assign(1, {});
  }
  void SetVertices(const std::vector<Vector3>& vertices) {
    vertices_ = vertices;
    bounds_ = BoundsOf(vertices_);
  }
  void SetColors(const std::vector<Color>& colors) { colors_ = colors; }
  // One per vertex; a list of another length is kept as given, as engines keep it.
  void SetNormals(const std::vector<Vector3>& normals) { normals_ = normals; }
  // Each vertex's normal from the triangles of every submesh that use it: the sum of their face
  // normals weighted by their areas, normalised (a face's normal is (b - a) x (c - a), the side
  // the mesh's triangles face). A vertex in no triangle, or only in degenerate ones, gets zero.
  // Indices outside the vertices are skipped.
  void RecalculateNormals();
  // Indices into the vertices, three per triangle, of the first submesh.
  void SetTriangles(const std::vector<int32_t>& triangles) { SetTriangles(triangles, 0); }
  // Of the given submesh; the mesh grows to hold it.
  void SetTriangles(const std::vector<int32_t>& triangles, int32_t submesh) {
    if (submesh < 0) return;
    if (static_cast<size_t>(submesh) >= submeshes_.size()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
    submeshes_[static_cast<size_t>(submesh)] = triangles;
  }
  void SetUVs(const std::vector<Vector2>& uv) { uv_ = uv; }
  // Channel 0 is the first set, 1 the second; other channels are not kept.
  void SetUVs(int32_t channel, const std::vector<Vector2>& uv) {
    if (channel == 0) uv_ = uv;
    if (channel == 1) uv2_ = uv;
  }
  // One per vertex for a skinned mesh; a list of another length leaves the mesh unskinned.
  void SetBoneWeights(const std::vector<BoneWeight>& weights) { boneWeights_ = weights; }
  const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
  // Per bone: the matrix from the mesh's space into the bone's own space as it stood when the
  // mesh was bound to it.
  void SetBindposes(const std::vector<Matrix4x4>& bindposes) { bindposes_ = bindposes; }
  const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
  int32_t subMeshCount() const { return static_cast<int32_t>(submeshes_.size()); }
  // Keeps the first count submeshes (at least one), adding empty ones.
  void subMeshCount(int32_t count) { submeshes_.resize(static_cast<size_t>(count < 1 ? 1 : count)); }
  // Marks the mesh as rewritten often.
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector2>& uv2() const { return uv2_; }
  const std::vector<int32_t>& triangles() const { return submeshes_.front(); }
  // Empty for a submesh the mesh does not have.
  const std::vector<int32_t>& GetTriangles(int32_t submesh) const {
    static const std::vector<int32_t> kNone;
    return submesh >= 0 && static_cast<size_t>(submesh) < submeshes_.size() ? submeshes_[static_cast<size_t>(submesh)]
                                                                            : kNone;
  }

 private:
  std::string name_;
  static Bounds BoundsOf(const std::vector<Vector3>& vertices);
  std::vector<Vector3> vertices_;
  Bounds bounds_;
  std::vector<Vector3> normals_;
  std::vector<Color> colors_;
  std::vector<Vector2> uv_;
  std::vector<Vector2> uv2_;
  std::vector<BoneWeight> boneWeights_;
  std::vector<Matrix4x4> bindposes_;
  std::vector<std::vector<int32_t>> submeshes_ = std::vector<std::vector<int32_t>>(1);
  bool dynamic_ = false;
};

class MeshFilter : public Cloneable<MeshFilter, Component> {
 public:
  std::shared_ptr<Mesh> mesh;
  // The built-in shape a template names for the filter (see Mesh::CreatePrimitive); made into
  // the filter's mesh the first time sharedMesh() is asked while there is no mesh.
  std::string primitive;
  // The mesh, or a new one of the named shape; null with neither.
  const std::shared_ptr<Mesh>& sharedMesh() {
    if (!mesh && !primitive.empty()) mesh = Mesh::CreatePrimitive(primitive);
    return mesh;
  }
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(MeshFilter, primitive).Key("mesh")}; }
};

}  // namespace engine

// A mesh's name and the normals it works out from its triangles.
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void MeshNormalNear(engine::Vector3 got, engine::Vector3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(MeshTest, NormalsFollowTheTrianglesFacingAndWeighTheirAreas) {
  // A fold along x: a large face lying flat (facing up) and a small one standing (facing +z),
  // sharing the edge from vertex 0 to vertex 1; vertex 5 is in no triangle, vertex 6 only in a
  // degenerate one, and one triangle names a vertex the mesh does not have.
  engine::Mesh mesh;
  mesh.name("fold");
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 4}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}, {2, 2, 2}});
  mesh.SetTriangles({0, 2, 1});
  mesh.SetTriangles({0, 1, 3, 1, 4, 3, 6, 6, 6, 0, 1, 42}, 1);
  mesh.RecalculateNormals();
  const std::vector<engine::Vector3>& n = mesh.normals();
  ASSERT_EQ(n.size(), 7u);
  MeshNormalNear(n[2], {0, 1, 0}, "only on the flat face");
  MeshNormalNear(n[4], {0, 0, 1}, "only on the standing faces");
  // Vertex 0 leans toward the flat face, four times the area of the standing one it is in.
  const float len = std::sqrt(4.0f * 4.0f + 1.0f);
  MeshNormalNear(n[0], {0, 4.0f / len, 1.0f / len}, "on both, by their areas");
  MeshNormalNear(n[5], {0, 0, 0}, "in no triangle");
  MeshNormalNear(n[6], {0, 0, 0}, "in a degenerate triangle only");

  // Turning a triangle round turns its normal.
  engine::Mesh flipped;
  flipped.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 4}});
  flipped.SetTriangles({0, 1, 2});
  flipped.RecalculateNormals();
  MeshNormalNear(flipped.normals()[0], {0, -1, 0}, "the other winding faces down");

  mesh.Clear();
  EXPECT_TRUE(mesh.normals().empty());
  EXPECT_EQ(mesh.name(), "fold") << "a cleared mesh keeps its name";
}

}  // namespace

// The box around the vertices follows every change of them: set, set again to fewer, emptied;
// a copy keeps the box of its own vertices.
TEST(MeshTest, TheBoundsFollowTheVerticesThroughEveryChange) {
  auto expectBox = [](const engine::Mesh& m, engine::Vector3 center, engine::Vector3 size, const char* what) {
    const engine::Bounds b = m.bounds();
    EXPECT_FLOAT_EQ(b.center.x, center.x) << what;
    EXPECT_FLOAT_EQ(b.center.y, center.y) << what;
    EXPECT_FLOAT_EQ(b.center.z, center.z) << what;
    EXPECT_FLOAT_EQ(b.size.x, size.x) << what;
    EXPECT_FLOAT_EQ(b.size.y, size.y) << what;
    EXPECT_FLOAT_EQ(b.size.z, size.z) << what;
  };
  engine::Mesh mesh;
  expectBox(mesh, {}, {}, "a new mesh");
  mesh.SetVertices({{-1.0f, 0.0f, 2.0f}, {3.0f, 4.0f, -2.0f}, {1.0f, 1.0f, 1.0f}});
  expectBox(mesh, {1.0f, 2.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, "three points");
  engine::Mesh copy = mesh;
  mesh.SetVertices({{5.0f, 5.0f, 5.0f}});
  expectBox(mesh, {5.0f, 5.0f, 5.0f}, {}, "set again to one point");
  expectBox(copy, {1.0f, 2.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, "the copy");
  mesh.Clear();
  expectBox(mesh, {}, {}, "emptied");
  expectBox(*engine::Mesh::CreatePrimitive("Cube"), {}, {1.0f, 1.0f, 1.0f}, "the built-in cube");
}

/*
 * Checks the ground circle's mesh against numbers worked out by hand, and its refusal of unusable
 * radii. The first test goes through activation and a frame step, so it covers the start's
 * assignment of mesh and materials as well as the geometry. The second calls BuildMesh directly
 * and needs neither a renderer nor a frame.
 */
#include "graphics/geo/Qv_FlowMapGroundCircleRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class FlowCircleTest : public engine::testing::EngineFixture {};

TEST_F(FlowCircleTest, TheGridCoversTheCircleSplittingCentreAndEdgeAndDroppingCellsOutside) {
  engine::GameObject* go = engine::GameObject::Create("Circle");
  go->SetActive(false);
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* circle = go->AddComponent<Qv_FlowMapGroundCircleRenderer>();
  circle->initRadius = 1.0f;
  circle->meshRen = engine::Ref<engine::Renderer>(renderer);
  // A flow map whose red grows to the right and green to the top: (0,0) (1,0) / (0,1) (1,1).
  circle->flowMap = std::make_shared<engine::Texture2D>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) circle->flowMap->SetPixel(x, y, engine::Color(float(x), float(y), 0, 1));
  // Tiling and offset put the circle's centre at (0.5, 0.5), the middle of the map, and keep all
  // sampled coordinates between 0.21875 and 0.78125.
  circle->flowMap_tiling = {0.25f, 0.25f};
  circle->flowMap_Offset = {0.5f, 0.5f};
  circle->gridCircleCenterMaterial = std::make_shared<engine::Material>("centre");
  circle->gridCircleEdgeMaterial = std::make_shared<engine::Material>("edge");
  go->SetActive(true);
  Step();
  const std::shared_ptr<engine::Mesh>& mesh = filter->mesh;
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertices().size(), 100u) << "9 cells a side, 10 vertices";
  EXPECT_EQ(mesh->name(), "circle");
  EXPECT_FLOAT_EQ(mesh->vertices().front().x, -1.125f);
  EXPECT_FLOAT_EQ(mesh->vertices().back().z, 1.125f);
  ASSERT_EQ(mesh->subMeshCount(), 2);
  const auto& centre = mesh->GetTriangles(0);
  const auto& edge = mesh->GetTriangles(1);
  EXPECT_FALSE(centre.empty());
  EXPECT_FALSE(edge.empty());
  // The full grid would have 9 × 9 cells with two triangles each, 486 indices.
  EXPECT_LT(centre.size() + edge.size(), size_t{9 * 9 * 2 * 3}) << "the corner cells lie wholly outside";
  for (size_t k = 0; k < centre.size(); ++k) EXPECT_LE(mesh->vertices()[static_cast<size_t>(centre[k])].magnitude(), 1.0f);
  // The corner triangle (0, 10, 11) has no corner inside: it is not in the mesh.
  bool cornerKept = false;
  // Both triangles of the first cell, and no others, start with vertex 0, so looking at the first
  // index of each triple is enough.
  for (const auto* list : {&centre, &edge})
    for (size_t k = 0; k + 2 < list->size(); k += 3)
      if ((*list)[k] == 0) cornerKept = true;
  EXPECT_FALSE(cornerKept);
  // Distance over the radius in the second coordinates; the flow sampled between the pixels.
  const size_t middle = 4 * 10 + 4;  // (-0.125, 0, -0.125)
  // The vertex is √2 × 0.125, about 0.177, from the centre, and dividing by the radius of 1 leaves
  // that unchanged.
  EXPECT_NEAR(mesh->uv2()[middle].x, std::sqrt(2.0f) * 0.125f, 1e-5f);
  const engine::Color at = Qv_FlowMapGroundCircleRenderer::SampleBilinear(*circle->flowMap, 0.5f, 0.5f);
  EXPECT_NEAR(at.r, 0.5f, 1e-5f);
  EXPECT_NEAR(at.g, 0.5f, 1e-5f);
  // u = 0.46875 on a width of 2 gives 0.46875 × 2 - 0.5 = 0.4375, and as red goes from 0 to 1
  // between the pixels, the weight is also the colour.
  EXPECT_NEAR(mesh->uv()[middle].x, 0.4375f, 1e-5f) << "u = 0.25 × -0.125 + 0.5, between the pixel centres";
  EXPECT_EQ(renderer->sharedMaterials(),
            (std::vector<std::shared_ptr<engine::Material>>{circle->gridCircleCenterMaterial, circle->gridCircleEdgeMaterial}))
      << "the centre's submesh with the centre's material, the edge's with the edge's";
  EXPECT_FLOAT_EQ(circle->gridCircleEdgeMaterial->GetFloat("_Radius"), 1.0f);
}

TEST_F(FlowCircleTest, ARadiusThatGivesNoGridBuildsNothing) {
  auto* circle = engine::GameObject::Create("Circle")->AddComponent<Qv_FlowMapGroundCircleRenderer>();
  // The first three fail the check on the radius itself; 1e9 passes it and is stopped by the cell
  // limit.
  for (float r : {0.0f, -1.0f, NAN, 1e9f}) {
    circle->initRadius = r;
    EXPECT_EQ(circle->BuildMesh(), nullptr) << r;
  }
}

}  // namespace

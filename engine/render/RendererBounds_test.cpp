// The box a renderer covers, in its own space and in the world.
#include "engine/render/RendererBounds.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

void Near(engine::Vector3 got, engine::Vector3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

std::shared_ptr<engine::Mesh> Box(engine::Vector3 lo, engine::Vector3 hi) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({lo, hi});
  return mesh;
}

class RendererBoundsTest : public engine::testing::EngineFixture {};

TEST_F(RendererBoundsTest, TheMeshsBoxGoesBeforeThePlaceholderAndTheWorldBoxFollowsTheTransform) {
  // A mesh 1 wide, 4 high and 2 deep, standing on a node at (10, 0, 0) turned a quarter about z
  // and scaled twice: in the world it lies 8 wide and 2 high, its foot at x 10.
  engine::GameObject* go = engine::GameObject::Create("sword");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  renderer->localBounds({{0, 0, 0}, {9, 9, 9}});
  go->AddComponent<engine::MeshFilter>()->mesh = Box({0, 0, 0}, {1, 4, 2});
  go->transform()->position({10, 0, 0});
  go->transform()->localEulerAngles({0, 0, 90});
  go->transform()->localScale({2, 2, 2});
  std::optional<engine::Bounds> local = engine::RendererLocalBounds(*renderer);
  ASSERT_TRUE(local.has_value());
  Near(local->center, {0.5f, 2, 1}, "local centre");
  Near(local->size, {1, 4, 2}, "local size");
  std::optional<engine::Bounds> world = engine::RendererWorldBounds(*renderer);
  ASSERT_TRUE(world.has_value());
  Near(world->size, {8, 2, 4}, "world size");
  Near(world->center, {6, 1, 2}, "world centre");
}

TEST_F(RendererBoundsTest, ASkinnedMeshOrThePlaceholderGivesTheBoxAndWithNeitherThereIsNone) {
  engine::GameObject* skinnedGo = engine::GameObject::Create("cape");
  auto* skinned = skinnedGo->AddComponent<engine::SkinnedMeshRenderer>();
  skinned->localBounds({{0, 0, 0}, {1, 1, 1}});
  skinned->sharedMesh = Box({-1, 0, -1}, {1, 3, 1});
  Near(engine::RendererLocalBounds(*skinned)->size, {2, 3, 2}, "the skinned mesh's box");

  engine::GameObject* placeholderGo = engine::GameObject::Create("stand-in");
  auto* placeholder = placeholderGo->AddComponent<engine::MeshRenderer>();
  placeholder->localBounds({{0, 1, 0}, {1, 2, 1}});
  placeholderGo->transform()->position({0, 5, 0});
  Near(engine::RendererWorldBounds(*placeholder)->center, {0, 6, 0}, "the placeholder box, moved");

  // An empty mesh falls back to the placeholder; with an empty placeholder there is no box.
  engine::GameObject* emptyGo = engine::GameObject::Create("nothing");
  auto* empty = emptyGo->AddComponent<engine::MeshRenderer>();
  emptyGo->AddComponent<engine::MeshFilter>()->mesh = std::make_shared<engine::Mesh>();
  EXPECT_FALSE(engine::RendererLocalBounds(*empty).has_value());
  EXPECT_FALSE(engine::RendererWorldBounds(*empty).has_value());
}

}  // namespace

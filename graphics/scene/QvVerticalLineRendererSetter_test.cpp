/*
 * Covers two scene components: the line that follows its object, and the effect that fills its
 * mesh filter when its object becomes active.
 */
#include "graphics/scene/QvVerticalLineRendererSetter.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/scene/c0050_UltVFX_RandomAssignMesh.h"

namespace {

class SceneDressingTest : public engine::testing::EngineFixture {};

TEST_F(SceneDressingTest, ALinesPointsFollowItsObjectAndALocalLineIsSwitchedToWorldSpace) {
  engine::LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("Beam");
  go->transform()->position(engine::Vector3(1, 0, 0));
  auto* line = go->AddComponent<engine::LineRenderer>();
  line->useWorldSpace = false;
  line->positions = {engine::Vector3(0, 0, 0), engine::Vector3(0, 5, 0)};
  go->AddComponent<QvVerticalLineRendererSetter>();
  // The first step runs Start, which takes the two points as offsets and switches the line's space
  // with one warning.
  Step();
  EXPECT_TRUE(line->useWorldSpace);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "not using world space"), 1u);
  go->transform()->position(engine::Vector3(3, 1, 0));
  Step();
  ASSERT_EQ(line->positions.size(), 2u);
  // The offsets are added to the new position, not to the points shown before: (3, 1, 0) + (0, 5,
  // 0) gives (3, 6, 0) for the second point.
  EXPECT_EQ(line->positions[0], engine::Vector3(3, 1, 0));
  EXPECT_EQ(line->positions[1], engine::Vector3(3, 6, 0));
}

TEST_F(SceneDressingTest, TheUltimatesEffectPutsItsMeshIntoItsRendererWhenCreated) {
  engine::GameObject* fx = engine::GameObject::Create("Fx");
  // Kept inactive until the mesh and the renderer are assigned, so that the component finds them
  // set when it wakes.
  fx->SetActive(false);
  auto* filter = fx->AddComponent<engine::MeshFilter>();
  auto* renderer = fx->AddComponent<engine::MeshRenderer>();
  auto* assign = fx->AddComponent<c0050_UltVFX_RandomAssignMesh>();
  assign->meshB = engine::Mesh::CreatePrimitive("Cube");
  assign->meshRenderer = engine::Ref<engine::Renderer>(renderer);
  fx->SetActive(true);
  EXPECT_EQ(filter->mesh, assign->meshB);
}

}  // namespace

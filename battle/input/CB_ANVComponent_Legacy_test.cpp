/*
 * Builds the ribbon, the circle area and the movement arrow on bare engine objects and checks the
 * geometry that comes out, for a travel of 2 units along z or a circle of size 1. Each test wires
 * up the references its piece needs, calls Set, SetSize or SetTeam directly, then reads back the
 * meshes, markers and materials. The tests call no Update, so texture scrolling and camera facing
 * are not checked here.
 */
#include "battle/input/CB_ANVComponent_Legacy.h"

#include <gtest/gtest.h>

#include "battle/input/CB_ANVSupport.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::Vector3;

class LegacyPiecesTest : public engine::testing::EngineFixture {};

TEST_F(LegacyPiecesTest, RibbonHeightSegmentsFadeAndHalves) {
  auto* go = engine::GameObject::Create("Ribbon");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* ribbon = go->AddComponent<CB_ANVComponent_ActionLineLegacy>();
  ribbon->Set(Vector3(0, 0, 0), Vector3(0, 0, 2));
  EXPECT_EQ(ribbon->_height, 1.0f);
  EXPECT_EQ(ribbon->_segment, 40);
  // The arch lengthens the travel: LegacyArc(1) is close to 1, so this is about 8 · √2 ≈ 11.31,
  // against exactly 8 for the flat ribbon further down.
  EXPECT_NEAR(ribbon->_uvtimes, 8.0f * std::sqrt(2.0f * anv::LegacyArc(1.0f)), 1e-4f);
  EXPECT_NEAR(ribbon->_uvtimes, 11.31f, 0.05f);
  const engine::Mesh& mesh = *filter->mesh;
  ASSERT_EQ(mesh.subMeshCount(), 2);
  EXPECT_EQ(mesh.GetTriangles(0)[0], 0);
  // Each segment owns four vertices, so segment 20 of 40 begins at vertex 80.
  EXPECT_EQ(mesh.GetTriangles(1)[0], 4 * 20) << "the second half starts the second list";
  // Fades over 8 segments at each end: pair k = 4 is half faded in, the last pair fully out.
  EXPECT_NEAR(mesh.colors()[4 * 4].a, 0.5f, 1e-6f);
  EXPECT_EQ(mesh.colors()[4 * 20].a, 1.0f);
  // Segment 39 is the last one, and its vertex 2 belongs to the far pair, at the ribbon's very
  // end.
  EXPECT_EQ(mesh.colors()[4 * 39 + 2].a, 0.0f);
  EXPECT_NEAR(mesh.colors()[0].r, 0.9f, 1e-6f);
  EXPECT_GT(mesh.vertices()[4 * 20].y, 0.9f) << "arched";

  ribbon->_flat = true;
  // The mesh reference taken above is read again after this call, so Set has to refill the
  // filter's mesh and not replace it.
  ribbon->Set(Vector3(0, 0, 0), Vector3(0, 0, 2));
  EXPECT_EQ(ribbon->_uvtimes, 8.0f);
  EXPECT_EQ(mesh.vertices()[4 * 20].y, 0.0f) << "flat: no arch";
  EXPECT_NEAR(mesh.vertices()[4 * 20].z, 1.0f, 1e-5f);
}

TEST_F(LegacyPiecesTest, CircleMarkersAndTeams) {
  auto* go = engine::GameObject::Create("Circle");
  auto* area = go->AddComponent<CB_ANVComponent_CircleActionAreaLegacy>();
  auto* disc = engine::GameObject::Create("Disc");
  disc->AddComponent<engine::MeshFilter>();
  area->m_circleMesh = disc->AddComponent<CGeo2D_Cricle>();
  area->meshRend = disc->AddComponent<engine::MeshRenderer>();
  // Index 3 is the marker checked below: at 30° a step it stands at 90°, on the x axis.
  for (int32_t k = 0; k < 4; ++k) area->m_lines.emplace_back(engine::GameObject::Create("Marker")->transform());
  auto* friendly = engine::GameObject::Create("Friendly");
  auto* enemy = engine::GameObject::Create("Enemy");
  area->FriendlyGO.emplace_back(friendly);
  area->EnemyGO.emplace_back(enemy);
  area->materialsFriendly = "Friend";
  area->materialsEnemy = "Foe";

  area->SetSize(1.0f);
  EXPECT_NEAR(area->m_circleMesh->m_radius(), 1.1f, 1e-6f);
  // A thickness equal to the radius leaves no hole in the middle.
  EXPECT_NEAR(area->m_circleMesh->m_thickness(), 1.1f, 1e-6f) << "a filled disc";
  engine::Transform* marker = area->m_lines[3].Get();
  EXPECT_NEAR(marker->localPosition().x, 1.05f, 1e-5f);
  EXPECT_NEAR(marker->localPosition().z, 0.0f, 1e-5f);
  EXPECT_NEAR(marker->localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(marker->localScale(), Vector3(0.5f, 0.0f, 0.5f));

  area->SetTeam(EB_Team::Enemy);
  EXPECT_EQ(anv::MaterialName(area->meshRend.Get()), "Foe");
  EXPECT_FALSE(friendly->activeSelf());
  EXPECT_TRUE(enemy->activeSelf());
  area->SetTeam(EB_Team::Player1);
  EXPECT_EQ(anv::MaterialName(area->meshRend.Get()), "Friend");
  EXPECT_TRUE(friendly->activeSelf());
}

TEST_F(LegacyPiecesTest, MovementArrowBodyAndHead) {
  auto* go = engine::GameObject::Create("Arrow");
  auto* arrow = go->AddComponent<CB_ANVComponent_MovementArrow>();
  std::shared_ptr<engine::Mesh> meshes[3];
  engine::Ref<engine::MeshFilter>* filters[3] = {&arrow->meshFilter, &arrow->meshFilterLine, &arrow->meshFilterArrow};
  for (int32_t i = 0; i < 3; ++i) {
    auto* part = engine::GameObject::Create("Part");
    *filters[i] = part->AddComponent<engine::MeshFilter>();
  }
  // A travel of 2 over this factor gives a _length of 0.5, so the head length lies halfway between
  // its limits: 0.2 + 0.5 · 0.4 = 0.4.
  arrow->_LengthFactor = 4.0f;
  arrow->ArrowLengthMin = 0.2f;
  arrow->ArrowLengthMax = 0.6f;
  arrow->ArrowWidthMin = 0.1f;
  arrow->ArrowWidthMax = 0.3f;
  arrow->_tickness1 = arrow->_tickness2 = 0.2f;
  arrow->Set(Vector3(0, 0, 0), Vector3(0, 0, 2));
  EXPECT_EQ(arrow->_length, 0.5f);
  // k = 0.5: a head of 0.4, the body ends 1.6 along.
  const engine::Mesh& body = *arrow->meshFilter->mesh;
  // Ten segments of four vertices plus four more; the two edge lines together hold twice that, 88.
  ASSERT_EQ(body.vertices().size(), 44u);
  EXPECT_NEAR(body.vertices()[4 * 9 + 2].z, 1.6f, 1e-5f);
  EXPECT_NEAR(body.vertices()[0].x, arrow->getWidth(0, 10), 1e-5f) << "the side vector (dir.z, 0, −dir.x)";
  const engine::Mesh& head = *arrow->meshFilterArrow->mesh;
  ASSERT_EQ(head.vertices().size(), 19u);
  ASSERT_EQ(head.subMeshCount(), 2);
  EXPECT_EQ(head.vertices()[0], Vector3(0, 0, 2)) << "the tip at the end";
  EXPECT_NEAR(head.vertices()[2].z, 1.6f, 1e-5f);
  // A fan of three triangles that all meet at vertex 0, the tip.
  EXPECT_EQ(head.GetTriangles(0), (std::vector<int32_t>{2, 1, 0, 3, 2, 0, 4, 3, 0}));
  EXPECT_EQ(head.GetTriangles(1).size(), 30u);
  EXPECT_EQ(arrow->meshFilterLine->mesh->vertices().size(), 88u);
}

}  // namespace

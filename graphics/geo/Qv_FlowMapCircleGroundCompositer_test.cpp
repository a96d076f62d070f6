/*
 * Checks two pieces of ground graphics: the ring band mesh alone, and the compositer that makes a
 * circle, a band and an effect holder from templates. Both groups fill in fields on an inactive
 * object, activate it and step frames, so the meshes are built from the fields just set. The band
 * tests read the result through the mesh filter on the band's own object. The compositer tests
 * first write templates as asset files into a temporary directory that serves as the resource
 * root, then follow the settings from the compositer down to the vertices of its parts.
 */
#include "graphics/geo/Qv_FlowMapCircleGroundCompositer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "graphics/geo/QvRingBandMesh.h"

namespace {

class RingBandTest : public engine::testing::EngineFixture {
 protected:
  // An inactive object with a mesh renderer and a band drawing into it.
  QvRingBandMesh* Band(float radius, float quads) {
    engine::GameObject* go = engine::GameObject::Create("Band");
    // Inactive until the test has set the remaining fields, because the band builds its mesh once
    // the object is active and would otherwise read defaults.
    go->SetActive(false);
    // Each call replaces filter_, so it refers to the latest band only; a test with several bands
    // must check one before making the next.
    filter_ = go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto* band = go->AddComponent<QvRingBandMesh>();
    band->radius = radius;
    band->quadCountPerUnit = quads;
    band->meshRen = engine::Ref<engine::Renderer>(renderer);
    return band;
  }
  engine::MeshFilter* filter_ = nullptr;
};

TEST_F(RingBandTest, AUnitBandHas26SegmentsItsOuterEdgeTurnsWithItAndItsColoursFollowTheGradients) {
  // The circumference 2π × 1 at 4 quads per unit is about 25.13, rounded up to the 26 segments
  // expected below.
  QvRingBandMesh* band = Band(1.0f, 4.0f);
  // At the first pair +z is the outward direction, so a push along z widens the band by 0.5.
  band->outerRingExtendVector = {0.0f, 0.0f, 0.5f};
  band->innerRingColor.colorKeys = {{engine::Color(0, 0, 0, 1), 0.0f}, {engine::Color(1, 0, 0, 1), 1.0f}};
  band->outerRingColor = engine::Gradient::Constant(engine::Color(0, 0, 1, 1));
  band->material = std::make_shared<engine::Material>("ring");
  band->gameObject()->SetActive(true);
  Step();
  const std::shared_ptr<engine::Mesh>& mesh = filter_->mesh;
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(band->SegmentCount(), 26);
  // 26 segments need 27 inner and outer pairs, as the closing pair repeats the first position with
  // its own u and colour: 27 × 2 = 54. Two triangles a segment give 26 × 6 = 156 indices.
  ASSERT_EQ(mesh->vertices().size(), 54u);
  EXPECT_EQ(mesh->triangles().size(), 156u);
  const auto& v = mesh->vertices();
  // The band starts on +z, its outer edge pushed out along +z, and a quarter round it is on +x,
  // the push turned with it.
  EXPECT_NEAR(v[0].z, 1.0f, 1e-5f);
  EXPECT_NEAR(v[1].z, 1.5f, 1e-5f);
  for (size_t i = 0; i < 54; i += 2) {
    const engine::Vector3 push = v[i + 1] - v[i];
    EXPECT_NEAR(push.magnitude(), 0.5f, 1e-5f) << i;
    // v[i] has length 1 and the push length 0.5, so a dot product of 0.5 is reached only when both
    // point the same way. This shortcut holds only for a radius of 1.
    EXPECT_NEAR(engine::Vector3::Dot(push, v[i]), 0.5f, 1e-4f) << "the push stays outward at " << i;
  }
  EXPECT_NEAR(v[52].z, v[0].z, 1e-5f) << "the last pair closes on the first";
  EXPECT_NEAR(v[52].x, v[0].x, 1e-5f);
  // Even vertices are the inner edge with v = 0, odd ones the outer edge with v = 1.
  EXPECT_EQ(mesh->uv()[1], engine::Vector2(0.0f, 1.0f));
  EXPECT_EQ(mesh->uv()[52], engine::Vector2(26.0f, 0.0f)) << "u counts segments";
  EXPECT_NEAR(mesh->colors()[0].r, 0.0f, 1e-5f);
  // Vertex 52 lies on vertex 0 but takes the gradient's end, so the inner edge runs from black to
  // full red and jumps back at the seam.
  EXPECT_NEAR(mesh->colors()[52].r, 1.0f, 1e-5f);
  EXPECT_NEAR(mesh->colors()[53].b, 1.0f, 1e-5f);
  const std::vector<int32_t> firstQuad(mesh->triangles().begin(), mesh->triangles().begin() + 6);
  // The two triangles share the diagonal from 1 to 2, and their winding makes the band face up, as
  // the normals below confirm.
  EXPECT_EQ(firstQuad, (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(filter_->GetComponent<engine::MeshRenderer>()->sharedMaterial(), band->material);
  EXPECT_EQ(mesh->name(), "ring");
  // The flat band faces up: each vertex normal is the ground's up.
  ASSERT_EQ(mesh->normals().size(), 54u);
  for (size_t i = 0; i < 54; ++i) EXPECT_NEAR(mesh->normals()[i].y, 1.0f, 1e-5f) << i;
}

TEST_F(RingBandTest, ABandWithoutSegmentsBuildsNothingAndSaysSo) {
  struct Case {
    float radius, quads;
  };
  // A negative radius, a zero radius and a zero density leave nothing to draw, while 1e9 asks for
  // about 2.5e10 segments, more than an int32_t can count. All four must end in the same warning.
  for (const Case c : {Case{-0.2f, 4.0f}, Case{0.0f, 4.0f}, Case{1.0f, 0.0f}, Case{1e9f, 4.0f}}) {
    // A new capture for each case keeps the count at one instead of adding up over the loop.
    engine::LogCapture log;
    QvRingBandMesh* band = Band(c.radius, c.quads);
    band->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(filter_->mesh, nullptr) << c.radius << " " << c.quads;
    EXPECT_EQ(log.Count(engine::LogType::Warning, "no segment"), 1u) << c.radius << " " << c.quads;
  }
}

class CompositerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(dir_.path());
    // The cache outlives a single test, so it is emptied after the root changes; a template of the
    // same id loaded earlier could otherwise be returned.
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  // Stores the text under the id both as the file name and as the text asset's name, so an
  // AssetRef with that id finds it below the temporary root.
  void Template(const std::string& id, const std::string& text) {
    engine::DataAsset asset{id, {std::make_shared<engine::TextAsset>(engine::TextAsset{id, text})}};
    // Binary mode keeps the encoded bytes unchanged, and the temporary stream closes at the end of
    // the statement, so the file is complete before anything loads it.
    std::ofstream(std::filesystem::path(dir_.path()) / (id + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
  }
  engine::TempDir dir_;
};

TEST_F(CompositerTest, ThePartsAreMadeUnderItAndBuildTheirMeshesWithItsSettings) {
  // The radius of 0.3 differs from the compositer's 1.0 on purpose: the checks below can then tell
  // whose value reached the mesh.
  Template("fx_circle",
           "name: Circle\ncomponents: [{type: MeshFilter}, {type: MeshRenderer}, "
           "{type: Qv_FlowMapGroundCircleRenderer, fields: {initRadius: 0.3, meshRen: .}}]\n");
  Template("fx_band",
           "name: Band\ncomponents: [{type: MeshFilter}, {type: MeshRenderer}, "
           "{type: QvRingBandMesh, fields: {radius: 5, meshRen: .}}]\n");
  Template("fx_sparks", "name: Sparks\n");
  engine::GameObject* go = engine::GameObject::Create("Ground");
  go->SetActive(false);
  auto* comp = go->AddComponent<Qv_FlowMapCircleGroundCompositer>();
  comp->circleRendererTemplate = engine::AssetRef<engine::ObjectTemplate>{"fx_circle"};
  comp->ringRendererTemplate = engine::AssetRef<engine::ObjectTemplate>{"fx_band"};
  comp->extraEffects = engine::AssetRef<engine::ObjectTemplate>{"fx_sparks"};
  comp->opaqueRadius = 1.0f;
  comp->OuterringExtendVector = {0.0f, 0.0f, 0.2f};
  comp->centerMat = std::make_shared<engine::Material>("centre");
  comp->edgeMat = std::make_shared<engine::Material>("edge");
  comp->ringMat = std::make_shared<engine::Material>("ring");
  comp->flowMapOverride = std::make_shared<engine::Texture2D>(1, 1);
  go->SetActive(true);
  // The compositer has to make the parts before they can build their own meshes in their start,
  // hence more than one frame.
  StepFrames(2);

  ASSERT_NE(comp->circleRenderer(), nullptr);
  ASSERT_NE(comp->ringRenderer(), nullptr);
  ASSERT_NE(comp->effectHolderTransform(), nullptr);
  EXPECT_EQ(comp->circleRenderer()->transform()->parent(), go->transform());
  EXPECT_EQ(comp->ringRenderer()->transform()->parent(), go->transform());
  EXPECT_EQ(comp->circleRenderer()->flowMap, comp->flowMapOverride);
  EXPECT_FLOAT_EQ(comp->circleRenderer()->initRadius, 1.0f);
  // The band's radius lies slightly within the opaque radius, 0.95 for 1.0.
  EXPECT_FLOAT_EQ(comp->ringRenderer()->radius, 0.95f);
  EXPECT_EQ(comp->ringRenderer()->material, comp->ringMat);
  EXPECT_FLOAT_EQ(comp->centerMat->GetFloat("_Radius"), 1.0f);

  // The meshes were built after the settings: the circle of radius 1 (not its template's 0.3) and
  // the band of 0.95 (24 segments, not its template's 5).
  auto circleMesh = comp->circleRenderer()->GetComponent<engine::MeshFilter>()->mesh;
  auto bandMesh = comp->ringRenderer()->GetComponent<engine::MeshFilter>()->mesh;
  ASSERT_NE(circleMesh, nullptr);
  ASSERT_NE(bandMesh, nullptr);
  // Radius 1 at the default 4 cells per unit gives 9 cells a side, hence 10 × 10 vertices.
  EXPECT_EQ(circleMesh->vertices().size(), 100u);
  // 2π × 0.95 × 4 is about 23.88, so 24 segments and 25 pairs.
  EXPECT_EQ(bandMesh->vertices().size(), 50u);
  EXPECT_NEAR(bandMesh->vertices()[1].z, 0.95f + 0.2f, 1e-5f);

  engine::Transform* holder = comp->effectHolderTransform();
  EXPECT_EQ(holder->gameObject()->name(), "effectHolder");
  EXPECT_EQ(holder->parent(), go->transform());
  EXPECT_EQ(holder->localScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
  ASSERT_EQ(holder->childCount(), 1);
  EXPECT_EQ(holder->GetChild(0)->gameObject()->name(), "Sparks");

  // set() applies a changed radius to the holder that already exists, so the pointer taken above
  // stays usable. Only x and z follow the radius; the height stays at 1.
  comp->opaqueRadius = 2.0f;
  comp->set();
  EXPECT_EQ(holder->localScale(), engine::Vector3(2.0f, 1.0f, 2.0f));
}

TEST_F(CompositerTest, MissingTemplatesLeaveTheirPartsOutAndTheHolderStillStands) {
  Template("fx_empty", "name: Empty\n");
  engine::LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("Ground");
  go->SetActive(false);
  auto* comp = go->AddComponent<Qv_FlowMapCircleGroundCompositer>();
  // Two different gaps: this template loads but has no circle component, while no file was written
  // for the band's id below.
  comp->circleRendererTemplate = engine::AssetRef<engine::ObjectTemplate>{"fx_empty"};
  comp->ringRendererTemplate = engine::AssetRef<engine::ObjectTemplate>{"fx_nothing"};
  go->SetActive(true);
  Step();
  EXPECT_EQ(comp->circleRenderer(), nullptr);
  EXPECT_EQ(comp->ringRenderer(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "carries no flow-map circle"), 1u);
  // No extra effects are set either, so the holder does not depend on having anything to hold.
  ASSERT_NE(comp->effectHolderTransform(), nullptr);
  EXPECT_EQ(comp->effectHolderTransform()->localScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
}

}  // namespace

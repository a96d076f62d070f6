/*
 * Checks the strip's vertices, fades and indices, the set's change test and material choice, and
 * the wrap's delayed build of its hidden set. The fixture's helpers make strips with a filter and
 * a renderer, and sets that own two such strips. Most checks read the mesh through the strip's
 * filter, which works because a rebuild refills the same mesh object.
 */
#include "battle/input/CB_ANVComponent_MovementLine.h"

#include <gtest/gtest.h>

#include "battle/input/CB_ANVSupport.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::Vector3;

class MovementPathTest : public engine::testing::EngineFixture {
 protected:
  // The strip's own references are left unset on purpose of the lookup: it finds the filter and
  // renderer on its object when first needed.
  CB_ANVComponent_MovementLine* Strip(const char* name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    return go->AddComponent<CB_ANVComponent_MovementLine>();
  }
  CB_ANVComponent_MovementArrowSet* Set(const char* name) {
    auto* go = engine::GameObject::Create(name);
    auto* set = go->AddComponent<CB_ANVComponent_MovementArrowSet>();
    set->line = Strip("Strip", go);
    set->lineShadow = Strip("Shadow", go);
    // Four different names, so a mix-up of team or of strip and shadow shows in the checks.
    set->FriendyMtl = "Friend";
    set->FriendyShadowMtl = "FriendShadow";
    set->EnemyMtl = "Enemy";
    set->EnemyShadowMtl = "EnemyShadow";
    return set;
  }
};

TEST_F(MovementPathTest, StripOfLengthOneFadesInAndOut) {
  CB_ANVComponent_MovementLine* strip = Strip("Strip", nullptr);
  strip->_Segment = 4;
  strip->_HalfTicknessAtStart = 0.1f;
  strip->_HalfTicknessAtEnd = 0.3f;
  strip->SetMesh(Vector3(0, 0, 0), Vector3(1, 0, 0));
  const engine::Mesh& mesh = *strip->meshFilter->mesh;
  // Four segments give 4 · 4 + 4 vertices and 6 · 4 + 6 indices, the extra four and six being the
  // unused tail.
  ASSERT_EQ(mesh.vertices().size(), 20u);
  ASSERT_EQ(mesh.triangles().size(), 30u);
  // Ends of segment i sit at 4i, 4i+1 (t = i/n) and 4i+2, 4i+3 (t = (i+1)/n).
  struct Case {
    size_t vertex;
    float t, alpha;
  } cases[] = {{0, 0.0f, 0.0f}, {2, 0.25f, 0.5f}, {6, 0.5f, 1.0f}, {10, 0.75f, 0.5f}, {14, 1.0f, 0.0f}};
  // With length 1 and the default fades of 0.5, both ramps meet in the middle: t = 0.25 gives 0.25
  // / 0.5 = 0.5, and t = 0.5 is inside neither ramp, so it is fully opaque.
  for (const Case& c : cases) {
    const Vector3 p = mesh.vertices()[c.vertex];
    const float w = 0.1f + c.t * 0.2f;
    EXPECT_NEAR(p.x, c.t, 1e-5f) << c.vertex;
    EXPECT_NEAR(p.y, CB_ANVComponent_MovementLine::Arch(c.t), 1e-5f) << c.vertex;
    EXPECT_NEAR(p.z, -w, 1e-5f) << "the side is to the right of the travel: (d.z, 0, −d.x)";
    EXPECT_NEAR(mesh.colors()[c.vertex].a, c.alpha, 1e-5f) << c.vertex;
    EXPECT_NEAR(mesh.uv()[c.vertex].y, c.t, 1e-5f) << "one texture repeat per world unit";
  }
  EXPECT_EQ(mesh.uv()[0].x, 1.0f);
  EXPECT_EQ(mesh.uv()[1].x, 0.0f);
  // Index 6 opens segment 1, whose vertices start at 4.
  EXPECT_EQ(mesh.triangles()[6], 4);
  EXPECT_NEAR(CB_ANVComponent_MovementLine::Arch(0.425f), 1.021f, 1e-3f);

  strip->SetMesh(Vector3(2, 0, 2), Vector3(2, 0, 2));
  // Stops at 16 because the four tail vertices stay at the origin and would fail the x check.
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(mesh.vertices()[i].x, 2.0f);
    EXPECT_EQ(mesh.colors()[i].a, 0.0f) << "a move that goes nowhere shows nothing";
  }
}

TEST_F(MovementPathTest, SetRebuildsOnlyOnChangeAndPicksTeamMaterials) {
  CB_ANVComponent_MovementArrowSet* set = Set("Set");
  set->Set(Vector3(0, 0, 0), Vector3(0, 0, 2));
  EXPECT_NEAR(set->line->transform()->position().y, 0.1f, 1e-6f) << "the strip floats over its shadow";
  EXPECT_EQ(set->lineShadow->transform()->position(), Vector3::zero());
  auto mesh = set->line->meshFilter->mesh;
  // Emptying the mesh by hand makes a rebuild visible: the vertices come back only if Set builds
  // again.
  mesh->SetVertices({});
  set->Set(Vector3(0, 0, 0), Vector3(0, 0, 2));
  EXPECT_TRUE(mesh->vertices().empty()) << "same ends: no rebuild";
  set->Set(Vector3(0, 0, 0), Vector3(0, 0, 3));
  EXPECT_FALSE(mesh->vertices().empty());

  set->SetTeam(EB_Team::Enemy);
  EXPECT_EQ(anv::MaterialName(set->line->Renderer()), "Enemy");
  EXPECT_EQ(anv::MaterialName(set->lineShadow->Renderer()), "EnemyShadow");
  // Comes after Enemy so that a wrong reaction to NotSet would change the material name.
  set->SetTeam(EB_Team::NotSet);
  EXPECT_EQ(anv::MaterialName(set->line->Renderer()), "Enemy") << "NotSet changes nothing";
  set->SetTeam(EB_Team::Player1);
  EXPECT_EQ(anv::MaterialName(set->line->Renderer()), "Friend");
}

TEST_F(MovementPathTest, WrapBuildsTheHiddenSetWhenItShows) {
  auto* go = engine::GameObject::Create("Wrap");
  CB_ANVComponent_MovementArrowSet* normal = Set("Normal");
  CB_ANVComponent_MovementArrowSet* error = Set("Error");
  normal->transform()->SetParent(go->transform(), false);
  error->transform()->SetParent(go->transform(), false);
  auto* wrap = go->AddComponent<CB_ANVComponent_MovementArrowWrap>();
  wrap->m_movementLineNormal = normal;
  wrap->m_movementLineError = error;
  // Called once both references are set, so that the error set is hidden before SetPos; were it
  // still active, it would take the ends at once and the check on its _end below would fail.
  wrap->Awake();
  wrap->SetPos(Vector3(0, 0, 0), Vector3(1, 0, 0));
  EXPECT_EQ(normal->_end, Vector3(1, 0, 0));
  // The error set still has its far-off starting value, since the wrap has only parked the new
  // ends.
  EXPECT_NE(error->_end, Vector3(1, 0, 0));
  wrap->SetTeam(EB_Team::Player1);
  EXPECT_EQ(anv::MaterialName(error->line->Renderer()), "") << "the error set keeps its template look";
  // The change from normal to error shows the second set and hands it the parked ends, with no
  // further SetPos.
  wrap->SetError(true);
  EXPECT_EQ(error->_end, Vector3(1, 0, 0));
  EXPECT_FALSE(normal->gameObject()->activeSelf());
}

}  // namespace

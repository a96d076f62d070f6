/*
 * Tests the action-line ribbon from the inside out: first the height curve alone, then the mesh
 * built from it, then a set that joins ribbon, pointer and their shadows, and last the wrap that
 * switches between a normal and an error set. The fixture builds these objects in code and gives
 * them plain strings as materials, so a test can read back by name which one a renderer received.
 * The tests set up no camera, and the expected directions depend on that.
 */
#include "battle/input/CB_ANVComponent_ActionLine.h"

#include <gtest/gtest.h>

#include "battle/input/CB_ANVSupport.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::Vector3;

class ActionLineTest : public engine::testing::EngineFixture {
 protected:
  // Puts the ribbon on the same object as a mesh filter and a renderer, because the tests read the
  // built mesh and the enabled flag back through them. Just the two enemy materials get names
  // here.
  CB_ANVComponent_ActionLine* Line(const char* name, engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    auto* line = go->AddComponent<CB_ANVComponent_ActionLine>();
    line->materialEnemy = "Enemy";
    line->materialCastEnemy = "CastEnemy";
    return line;
  }
  CB_ANVComponent_ActionLineArrow* Pointer(const char* name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* arrow = go->AddComponent<CB_ANVComponent_ActionLineArrow>();
    arrow->ArrowMeshRenderer = go->AddComponent<engine::MeshRenderer>();
    arrow->FriendlyMtl = "PointerFriend";
    arrow->EnemyMtl = "PointerEnemy";
    return arrow;
  }
  // Ribbon, pointer and both shadows become children of the set's own object, so each can be shown
  // or hidden separately and still move with the set.
  CB_ANVComponent_ActionLineSet* Set(const char* name) {
    auto* go = engine::GameObject::Create(name);
    auto* set = go->AddComponent<CB_ANVComponent_ActionLineSet>();
    set->m_ActionLine = Line("Line", go);
    set->m_ActionLineShadow = Line("Shadow", go);
    set->m_pointer = Pointer("Pointer", go);
    set->m_pointerShadow = Pointer("PointerShadow", go);
    return set;
  }
};

TEST_F(ActionLineTest, HeightCurveWithTheConstructionValues) {
  CB_ANVComponent_ActionLine* line = Line("Line");
  // m = 0.35 lies after e = 0.3: the middle part is empty.
  struct Case {
    float t, h;
  } cases[] = {{0.0f, 0.3f}, {0.35f, 1.0f}, {0.175f, 0.825f}, {0.5f, 0.5f}, {1.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(line->getHeight(c.t, 1.0f), c.h, 1e-5f) << c.t;
  // A flat line returns _height as it stands for a t in mid-curve, hence the exact comparison.
  line->_flat = true;
  line->_height = 0.4f;
  EXPECT_EQ(line->getHeight(0.7f, 1.0f), 0.4f);
}

TEST_F(ActionLineTest, RibbonSegmentsAndBuffers) {
  CB_ANVComponent_ActionLine* line = Line("Line");
  // Eighty segments over 2 units is 40 per unit; that density would give 200 for 5 units, so the
  // expected 100 shows that the count does not grow in proportion. The same ribbon serves both
  // cases, so its buffers must also grow, from 324 to 404 vertices.
  struct Case {
    float length;
    int32_t segments;
  } cases[] = {{2.0f, 80}, {5.0f, 100}};
  for (const Case& c : cases) {
    line->Set(Vector3(1, 0, 1), Vector3(1, 0, 1 + c.length));
    EXPECT_EQ(line->_segment, c.segments);
    const engine::Mesh& mesh = *line->meshFilter->mesh;
    EXPECT_EQ(mesh.vertices().size(), static_cast<size_t>(4 * c.segments + 4));
    EXPECT_EQ(mesh.triangles().size(), static_cast<size_t>(6 * c.segments + 12));
  }
  // A flat 2-unit ribbon along +z with no camera: the side is (1, 0, 0) scaled by the half-width.
  line->_flat = true;
  line->_heightMultipler = 0.4f;
  line->Set(Vector3(0, 0, 0), Vector3(0, 0, 2));
  const engine::Mesh& mesh = *line->meshFilter->mesh;
  EXPECT_EQ(mesh.vertices()[0], Vector3(1, 0.4f, 0));
  EXPECT_EQ(mesh.vertices()[1], Vector3(-1, 0.4f, 0));
  // Vertices 2 and 3 form the far edge of the first segment, one step of length / _segment along
  // the line.
  EXPECT_NEAR(mesh.vertices()[2].z, 2.0f / line->_segment, 1e-6f);
  EXPECT_EQ(mesh.triangles()[3], 2);
  EXPECT_EQ(mesh.triangles()[5], 3);
  EXPECT_EQ(mesh.uv()[0], engine::Vector2(0, 0)) << "the texture's first half over the first tenth";
  EXPECT_EQ(mesh.uv2()[3].y, 1.0f / line->_segment);
  EXPECT_TRUE(line->meshRenderer->enabled());

  line->Set(Vector3(0, 0, 0), Vector3(0, 0, 0));
  EXPECT_FALSE(line->meshRenderer->enabled()) << "no length: nothing drawn";
}

TEST_F(ActionLineTest, SetFitsThePointerAndHidesWhatItCannotDraw) {
  CB_ANVComponent_ActionLineSet* set = Set("Set");
  set->SetMode(false, true);
  set->Set(Vector3(0, 0, 0), Vector3(0, 0, 4));
  CB_ANVComponent_ActionLine* line = set->m_ActionLine.Get();
  CB_ANVComponent_ActionLineArrow* pointer = set->m_pointer.Get();
  EXPECT_TRUE(line->gameObject()->activeSelf());
  EXPECT_TRUE(pointer->gameObject()->activeSelf());
  EXPECT_NEAR(pointer->transform()->position().y, 0.4f, 1e-6f) << "the pointer floats over the target";
  // u = 3.8; f = normalise((0, 0, 1) + (0, −1, 0)): D = √½, B = 0.5.
  const float u = 3.8f, D = std::sqrt(0.5f), B = 0.5f;
  // The 3.8 is the distance of 4 less the 0.2 gap at the unit. D * B is about 0.354, which puts
  // EndPosition near 0.907 and _fraction near 0.916.
  EXPECT_NEAR(line->EndHeight, D * B, 1e-5f);
  EXPECT_NEAR(line->EndPosition, 1.0f - D * B / u, 1e-5f);
  EXPECT_NEAR(line->_fraction, 1.0f - 0.9f * D * B / u, 1e-5f);
  EXPECT_NEAR(line->start.z, 0.2f, 1e-6f) << "the line starts a little away from the unit";
  EXPECT_NEAR(set->m_pointerShadow->transform()->localScale().z, D + 0.1f, 1e-5f);

  // The distance now equals the 0.2 gap, so no length is left for the ribbon. The pointer's
  // direction is still checked: about (-0.408, -0.913) in x and y.
  set->Set(Vector3(0, 0, 0), Vector3(0, 0, 0.2f));
  EXPECT_FALSE(line->gameObject()->activeSelf()) << "nothing between the padding and the target";
  const Vector3 f = pointer->transform()->rotation() * Vector3(0, 0, 1);
  // No camera: the camera direction is from the pointer to the origin, (0, −2, −1)/√5.
  const Vector3 expected = anv::Normalized(Vector3(-1.0f / std::sqrt(5.0f), -1.0f, 0.0f));
  EXPECT_NEAR(f.x, expected.x, 1e-4f);
  EXPECT_NEAR(f.y, expected.y, 1e-4f);

  set->Set(Vector3(0, 0, 0), Vector3(0, 0, 31));
  EXPECT_FALSE(pointer->gameObject()->activeSelf()) << "longer than 30: the whole set hides";
  EXPECT_FALSE(set->m_ActionLineShadow->gameObject()->activeSelf());
}

TEST_F(ActionLineTest, TeamsPickMaterialsAndTheWrapKeepsChangesForTheHiddenSet) {
  auto* go = engine::GameObject::Create("Wrap");
  CB_ANVComponent_ActionLineSet* normal = Set("Normal");
  CB_ANVComponent_ActionLineSet* error = Set("Error");
  normal->transform()->SetParent(go->transform(), false);
  error->transform()->SetParent(go->transform(), false);
  auto* wrap = go->AddComponent<CB_ANVComponent_ActionLineWrap>();
  wrap->m_actionLineNormal = normal;
  wrap->m_actionLineError = error;
  // Awake is called by hand once both sets are assigned and parented.
  wrap->Awake();

  wrap->SetTeam(EB_Team::Enemy, true, false);
  EXPECT_EQ(anv::MaterialName(normal->m_ActionLine->Renderer()), "CastEnemy");
  EXPECT_EQ(anv::MaterialName(normal->m_pointer->ArrowMeshRenderer.Get()), "PointerEnemy");
  EXPECT_EQ(anv::MaterialName(normal->m_ActionLineShadow->Renderer()), "") << "the shadow keeps its own look";
  EXPECT_EQ(anv::MaterialName(error->m_ActionLine->Renderer()), "") << "hidden: only stored";
  wrap->SetPos(Vector3(0, 0, 0), Vector3(0, 0, 3));
  // Team and positions were given while the error set was hidden, so this switch has to hand both
  // over.
  wrap->SetError(true);
  EXPECT_EQ(anv::MaterialName(error->m_ActionLine->Renderer()), "CastEnemy");
  EXPECT_EQ(error->originEnd, Vector3(0, 0, 3));
  EXPECT_FALSE(normal->gameObject()->activeSelf());
}

}  // namespace

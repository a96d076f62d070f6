#include "graphics/geo/QvSplineTester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/geo/QvFloatArraySampleExtension.h"
#include "graphics/geo/QvSplineUtility.h"

namespace {

void ExpectRibbonNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(QvSplineUtilityTest, TheCurveRunsFromItsStartToItsEndAlongItsHandlesWithAUnitTangent) {
  // A straight curve along x whose handles sit at a third and two thirds: the point moves
  // evenly and the tangent is +x; t is clamped at both ends.
  const engine::Vector3 p0{0, 0, 0}, h0{1, 0, 0}, h1{2, 0, 0}, p1{3, 0, 0};
  struct Case {
    float t;
    engine::Vector3 position;
  } cases[] = {{0.0f, {0, 0, 0}}, {0.5f, {1.5f, 0, 0}}, {1.0f, {3, 0, 0}}, {-2.0f, {0, 0, 0}}, {7.0f, {3, 0, 0}}};
  for (const Case& c : cases) {
    const auto out = QvSplineUtility::EvaluateSingleSpline(p0, h0, p1, h1, c.t);
    ExpectRibbonNear(out.position, c.position, "t " + std::to_string(c.t));
    ExpectRibbonNear(out.direction, {1, 0, 0}, "t " + std::to_string(c.t));
  }
  // A bent curve: at its middle the point is the average of the de Casteljau steps.
  const auto bent = QvSplineUtility::EvaluateSingleSpline({0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, 0.5f);
  ExpectRibbonNear(bent.position, {1, 0.75f, 0}, "bent middle");
  ExpectRibbonNear(bent.direction, {1, 0, 0}, "bent middle tangent");
  // All four points at one place: no tangent.
  const engine::Vector3 here{4, 5, 6};
  const auto still = QvSplineUtility::EvaluateSingleSpline(here, here, here, here, 0.3f);
  ExpectRibbonNear(still.position, here, "one place");
  EXPECT_EQ(still.direction, engine::Vector3::zero());
  // The frames: binormal and normal of a curve along x with y up.
  ExpectRibbonNear(QvSplineUtility::CalculateBinormal({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, "binormal");
  ExpectRibbonNear(QvSplineUtility::CalculateNormal({1, 0, 0}, {0, 1, 0}), {0, -1, 0}, "normal");
}

TEST(QvFloatArraySampleExtensionTest, ATableIsReadBetweenItsEntriesAndHeldAtItsEnds) {
  struct Case {
    std::vector<float> table;
    float t;
    float value;
  } cases[] = {
      {{0, 10}, 0.25f, 2.5f}, {{0, 10}, 1.5f, 10.0f}, {{0, 10}, -1.0f, 0.0f},  {{0, 10}, 1.0f, 10.0f},
      {{0, 4, 6}, 0.75f, 5.0f}, {{7}, 0.9f, 7.0f},    {{0, 10}, NAN, 10.0f}, {{}, 0.5f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(QvFloatArraySampleExtension::Sample(c.table, c.t), c.value) << c.table.size() << " at " << c.t;
}

class QvSplineTesterTest : public engine::testing::EngineFixture {
 protected:
  engine::Transform* Point(const char* name, engine::Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(root->transform(), false);
    go->transform()->localPosition(at);
    return go->transform();
  }
  // A straight curve of length 3 along x, handles at a third and two thirds.
  void Build(engine::Vector3 a = {0, 0, 0}, engine::Vector3 ha = {1, 0, 0}, engine::Vector3 hb = {2, 0, 0},
             engine::Vector3 b = {3, 0, 0}) {
    root = engine::GameObject::Create("Slash");
    ribbon = root->AddComponent<QvSplineTester>();
    ribbon->startPoint = engine::Ref<engine::Transform>(Point("Start", a));
    ribbon->startPointHandle = engine::Ref<engine::Transform>(Point("StartHandle", ha));
    ribbon->endPointHandle = engine::Ref<engine::Transform>(Point("EndHandle", hb));
    ribbon->endPoint = engine::Ref<engine::Transform>(Point("End", b));
  }
  engine::GameObject* root = nullptr;
  QvSplineTester* ribbon = nullptr;
};

TEST_F(QvSplineTesterTest, TheRibbonCoversItsWindowWithTwoVerticesPerSampleAndTwoTrianglesPerSegment) {
  struct Case {
    const char* name;
    int32_t segments;
    float startT, endT;
    std::vector<float> sampleX;
  } cases[] = {
      {"no segments", 0, 0.0f, 1.0f, {3.0f}},
      {"whole window", 3, 0.0f, 1.0f, {3.0f, 3.0f, 3.0f, 3.0f}},
      // The window starts at 1 - startT and the divisor is the sample count.
      {"reversed window", 3, 1.0f, 0.0f, {0.0f, 0.75f, 1.5f, 2.25f}},
      {"half window", 1, 0.5f, 1.0f, {1.5f, 2.25f}},
  };
  for (const Case& c : cases) {
    Build();
    ribbon->segmentCount = c.segments;
    ribbon->startT = c.startT;
    ribbon->endT = c.endT;
    ribbon->width = 0.5f;
    Step();
    const auto& mesh = ribbon->mesh();
    ASSERT_TRUE(mesh) << c.name;
    ASSERT_EQ(ribbon->samples().size(), c.sampleX.size()) << c.name;
    EXPECT_EQ(mesh->vertices().size(), 2 * c.sampleX.size()) << c.name;
    EXPECT_EQ(mesh->triangles().size(), 6u * static_cast<size_t>(c.segments)) << c.name;
    for (size_t i = 0; i < c.sampleX.size(); ++i)
      EXPECT_NEAR(ribbon->samples()[i].position.x, c.sampleX[i], 1e-4f) << c.name << " sample " << i;
    auto* filter = root->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter) << c.name;
    EXPECT_EQ(filter->mesh, mesh) << c.name << ": the ribbon draws through its object's mesh filter";
    EXPECT_TRUE(root->GetComponent<engine::MeshRenderer>()) << c.name;
    engine::Object::DestroyImmediate(root);
  }
}

TEST_F(QvSplineTesterTest, VerticesSpreadAcrossTheCurveByTheWidthCurveAndTrianglesWindAsAsked) {
  Build();
  ribbon->segmentCount = 1;
  ribbon->startT = 1.0f;
  ribbon->endT = 0.0f;
  ribbon->width = 2.0f;  // the default width curve falls from 1 to 0 along the ribbon
  ribbon->color = {1.0f, 0.5f, 0.25f, 1.0f};
  Step();
  const auto& v = ribbon->mesh()->vertices();
  // Sample 0 at t 0 (u 0, width 2), sample 1 at t 0.5 (u 0.5, width 1); the side is x cross y = +z.
  ExpectRibbonNear(v[0], {0, 0, 2}, "first left");
  ExpectRibbonNear(v[1], {0, 0, -2}, "first right");
  ExpectRibbonNear(v[2], {1.5f, 0, 1}, "second left");
  ExpectRibbonNear(v[3], {1.5f, 0, -1}, "second right");
  EXPECT_EQ(ribbon->mesh()->triangles(), (std::vector<int32_t>{2, 1, 0, 2, 3, 1}));
  // 0.5 x 255 = 127.5 rounds to even.
  EXPECT_EQ(ribbon->colors()[0], (engine::Color32{255, 128, 64, 255}));
  EXPECT_EQ(ribbon->colors()[1], ribbon->colors()[0]);

  ribbon->flipTriangle = true;
  ribbon->useNormalInsteadOfBinormal = true;
  Step();
  EXPECT_EQ(ribbon->mesh()->triangles(), (std::vector<int32_t>{0, 1, 2, 1, 3, 2}));
  // The normal x cross (x cross y) = -y.
  ExpectRibbonNear(ribbon->mesh()->vertices()[0], {0, -2, 0}, "normal side");
}

TEST_F(QvSplineTesterTest, TheTextureRunsAlongTheRibbonByArcLength) {
  struct Case {
    const char* name;
    bool rotate;
    bool coincident;
  } cases[] = {{"along v", false, false}, {"along u", true, false}, {"all points at one place", false, true}};
  for (const Case& c : cases) {
    if (c.coincident) Build({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1});
    else Build();
    ribbon->segmentCount = 3;
    ribbon->startT = 1.0f;
    ribbon->endT = 0.0f;
    ribbon->uvRotate90 = c.rotate;
    Step();
    // The samples are evenly spaced on this curve, so the table is 0, 1/3, 2/3, 1; the texture
    // reads it at i / 4. A curve of no length is laid by sample index.
    const std::vector<float> expectedTable{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(ribbon->rawSplineCumulativeDistances[i], expectedTable[i], 1e-5f) << c.name;
    const auto& uv = ribbon->mesh()->uv();
    ASSERT_EQ(uv.size(), 8u) << c.name;
    for (size_t i = 0; i < 4; ++i) {
      const float along = QvFloatArraySampleExtension::Sample(expectedTable, static_cast<float>(i) / 4.0f);
      const engine::Vector2 left = uv[2 * i], right = uv[2 * i + 1];
      EXPECT_NEAR(c.rotate ? left.x : left.y, along, 1e-5f) << c.name << " sample " << i;
      EXPECT_NEAR(c.rotate ? right.x : right.y, along, 1e-5f) << c.name << " sample " << i;
      EXPECT_FLOAT_EQ(c.rotate ? left.y : left.x, 0.0f) << c.name;
      EXPECT_FLOAT_EQ(c.rotate ? right.y : right.x, 1.0f) << c.name;
    }
    if (c.coincident) {
      for (const auto& vertex : ribbon->mesh()->vertices()) ExpectRibbonNear(vertex, {1, 1, 1}, "no width without a tangent");
      for (float d : ribbon->allSplineCumulativeDistancesFlipXY) EXPECT_TRUE(std::isfinite(d)) << c.name;
    }
    engine::Object::DestroyImmediate(root);
  }
}

TEST_F(QvSplineTesterTest, TheFollowerSitsOnTheCurveInWorldSpaceFacingAlongIt) {
  Build();
  root->transform()->position({10, 0, 0});
  engine::GameObject* blade = engine::GameObject::Create("Blade");
  ribbon->additionalGOFollow = engine::Ref<engine::GameObject>(blade);
  ribbon->additionalGOFollowT01 = 0.5f;
  Step();
  ExpectRibbonNear(blade->transform()->position(), {11.5f, 0, 0}, "follower");
  ExpectRibbonNear(blade->transform()->rotation() * engine::Vector3(0, 0, 1), {1, 0, 0}, "follower faces along");
}

}  // namespace

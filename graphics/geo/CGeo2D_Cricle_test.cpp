/*
 * Builds ring, flat ring and frame components on a bare game object and checks the mesh arrays
 * they leave in the object's filter. A shared fixture creates the object and its components; each
 * test then calls Init or a setter, or steps the engine, and reads vertices, indices, texture
 * coordinates and colours by position. Those positions rest on the mesh layouts: a ring of N
 * segments has its inner edge at 0..N and its outer edge at N + 1..2N + 1, a frame has four
 * vertices per bar.
 */
#include "graphics/geo/CGeo2D_Cricle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/geo/CGeo2D_FlatCricle.h"
#include "graphics/geo/CGeo2D_Line.h"

namespace {

// Sines and cosines in float miss round values slightly, so an exact comparison would fail. The
// tolerance stays far below the radius step of 0.01 that one test must see left out of the mesh.
void ExpectNear(engine::Vector3 a, engine::Vector3 b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Angle 0 lies on +z and grows toward +x, hence sine for x and cosine for z: a quarter turn at
// distance 2 is (2, 0, 0).
engine::Vector3 OnCircle(float angle, float distance) {
  return {distance * std::sin(angle), 0.0f, distance * std::cos(angle)};
}

template <typename Geo>
class GeoTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    go = engine::GameObject::Create("Geo");
    // The filter and the renderer go on before the component under test, so they are there
    // whenever it looks them up.
    filter = go->AddComponent<engine::MeshFilter>();
    renderer = go->AddComponent<engine::MeshRenderer>();
    geo = go->AddComponent<Geo>();
  }
  // Valid only after a build, since the pointer is followed unchecked. Init may put another mesh
  // in the filter, so call this again after it instead of keeping a reference to the old arrays.
  const engine::Mesh& mesh() const { return *filter->mesh; }
  engine::GameObject* go = nullptr;
  engine::MeshFilter* filter = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  Geo* geo = nullptr;
};

using RingTest = GeoTest<CGeo2D_Cricle>;
using FlatRingTest = GeoTest<CGeo2D_FlatCricle>;
using FrameTest = GeoTest<CGeo2D_Line>;

constexpr float kStep = 6.28318530718f / 8.0f;

TEST_F(RingTest, SegmentsAndTheCutLastSegment) {
  // Eight sides: half a turn is four whole segments; 0.3 of a turn is three, the last cut at 40 %.
  geo->Init(1.0f, 0.25f, 0.5f, engine::Color::white());
  // Four segments give 2 * 4 + 2 = 10 vertices and 6 * 4 = 24 indices; 4 is the last inner vertex,
  // 5 the first outer and 9 the last outer.
  EXPECT_EQ(geo->_sidesGenerated, 4);
  ASSERT_EQ(mesh().vertices().size(), 10u);
  ASSERT_EQ(mesh().triangles().size(), 24u);
  ExpectNear(mesh().vertices()[4], OnCircle(4 * kStep, 0.75f), "inner end of the half turn");
  ExpectNear(mesh().vertices()[9], {0, 0, -1.0f}, "outer end of the half turn");
  EXPECT_EQ(std::vector<int32_t>(mesh().triangles().begin(), mesh().triangles().begin() + 6),
            (std::vector<int32_t>{0, 5, 6, 1, 0, 6}));

  geo->Init(1.0f, 0.25f, 0.3f, engine::Color::white());
  ASSERT_EQ(geo->_sidesGenerated, 3);
  const auto& v = mesh().vertices();
  ASSERT_EQ(v.size(), 8u);
  const auto between = [](engine::Vector3 a, engine::Vector3 b, float t) {
    return engine::Vector3{a.x + (b.x - a.x) * t, 0.0f, a.z + (b.z - a.z) * t};
  };
  // 0.3 * 8 = 2.4 segments, so the end lies 40 % along the straight chord from corner 2 to corner
  // 3, not on the circle at that angle.
  ExpectNear(v[3], between(OnCircle(2 * kStep, 0.75f), OnCircle(3 * kStep, 0.75f), 0.4f), "along the inner chord");
  ExpectNear(v[7], between(OnCircle(2 * kStep, 1.0f), OnCircle(3 * kStep, 1.0f), 0.4f), "along the outer chord");
  EXPECT_EQ(mesh().uv()[3], engine::Vector2(1.0f, 1.0f)) << "the texture spans the arc built";
  EXPECT_EQ(mesh().uv()[4], engine::Vector2(0.0f, 0.0f));

  // A full turn closes by overlap: the last pair lies on the first, no vertex shared.
  geo->Init(1.0f, 0.25f, 1.0f, engine::Color::white());
  ASSERT_EQ(mesh().vertices().size(), 18u);
  ExpectNear(mesh().vertices()[8], mesh().vertices()[0]);
  ExpectNear(mesh().vertices()[17], mesh().vertices()[9]);

  // A quarter turn has two segments, so outer vertices 3 and 5 are its ends. It runs from -z to
  // +x: z is mirrored. A ring merely turned by half would end at -x.
  geo->mirrorMesh180Degrees = true;
  geo->Init(1.0f, 0.25f, 0.25f, engine::Color::white());
  ExpectNear(mesh().vertices()[3], {0, 0, -1.0f}, "mirrored: the arc starts at -z");
  ExpectNear(mesh().vertices()[5], {1.0f, 0, 0});
}

// The inner edge is radius minus thickness, so 1 and -0.5 give 1.5. With a full turn every side is
// built, which puts the first outer vertex at ofCircle + 1.
TEST_F(RingTest, BandsAndDerivedSides) {
  struct Case {
    int32_t sides;
    float radius, thickness;
    int32_t ofCircle;
    float inner;
  } cases[] = {
      {8, 2.0f, 2.0f, 8, 0.0f},     // thickness equal to the radius: a filled disc
      {8, 1.0f, -0.5f, 8, 1.5f},    // negative: the band grows outward
      {0, 1.0f, 0.2f, 125, 0.8f},   // derived from the radius
      {0, 0.5f, 0.2f, 63, 0.3f},    // derived and made odd
      {0, 0.01f, 0.0f, 3, 0.01f},   // below the chord length: the smallest ring
      {0, 0.0f, 0.0f, 3, 0.0f},
  };
  for (const Case& c : cases) {
    geo->sides = c.sides;
    geo->Init(c.radius, c.thickness, 1.0f, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(geo->_sidesOfCircle, c.ofCircle) << c.radius;
    const auto& v = mesh().vertices();
    ASSERT_EQ(v.size(), static_cast<size_t>(2 * c.ofCircle + 2));
    ExpectNear(v[0], {0, 0, c.inner}, "inner start");
    ExpectNear(v[static_cast<size_t>(c.ofCircle + 1)], {0, 0, c.radius}, "outer start");
    EXPECT_EQ(mesh().colors().back(), engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(mesh().isDynamic());
  }
}

// Follows one ring through its setters in order; each step relies on the values the step before
// left behind, so the calls cannot be reordered freely.
TEST_F(RingTest, SettersRebuildOnlyOnRealChanges) {
  geo->Init(1.0f, 0.2f, 0.5f, engine::Color::white());
  const std::shared_ptr<engine::Mesh> built = filter->mesh;

  geo->m_radius(1.01f);
  EXPECT_EQ(geo->m_radius(), 1.01f) << "stored at once";
  ExpectNear(mesh().vertices()[5], {0, 0, 1.0f}, "under the threshold the mesh stays");
  // Only 0.015 from the stored 1.01 but 0.025 from the built 1.0, which passes the threshold of
  // 0.02.
  geo->m_radius(1.025f);
  ExpectNear(mesh().vertices()[5], {0, 0, 1.025f}, "measured from the last radius that rebuilt");
  EXPECT_EQ(filter->mesh, built) << "fixed sides move the vertices of the same mesh";

  // The inner edge moves to 1.025 - 0.5 = 0.525, using the radius set just before.
  geo->m_thickness(0.5f);
  ExpectNear(mesh().vertices()[0], {0, 0, 0.525f});

  // Init's colour is not remembered as the setter's: the setter compares with its own last one.
  geo->m_color(engine::Color::clear());
  EXPECT_EQ(mesh().colors()[0], engine::Color::white()) << "clear was the setter's last colour";
  geo->m_color(engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(mesh().colors()[0], engine::Color(0.5f, 0.5f, 0.5f, 1));
  geo->Init(1.0f, 0.2f, 0.5f, engine::Color::white());
  geo->m_color(engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(mesh().colors()[0], engine::Color::white()) << "the colour last set: nothing to do";

  geo->m_fraction(-1.0f);
  EXPECT_EQ(geo->m_fraction(), 0.0f);
  EXPECT_FALSE(renderer->enabled()) << "no turn: the renderer is hidden";
  geo->m_fraction(0.25f);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_EQ(mesh().vertices().size(), 6u);

  // A derived ring follows its radius with a new segment count.
  geo->sides = 0;
  // With sides at 0 the setter cannot move the old vertices, because a new radius needs another
  // count: 125 segments at radius 1, 63 at 0.5. It goes through Init instead.
  geo->Init(1.0f, 0.2f, 1.0f, engine::Color::white());
  geo->m_radius(0.5f);
  EXPECT_EQ(geo->_sidesOfCircle, 63);
}

// The rectangle is the right half of the texture, so u becomes 0.5 + u / 2 and v stays. Vertex 2
// of the inner edge 0..4 has u = 0.5, which lands on 0.75.
TEST_F(RingTest, AtlasRectangleRemapsTheTexture) {
  geo->shouldOverrideDefaultUVToCustomAtlaRect = true;
  geo->normalizedCustomUVRect = engine::Rect(0.5f, 0.0f, 0.5f, 1.0f);
  geo->Init(1.0f, 0.2f, 0.5f, engine::Color::white());
  EXPECT_EQ(mesh().uv()[0], engine::Vector2(0.5f, 1.0f));
  EXPECT_EQ(mesh().uv()[2], engine::Vector2(0.75f, 1.0f));
  EXPECT_EQ(mesh().uv()[9], engine::Vector2(1.0f, 0.0f));
}

// Init is not called here: the mesh must come from the component's own start, with 2 * 16 + 2 = 34
// vertices.
TEST_F(RingTest, StartBuildsFromTheStoredSettings) {
  geo->sides = 16;
  geo->_fraction = 1.0f;
  Step();
  ASSERT_TRUE(filter->mesh);
  EXPECT_EQ(mesh().vertices().size(), 34u);
}

TEST_F(FlatRingTest, PlanarTextureAndItsOwnRules) {
  struct Case {
    int32_t sides;
    float radius;
    int32_t ofCircle;
  } cases[] = {{0, 1.0f, 125}, {0, 0.5f, 62}, {8, 2.0f, 8}};
  // Thickness equals the radius, so the inner edge shrinks to the centre and takes the middle of
  // the picture. Radius 0.5 gives 62 segments here, where the other ring makes it 63.
  for (const Case& c : cases) {
    geo->sides = c.sides;
    geo->Init(c.radius, c.radius, 1.0f, engine::Color::white());
    EXPECT_EQ(geo->_sidesOfCircle, c.ofCircle) << c.radius;
    const size_t outerStart = static_cast<size_t>(c.ofCircle + 1);
    EXPECT_EQ(mesh().uv()[0], engine::Vector2(0.5f, 0.5f)) << "the centre of the picture";
    EXPECT_NEAR(mesh().uv()[outerStart].x, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh().uv()[outerStart].y, 1.0f, 1e-6f) << "the top edge of the picture";
  }
  geo->sides = 8;
  geo->Init(2.0f, 0.5f, 0.25f, engine::Color::white());
  // Vertex 5 is the outer end of two segments at (2, 0, 0), and 2 * (0.5 / 2) + 0.5 = 1.
  EXPECT_NEAR(mesh().uv()[5].x, 1.0f, 1e-6f) << "a quarter turn ends on the picture's right edge";
  EXPECT_NEAR(mesh().uv()[5].y, 0.5f, 1e-6f);

  geo->m_fraction(0.01f);
  EXPECT_FALSE(renderer->enabled()) << "hidden already at 0.01";
  geo->m_fraction(0.5f);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_EQ(mesh().vertices().size(), 10u);
}

// Half the width is 1, so the left bar's inner side is at -1 + 0.2 = -0.8, and the far bar begins
// at 3 - 0.1 = 2.9.
TEST_F(FrameTest, BarsTextureBandsAndReadOnlySizes) {
  geo->Init(2.0f, 3.0f, 0.2f, 0.1f, engine::Color(0, 1, 0, 1));
  const auto& v = mesh().vertices();
  ASSERT_EQ(v.size(), 16u);
  ASSERT_EQ(mesh().triangles().size(), 24u);
  ExpectNear(v[0], {1.0f, 0, 0});
  ExpectNear(v[5], {-0.8f, 0, 0.1f});
  ExpectNear(v[10], {0.8f, 0, 2.9f});
  ExpectNear(v[14], {-1.0f, 0, 3.0f});
  EXPECT_EQ(mesh().uv()[12], engine::Vector2(1.0f, 0.76f)) << "the far bar's texture runs from +x back";
  EXPECT_EQ(mesh().uv()[15], engine::Vector2(0.0f, 1.0f));
  EXPECT_EQ(mesh().colors()[7], engine::Color(0, 1, 0, 1));

  geo->m_width(4.0f);
  EXPECT_EQ(geo->m_width(), 4.0f);
  ExpectNear(mesh().vertices()[0], {1.0f, 0, 0}, "read-only: stored, not built");

  geo->readOnly = false;
  const std::shared_ptr<engine::Mesh> built = filter->mesh;
  // The read-only call left the remembered width at 2, so the change counts as 2.01 and the edge
  // moves to 4.01 / 2.
  geo->m_width(4.01f);
  ExpectNear(mesh().vertices()[0], {2.005f, 0, 0}, "measured from the width of the last build");
  EXPECT_EQ(filter->mesh, built) << "the same mesh, its positions rewritten";
  geo->m_height(3.01f);
  ExpectNear(mesh().vertices()[14], {-2.005f, 0, 3.0f}, "under the threshold");

  geo->m_color(engine::Color(0, 1, 0, 1));
  EXPECT_EQ(filter->mesh, built) << "the colour of the last build";
  // A colour change goes through Init, which allocates a mesh, unlike the size setters that
  // rewrite the positions in place.
  geo->m_color(engine::Color(1, 0, 0, 1));
  EXPECT_NE(filter->mesh, built) << "a new colour builds a new mesh";
  EXPECT_EQ(mesh().colors()[0], engine::Color(1, 0, 0, 1));
}

// The rectangle is the upper half of the texture: v = 0 moves to 0.5 and v = 1 stays. The
// component must also have switched itself off after the build.
TEST_F(FrameTest, StartsBuiltAndIdle) {
  geo->shouldOverrideDefaultUVToCustomAtlaRect = true;
  geo->normalizedCustomUVRect = engine::Rect(0.0f, 0.5f, 1.0f, 0.5f);
  Step();
  ASSERT_TRUE(filter->mesh);
  EXPECT_EQ(mesh().uv()[15], engine::Vector2(0.0f, 1.0f));
  EXPECT_EQ(mesh().uv()[1], engine::Vector2(0.0f, 0.5f));
  EXPECT_FALSE(geo->enabled());
}

}  // namespace

#include "graphics/geo/CGeo2D_Cricle.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class RingTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* go = engine::GameObject::Create("Ring");
    filter = go->AddComponent<engine::MeshFilter>();
    ring = go->AddComponent<CGeo2D_Cricle>();
  }
  const engine::Mesh& mesh() const { return *filter->mesh; }
  engine::MeshFilter* filter = nullptr;
  CGeo2D_Cricle* ring = nullptr;
};

void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(RingTest, BandLiesInsideOutsideOrFillsTheDisc) {
  struct Case {
    float radius, thickness, outer, inner;
  } cases[] = {{2.0f, 0.5f, 2.0f, 1.5f}, {1.0f, -0.5f, 1.0f, 1.5f}, {1.1f, 1.1f, 1.1f, 0.0f}};
  for (const Case& c : cases) {
    ring->Init(c.radius, c.thickness, 1.0f, engine::Color(1, 0, 0, 1));
    const auto& v = mesh().vertices();
    ASSERT_EQ(v.size(), (CGeo2D_Cricle::kSegmentsPerTurn + 1u) * 2u);
    ASSERT_EQ(mesh().triangles().size(), CGeo2D_Cricle::kSegmentsPerTurn * 6u);
    ExpectNear(v[0], {0, 0, c.outer});
    ExpectNear(v[1], {0, 0, c.inner});
    // A quarter of the turn stands on +x; the last pair closes the ring.
    ExpectNear(v[2 * 16], {c.outer, 0, 0});
    ExpectNear(v[v.size() - 2], {0, 0, c.outer});
    EXPECT_EQ(mesh().colors().front(), engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(mesh().isDynamic());
  }
}

TEST_F(RingTest, FractionAtlasAndThreshold) {
  ring->Init(1.0f, 0.2f, 0.5f, engine::Color::white());
  ASSERT_EQ(mesh().vertices().size(), 66u) << "half a turn: half the segments";
  ExpectNear(mesh().vertices()[64], {0, 0, -1.0f});

  ring->m_fraction(-1.0f);
  EXPECT_EQ(ring->m_fraction(), 0.0f);
  EXPECT_TRUE(mesh().vertices().empty()) << "no turn, no ring";

  ring->shouldOverrideDefaultUVToCustomAtlaRect = true;
  ring->normalizedCustomUVRect = engine::Rect(0.5f, 0.25f, 0.5f, 0.5f);
  ring->m_fraction(1.0f);
  EXPECT_EQ(mesh().uv()[0], engine::Vector2(0.5f, 0.75f)) << "outer edge, start of the turn, in the atlas";
  EXPECT_EQ(mesh().uv().back(), engine::Vector2(1.0f, 0.25f));

  ring->m_radius(1.0005f);
  EXPECT_EQ(ring->m_radius(), 1.0f) << "below the threshold: unchanged";
  ring->m_radius(1.5f);
  ExpectNear(mesh().vertices()[0], {0, 0, 1.5f});
}

}  // namespace

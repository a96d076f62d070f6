/*
 * Checks the point expansion on its own, then Fill and Start on a real component. The expansion
 * cases run from an empty path to three points, covering the lengths at which its branches differ.
 */
#include "graphics/scene/CSE_PathLinePositionFiller.h"

#include <gtest/gtest.h>

#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::Vector3;

class PathLineTest : public engine::testing::EngineFixture {};

TEST_F(PathLineTest, ThePathsEndsAreEasedAndItsInnerPointsLifted) {
  // In the two-point case the quarter point (1,0,2) plus 0.5 on each axis gives (1.5,0.5,2.5). A
  // single point is both first and last, so it stays unlifted.
  struct Case {
    std::vector<Vector3> raw;
    std::vector<Vector3> drawn;
  } cases[] = {
      {{}, {}},
      {{{1, 0, 1}}, {{1, 0, 1}}},
      {{{0, 0, 0}, {4, 0, 8}}, {{0, 0, 0}, {1.5f, 0.5f, 2.5f}, {3.5f, 0.5f, 6.5f}, {4, 0, 8}}},
      {{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}},
       {{0, 0, 0}, {1.5f, 0.5f, 0.5f}, {4.5f, 0.5f, 0.5f}, {4.5f, 0.5f, 3.5f}, {4, 0, 4}}},
  };
  for (const Case& c : cases) {
    // Each case has a different raw size, so the size identifies the one that failed.
    SCOPED_TRACE(c.raw.size());
    EXPECT_EQ(CSE_PathLinePositionFiller::TransformRawPosListToRenderingPosList(c.raw, 0.5f), c.drawn);
  }
}

TEST_F(PathLineTest, TheLineTakesThePointsAndTheMarkersStandAtItsEnds) {
  engine::GameObject* go = engine::GameObject::Create("Path");
  auto* line = go->AddComponent<engine::LineRenderer>();
  auto* filler = go->AddComponent<CSE_PathLinePositionFiller>();
  filler->lineRenderer = engine::Ref<engine::LineRenderer>(line);
  filler->startPointGO = engine::Ref<engine::GameObject>(engine::GameObject::Create("Start"));
  filler->endPointGO = engine::Ref<engine::GameObject>(engine::GameObject::Create("End"));
  filler->customYOffset = 0.2f;
  // Fill is called before any Step, so these expectations see its result alone. Two raw points
  // become four drawn ones.
  filler->Fill({{0, 0, 0}, {2, 0, 0}});
  ASSERT_EQ(line->positions.size(), 4u);
  EXPECT_EQ(filler->startPointGO->transform()->position(), Vector3(0, 0, 0));
  EXPECT_EQ(filler->endPointGO->transform()->position(), Vector3(2, 0, 0));
  // Outside a battle no area is found: the line is left alone and the filler switches off.
  Step();
  EXPECT_FALSE(filler->enabled());
  EXPECT_EQ(line->positions.size(), 4u);
}

}  // namespace

/*
 * Checks how an accessory's placement is chosen, applied, saved and sorted, and how a trailing
 * figure follows its rest place. The lookup and the arc step are first tried on plain values from
 * tables, then through components on real objects. Offsets use small round numbers, so the
 * expected placements can be worked out by hand from default plus correction.
 */
#include "graphics/accessories/AccessoryView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/accessories/AccessoryPrefabGraphicsLogicFollowDoll.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

// Adds nothing to the engine fixture; it gives the tests that create objects a common suite name.
class AccessoryViewTest : public engine::testing::EngineFixture {};

TEST_F(AccessoryViewTest, TheUnitsEntryIsChosenBySkinThenWithoutSkinThenAnyOfTheUnit) {
  AccessoryOffset offset;
  offset.DefaultOffset = TransformData({1, 0, 0}, {0, 10, 0}, {2, 2, 2});
  // Each entry has its own y, which tells which one was chosen. The skin2 entry stands first and
  // skin1 last among A's, so a lookup that took the first entry of the unit would fail for skin1.
  offset.UnitOffsets = {{"A", "skin2", TransformData({0, 1, 0}, {})},
                        {"A", "", TransformData({0, 2, 0}, {})},
                        {"A", "skin1", TransformData({0, 3, 0}, {})},
                        {"B", "skin1", TransformData({0, 4, 0}, {0, 0, 0}, {0.5f, 1, 1})}};
  const struct {
    const char* unit;
    const char* skin;
    float y;  // of the chosen entry; -1: none
  } cases[] = {{"A", "skin1", 3}, {"A", "skin2", 1}, {"A", "", 2}, {"A", "skin9", 2},
               {"B", "", 4},      {"B", "skin7", 4}, {"C", "", -1}};
  // A with skin9 has no exact entry and takes the one without a skin, y 2. B has neither, so its
  // skin1 entry serves any skin, y 4; C has no entry at all.
  for (const auto& c : cases) {
    const AccessoryOffset::UnitOffset* found = offset.Find(c.unit, c.skin);
    if (c.y < 0) {
      EXPECT_FALSE(found) << c.unit;
      continue;
    }
    ASSERT_TRUE(found) << c.unit << " " << c.skin;
    EXPECT_EQ(found->Offset.Position.y, c.y) << c.unit << " " << c.skin;
  }

  auto* view = engine::GameObject::Create("Feather")->AddComponent<AccessoryView>();
  EXPECT_FALSE(view->GetOffsetTransform(std::nullopt, std::nullopt)) << "no unit yet";
  view->ApplyOffsetTransform("B", std::nullopt);
  EXPECT_EQ(view->transform()->localPosition(), engine::Vector3()) << "without an offset asset it stays put";
  EXPECT_EQ(view->unitId(), "B") << "but the ids are kept";
  // The view gets a copy, so the local offset stays as the reference for the subtraction below.
  view->offset(std::make_shared<AccessoryOffset>(offset));
  view->ApplyOffsetTransform("B", std::string("skin1"));
  const engine::Transform* t = view->transform();
  // Default (1, 0, 0) plus B's (0, 4, 0) gives (1, 4, 0); the scale is 2 * 0.5 = 1 in x and 2 * 1
  // = 2 in y.
  EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(t->localPosition().y, 4.0f, 1e-5f);
  EXPECT_NEAR(t->localEulerAngles().y, 10.0f, 1e-3f);
  EXPECT_NEAR(t->localScale().x, 1.0f, 1e-5f) << "scales multiply";
  EXPECT_NEAR(t->localScale().y, 2.0f, 1e-5f);
  // Asked without ids, the recorded ones answer; the correction comes off again by subtraction.
  const std::optional<TransformData> placed = view->GetOffsetTransform(std::nullopt, std::nullopt);
  ASSERT_TRUE(placed);
  // Index 3 is B's entry, the one the recorded ids lead to.
  const TransformData back = *placed - offset.UnitOffsets[3].Offset;
  EXPECT_EQ(back, offset.DefaultOffset);
  view->ApplyDefaultTransform();
  // The default has y 0, so B's 4 must be gone.
  EXPECT_NEAR(t->localPosition().y, 0.0f, 1e-5f);
}

TEST_F(AccessoryViewTest, AModelWithoutAViewGetsABareOneAtItsPart) {
  engine::GameObject* ring = engine::GameObject::Create("Ring");
  // Values away from the defaults, so that the reset by Attach can be seen.
  ring->transform()->localPosition({1, 2, 3});
  ring->transform()->localScale({4, 4, 4});
  engine::GameObject::Create("Stone")->transform()->SetParent(ring->transform(), false);
  AccessoryView* view = AccessoryView::Attach(*ring, "A", std::nullopt);
  ASSERT_TRUE(view);
  EXPECT_EQ(ring->transform()->localPosition(), engine::Vector3());
  EXPECT_EQ(ring->transform()->localScale(), engine::Vector3::one());
  EXPECT_FALSE(view->unitId()) << "a bare view places nothing for a unit";
  // Neither the ring nor its child has a renderer, so the collected list is empty.
  EXPECT_TRUE(view->Renderers().empty());
}

}  // namespace

namespace {

// Saving the current placement and applying it again gives it back; a unit save matches the unit
// whatever its skin, a skin save only the unit in that skin; sorting orders the entries by unit.
TEST_F(AccessoryViewTest, ASavedPlacementComesBackWhenAppliedAndTheEntriesSortByUnit) {
  // The test and the view share this object, so what the view saves can be read here directly.
  auto offset = std::make_shared<AccessoryOffset>();
  offset->DefaultOffset = TransformData({0, 1, 0}, {}, {2, 2, 2});
  offset->UnitOffsets = {{"U", "S1", TransformData({5, 0, 0}, {})}};
  auto* view = engine::GameObject::Create("Cape")->AddComponent<AccessoryView>();
  view->offset(offset);
  // S2 has no entry of its own and borrows the one of S1, the unit's only entry.
  view->ApplyOffsetTransform("U", std::string("S2"));
  engine::Transform* t = view->transform();
  t->localPosition({1, 2, 3});
  t->localScale({1, 1, 1});
  // The stored correction is (1, 2, 3) - (0, 1, 0) = (1, 1, 3), with scale 1 / 2 = 0.5.
  view->SaveCurrentTransformToUnitOffset();
  ASSERT_EQ(offset->UnitOffsets.size(), 1u) << "the unit's only entry, a skin's, is overwritten";
  EXPECT_EQ(offset->UnitOffsets[0].SkinId, "S1");
  // Moves the model away from the saved placement first; otherwise the next apply could do nothing
  // and still pass.
  view->ApplyDefaultTransform();
  view->ApplyOffsetTransform("U", std::string("S2"));
  EXPECT_NEAR(t->localPosition().z, 3.0f, 1e-5f);
  EXPECT_NEAR(t->localScale().x, 1.0f, 1e-5f);

  t->localPosition({0, 4, 0});
  // The correction is taken against the default's y of 1, so 3 is stored and applying gives 1 + 3
  // = 4.
  view->SaveCurrentTransformToUnitSkinOffset();
  ASSERT_EQ(offset->UnitOffsets.size(), 2u) << "no entry for the unit in S2 yet: one is added";
  EXPECT_EQ(offset->UnitOffsets[1].UnitId, "U");
  EXPECT_EQ(offset->UnitOffsets[1].SkinId, "S2");
  view->ApplyOffsetTransform("U", std::string("S2"));
  EXPECT_NEAR(t->localPosition().y, 4.0f, 1e-5f);

  t->localPosition({7, 7, 7});
  view->SaveCurrentTransformToDefaultOffset();
  EXPECT_EQ(offset->DefaultOffset.Position, (engine::Vector3{7, 7, 7}));

  // Both entries of A keep their order x, y, which shows that the sort is stable. Comparison is by
  // character code, so the capital A comes before the small a.
  offset->UnitOffsets = {{"b", "", {}}, {"A", "x", {}}, {"a", "", {}}, {"A", "y", {}}};
  offset->SortUnitOffset();
  std::vector<std::string> order;
  for (const auto& e : offset->UnitOffsets) order.push_back(e.UnitId + e.SkinId);
  EXPECT_EQ(order, (std::vector<std::string>{"Ax", "Ay", "a", "b"}));
}

// Follow is static and works on values alone, so this test needs no engine fixture.
TEST(AccessoryFollowDoll, TheFigureTurnsAPartOfTheShorterArcAndItsLengthFollowsLinearly) {
  using Doll = AccessoryPrefabGraphicsLogicFollowDoll;
  // Halfway through a quarter turn is 45 degrees, hence 0.7071 on both axes. A fraction of 4 is
  // clamped to 1 and lands on the target. In the last case the angles are about 174.3 and -174.3
  // degrees; the short way is 11.4 degrees, its middle lies at 180, and the length stays
  // sqrt(1.01) = 1.00499.
  struct {
    engine::Vector3 from, to;
    float t;
    engine::Vector3 expected;
  } cases[] = {
      {{1, 0, 0}, {0, 0, 1}, 0.5f, {0.7071068f, 0, 0.7071068f}},
      {{1, 0, 0}, {0, 0, 2}, 1.0f, {0, 0, 2}},
      {{1, 0, 0}, {0, 0, 2}, 0.0f, {1, 0, 0}},
      {{2, 0, 0}, {0, 0, 2}, 4.0f, {0, 0, 2}},
      // From just above the back to just below it: the short way, across the back.
      {{-1, 0, 0.1f}, {-1, 0, -0.1f}, 0.5f, {-1.0049876f, 0, 0}},
  };
  for (const auto& c : cases) {
    const engine::Vector3 got = Doll::Follow(c.from, c.to, c.t);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, 0.0f, 1e-6f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
  }
}

// The figure trails its rest place around the socket, a fraction of the way each frame, and
// stays where it is while its view has no socket.
TEST_F(AccessoryViewTest, AFollowDollTrailsItsRestPlaceBehindTheSocket) {
  engine::GameObject* socket = engine::GameObject::Create("Socket");
  engine::GameObject* model = engine::GameObject::Create("Cape");
  model->transform()->SetParent(socket->transform(), false);
  auto* view = model->AddComponent<AccessoryView>();
  engine::GameObject* rest = engine::GameObject::Create("CharmRest");
  rest->transform()->SetParent(model->transform(), false);
  rest->transform()->localPosition({0, 0, -1});
  engine::GameObject* charm = engine::GameObject::Create("Charm");
  // The charm hangs under the rest node, so the turning parent would carry it along at once; the
  // lag comes from the world position set in LateUpdate.
  charm->transform()->SetParent(rest->transform(), false);
  auto* doll = rest->AddComponent<AccessoryPrefabGraphicsLogicFollowDoll>();
  doll->accessoryView = engine::Ref<AccessoryView>(view);
  doll->graphicsGOTransform = engine::Ref<engine::Transform>(charm->transform());
  // Without the bob, the turn is the only movement left to measure.
  doll->verticalSinMoveLoopAmplitude = 0.0f;
  // Lets Start record the charm's place before the socket turns, so the arc starts from the old
  // rest place.
  StepFrames(2);
  // The wearer turns a quarter: the rest place swings to the side, the charm follows behind.
  socket->transform()->localEulerAngles({0, 90, 0});
  StepFrames(1);
  const engine::Vector3 first = charm->transform()->position();
  EXPECT_NEAR(std::hypot(first.x, first.z), 1.0f, 1e-3f) << "it keeps its distance";
  // At distance 1, an x of 0.5 would mean 30 degrees, a third of the quarter turn.
  EXPECT_LT(std::fabs(first.x), 0.5f) << "one frame turns it only a little of the way";
  // The figure closes a share of the remaining angle per frame, so it nears the rest place ever
  // more slowly; 120 frames bring the gap under the tolerance.
  StepFrames(120);
  const engine::Vector3 restAt = rest->transform()->position();
  EXPECT_NEAR(charm->transform()->position().x, restAt.x, 1e-3f);
  EXPECT_NEAR(charm->transform()->position().z, restAt.z, 1e-3f);
}

}  // namespace

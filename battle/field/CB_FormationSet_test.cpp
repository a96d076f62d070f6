/*
 * Checks where formation slots end up, which set a name leads to, and that the scene manager
 * passes location tests on to its field marker. Each test builds a small scene from text through
 * Scene, then asks the manager found on it, so loading, the binding in Awake and the lookup are
 * exercised together. Expected positions can be worked out by hand from the box centre, its
 * rotation and DEFAULT_POS.
 */
#include "battle/field/CB_FormationSet.h"

#include <gtest/gtest.h>

#include "battle/field/CBS_Manager.h"
#include "battle/field/FieldTestSupport.h"

namespace {

using fieldtest::FieldTest;
using Mode = CB_FormationSet::EFormationSetMode;

CGridVector V(float x, float y) { return CGridVector(x, y); }

class FormationTest : public FieldTest {
 protected:
  // A scene manager on the field marker of these areas, with these formation sets (a YAML list).
  CBS_Manager* Scene(const std::string& boxes, const std::string& sets, const std::string& children = "") {
    // The manager sits on the same object as the field marker, hence the path ".". The Blocks
    // child is written in each scene, and the children text is appended behind it as its siblings,
    // so its indentation has to match.
    engine::GameObject* go = Make(fieldtest::FieldTree(boxes, "[]",
                                                       "  - type: CBS_Manager\n    fields:\n      m_fieldMarker: .\n"
                                                       "      BlockDisplay: Blocks\n      Formation: " +
                                                           sets + "\nchildren:\n  - name: Blocks\n" + children));
    return go ? go->GetComponent<CBS_Manager>() : nullptr;
  }
  static void ExpectAt(const std::optional<std::pair<CGridVector, CRotation>>& got, CGridVector where, float degree) {
    // A failed assert leaves this helper only, before the empty value is read; the calling test
    // goes on with its next line.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->first, where) << got->first.x.unit << "," << got->first.y.unit;
    EXPECT_EQ(got->second.degree, degree);
  }
};

// Covers the box modes: rotation of the offsets, the move to a fitting point, the slot fallback
// and the custom offset.
TEST_F(FormationTest, BoxSlotsTurnWithTheBoxAndMoveInsideWhenTheyDoNotFit) {
  CBS_Manager* scene = Scene(
      "[{AreaUsage: FIELD, Position: [0, 0], Size: [40, 40]},"
      " {Id: Player1, AreaUsage: PLAYER_SP, Position: [3, 4], Rotation: 90, Size: [10, 10]},"
      " {Id: Small, AreaUsage: PLAYER_SP, Position: [-10, 0], Size: [3, 3]}]",
      "[{Name: Player1, FormationSetMode: FieldData, FieldDataId: Player1},"
      " {Name: Small, FormationSetMode: FieldData, FieldDataId: Small}]");
  ASSERT_NE(scene, nullptr);
  auto set = scene->GetFormationSet("Player1");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->FormationSetMode, Mode::InternalData) << "a field set keeps its box once fetched";
  ASSERT_NE(set->GetAreaData(), nullptr);
  // Slot 0's offset (2, 0) turned by 90 degrees is (0, 2), and added to the centre (3, 4) gives
  // (3, 6). Slot 3 is its mirror image, (0, -2), hence (3, 2).
  ExpectAt(set->GetLocation(0), V(3, 6), 90);
  ExpectAt(set->GetLocation(3), V(3, 2), 90);
  // (0, -5) turned by 90 degrees is (5, 0), on the box's side: the nearest point inside.
  ExpectAt(set->GetLocation(1), V(7, 4), 90);
  // slot 5 is slot 0
  ExpectAt(set->GetLocation(5), V(3, 6), 90);
  // a custom offset turns with the slot's
  ExpectAt(set->GetLocation(0, V(1, 1)), V(2, 7), 90);

  // Slot 1's offset (0, -5) falls outside a 3 x 3 box: the nearest whole point where a circle of
  // radius 0.4 fits inside is (-10, -1).
  auto small = scene->GetFormationSet("Small");
  // The box reaches 1.5 from its centre, so a circle of radius 0.4 needs its centre within 1.1 of
  // it on both axes, and -1 is the last whole step that fits.
  ASSERT_NE(small, nullptr);
  ExpectAt(small->GetLocation(1, std::nullopt, CGridUnit(0.4f)), V(-10, -1), 0);
  // With a circle too wide for the box the slot stays where the offset puts it.
  ExpectAt(small->GetLocation(1, std::nullopt, CGridUnit(5)), V(-10, -5), 0);
}

// Walks through GetFormationSet's choices in their order: a listed set, a spawn box of that name,
// the first spawn box, the first listed set, and nothing.
TEST_F(FormationTest, SetsAreFoundByNameWithTheSpawnBoxesAsFallback) {
  CBS_Manager* scene = Scene(
      "[{AreaUsage: FIELD, Position: [0, 0], Size: [40, 40]},"
      " {Id: First, AreaUsage: PLAYER_SP, Position: [-5, 0], Size: [6, 12]},"
      " {Id: Player2, AreaUsage: PLAYER_SP, Position: [5, 0], Size: [6, 12]},"
      " {Id: Arena, AreaUsage: GAME, Position: [0, 10], Size: [6, 6]}]",
      "[{Name: Enemy, FormationSetMode: Markers, UnitMarkers: [Spots/A, Spots/B]}]",
      "  - name: Spots\n    children:\n"
      "      - {name: A, components: [{type: CBS_Marker, fields: {m_team: Enemy, m_position: [7, 1], m_rotation: 180}}]}\n"
      "      - {name: B, components: [{type: CBS_Marker, fields: {m_team: Enemy, m_position: [8, -2], m_rotation: 170}}]}\n");
  ASSERT_NE(scene, nullptr);
  auto enemy = scene->GetFormationSet("Enemy");
  ASSERT_NE(enemy, nullptr);
  // Slot 1 is the second path, Spots/B. Its position and rotation are taken as stored, with no box
  // involved.
  ExpectAt(enemy->GetLocation(1), V(8, -2), 170);
  EXPECT_FALSE(enemy->GetLocation(2).has_value()) << "no slot beyond the markers";

  // No set of this name is listed, so one is made on the box Player2: centre (5, 0) plus slot 0's
  // (2, 0) is (7, 0).
  auto named = scene->GetFormationSet("Player2");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->Name, "Player2");
  ExpectAt(named->GetLocation(0), V(7, 0), 0);
  EXPECT_EQ(scene->Formation.size(), 1u) << "a made set is not listed";

  // Arena exists but its usage is GAME, so the box First at (-5, 0) is taken and slot 0 stands at
  // (-3, 0).
  auto fallback = scene->GetFormationSet("Arena");
  ASSERT_NE(fallback, nullptr);
  // not a spawn box: the field's first spawn box
  ExpectAt(fallback->GetLocation(0), V(-3, 0), 0);

  CBS_Manager* bare = Scene("[{AreaUsage: FIELD, Position: [0, 0], Size: [40, 40]}]",
                            "[{Name: Enemy, FormationSetMode: Markers, UnitMarkers: [Spots/A]}]",
                            "  - name: Spots\n    children:\n"
                            "      - {name: A, components: [{type: CBS_Marker, fields: {m_position: [1, 1]}}]}\n");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetFormationSet("Player1"), bare->Formation.front()) << "no spawn box: the first listed set";
  // With neither a spawn box nor a listed set there is nothing left to return.
  CBS_Manager* empty = Scene("[{AreaUsage: FIELD, Position: [0, 0], Size: [40, 40]}]", "[]");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetFormationSet("Player1"), nullptr);
}

TEST_F(FormationTest, TheSceneForwardsItsLocationTestsAndHidesItsBlockDisplayWhenPlayStarts) {
  CBS_Manager* scene = Scene(
      "[{AreaUsage: FIELD, Position: [0, 0], Size: [20, 20]}, {AreaUsage: BLOCK, Position: [0, 0], Size: [2, 2]}]",
      "[]");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(CBS_Manager::Instance(), scene);
  engine::GameObject* blocks = scene->BlockDisplay.Get();
  ASSERT_NE(blocks, nullptr);
  EXPECT_TRUE(blocks->activeSelf());
  // The display is still active after loading; the step lets Start run, which hides it.
  Step();
  EXPECT_FALSE(blocks->activeSelf());
  scene->ShowBlockDisplay(true);
  EXPECT_TRUE(blocks->activeSelf());

  // The 2 x 2 block covers the origin, so even a circle of radius 0 is refused there, while (5, 5)
  // is clear of the block and well inside the floor.
  EXPECT_FALSE(scene->LocationAvailable(V(0, 0), CGridUnit(0)));
  EXPECT_TRUE(scene->LocationAvailable(V(5, 5), CGridUnit(1)));
  // The path along y = 0 runs through the block; the one along y = 5 passes 4 above its upper
  // edge.
  EXPECT_FALSE(scene->UnitPassingLocationAvaliable(V(-5, 0), V(5, 0)));
  EXPECT_TRUE(scene->ProjectilePassingLocationAvaliable(V(-5, 5), V(5, 5)));
}

}  // namespace

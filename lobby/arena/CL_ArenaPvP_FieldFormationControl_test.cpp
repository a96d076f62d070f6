// The defence field's placement rules: the record it hands back, deck cleaning, snapping inside the
// spawn area, and what a press, a drag and a release do.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lobby/arena/CL_ArenaPvP_FieldFormationControl.h"

namespace {

using Control = CL_ArenaPvP_FieldFormationControl;
using PVP::PVPDefenseHouse_UnitCardType;
constexpr auto W = PVPDefenseHouse_UnitCardType::WEAPON;
constexpr auto S = PVPDefenseHouse_UnitCardType::SKILL;

struct FieldFixture {
  std::set<std::string> units{"u1", "u2", "u3", "u4", "u5", "u6"};
  std::set<std::string> weapons{"w1", "w2", "w3", "w4", "w5", "w6", "w7", "d1", "d2"};
  Control control{Control::DeckRules{
      [this](const std::string& u) { return units.count(u) > 0; },
      [this](const std::string&, const std::string& w) { return weapons.count(w) > 0; },
      [](const std::string&) { return std::vector<std::string>{"d1", "d2"}; }}};
  // A 10 x 10 area centred on (5, 5) with a free point every grid unit.
  Control::SpawnArea area{CGridVector(5.0f, 5.0f), CGridUnit(5.0f), CGridUnit(5.0f)};
  std::vector<CGridVector> Grid(float step = 1.0f, float shift = 0.0f) const {
    std::vector<CGridVector> points;
    for (float x = 0; x <= 10; x += step)
      for (float y = 0; y <= 10; y += step) points.emplace_back(x + shift, y + shift);
    return points;
  }
};

PVP::PVPDefenseHouse_Unit Unit(const std::string& id, std::vector<PVP::PVPDefenseHouse_UnitCard> cards, int32_t x = 0,
                               int32_t y = 0) {
  PVP::PVPDefenseHouse_Unit u;
  u.InvId = id;
  u.Cards = std::move(cards);
  u.XOffset = x;
  u.YOffset = y;
  return u;
}

TEST(DefenceFieldRecord, HoldsTheFirstFourLiveUnitsWithSixCleanCardsAndWholeOffsets) {
  FieldFixture f;
  PVP::PVPDefenseHouse house;
  house.StrongHold.Id = Control::kStrongHold1;
  house.Units = {Unit("u1", {{W, "w1"}, {W, "w2"}, {W, "w3"}, {W, "w4"}, {W, "w5"}, {W, "w6"}, {W, "w7"}}, -3, -3),
                 Unit("u2", {{W, "gone"}, {S, ""}}, 1, 0), Unit("u3", {}, 2, 2), Unit("u4", {}, 0, 2),
                 Unit("u5", {}, 3, 3)};
  f.control.StartFormation(house, f.area, f.Grid());
  ASSERT_EQ(f.control.GetDefenseUnitCount(), 5);
  // u2 leaves the inventory after it was placed: it drops out and u5 moves up.
  f.units.erase("u2");
  const PVP::PVPDefenseHouse record = f.control.GetCurrentFormation();
  ASSERT_EQ(record.Units.size(), 4u);
  EXPECT_EQ(record.Units[0].InvId, "u1");
  EXPECT_EQ(record.Units[1].InvId, "u3");
  EXPECT_EQ(record.Units[3].InvId, "u5");
  EXPECT_EQ(record.StrongHold.Id, Control::kStrongHold1);
  // Seven cards: the first six stay, no skill card is added to a full deck.
  ASSERT_EQ(record.Units[0].Cards.size(), 6u);
  EXPECT_EQ(record.Units[0].Cards[5].InvId, "w6");
  EXPECT_EQ(record.Units[0].XOffset, -3);
  EXPECT_EQ(record.Units[0].YOffset, -3);
  // The default weapons went to u2, placed first; with u2 gone they are free again, and the record
  // gives them, in reverse, to the first deck with room, never to two decks.
  const std::vector<PVP::PVPDefenseHouse_UnitCard> filled{{S, ""}, {W, "d2"}, {W, "d1"}};
  EXPECT_EQ(record.Units[1].Cards, filled);
  EXPECT_EQ(record.Units[2].Cards, (std::vector<PVP::PVPDefenseHouse_UnitCard>{{S, ""}}));
  EXPECT_EQ(f.control.GetDefenseUnit("u3")->Cards, record.Units[2].Cards) << "u3 found them held by u2 when placed";
  // Building the record leaves the field as it was.
  EXPECT_EQ(f.control.GetDefenseUnitCount(), 5);
}

TEST(DefenceFieldRecord, FractionalPositionsAreTruncatedTowardZero) {
  FieldFixture f;
  // Free points at x.7: the offset of 2.7 is 2 and that of -2.7 is -2.
  f.area.HalfHeight = CGridUnit(8.0f);
  f.area.HalfWidth = CGridUnit(8.0f);
  f.control.StartFormation({}, f.area, {CGridVector(7.7f, 2.3f), CGridVector(2.3f, 7.7f)});
  ASSERT_TRUE(f.control.AddDefenseUnitObject("u1"));
  ASSERT_TRUE(f.control.AddDefenseUnitObject("u2"));
  const auto record = f.control.GetCurrentFormation();
  ASSERT_EQ(record.Units.size(), 2u);
  std::set<std::pair<int32_t, int32_t>> offsets;
  for (const auto& u : record.Units) offsets.insert({u.XOffset, u.YOffset});
  EXPECT_EQ(offsets, (std::set<std::pair<int32_t, int32_t>>{{2, -2}, {-2, 2}}));
}

TEST(DefenceFieldDeck, CleansWeaponsThatNoLongerFitAndFillsToSix) {
  FieldFixture f;
  struct Case {
    const char* name;
    std::vector<PVP::PVPDefenseHouse_UnitCard> deck, expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, {{S, ""}, {W, "d2"}, {W, "d1"}}},
      {"a skill card is kept and not doubled", {{S, ""}}, {{S, ""}, {W, "d2"}, {W, "d1"}}},
      {"a gone weapon is dropped", {{W, "gone"}, {W, "w1"}}, {{W, "w1"}, {S, ""}, {W, "d2"}, {W, "d1"}}},
      {"a held default is not put in twice", {{W, "d1"}, {S, ""}}, {{W, "d1"}, {S, ""}, {W, "d2"}}},
      {"five cards take one more",
       {{W, "w1"}, {W, "w2"}, {W, "w3"}, {W, "w4"}, {W, "w5"}},
       {{W, "w1"}, {W, "w2"}, {W, "w3"}, {W, "w4"}, {W, "w5"}, {S, ""}}},
  };
  for (const auto& c : cases) {
    auto deck = c.deck;
    f.control.FillDefaultCardsIfNeed(deck, "u1");
    EXPECT_EQ(deck, c.expected) << c.name;
  }
}

TEST(DefenceFieldPlacement, UnitsSnapInsideTheAreaAndNeverOnOneAnother) {
  FieldFixture f;
  f.control.StartFormation({}, f.area, f.Grid());
  ASSERT_TRUE(f.control.AddDefenseUnitObject("u1"));
  ASSERT_TRUE(f.control.AddDefenseUnitObject("u2"));
  // A second add of a placed unit and a unit the player lacks change nothing.
  EXPECT_FALSE(f.control.AddDefenseUnitObject("u1"));
  EXPECT_FALSE(f.control.AddDefenseUnitObject("stranger"));
  EXPECT_EQ(f.control.GetDefenseUnitCount(), 2);
  const CGridVector a = *f.control.GetUnitPosition("u1"), b = *f.control.GetUnitPosition("u2");
  EXPECT_EQ(a, CGridVector(5.0f, 5.0f));
  EXPECT_FALSE(a == b);
  // Dragged far outside, a unit stays on a point inside the box clear of its edge.
  ASSERT_TRUE(f.control.PointerDown("u2", {0, 0}, 0.0, 1));
  f.control.DragTo(CGridVector(40.0f, 40.0f));
  EXPECT_EQ(f.control.PointerUp({400, 0}, 1.0, 1), Control::EPointerResult::Dropped);
  EXPECT_EQ(*f.control.GetUnitPosition("u2"), CGridVector(9.0f, 9.0f));
  // Without a spawn area every snap is the nearest whole grid point.
  FieldFixture g;
  g.control.StartFormation({}, std::nullopt, {});
  EXPECT_EQ(g.control.SnapToPossiblePos("u1", CGridVector(2.6f, -1.4f)), CGridVector(3.0f, -1.0f));
}

TEST(DefenceFieldPlacement, TheFieldsOwnAreaAndCollisionTestPlaceTheUnitsAgain) {
  FieldFixture f;
  PVP::PVPDefenseHouse house;
  house.Units = {Unit("u1", {}, 1, 0), Unit("u2", {}, 0, 0)};
  f.control.StartFormation(house, f.area, f.Grid());
  // The unit is dragged before the field stands; the field's area places it by its offset again.
  ASSERT_TRUE(f.control.PointerDown("u1", {0, 0}, 0.0, 1));
  f.control.DragTo(CGridVector(9.0f, 9.0f));
  f.control.PointerUp({400, 0}, 1.0, 1);
  // The field's area: 4 x 4 round the origin, its free points every half unit, one corner blocked
  // by the scene (no free point there) and points beyond the box that the area leaves out.
  std::vector<CGridVector> points;
  for (float x = -3.0f; x <= 3.0f; x += 0.5f)
    for (float y = -3.0f; y <= 3.0f; y += 0.5f)
      if (!(x > 1.0f && y > 1.0f)) points.emplace_back(x, y);
  f.control.UseSpawnArea(Control::SpawnArea{CGridVector{}, CGridUnit(2.0f), CGridUnit(2.0f)}, points);
  EXPECT_EQ(*f.control.GetUnitPosition("u1"), CGridVector(1.0f, 0.0f));
  EXPECT_EQ(*f.control.GetUnitPosition("u2"), CGridVector(0.0f, 0.0f));
  // With the battle's test, what it reports blocked is refused, whatever the control knows; the
  // moving unit is asked about under its own id.
  std::vector<std::string> asked;
  f.control.SetCollisionTest([&](const std::string& invId, CGridVector p, CGridUnit) {
    asked.push_back(invId);
    return p.x.unit < 0.9f;
  });
  ASSERT_TRUE(f.control.PointerDown("u2", {0, 0}, 0.0, 1));
  f.control.DragTo(CGridVector(-5.0f, 0.0f));
  EXPECT_EQ(f.control.PointerUp({400, 0}, 1.0, 1), Control::EPointerResult::Dropped);
  EXPECT_GE(f.control.GetUnitPosition("u2")->x.unit, 0.9f);
  EXPECT_LE(f.control.GetUnitPosition("u2")->x.unit, 1.5f);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "u2");
  // Everything blocked: the nearest whole grid point.
  f.control.SetCollisionTest([](const std::string&, CGridVector, CGridUnit) { return true; });
  EXPECT_EQ(f.control.SnapToPossiblePos("u3", CGridVector(0.4f, -0.6f)), CGridVector(0.0f, -1.0f));
}

TEST(DefenceFieldPointer, ATapOpensThePanelAndLeavesTheUnitADragMovesIt) {
  struct Case {
    const char* name;
    engine::Vector2 up;
    double upTime;
    int32_t touches;
    Control::EPointerResult result;
    bool moved;
  };
  const std::vector<Case> cases = {
      {"short and near: a tap", {30, 30}, 0.2, 1, Control::EPointerResult::Tap, false},
      {"too far", {50, 0}, 0.1, 1, Control::EPointerResult::Dropped, true},
      {"too long", {10, 0}, 0.3, 1, Control::EPointerResult::Dropped, true},
      {"a second touch", {0, 0}, 0.1, 2, Control::EPointerResult::Ignored, false},
  };
  for (const auto& c : cases) {
    FieldFixture f;
    f.control.StartFormation({}, f.area, f.Grid());
    ASSERT_TRUE(f.control.AddDefenseUnitObject("u1"));
    ASSERT_TRUE(f.control.PointerDown("u1", {0, 0}, 0.0, 1)) << c.name;
    f.control.DragTo(CGridVector(2.0f, 2.0f));
    EXPECT_EQ(f.control.PointerUp(c.up, c.upTime, c.touches), c.result) << c.name;
    EXPECT_EQ(*f.control.GetUnitPosition("u1") == CGridVector(2.0f, 2.0f), c.moved) << c.name;
    EXPECT_EQ(f.control.PanelUnit(), c.result == Control::EPointerResult::Tap ? "u1" : "") << c.name;
    EXPECT_TRUE(f.control.Dragging().empty()) << c.name;
  }
  // Two touches at the press start no drag.
  FieldFixture f;
  f.control.StartFormation({}, f.area, f.Grid());
  ASSERT_TRUE(f.control.AddDefenseUnitObject("u1"));
  EXPECT_FALSE(f.control.PointerDown("u1", {0, 0}, 0.0, 2));
  EXPECT_EQ(f.control.PointerUp({0, 0}, 0.1, 1), Control::EPointerResult::Ignored);
}

TEST(DefenceFieldUnits, ReplaceKeepsTheEntryRemoveAndStrongholdSwitch) {
  FieldFixture f;
  PVP::PVPDefenseHouse house;
  house.StrongHold.Id = "_EnUnit_Other";
  house.Units = {Unit("u1", {{W, "w1"}, {S, ""}}, 1, 2)};
  f.control.StartFormation(house, f.area, f.Grid());
  // Dragged after set-up, then replaced: the newcomer stands at the loaded offset with the cards.
  ASSERT_TRUE(f.control.PointerDown("u1", {0, 0}, 0.0, 1));
  f.control.DragTo(CGridVector(9.0f, 9.0f));
  f.control.PointerUp({300, 0}, 1.0, 1);
  EXPECT_FALSE(f.control.ReplaceDefenseUnitObject("u1", "stranger"));
  ASSERT_TRUE(f.control.ReplaceDefenseUnitObject("u1", "u2"));
  ASSERT_EQ(f.control.GetDefenseUnitCount(), 1);
  EXPECT_EQ(*f.control.GetUnitPosition("u2"), CGridVector(6.0f, 7.0f));
  EXPECT_EQ(f.control.GetDefenseUnit("u2")->Cards[0].InvId, "w1");
  EXPECT_FALSE(f.control.GetUnitPosition("u1"));
  EXPECT_TRUE(f.control.RemoveDefenseUnitObject("u2"));
  EXPECT_TRUE(f.control.GetCurrentFormation().Units.empty());
  // Any other stronghold changes to the first; twice returns to where it was.
  f.control.ExchangeStronghold();
  EXPECT_EQ(f.control.StrongHoldId(), Control::kStrongHold1);
  f.control.ExchangeStronghold();
  EXPECT_EQ(f.control.StrongHoldId(), Control::kStrongHold2);
  f.control.ExchangeStronghold();
  EXPECT_EQ(f.control.StrongHoldId(), Control::kStrongHold1);
}

}  // namespace

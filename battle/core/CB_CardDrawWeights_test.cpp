// The card draw's two weightings, case by case: the class weights with the view phase, repeats,
// classes in hand and classes that weigh nothing; the class pick at its edges; the card weights
// with cards in hand and a discarded card; the card pick.
#include "battle/core/CB_CardDrawWeights.h"

#include <gtest/gtest.h>

namespace {

using W = CB_CardDrawWeights;
using Phase = IB_UnitView::EUnitPhase;

// Each row gives the whole input and the exact list expected back. The comparison covers order as
// well as values, so a class that only a hand card brings must come after the classes of the
// units.
TEST(CardDrawWeights, ClassWeights) {
  struct Case {
    const char* what;
    std::vector<W::ClassUnit> units;
    Phase phase;
    float h;
    std::vector<std::vector<std::string>> hand;
    W::ClassWeightList expected;
  };
  // In the repeat row Sword falls to -0.5 and Bow stays at 0; raised they are 0 and 0.5, the sum
  // is 0.5, and Sword ends at 0.5 cubed, 0.125. In the Lance row the unit is skipped, but the card
  // adds 1 to both classes, so S is 2 and each ends at 1.
  const Case cases[] = {
      {"two classes, nothing in hand: both 0, cubed 0", {{"Sword"}, {"Bow"}}, Phase::NONE, 3.0f, {}, {{"Sword", 0.0f}, {"Bow", 0.0f}}},
      {"a Bow card in hand weighs Bow away", {{"Sword"}, {"Bow"}}, Phase::NONE, 3.0f, {{"Bow"}}, {{"Sword", 1.0f}, {"Bow", 0.0f}}},
      {"a second unit of a class: 0.5 less, raised back by the minimum",
       {{"Sword"}, {"Sword"}, {"Bow"}},
       Phase::NONE,
       3.0f,
       {},
       {{"Sword", 0.125f}, {"Bow", 0.0f}}},
      {"the acting unit in its turn: 1 less, so its class more likely", {{"Sword", true}, {"Bow"}}, Phase::TURN, 3.0f, {},
       {{"Sword", 1.0f}, {"Bow", 0.0f}}},
      {"the acting unit at its turn's end: h - 1 more, the next one h less",
       {{"Sword", true}, {"Bow", false, true}},
       Phase::TURN_END,
       3.0f,
       {},
       {{"Sword", 0.0f}, {"Bow", 125.0f}}},
      {"classes outside the four weigh nothing; a card's class joins", {{"Lance"}, {"Wand"}}, Phase::NONE, 3.0f,
       {{"Lance", "Wand"}}, {{"Wand", 1.0f}, {"Lance", 1.0f}}},
      {"no unit and no card", {}, Phase::NONE, 3.0f, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exact equality works here because these small halves and whole numbers have exact float
    // values.
    EXPECT_EQ(W::ClassWeights(c.units, c.phase, c.h, c.hand), c.expected);
  }
}

TEST(CardDrawWeights, ClassPick) {
  struct Case {
    W::ClassWeightList weights;
    float r;
    std::string chosen;
  };
  // The last two rows sit on either side of a boundary: Sword holds 1 of 4, so a draw of 0.25
  // still takes it, the comparison being inclusive, while 0.26 goes on to Bow.
  const Case cases[] = {
      {{}, 0.5f, ""},
      {{{"Bow", 0.0f}}, 0.9f, "Bow"},  // one class is chosen whatever its weight
      {{{"Sword", 0.0f}, {"Bow", 0.0f}}, 0.1f, ""},  // a total of 0 chooses none
      {{{"Sword", 1.0f}, {"Bow", 0.0f}}, 0.999f, "Sword"},
      {{{"Sword", 1.0f}, {"Bow", 3.0f}}, 0.25f, "Sword"},
      {{{"Sword", 1.0f}, {"Bow", 3.0f}}, 0.26f, "Bow"},
  };
  for (const Case& c : cases) EXPECT_EQ(W::PickClass(c.weights, c.r), c.chosen) << c.r;
}

TEST(CardDrawWeights, CardWeightsAndPick) {
  // Declared ahead of the table because a row keeps a pointer to it.
  const std::string slash = "_Action_Slash";
  struct Case {
    const char* what;
    std::vector<std::string> list, hand;
    const std::string* discarding;
    W::CardWeightList expected;
  };
  // Expected cuts are written as products so that they round just as the repeated multiplication
  // does. In the discard row the action is cut once as a hand card and once as the discarded one.
  const Case cases[] = {
      {"counts per action", {"a", "b", "a"}, {}, nullptr, {{"a", 2.0}, {"b", 1.0}}},
      {"each hand card of an action cuts it by 0.55", {"a", "b"}, {"a", "a", "c"}, nullptr, {{"a", 0.55 * 0.55}, {"b", 1.0}}},
      {"the discarded card cuts once more", {slash, "b"}, {slash}, &slash, {{slash, 0.55 * 0.55}, {"b", 1.0}}},
      {"an empty list weighs nothing", {}, {"a"}, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(W::CardWeights(c.list, c.hand, c.discarding), c.expected);
  }
  // The total is 4, so 0.25 aims at exactly 1 and stays on the first card, while 0.2501 aims at
  // 1.0004 and passes it.
  const W::CardWeightList weights{{"a", 1.0}, {"b", 3.0}};
  EXPECT_EQ(W::PickCard(weights, 0.0), "a");
  EXPECT_EQ(W::PickCard(weights, 0.25), "a");
  EXPECT_EQ(W::PickCard(weights, 0.2501), "b");
  EXPECT_EQ(W::PickCard({}, 0.5), "");
}

}  // namespace

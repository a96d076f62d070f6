#pragma once
// The two weightings of a card draw, each a pure function of what it reads, so that the rule can
// be checked case by case: first the unit class the side needs (towards the acting unit, away from
// classes already in hand), then a card of that class (away from cards already held and from the
// card being discarded). The battle manager gathers the inputs and draws the random numbers.
#include <string>
#include <utility>
#include <vector>

#include "battle/core/IB_UnitView.h"

class CB_CardDrawWeights {
 public:
  // One unit of the side, in the side's unit order.
  struct ClassUnit {
    std::string firstClass;
    bool acting = false;  // the current unit, a Player1 unit
    bool next = false;    // the side's first unit in the turn queue
  };
  using ClassWeightList = std::vector<std::pair<std::string, float>>;
  using CardWeightList = std::vector<std::pair<std::string, double>>;

  // The final class weights, in the order the classes were first weighted: the units' raw weights
  // (only "Sword", "Wand", "Book" and "Bow" count; each further unit of a class 0.5 less; the
  // acting and next units moved by the view phase, h being (hand size - 1) / 2), plus 1 per hand
  // card for each class it names; all raised by the most negative one; then each w becomes
  // (S - w)^3, S the sum, in single precision.
  static ClassWeightList ClassWeights(const std::vector<ClassUnit>& units, IB_UnitView::EUnitPhase phase, float h,
                                      const std::vector<std::vector<std::string>>& handCardClasses);
  // The class for the draw r in [0, 1): none without weights, the only one with one, else the
  // first whose running sum over the total reaches r; none when the total is 0.
  static std::string PickClass(const ClassWeightList& weights, float r);

  // The card weights of a class list, by action id in the order first met: the count of the
  // list's cards of each action, times 0.55 for each hand card of that action and once more for
  // the discarded card's action.
  static CardWeightList CardWeights(const std::vector<std::string>& listActionIds,
                                    const std::vector<std::string>& handActionIds, const std::string* discardingActionId);
  // The action for the draw r in [0, 1): the first whose running sum reaches r times the total,
  // else the last; none without weights.
  static std::string PickCard(const CardWeightList& weights, double r);
};

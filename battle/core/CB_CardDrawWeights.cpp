/*
 * Turns a side's units and hand cards into weights, then turns a random number into a choice by
 * walking running sums. A draw goes through it twice: class weights and a class pick, then card
 * weights and a card pick. Nothing is kept between calls, and lists stay in first-met order, so
 * the same inputs and draw give the same answer.
 */
#include "battle/core/CB_CardDrawWeights.h"

#include <algorithm>

namespace {

// A linear search that returns a pointer into the list, or null for an unknown name. A later
// emplace_back may move the entries, so the pointer must be fetched again after one.
template <class List>
auto* WeightOf(List& weights, const std::string& name) {
  for (auto& [key, w] : weights)
    if (key == name) return &w;
  // The cast gives both returns the same deduced type; decltype does not evaluate front(), so an
  // empty list is fine.
  return static_cast<decltype(&weights.front().second)>(nullptr);
}

}  // namespace

CB_CardDrawWeights::ClassWeightList CB_CardDrawWeights::ClassWeights(
    const std::vector<ClassUnit>& units, IB_UnitView::EUnitPhase phase, float h,
    const std::vector<std::vector<std::string>>& handCardClasses) {
  using EUnitPhase = IB_UnitView::EUnitPhase;
  ClassWeightList weights;
  for (const ClassUnit& unit : units) {
    const std::string& c = unit.firstClass;
    if (c != "Sword" && c != "Wand" && c != "Book" && c != "Bow") continue;
    float* w = WeightOf(weights, c);
    if (!w) {
      weights.emplace_back(c, 0.0f);
      w = &weights.back().second;
    } else {
      *w -= 0.5f;
    }
    // A lower raw weight means a likelier class, because the cubing at the end turns the order
    // round.
    if (phase == EUnitPhase::TURN && unit.acting) *w -= 1.0f;
    else if (phase == EUnitPhase::TURN_END && unit.acting) *w += h - 1.0f;
    if (phase == EUnitPhase::TURN && unit.next) *w -= 1.0f;
    else if (phase == EUnitPhase::TURN_END && unit.next) *w -= h;
  }
  for (const auto& classes : handCardClasses)
    for (const auto& c : classes) {
      if (float* w = WeightOf(weights, c)) *w += 1.0f;
      else weights.emplace_back(c, 1.0f);
    }
  float m = 0.0f;
  for (const auto& [name, w] : weights) m = std::min(m, w);
  // At TURN_END with h = 3, an acting Sword has 2 and a next Bow -3; raised by 3 they are 5 and 0,
  // and cubing gives 0 and 125.
  if (m < 0.0f)
    for (auto& [name, w] : weights) w += -m;
  float sum = 0.0f;
  for (const auto& [name, w] : weights) sum += w;
  for (auto& [name, w] : weights) {
    const float d = sum - w;
    w = d * d * d;
  }
  return weights;
}

std::string CB_CardDrawWeights::PickClass(const ClassWeightList& weights, float r) {
  if (weights.empty()) return {};
  // A lone class has S - w = 0 and so weighs 0; without this line the zero total below would
  // choose nothing.
  if (weights.size() == 1) return weights.front().first;
  float total = 0.0f;
  for (const auto& [name, w] : weights) total += w;
  if (total == 0.0f) return {};
  float running = 0.0f;
  for (const auto& [name, w] : weights) {
    running += w;
    if (running / total >= r) return name;
  }
  return {};
}

CB_CardDrawWeights::CardWeightList CB_CardDrawWeights::CardWeights(const std::vector<std::string>& listActionIds,
                                                                   const std::vector<std::string>& handActionIds,
                                                                   const std::string* discardingActionId) {
  CardWeightList weights;
  for (const auto& id : listActionIds) {
    if (double* w = WeightOf(weights, id)) *w += 1.0;
    else weights.emplace_back(id, 1.0);
  }
  // Hand cards missing from the list are ignored, and a cut never brings a weight to 0, so held
  // actions can still be drawn.
  for (const auto& id : handActionIds)
    if (double* w = WeightOf(weights, id)) *w *= 0.55;
  if (discardingActionId)
    if (double* w = WeightOf(weights, *discardingActionId)) *w *= 0.55;
  return weights;
}

std::string CB_CardDrawWeights::PickCard(const CardWeightList& weights, double r) {
  if (weights.empty()) return {};
  double sum = 0.0;
  for (const auto& [name, w] : weights) sum += w;
  double running = 0.0;
  for (const auto& [name, w] : weights) {
    running += w;
    if (running >= r * sum) return name;
  }
  return weights.back().first;
}

/*
 * Tells whether a mission kind needs a goal and its definition holds one, and turns a list of
 * levels into one capped progress number.
 */
#include "player/missions/CMissionGoal.h"

#include <algorithm>

#include "core/cson/CSON.h"

bool CMissionGoal::NeedsGoal(std::string_view type) { return type != "Login" && type != "None"; }

bool CMissionGoal::HasGoal(const CSON& definition) {
  for (const auto& e : definition.Elements())
    if (e && !e->KeyIsNull() && e->Key() == "Mission") return e->ElementType() == CSON::Element::EElementType::OBJECT;
  return false;
}

int32_t CMissionGoal::IndividualProgress(const std::vector<int32_t>& levels, int32_t level, int32_t individualCount, int32_t total) {
  int32_t result = 0;
  if (individualCount == 1) {
    for (int32_t l : levels) {
      // The first level at the goal ends the search: against 10, {3, 12} gives 10 and {3, 7} gives
      // 7.
      if (l >= level) {
        result = level;
        break;
      }
      result = std::max(result, l);
    }
  } else {
    for (int32_t l : levels) result += l >= level ? 1 : 0;
  }
  return std::min(result, total);
}

/*
 * Folds the event list into one state: an event counts when its param names the category and its
 * type array holds a shop type, and it opens the shop when its window holds nowMs. Flags are only
 * raised, so order and overlap of events don't matter.
 */
#include "server/game/ShopEvents.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace server {

ShopEventState ShopEventOf(const std::string& eventsJson, const std::string& category, int64_t nowMs) {
  ShopEventState state;
  // The wanted boss's shop is an event shop even when no event names it: then it is closed.
  state.eventShop = category == "ArenaPVEShop";
  // With exceptions off, bad text gives a discarded value, which is no array.
  const auto events = nlohmann::json::parse(eventsJson, nullptr, false);
  if (!events.is_array()) return state;
  for (const auto& e : events) {
    if (!e.is_object() || !e.contains("param") || !e["param"].is_object()) continue;
    const auto& param = e["param"];
    if (!param.contains("productCategory") || !param["productCategory"].is_string() ||
        param["productCategory"].get<std::string>() != category)
      continue;
    const auto types = e.contains("type") && e["type"].is_array() ? e["type"] : nlohmann::json::array();
    const bool shop = std::find(types.begin(), types.end(), "ArenaPVEShop") != types.end() ||
                      std::find(types.begin(), types.end(), "EventShop") != types.end();
    if (!shop) continue;
    state.eventShop = true;
    const auto bound = [&](const char* key) {
      // A missing or non-integer bound reads as 0, so an event without timeEnd is over at any time
      // past 0.
      return e.contains(key) && e[key].is_number_integer() ? e[key].get<int64_t>() : int64_t{0};
    };
    if (bound("timeStart") <= nowMs && nowMs <= bound("timeEnd")) state.open = true;
  }
  return state;
}

}  // namespace server

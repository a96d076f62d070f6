#pragma once
// The exchange shops that open and close with an event: the wanted boss's shop and an event's own
// shop sell their product category only while an event of that shop type names the category and
// its window holds the time asked about. Any other category (the friend-point shop) is always open.
#include <cstdint>
#include <string>

namespace server {

struct ShopEventState {
  bool eventShop = false;  // the category belongs to a shop that an event opens
  bool open = false;       // and an event holding it runs now
};

// `eventsJson` is the game-event list as the event fetch answers it; an unreadable list opens no
// event shop.
ShopEventState ShopEventOf(const std::string& eventsJson, const std::string& category, int64_t nowMs);

}  // namespace server

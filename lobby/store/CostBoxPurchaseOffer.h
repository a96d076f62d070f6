#pragma once
// The cost box's offer, made by the store: when the player confirms more than they can afford, the
// box offers the product that sells the missing item. A second cost box asks for the product's
// magic-bar price; a yes buys the product through the game server (unless it is sold out) and then
// calls onSuccess, so the first box can refresh its rows. Installed as the box's purchase offer.
#include <functional>
#include <optional>
#include <string>

#include "engine/loop/IEnumerator.h"

class CUI_CostBox;

namespace cost_box_offer {

// Runs on the box, as its step task.
engine::IEnumerator PurchaseOffer(CUI_CostBox& box, std::string productId, std::optional<std::string> itemToBuy,
                                  std::function<void()> onSuccess);

}  // namespace cost_box_offer

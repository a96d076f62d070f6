#pragma once
// The event shop pages' two paid steps: a draw from the event's treasure box and a trade of a
// shop product, each asked in a cost box, sent under a loading box and ended with the item-get
// display.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer.h"

struct CL_StageSelect_EventShopListItemModel;

namespace eventshop {

// Called when the item-get display closed having shown something, with the items drawn.
using DrawShown = std::function<void(const std::vector<CGameServer::CGeneralServerItem>&)>;
// The refreshed product list to wait for inside the loading box; an empty task when the page is
// gone.
using ListRefresh = std::function<engine::IEnumerator()>;

// Asks (with `confirmText`) how many draws to pay for, at most `maxCount`, from the treasure box
// `boxId` and submits them.
engine::IEnumerator DrawFromTreasureBox(std::string boxId, std::string confirmText, int32_t maxCount,
                                        DrawShown onShown);
// Asks (with `confirmText`) how many of the model's product to buy, at most the product's own
// limit or `defaultMaxCount` when it has none, and buys them.
engine::IEnumerator TradeProduct(std::shared_ptr<CL_StageSelect_EventShopListItemModel> model, std::string confirmText,
                                 int32_t defaultMaxCount, ListRefresh refreshList);

// Whether the draw brought an item rarer than three stars.
bool IsRareDraw(const std::vector<CGameServer::CGeneralServerItem>& items);
// The store's "Event" products of that event.
std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> ProductsOfEvent(const std::string& eventId);
// A trade list row for each product, pressing it hands its model to `onClick`.
using ProductClick = std::function<void(const std::shared_ptr<CL_StageSelect_EventShopListItemModel>&)>;
std::vector<std::shared_ptr<CL_StageSelect_EventShopListItemModel>> ProductModels(
    const std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>>& products, const ProductClick& onClick);
// Loads the store's "Event" products, then calls `then`.
engine::IEnumerator LoadEventProducts(std::function<void()> then);

}  // namespace eventshop

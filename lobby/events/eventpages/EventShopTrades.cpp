/*
 * Runs the event shop's draws and trades as coroutines and picks the products and models for its
 * list. Both flows go the same way: build the cost lines, ask through AskCost, send the request
 * under a loading box, then show the gained items and wait for that display to finish. Callbacks
 * write into shared objects that the waiting coroutine polls. ProductsOfEvent reads the store's
 * catalogue, which LoadEventProducts initialises for the "Event" category.
 */
#include "lobby/events/eventpages/EventShopTrades.h"

#include <optional>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "lobby/events/eventpages/EventShopCost.h"
#include "lobby/events/pages/CL_StageSelect_EventShopList.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "ui/popups/CUI_Utility.h"

namespace eventshop {

engine::IEnumerator DrawFromTreasureBox(std::string boxId, std::string confirmText, int32_t maxCount,
                                        DrawShown onShown) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto box = player ? player->TreasureBox()->GetTreasureBox(boxId) : nullptr;
  if (!box) {
    CLog::Error("treasureBox == null");
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_UNKNOWN");
    co_return;
  }
  auto price = box->GetAPriceItem();
  if (!price) {
    // Without an item price there is nothing to confirm or pay.
    CLog::Warn("Treasure box has no item price: " + boxId);
    co_return;
  }
  // The box's callback keeps its own reference to the answer, so it can still write there if this
  // coroutine has been destroyed meanwhile.
  auto answer = std::make_shared<CostAnswer>();
  AskCost(confirmText, {CostLine(price->ItemId, price->Quantity)}, maxCount, answer);
  while (!answer->result) co_yield nullptr;
  if (*answer->result != CUI_CostBox::Result::YES) co_return;

  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto submit = server->TreasureBox()->API_Submit();
  {
    // The inner scope closes the loading box before the item display opens. Its destructor also
    // closes it when the coroutine is destroyed during the request.
    LoadingBox loading;
    co_yield submit->Request(boxId, answer->count, nullptr);
  }
  if (submit->isError() || !submit->Respond) co_return;
  std::vector<CGameServer::CGeneralServerItem> gets = submit->Respond->itemGets;
  // Empty means the display is still open. A reported false ends the wait too, but then onShown is
  // not called.
  auto shown = std::make_shared<std::optional<bool>>();
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->ShowItemGetDisplay(gets, true, [shown](bool any) { *shown = any; });
  else
    *shown = false;
  while (!*shown) co_yield nullptr;
  if (**shown && onShown) onShown(gets);
}

engine::IEnumerator TradeProduct(std::shared_ptr<CL_StageSelect_EventShopListItemModel> model, std::string confirmText,
                                 int32_t defaultMaxCount, ListRefresh refreshList) {
  if (!model || !model->ProductInfo) co_return;
  std::shared_ptr<const CPurchaseManager::ProductInfo> product = model->ProductInfo;
  std::vector<CUI_CostBox::ItemConsume> lines;
  for (const auto& p : product->Price())
    if (CDatabase::Item().GetData(p.ItemId)) lines.push_back(CostLine(p.ItemId, p.Quantity));
  // A product's own limit wins when it is above zero: a limit of 5 with a default of 50 gives 5,
  // and a limit of 0 gives 50.
  const int32_t maxCount = product->Max1TimeBoughtCount() > 0 ? product->Max1TimeBoughtCount() : defaultMaxCount;
  auto answer = std::make_shared<CostAnswer>();
  AskCost(confirmText, lines, maxCount, answer);
  while (!answer->result) co_yield nullptr;
  if (*answer->result != CUI_CostBox::Result::YES) co_return;

  CPurchaseManager* store = CGlobalManager::IAPManager();
  if (!store) co_return;
  // Three states are needed: empty while the purchase runs, true when items arrived, false when it
  // failed. The wait below tests whether there is a value, not the value itself.
  auto success = std::make_shared<std::optional<bool>>();
  auto bought = std::make_shared<std::vector<CPurchaseManager::CPurchasedItem>>();
  {
    LoadingBox loading;
    // Named before it is yielded: a callback that owns what it captures, built inside a yield's
    // operand, is destroyed once too often by the compiler, and its captures with it.
    auto purchase = store->Purchase(
        product, answer->count,
        [success, bought](std::vector<CPurchaseManager::CPurchasedItem> items) {
          *bought = std::move(items);
          *success = true;
        },
        [success](std::string) { *success = false; });
    // The end of the purchase coroutine is not taken as its outcome; the loop after it waits until
    // one of the two callbacks has set the result.
    co_yield purchase;
    while (!*success) co_yield nullptr;
    // The refresh runs after a failure as well as a success, and still under the loading box, so
    // the player cannot be shown the gained items before the list is renewed.
    if (refreshList) {
      engine::IEnumerator refresh = refreshList();
      if (refresh) co_yield refresh;
    }
  }
  if (!**success) co_return;
  auto done = std::make_shared<bool>(false);
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->ShowItemGetDisplay(*bought, true, [done](bool) { *done = true; });
  else
    *done = true;
  while (!*done) co_yield nullptr;
}

bool IsRareDraw(const std::vector<CGameServer::CGeneralServerItem>& items) {
  for (const auto& got : items) {
    // Other kinds of reward are skipped, as the rarity comes from the item table. Rarity 3 does
    // not count as rare, 4 does; an item without a row is passed over.
    if (got.type != "item") continue;
    auto row = CDatabase::Item().GetData(got.itemId);
    if (row && row->m_rarity > 3) return true;
  }
  return false;
}

std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> ProductsOfEvent(const std::string& eventId) {
  std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> kept;
  CPurchaseManager* store = CGlobalManager::IAPManager();
  if (!store) return kept;
  for (auto& product : store->GetAllProductInfo()) {
    if (!product || product->Category != "Event") continue;
    // A product without parameters gets an empty event name and so does not match a named event.
    const std::string event = product->Param ? product->Param->GetString("Event", "") : std::string();
    if (event == eventId) kept.push_back(product);
  }
  return kept;
}

std::vector<std::shared_ptr<CL_StageSelect_EventShopListItemModel>> ProductModels(
    const std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>>& products, const ProductClick& onClick) {
  std::vector<std::shared_ptr<CL_StageSelect_EventShopListItemModel>> models;
  for (auto& product : products) {
    auto model = std::make_shared<CL_StageSelect_EventShopListItemModel>();
    model->ProductInfo = product;
    model->OnClick = onClick;
    models.push_back(std::move(model));
  }
  return models;
}

engine::IEnumerator LoadEventProducts(std::function<void()> then) {
  if (CPurchaseManager* store = CGlobalManager::IAPManager()) {
    std::optional<std::vector<std::string>> categories = std::vector<std::string>{"Event"};
    co_yield store->Init(std::move(categories));
  }
  // This runs even without a store, so the caller's setup can go on; ProductsOfEvent then returns
  // an empty list.
  if (then) then();
}

}  // namespace eventshop

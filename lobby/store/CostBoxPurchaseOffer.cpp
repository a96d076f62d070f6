/*
 * Runs the offer as one coroutine from price lookup to purchase. It loads the "Item" catalogue,
 * finds the product and its magic-bar price, and shows a second cost box, whose callback writes
 * the answer into a shared slot that the coroutine polls. After a yes it checks the stock, sends
 * the purchase under a loading box and calls onSuccess if the server reports no error. Every other
 * outcome ends the coroutine without that call.
 */
#include "lobby/store/CostBoxPurchaseOffer.h"

#include <array>
#include <memory>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "data/CLocalizationManager.h"
#include "engine/base/Debug.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Purchase.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"

namespace cost_box_offer {

namespace {

constexpr const char* kMagicBarAny = "_Item_Bar_MagicAny";

using ItemConsume = CUI_CostBox::ItemConsume;
using Result = CUI_CostBox::Result;

// Fills the single placeholder argument into the localized text found at the path.
std::string Localized(const std::vector<std::string>& path, const CompositeFormat::Value& arg) {
  const std::array<CompositeFormat::Value, 1> args{arg};
  return CompositeFormat::FormatLenient(CLocalizationManager::GetString(path), args);
}

}  // namespace

engine::IEnumerator PurchaseOffer(CUI_CostBox& box, std::string productId, std::optional<std::string> itemToBuy,
                                  std::function<void()> onSuccess) {
  CPurchaseManager* store = CGlobalManager::IAPManager();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CGameServer* server = CGlobalManager::GameServer();
  if (!store || !ui || !server) co_return;
  // Lists are built element by element: braced lists in coroutine bodies trip GCC 12.
  std::vector<std::string> categories;
  categories.push_back("Item");
  // The lookup below depends on the catalogue, so the store's Init has to finish first.
  co_yield box.StartCoroutine(store->Init(std::move(categories)));
  auto productInfo = store->GetProductInfo(productId);
  if (!productInfo) {
    CLog::Error("productInfo == null", "CostBox");
    co_return;
  }
  int32_t needed = 0;
  bool found = false;
  for (const auto& price : productInfo->Price()) {
    engine::Debug::Log("productInfo.Price[i].ItemId: " + price.ItemId + " x" + std::to_string(price.Quantity));
    // The first magic-bar price wins and later ones are only logged: with bar prices of 30 and
    // then 50, needed is 30. Without such a price it stays 0.
    if (!found && price.ItemId == kMagicBarAny) {
      needed = price.Quantity * 1;
      found = true;
    }
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Stays 0 when there is no player, no inventory or no bar entry in it.
  int32_t bars = 0;
  if (player && player->Inventory())
    if (auto held = player->Inventory()->GetMagicBar()) bars = held->Quantity;
  std::vector<ItemConsume> line;
  line.push_back(ItemConsume{kMagicBarAny, bars, needed});
  std::optional<std::string> itemName;
  if (itemToBuy)
    if (auto item = CDatabase::Item().GetData(*itemToBuy)) itemName = item->m_name();
  const std::string text = Localized({"Lobby", "CostBox", "ItemNotEnoughFormat"},
                                     itemName ? CompositeFormat::Value(*itemName) : CompositeFormat::Value(nullptr));
  // The slot has three states: empty while the second box is open, then true for yes or false for
  // any other result. It is shared so that the callback and the coroutine can each hold it,
  // whichever ends first.
  auto answer = std::make_shared<std::optional<bool>>();
  ui->CostBox(text, line,
              [answer](CUI_CostBox* second, Result result, int32_t) {
                second->Dismiss();
                *answer = result == Result::YES;
              },
              1, "", false, std::nullopt, false, std::nullopt, std::nullopt);
  while (!answer->has_value()) co_yield nullptr;
  // The first star follows the shared pointer, the second reads the optional, which the loop above
  // has made sure is filled.
  if (!**answer) co_return;
  // A negative total skips the stock test: a total of 10 with 10 bought stops here, while a total
  // of -1 goes on to the purchase.
  if (productInfo->TotalStockCount() >= 0 && productInfo->TotalStockCount() == productInfo->BoughtCount()) {
    ui->MessageBoxErrorCode("ERROR_OUT_OF_STOCK");
    co_return;
  }
  std::optional<int32_t> loadingId = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  auto request = server->Purchase()->API_item();
  co_yield box.StartCoroutine(request->Request(productId, 1, false));
  // Closed before the result is examined, so that success and error both clear it.
  ui->DismissLoadingBox(loadingId);
  if (request->isError()) {
    ui->MessageBoxErrorCode(request->err);
    co_return;
  }
  if (onSuccess) onSuccess();
}

}  // namespace cost_box_offer

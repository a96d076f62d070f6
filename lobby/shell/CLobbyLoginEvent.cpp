/*
 * Leads the player through the promotions after a lobby entry. Start makes the sale provider and
 * runs WaitLobbyReady, which loads the catalogue and the sales, then opens the login-event page or
 * goes straight to the promotion boxes. From the login-event page on, the page-change callback
 * drives OnPageChanged through stages 0 to 3. The sales and their provider are static, so they are
 * shared between instances and cleared by the reset hook.
 */
#include "lobby/shell/CLobbyLoginEvent.h"

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/base/ResetRegistry.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/CUI_StoreBoxes.h"
#include "lobby/store/GameServerStorePackBundleSaleProvider.h"
#include "lobby/store/ProductData.h"
#include "player/CPlayerInfo_CLoginEvent.h"
#include "ui/popups/CUI_Utility.h"

std::unique_ptr<IBundleSaleProvider> CLobbyLoginEvent::_bundleSaleProvider;
std::vector<std::shared_ptr<BundleSale>> CLobbyLoginEvent::_bundleSales;

namespace {

constexpr const char* kPromoGroup = "BundleSale";

// A sale with the id "starter_pack" gives the key "starter_pack_PromoShown"; under a changed id
// the sale counts as unseen again.
std::string PromoKey(const BundleSale& sale) { return sale.id + "_PromoShown"; }

const engine::ResetRegistry::Registration kReset_CLobbyLoginEvent{"CLobbyLoginEvent", [] {
                                                   CLobbyLoginEvent::ShouldShow = false;
                                                   CLobbyLoginEvent::_bundleSales.clear();
                                                   CLobbyLoginEvent::_bundleSaleProvider.reset();
                                                 }};

}  // namespace

namespace {

// Whether the signed-in player has today's login bonus; without a player state it counts as taken.
bool TodayLoginBonusTaken() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return !player || player->LoginEvent()->IsTodayLoginBonusGet();
}

}  // namespace

bool CLobbyLoginEvent::IsPromoShown(const BundleSale& sale) { return CPlayerPrefs::HasPlayerPrefs(kPromoGroup, PromoKey(sale)); }

// Looks only at the shown marks: a sale counted here can still be passed over by
// ShowBundleSalePromoBoxes, for example when it is out of stock.
bool CLobbyLoginEvent::HasUnshownSales() {
  for (const auto& sale : _bundleSales)
    if (sale && !IsPromoShown(*sale)) return true;
  return false;
}

void CLobbyLoginEvent::Start() {
  stage = 0;
  _bundleSaleProvider = std::make_unique<GameServerStorePackBundleSaleProvider>();
  _bundleSaleProvider->Init();
  StartCoroutine(WaitLobbyReady());
}

void CLobbyLoginEvent::OnDestroy() { Unregister(); }

void CLobbyLoginEvent::Register() {
  // A handle of 0 stands for not registered, so a second call adds no second callback.
  if (callback_) return;
  if (CLobbyManager* manager = CLobbyManager::Instance())
    callback_ = manager->AddPostPageChangeCallback(
        [this](const std::string& url, const std::shared_ptr<CSON>&) { OnPageChanged(url); });
}

void CLobbyLoginEvent::Unregister() {
  if (callback_)
    if (CLobbyManager* manager = CLobbyManager::Instance()) manager->RemovePostPageChangeCallback(callback_);
  callback_ = 0;
}

engine::IEnumerator CLobbyLoginEvent::WaitLobbyReady() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  if (CPurchaseManager* purchase = CGlobalManager::IAPManager()) {
    std::vector<std::string> categories{std::string("Event")};
    // The catalogue comes first, since the promotion boxes take their products from it.
    co_yield purchase->Init(std::move(categories));
  }
  while (!CLobbyManager::Instance() || !CLobbyManager::Instance()->Ready()) co_yield nullptr;
  if (_bundleSaleProvider) {
    co_yield _bundleSaleProvider->SetUp();
    // Another lobby entry may have made a new provider meanwhile.
    if (_bundleSaleProvider) _bundleSales = _bundleSaleProvider->GetAllBundleSales();
  }
  const bool bonusTaken = TodayLoginBonusTaken();
  if (ShouldShow && !bonusTaken) {
    // Registered before the navigation, because stage 0 has to see "Lobby/LoginEvent" go by.
    Register();
    CUI_URL::Go(CUI_URL::CombineUrl(CLobbyManager::URL, "LoginEvent"), std::make_shared<CSON>());
  } else if (ShouldShow && HasUnshownSales()) {
    CB_Coroutine::StartNewCoroutine(ShowBundleSalePromoBoxes(false));
  }
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  // Cleared whichever way was taken, so one arming serves one entry.
  ShouldShow = false;
}

void CLobbyLoginEvent::OnPageChanged(const std::string& url) {
  // With the bonus still open the urls run like this: "Lobby/LoginEvent" sets stage 1, the next
  // change opens the news and sets 2, and the change after that starts the boxes and sets 3.
  switch (stage) {
    case 0:
      if (url.find("LoginEvent") != std::string::npos) stage = 1;
      break;
    case 1:
      // Not registered while the news page is navigated, so that navigation does not count.
      Unregister();
      CUI_URL::Go(CUI_URL::CombineUrl(CLobbyManager::URL, "News"), std::make_shared<CSON>());
      stage = 2;
      Register();
      break;
    case 2:
      Unregister();
      CB_Coroutine::StartNewCoroutine(ShowBundleSalePromoBoxes(false));
      stage = 3;
      break;
    default:
      break;
  }
}

engine::IEnumerator CLobbyLoginEvent::ShowBundleSalePromoBoxes(bool forceShowAll) {
  // A copy, because _bundleSales may be replaced or cleared while this coroutine waits on a box.
  const std::vector<std::shared_ptr<BundleSale>> sales = _bundleSales;
  for (const auto& sale : sales) {
    if (!sale) continue;
    if (!forceShowAll && IsPromoShown(*sale)) continue;
    // forceShowAll overrides the shown mark only; this switch and the checks below still hold.
    if (sale->param && sale->param->GetBoolean("DisablePromo", false)) continue;
    if (sale->productIds.empty()) continue;
    CPurchaseManager* purchase = CGlobalManager::IAPManager();
    std::shared_ptr<const CPurchaseManager::ProductInfo> info =
        purchase ? purchase->GetProductInfo(sale->productIds.front()) : nullptr;
    // A pack the player cannot buy yet is not promoted.
    if (!info || !info->IsAvailable()) continue;
    const ProductData product(info);
    if (product.stockRemaining == 0) continue;
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!ui) co_return;
    // Shared with the callback, which may still hold them after this coroutine has ended.
    auto result = std::make_shared<std::optional<PromoBoxResult>>();
    auto dismissed = std::make_shared<bool>(false);
    CUI_StoreBoxes::PackPromoBox(*ui, CUI_PackPromoBox::PackPromoBoxMode::GoToStore, product, sale,
                     [result, dismissed](PromoBoxResult r, CUI_PackPromoBox* box) {
                       if (box) box->Dismiss();
                       *result = r;
                       *dismissed = true;
                     });
    // A box lost with the lobby (a scene change clears the popups) ends the promotions unseen.
    while (!*dismissed && CLobbyManager::Instance()) co_yield nullptr;
    if (!*dismissed) co_return;
    // Any answer marks the sale as seen, and the mark is set before a jump to the store ends the
    // loop.
    CPlayerPrefs::SetPlayerPrefs(kPromoGroup, PromoKey(*sale), true);
    if (result->value_or(PromoBoxResult::Next) == PromoBoxResult::GoToStore) {
      std::shared_ptr<CSON> param = sale->param ? sale->param->GetObject("GoToParam") : nullptr;
      CUI_URL::Go(sale->param ? sale->param->GetString("GoToPath", "") : std::string(),
                  param ? param : std::make_shared<CSON>());
      // The sales left over get no mark, so a later run can still promote them.
      co_return;
    }
  }
}

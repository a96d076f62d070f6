#include "lobby/shell/CLobbyLoginEvent.h"

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/base/ResetRegistry.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "player/CPlayerInfo_CLoginEvent.h"
#include "ui/popups/CUI_Utility.h"

bool CLobbyLoginEvent::ShouldShow = false;
std::vector<CLobbyLoginEvent::SaleInfo> CLobbyLoginEvent::_bundleSales;

namespace {

constexpr const char* kPromoGroup = "BundleSale";

std::string PromoKey(const CLobbyLoginEvent::SaleInfo& sale) { return sale.Id + "_PromoShown"; }

const engine::ResetRegistry::Registration kReset_CLobbyLoginEvent{"CLobbyLoginEvent", [] {
                                                   CLobbyLoginEvent::ShouldShow = false;
                                                   CLobbyLoginEvent::_bundleSales.clear();
                                                   CLobbyLoginEvent::sources() = CLobbyLoginEvent::Sources();
                                                 }};

}  // namespace

CLobbyLoginEvent::Sources& CLobbyLoginEvent::sources() {
  static Sources s;
  return s;
}

bool CLobbyLoginEvent::PlayerHasTodayLoginBonus() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return !player || player->LoginEvent()->IsTodayLoginBonusGet();
}

bool CLobbyLoginEvent::IsPromoShown(const SaleInfo& sale) { return CPlayerPrefs::HasPlayerPrefs(kPromoGroup, PromoKey(sale)); }

bool CLobbyLoginEvent::HasUnshownSales() {
  for (const SaleInfo& sale : _bundleSales)
    if (!IsPromoShown(sale)) return true;
  return false;
}

void CLobbyLoginEvent::Start() {
  stage = 0;
  StartCoroutine(WaitLobbyReady());
}

void CLobbyLoginEvent::OnDestroy() { Unregister(); }

void CLobbyLoginEvent::Register() {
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
  const Sources& s = sources();
  if (s.LoadCatalogue) {
    co_yield s.LoadCatalogue();
  } else if (CPurchaseManager* purchase = CGlobalManager::IAPManager()) {
    std::vector<std::string> categories{std::string("Event")};
    co_yield purchase->Init(std::move(categories));
  }
  while (!CLobbyManager::Instance() || !CLobbyManager::Instance()->Ready()) co_yield nullptr;
  if (s.SetUpSales) co_yield s.SetUpSales();
  _bundleSales = s.GetAllSales ? s.GetAllSales() : std::vector<SaleInfo>();
  const bool bonusTaken = s.IsTodayLoginBonusGet ? s.IsTodayLoginBonusGet() : true;
  if (ShouldShow && !bonusTaken) {
    Register();
    CUI_URL::Go(CUI_URL::CombineUrl(CLobbyManager::URL, "LoginEvent"), std::make_shared<CSON>());
  } else if (ShouldShow && HasUnshownSales()) {
    CB_Coroutine::StartNewCoroutine(ShowBundleSalePromoBoxes(false));
  }
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  ShouldShow = false;
}

void CLobbyLoginEvent::OnPageChanged(const std::string& url) {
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
  const std::vector<SaleInfo> sales = _bundleSales;
  for (const SaleInfo& sale : sales) {
    if (!forceShowAll && IsPromoShown(sale)) continue;
    if (sale.Param && sale.Param->GetBoolean("DisablePromo", false)) continue;
    if (sale.ProductIds.empty()) continue;
    const Sources& s = sources();
    if (!s.IsPromoProductAvailable || !s.IsPromoProductAvailable(sale.ProductIds.front())) continue;
    if (!s.ShowPromoBox) continue;
    auto result = std::make_shared<std::optional<PromoBoxResult>>();
    s.ShowPromoBox(sale, [result](PromoBoxResult r) { *result = r; });
    while (!result->has_value()) co_yield nullptr;
    CPlayerPrefs::SetPlayerPrefs(kPromoGroup, PromoKey(sale), true);
    if (**result == PromoBoxResult::GoToStore) {
      std::shared_ptr<CSON> param = sale.Param ? sale.Param->GetObject("GoToParam") : nullptr;
      CUI_URL::Go(sale.Param ? sale.Param->GetString("GoToPath", "") : std::string(),
                  param ? param : std::make_shared<CSON>());
      co_return;
    }
  }
}

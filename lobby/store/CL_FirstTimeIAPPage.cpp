/*
 * Runs the first-purchase offer page from opening to reward. SetUp hooks the presentation's exit
 * and go events and fills allInfo; Go then shows the page, refreshes the purchase flag and plays
 * the presentation with allInfo, so SetUp has to come first. The go button steps back, then either
 * opens the store or starts GoGetItem. That coroutine sends the claim and, if it succeeds, plays
 * the unit announcement to its end before the items.
 */
#include "lobby/store/CL_FirstTimeIAPPage.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CL_StorePage.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Purchase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/presentations/CL_GetNewUnitPage.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_FirstTimeIAPPage);

namespace {

using Offer = QvFirstTimeIAPRewardMasterPrefab;

// The returned id has to reach OfferCloseBox; it is empty when there is no UI utility.
std::optional<int32_t> OfferOpenBox() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
}
void OfferCloseBox(std::optional<int32_t> id) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(id);
}

}  // namespace

engine::IEnumerator CL_FirstTimeIAPPage::PreSetUp() { co_return; }

Offer::AllInfo CL_FirstTimeIAPPage::BuildInfo() {
  Offer::AllInfo info;
  info.contentID = "FirstTimeIAPRewardContent_001";
  info.allRewardCharIDs = {{"_Unit_c0057", "_Item_Unit_c0057"}};
  // Ids, counts and order mirror the server's catalogue row, with the unit first; a change here
  // alone alters what is shown, not what is granted.
  info.allItemRewards = {{"_Item_Blueprint_bwch0057", 100, false}, {"_Item_SkipTicket", 10, false}, {"_Item_GCoin_001", 28888, false}};
  // The same price line on every store and currency.
  info.priceText = CLocalizationManager::GetFormattedString(
      "Lobby.FirstTimeIAP.Price", {CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Store", "DollarMark"}), "6"});
  // Go overwrites this from the inventory before the presentation plays.
  info.userIAPAlready = false;
  return info;
}

engine::IEnumerator CL_FirstTimeIAPPage::SetUp() {
  // The flag is set only once a presentation is found, so a repeated SetUp adds no second handler,
  // which would make one click step back twice.
  if (!subscribed_) {
    if (Offer* offer = presentation.Get()) {
      subscribed_ = true;
      // The unit's slot is a thumbnail made on the template's "Thumb" object and its icon.
      if (!offer->charTemplate)
        if (engine::Transform* thumb = offer->transform()->Find("Templates/Thumb")) {
          auto* view = thumb->gameObject()->AddComponent<CUnitThumbView>();
          if (engine::Transform* icon = thumb->Find("Icon"))
            view->UnitIcon = engine::Ref<engine::Image>(icon->gameObject()->GetComponent<engine::Image>());
          offer->charTemplate = engine::Ref<CUnitThumbView>(view);
        }
      exitHandle_ = offer->OnExitClicked.Add([] {
        if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
      });
      // The handler resolves the page at each click and does nothing if the page is gone.
      engine::Ref<CL_FirstTimeIAPPage> self(this);
      goHandle_ = offer->OnGoButtonClicked.Add([self] {
        if (CL_FirstTimeIAPPage* page = self.Get()) page->OnGoButton();
      });
    }
  }
  allInfo = BuildInfo();
  co_return;
}

void CL_FirstTimeIAPPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  // Without a cson, Animated keeps its default of false.
  if (cson) CSON::ToObject(*cson, param);
  Show(true, param.Animated);
  // The server counts magic bars bought in this item; a player who has it may claim.
  allInfo.userIAPAlready = CPlayerInfo::CurrentInventory().ItemExist(
      kPurchaseCounter, CPlayerInfo::CInventory::EItemType::item, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  if (Offer* offer = presentation.Get()) offer->PlayNow(allInfo);
}

void CL_FirstTimeIAPPage::Show(bool show, bool) {
  gameObject()->SetActive(show);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
}

void CL_FirstTimeIAPPage::OnGoButton() {
  // Copied first: the step back closes this page.
  const Offer::AllInfo info = allInfo;
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  if (info.userIAPAlready) {
    // Started on the global manager because the step back has just closed this page.
    if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(GoGetItem(info));
    return;
  }
  auto params = std::make_shared<CSON>();
  params->SetBoolean("Animated", true);
  params->SetInt("MenuIndex", static_cast<int32_t>(CL_StorePage::StoreMenuIndex::MagicBarList));
  CUI_URL::Go(CUI_URL::CombineUrl("Lobby", "Store"), params);
}

// Taken by value: the coroutine outlasts the caller's local copy, so a reference would dangle
// after the first suspension.
engine::IEnumerator CL_FirstTimeIAPPage::GoGetItem(Offer::AllInfo info) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->Purchase()->API_item();
  co_yield server->StartCoroutine(request->Request(kProductId, 1, false));
  // A failed claim ends here with a message box, so no announcement plays for a reward that was
  // not granted.
  if (!request->err.empty() || !request->Respond) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(request->err.empty() ? "ERROR_UNKNOWN" : request->err);
    co_return;
  }
  // Shared with the callbacks, which hold their own reference; the loops below poll it once per
  // frame.
  auto done = std::make_shared<bool>(false);
  if (!info.allRewardCharIDs.empty()) {
    // The page is created on first use behind a loading box, with 0.15 seconds on either side,
    // then looked up again in case creation gave none.
    if (!CL_GetNewUnitPage::Instance()) {
      const auto box = OfferOpenBox();
      co_yield engine::WaitForSeconds(0.15f);
      co_yield CL_GetNewUnitPage::CreateInstance();
      co_yield engine::WaitForSeconds(0.15f);
      OfferCloseBox(box);
    }
    if (CL_GetNewUnitPage* page = CL_GetNewUnitPage::Instance()) {
      *done = false;
      page->Play(info.allRewardCharIDs[0].rewardCharID, [done] { *done = true; });
      while (!*done) co_yield engine::WaitForEndOfFrame();
    }
  }
  if (!CL_GetNewItemPage::Instance()) {
    const auto box = OfferOpenBox();
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_GetNewItemPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    OfferCloseBox(box);
  }
  if (CL_GetNewItemPage* page = CL_GetNewItemPage::Instance()) {
    std::vector<CL_GetNewItemPage::SingleItemInfo> items;
    // Only id, count and importance come from the offer; the last two values are fixed for every
    // slot.
    for (const Offer::ItemSlotInfo& slot : info.allItemRewards) items.push_back({slot.itemID, slot.count, slot.isImportantItem, false, 0});
    *done = false;
    page->Play(std::move(items), [done] { *done = true; });
    while (!*done) co_yield engine::WaitForEndOfFrame();
  }
}

void CL_FirstTimeIAPPage::OnDestroy() {
  if (Offer* offer = presentation.Get()) {
    offer->OnExitClicked.Remove(exitHandle_);
    offer->OnGoButtonClicked.Remove(goHandle_);
  }
}

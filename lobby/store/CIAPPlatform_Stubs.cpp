/*
 * Holds three store platforms that take no real payment. The Velmora methods finish without
 * touching their result, and the Steam class can list products and pass on a receipt. The Fake
 * class runs a whole purchase: Init fills iapItems from TestCatalogue and keeps the handler,
 * Purchase finds the product, asks in a yes/no box and passes a receipt from MakeReceipt to that
 * handler. Init therefore has to run before Purchase, which otherwise finds no product.
 */
#include "lobby/store/CIAPPlatform_Stubs.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/base/Debug.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

// Waits one frame and ends; the config is dropped, so OnPurchase and IsInitialized keep their
// values.
engine::IEnumerator CIAPPlatform_Velmora::Init(std::shared_ptr<IAPPlatformResult>, IAPPlatformConfig) { co_yield nullptr; }

engine::IEnumerator CIAPPlatform_Velmora::Purchase(std::string, std::shared_ptr<IAPPlatformResult>) { co_yield nullptr; }

engine::IEnumerator CIAPPlatform_Velmora::ConfirmPurchase(std::string, std::shared_ptr<IAPPlatformResult>) { co_return; }

std::vector<IIAPPlatform::IAPItem> CIAPPlatform_Steam::GetAllItems() const {
  std::vector<IAPItem> out;
  for (const auto& [_, p] : _iapProducts) {
    IAPItem item;
    item.Id = p.productId;
    // A price counts only with both a text and a positive unit, which also rules out a division by
    // zero. A priceNumber of 880 with a priceUnit of 100 gives 8.8; an unpriced product is still
    // listed, with "---", 0 and HKD.
    const bool priced = !p.price.priceText.empty() && p.price.priceUnit > 0;
    item.Price = priced ? p.price.priceText : "---";
    item.PriceNumber = priced ? static_cast<double>(p.price.priceNumber) / p.price.priceUnit : 0.0;
    item.PriceCurrency = priced ? p.price.priceCurrency : "HKD";
    out.push_back(std::move(item));
  }
  return out;
}

engine::IEnumerator CIAPPlatform_Steam::DoOnPurchase(IAPReceipt receipt) {
  if (_onPurchase) co_yield _onPurchase(std::move(receipt), _purchaseResult);
  // Cleared after the handler has finished, and also when no handler is set.
  _purchaseInProgress = false;
}

// Builds the list in a fixed order from literal tables. Only the id, name and price text are
// filled in; the numeric price and the currency keep their defaults.
std::vector<IIAPPlatform::IAPItem> CIAPPlatform_Fake::TestCatalogue(bool japaneseStore) {
  std::vector<IAPItem> out;
  auto add = [&](std::string id, std::string name, std::string price) {
    IAPItem item;
    item.Id = std::move(id);
    item.Name = std::move(name);
    item.Price = std::move(price);
    out.push_back(std::move(item));
  };
  // Cuts the prefix off by length without comparing it, so the id must really start with it:
  // "zelkjp.summer2021big01" loses 7 characters and becomes "summer2021big01".
  auto bare = [](const std::string& id, const std::string& prefix) { return id.substr(prefix.size()); };
  const int amounts[] = {60, 450, 880, 1800, 5200, 7200};
  const char* prices[] = {"$8", "$58", "$108", "$218", "$588", "$788"};
  // The two tables run in parallel: i = 0 gives "iap_magicbar_01", "60 magic bars" and "$8". The
  // zero in the id is literal, so the pattern has two digits only up to 09.
  for (int i = 0; i < 6; ++i) add("iap_magicbar_0" + std::to_string(i + 1), std::to_string(amounts[i]) + " magic bars", prices[i]);
  add("zelkjp.contract", "zelkjp.contract", "¥6");
  add("iap_contract_01", "iap_contract_01", "$208");
  add("iap_monthcard_01", "Magic bar pass (30 days)", "$38");
  add("iap_monthcard_02", "Special pass (30 days)", "$38");
  for (int i = 0; i < 64; ++i) {
    char id[32];
    // Ids run from giftbag000 to giftbag063. Each takes 17 characters and the terminator, well
    // within the buffer.
    std::snprintf(id, sizeof id, "zelkjp.giftbag%03d", i);
    add(id, id, "¥6");
  }
  const std::string jp = "zelkjp.", zelk = "zelk.";
  const std::pair<const char*, const char*> seasonal[] = {{"zelkjp.christmassmall2020", "¥3888"}, {"zelkjp.christmasbig2020", "¥9888"},
                                                         {"zelkjp.valentinesmall2021", "¥3888"}, {"zelkjp.valentinebig2021", "¥9888"}};
  for (const auto& [id, price] : seasonal) add(id, bare(id, jp), price);
  for (int i = 1; i <= 6; ++i) add(jp + "model" + std::to_string(i), "model" + std::to_string(i), "¥610");
  for (int i = 1; i <= 3; ++i) add(jp + "skin" + std::to_string(i), "skin" + std::to_string(i), "¥1220");
  add("zelkjp.battlepass1", "battlepass1", "¥1600");
  const std::pair<const char*, const char*> summer[] = {{"zelkjp.summer2021small01", "¥1220"}, {"zelkjp.summer2021big01", "¥6100"},
                                                       {"zelkjp.summer2021small02", "¥1220"}, {"zelkjp.summer2021big02", "¥6100"}};
  for (const auto& [id, price] : summer) add(id, bare(id, jp), price);
  const std::pair<const char*, const char*> starter[] = {{"zelk.newbie2021small01", "$8"}, {"zelk.newbie2021small02", "$38"},
                                                        {"zelk.newbie2021big01", "$218"}, {"zelk.newbie2021big02", "$78"}};
  for (const auto& [id, price] : starter) add(id, bare(id, zelk), price);
  // From here on the ids depend on the edition: the first bonus pack is "zelkjp.dq60" in the
  // Japanese store and "zelk.dq60" elsewhere. The entries above are the same for both.
  const std::string p = japaneseStore ? jp : zelk;
  const int bonus[] = {60, 300, 680, 1280, 3280, 6480};
  const char* bonusPrices[] = {"¥6", "¥30", "¥68", "¥128", "¥328", "¥648"};
  for (int i = 0; i < 6; ++i)
    add(p + "dq" + std::to_string(bonus[i]),
        std::to_string(bonus[i]) + " magic bars + " + std::to_string(bonus[i]) + " as a gift", bonusPrices[i]);
  add(p + "monthcard", "月卡", "¥388");
  add(p + "lifecard", "終身卡", "¥3888");
  return out;
}

CIAPPlatform_Fake::IAPReceipt CIAPPlatform_Fake::MakeReceipt(const std::string& productId, int64_t ticks) {
  IAPReceipt receipt;
  receipt.ItemId = productId;
  receipt.TransactionID = "Free" + std::to_string(ticks);
  // The receipt text repeats the transaction id of the record, so the two agree. Payload is a
  // string that contains JSON text, not a nested object.
  receipt.Receipt = nlohmann::json{{"Store", "fake"},
                                   {"TransactionID", receipt.TransactionID},
                                   {"Payload", "{ \"this\" : \"is a fake receipt\" }"}}
                        .dump();
  return receipt;
}

engine::IEnumerator CIAPPlatform_Fake::Init(std::shared_ptr<IAPPlatformResult>, IAPPlatformConfig config) {
  CLog::Debug("Initializing fake iap...", "CIAPPlatform_Fake");
  // Without a global manager or a publisher the catalogue gets the non-Japanese prefix.
  CPublishManager* publish = CGlobalManager::IsInstanceExist() ? CGlobalManager::Publish() : nullptr;
  // Every load appends the catalogue again; look-ups find the first copy.
  for (auto& item : TestCatalogue(publish && publish->CurrentPublisher() == CPublisher::BrevaneJP))
    iapItems.push_back(std::move(item));
  onPurchase = std::move(config.OnPurchase);
  co_return;
}

// An unknown product is an error, while a declined box or an absent UI counts as cancelled. The
// item pointer serves only the look-up and is not used after the wait, since an Init in between
// may grow the vector and move its items.
engine::IEnumerator CIAPPlatform_Fake::Purchase(std::string productId, std::shared_ptr<IAPPlatformResult> result) {
  const IAPItem* found = nullptr;
  for (const IAPItem& item : iapItems)
    if (item.Id == productId) {
      found = &item;
      break;
    }
  if (!found) {
    CLog::Error("IAPItem " + productId + " not found!", "CIAPPlatform_Fake");
    result->err = "ERROR_PRODUCT_NOT_AVAILABLE";
    co_return;
  }
  // 0 while unanswered, 1 accepted, 2 declined.
  auto answer = std::make_shared<int>(0);
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!ui) {
    result->canceled = true;
    co_return;
  }
  const std::string name = CLocalizationManager::GetString(std::vector<std::string>{"_Product", productId, "Name"});
  ui->MessageBox(CLocalizationManager::GetFormattedString("Lobby.Store.ConfirmPurchaseIAP", {name}),
                 CUI_MessageBox::MessageBoxType::YES_NO, [answer](CUI_MessageBox* box, CUI_MessageBox::Result r) {
                   if (box) box->Dismiss();
                   *answer = r == CUI_MessageBox::Result::YES ? 1 : 2;
                 });
  while (*answer == 0) co_yield nullptr;
  if (*answer != 1) {
    result->canceled = true;
    co_return;
  }
  // Nanoseconds divided by 100 give steps of 100 ns, so one second is 10,000,000 ticks; purchases
  // made at different ticks get different transaction ids.
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count() / 100;
  IAPReceipt receipt = MakeReceipt(productId, ticks);
  // Without a handler the accepted purchase simply ends and the result stays as the caller passed
  // it.
  if (onPurchase) {
    engine::IEnumerator handler = onPurchase(std::move(receipt), result);
    co_yield std::move(handler);
  }
}

engine::IEnumerator CIAPPlatform_Fake::ConfirmPurchase(std::string, std::shared_ptr<IAPPlatformResult>) {
  engine::Debug::Log("ConfrimPurchase is not needed");
  co_return;
}

/*
 * Builds the two view records from a shared catalogue entry, with the work done in their
 * constructors. The product record starts from the entry's stock figures, lets the player's
 * account override them for monthly plans, then resolves picture, name and price through the
 * databases, game settings, purchase manager and localization. Later steps overwrite earlier ones,
 * so their order decides which picture and which stock figure win. The accumulation record filters
 * the contents and works out progress and whether the reward was taken.
 */
#include "lobby/store/ProductData.h"

#include <algorithm>
#include <vector>

#include "data/CB_UnitAsset.h"
#include "core/base/CLog.h"
#include "core/app/CGlobalManager.h"
#include "data/CB_Database_Item.h"
#include "data/CB_Database_Unit.h"
#include "data/CGameSetting.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "data/CLocalizationManager.h"

namespace {

// Gives the raw tick count since the epoch, not a readable date; it feeds the debug log below.
std::string ProductDataDateText(CTime::LocalDateTime at) {
  return std::to_string(at.time_since_epoch().count());
}

}  // namespace

// Matches whole ids, and an id not listed here, the empty one included, counts as PAYMENT. A new
// in-game currency therefore needs its own line, or its price is treated as money.
ProductData::ECurrency ProductData::CurrencyOf(const std::string& itemId) {
  using C = ECurrency;
  if (itemId == "_Item_GCoin_001") return C::COIN;
  if (itemId == "_Item_ZCoin") return C::ZCOIN;
  if (itemId == "_Item_Bar_MagicAny" || itemId == "_Item_Bar_MagicFree") return C::MAGICBAR;
  if (itemId == "_Item_Bar_MagicPaid") return C::MAGICBAR_PAID;
  return C::PAYMENT;
}

ProductData::ProductData(std::shared_ptr<const CPurchaseManager::ProductInfo> info) : item(std::move(info)) {
  if (!item) {
    CLog::L(CLog::LogLevel::Error, "item == null!", "Store");
    return;
  }
  recommended = item->Recommended;
  doubled = item->IsExtraItems();
  onPurchaseLzId = item->Param->GetString("onPurchaseLzId", "");
  stockTotal = item->TotalStockCount();
  boughtCount = item->BoughtCount();
  // May go out of range here: an unlimited total of -1 with 3 bought gives -4. The last step of
  // the constructor brings it back to a valid value.
  stockRemaining = stockTotal - boughtCount;

  // A monthly plan is sold while its running card ends less than 180 days from now.
  const bool monthCard = item->Category == CPurchaseManager::PRODUCT_CATEGORY_MONTH_CARD;
  const bool monthBattleCard = item->Category == CPurchaseManager::PRODUCT_CATEGORY_MONTH_BATTLE_CARD;
  if (monthCard || monthBattleCard) {
    isMonthCard = true;
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    const auto* account = player ? player->AccountInfo().get() : nullptr;
    if (account) {
      const bool purchasable = monthCard ? account->IsMonthCardPurchasable() : account->IsMonthBattleCardPurchasable();
      const bool running = monthCard ? account->IsMonthCard() : account->IsMonthBattleCard();
      const auto expiry = monthCard ? account->MonthCardExpireTime : account->MonthBattleCardExpireTime;
      // Zeroing the total as well sends the closing stock step into its sold-out branch; with a
      // total of -1 it would report unlimited.
      if (!purchasable) stockRemaining = stockTotal = 0;
      if (running) subscriptionExpireDate = expiry;
      const std::string prefix =
          std::string("CGlobalManager.PlayerInfo.AccountInfo.") + (monthCard ? "IsMonthCard: " : "IsMonthBattleCard: ");
      CLog::Debug(prefix + (running ? "True" : "False"));
      CLog::Debug(std::string("CGlobalManager.PlayerInfo.AccountInfo.") +
                  (monthCard ? "MonthCardExpireTime: " : "MonthBattleCardExpireTime: ") + ProductDataDateText(expiry));
    }
  }

  if (item->Category == CPurchaseManager::PRODUCT_CATEGORY_UNIT) {
    if (!item->Product.empty())
      if (auto units = CB_Database_Unit::Get())
        if (auto unit = units->Item(item->Product.front().ItemId)) {
          name = unit->m_name();
          if (auto asset = unit->UnitAsset()) spriteId = asset->CircleThumbId;
        }
  } else if (!item->Product.empty()) {
    const auto& first = item->Product.front();
    if (auto items = CB_Database_Item::Get())
      if (auto row = items->Item(first.ItemId)) {
        spriteId = row->m_iconId();
        // Magic bars get a count of 0 instead of their quantity, by id prefix, so both the free
        // and the paid kinds are covered.
        itemCount = first.ItemId.rfind("_Item_Bar_Magic", 0) == 0 ? 0 : first.Quantity;
      }
  }
  // A picture set for the product id in the game settings beats the one found above, which is
  // passed as the fallback. This has to run after the database lookups.
  if (!item->ProductId.empty())
    if (auto setting = CGameSetting::Get(); setting && setting->GameConstant)
      if (setting->GameConstant->ContainsKey("StoreItem"))
        if (CSON::CSONPtr pictures = setting->GameConstant->GetObject("StoreItem"))
          spriteId = pictures->GetString(item->ProductId, spriteId);

  const auto price = item->Price();
  if (!price.empty()) {
    const auto& p = price.front();
    if (p.isIAP()) {
      priceCurrency = ECurrency::PAYMENT;
      priceAmount.reset();
      if (CPurchaseManager* manager = CGlobalManager::IAPManager())
        if (const auto* store = manager->GetIAPInfo(p.IAP)) priceAmount = store->Price;
    } else {
      priceCurrency = CurrencyOf(p.ItemId);
      priceAmount = std::to_string(p.Quantity);
    }
    // Unit products keep the name read from the unit database above.
    if (item->Category != CPurchaseManager::PRODUCT_CATEGORY_UNIT) {
      name = CLocalizationManager::GetString(std::vector<std::string>{"_Product", item->ProductId, "Name"});
      desc = CLocalizationManager::GetString(std::vector<std::string>{"_Product", item->ProductId, "Desc"});
      bonusDesc = CLocalizationManager::GetString(std::vector<std::string>{"_Product", item->ProductId, "BonusDesc"});
    }
  }
  // Settles the three stock states. A total of 5 with 7 bought gives -2, raised to 0; a total of 0
  // stays 0; a negative total becomes -1 whatever was bought.
  if (stockTotal >= 1)
    stockRemaining = std::max(stockRemaining, 0);
  else if (stockTotal == 0)
    stockRemaining = 0;
  else
    stockRemaining = -1;
}

AccumulationData::AccumulationData(std::shared_ptr<const CPurchaseManager::ProductInfo> info) : item(std::move(info)) {
  if (!item) return;
  auto items = CB_Database_Item::Get();
  // Contents the item database does not know are dropped, so this list can be shorter than the
  // entry's own.
  for (const auto& p : item->Product)
    if (items && items->Item(p.ItemId)) products.push_back({p.ItemId, p.Quantity});
  currentProgress = item->RequiredCount();
  requiredProgress = item->TotalRequiredCount();
  // The first test keeps unlimited entries open: with a total of -1 and nothing bought, 0 >= -1
  // would already count as redeemed.
  redeemed = item->TotalStockCount() >= 0 && item->BoughtCount() >= item->TotalStockCount();
}

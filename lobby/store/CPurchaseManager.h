#pragma once
// The store's product catalogue and the purchase flow.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cache/ExpirableDataCache.h"
#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/store/CIAPPlatform_Dovrel.h"
#include "lobby/store/CIAPPlatform_Stubs.h"
#include "lobby/store/IIAPPlatform.h"
#include "net/CGameServer_Purchase.h"
#include "net/CPurchaseManager_CPurchasedItem.h"
#include "player/CPlayerInfo_CInventory.h"

class ProductData;
class AccumulationData;

class CPurchaseManager : public engine::MonoBehaviour {
 public:
  // Catalogue categories as the server names them.
  static constexpr const char* PRODUCT_CATEGORY_IAP = "IAP";
  static constexpr const char* PRODUCT_CATEGORY_ITEM = "Item";
  static constexpr const char* PRODUCT_CATEGORY_PACKAGE = "Pack";
  static constexpr const char* PRODUCT_CATEGORY_UNIT = "Unit";
  static constexpr const char* PRODUCT_CATEGORY_ACCU = "Accu";
  static constexpr const char* PRODUCT_CATEGORY_EVENT = "Event";
  static constexpr const char* PRODUCT_CATEGORY_FRIEND = "Friend";
  static constexpr const char* PRODUCT_CATEGORY_ARENAPVESHOP = "ArenaPVEShop";
  static constexpr const char* PRODUCT_CATEGORY_SKIN3DONLY = "Skin3DOnly";
  static constexpr const char* PRODUCT_CATEGORY_SKIN3D2D = "Skin3D2D";
  static constexpr const char* PRODUCT_CATEGORY_BATTLEPASS = "BattlePass";
  static constexpr const char* PRODUCT_CATEGORY_EVENTPASS = "EventPass";
  static constexpr const char* PRODUCT_CATEGORY_MONTH_CARD = "MonthCard";
  static constexpr const char* PRODUCT_CATEGORY_MONTH_BATTLE_CARD = "MonthBattleCard";
  static constexpr const char* PRODUCT_CATEGORY_LIFE_CARD = "LifeCard";
  // The largest count offered for a product without a stock limit.
  static constexpr int32_t UnlimitedStockSliderMax = 100;
  static constexpr const char* ProductType_Regular = "Regular";
  static constexpr const char* ProductType_PriceStep = "PriceStep";

  using EItemType = CPlayerInfo::CInventory::EItemType;
  using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

  // An item a purchase gave, as the store's pages show it.
  using CPurchasedItem = CPurchaseManager_CPurchasedItem;

  // One cost line; a line with a store SKU is paid through the store platform.
  struct PriceItem {
    std::string ItemId;
    std::string Type;  // the item kind's name, "item" for a held item
    int32_t Quantity = 0;
    std::string IAP;
    bool isIAP() const { return !IAP.empty(); }
  };
  // One received line, per unit bought.
  struct Item {
    std::string ItemId;
    EItemType Type = EItemType::item;
    EInventoryType InvType = EInventoryType::REGULAR;
    int32_t Quantity = 0;
  };

  // One product of the catalogue with its price steps, received items and parameters. What
  // depends on the player (price step, stock, requirement) is computed from the inventory on
  // each call.
  struct ProductInfo {
    struct RequiredItem {
      std::string ItemId;
      EItemType Type = EItemType::item;
      EInventoryType InvType = EInventoryType::REGULAR;
      int32_t Quantity = 0;
    };

    std::string ProductId;
    std::string Category;
    std::string ProductType;
    std::string TimeStart, TimeEnd;
    std::vector<std::vector<PriceItem>> _Price;  // one array per price step
    std::vector<Item> Product;
    bool Recommended = false;
    int32_t Ordering = 0;
    std::optional<RequiredItem> _StockItem;
    std::optional<RequiredItem> _PriceStepFlag;
    std::optional<RequiredItem> _RequiredItem;
    CSON::CSONPtr Param = CSON::New();
    std::vector<std::string> ItemsExistedCheckList;

    // Fills the product from one server record; false (logged) for a record that cannot be
    // sold: missing keys, an unknown type or category, a price line without quantity, a step
    // product without steps or step flag.
    bool SetUp(const CSON& record);

    // The current price step: Regular the first, PriceStep the one the held flag selects
    // (capped at the last), otherwise none.
    std::vector<PriceItem> Price() const;
    bool IsIAP() const;
    bool IsItemPrice() const;
    int32_t BoughtCount() const;
    int32_t TotalStockCount() const;  // -1 without a stock item
    int32_t RequiredCount() const;
    int32_t TotalRequiredCount() const;  // -1 without a required item
    int32_t PaidTokenCount() const;      // -1 when the parameters give none
    int32_t Max1TimeBoughtCount() const;  // -1 when the parameters give none
    bool IsExtraItems() const;
    bool IsAvailable() const;
    std::string GetLockedText() const;
    std::string ProductName() const;
    std::string ProductDescription() const;
  };

  // Loads the catalogue of those categories (all without a list) when it is stale, then marks
  // the manager initialised, also when the request fails.
  engine::IEnumerator Init(std::optional<std::vector<std::string>> categories);
  engine::IEnumerator LoadProduct(std::optional<std::vector<std::string>> categories);
  bool IsInit() const { return _isInit; }
  bool IsInitialized() const { return _isInit; }
  // Forgets the initialisation and the purchase meta, so that the next Init after entering a
  // game server loads the catalogue anew.
  void ResetInitFlag();
  // The loaded product of that id, or none.
  std::shared_ptr<const ProductInfo> GetProductInfo(const std::string& productId) const;
  // Every product in catalogue order: by Ordering, then by the position in its reply.
  std::vector<std::shared_ptr<const ProductInfo>> GetAllProductInfo() const;
  // Every store SKU that a current price of the catalogue names, sorted.
  const std::set<std::string>& AllSku() const { return allSku_; }

  const std::optional<UserPurchaseMeta>& GetUserPurchaseMeta() const { return _userPurchaseMeta; }
  void SetUserPurchaseMeta(std::optional<UserPurchaseMeta> meta) { _userPurchaseMeta = std::move(meta); }
  bool BirthdaySet() const { return _userPurchaseMeta && _userPurchaseMeta->Birthday.has_value(); }

  // ---- buying ----
  using SuccessAction = std::function<void(std::vector<CPurchasedItem>)>;
  using FailedAction = std::function<void(std::string)>;
  // Buys count of the product: with items through the game server, or, when its current price
  // starts with a store SKU, through the active store platform. Exactly one action is called.
  // A product the catalogue lacks fails with "ERROR_PRODUCT_NOT_AVAILABLE" and sends nothing.
  engine::IEnumerator Purchase(std::shared_ptr<const ProductInfo> product, int32_t count, SuccessAction onSuccess,
                               FailedAction onFailed);
  // The receipt handler the platform runs once the player has paid: the game server validates
  // the order (retried with growing waits while it fails) and grants it.
  engine::IEnumerator OnPurchase(IIAPPlatform::IAPReceipt receipt, std::shared_ptr<IIAPPlatform::IAPPlatformResult> result);
  // ---- the purchase flow with its boxes ----
  struct PurchaseUIData {
    bool ShowItemDisplayAfterPurchase = true;
    // A count chosen in advance; below 1 the player is asked.
    int32_t PurchaseCount = -1;
  };
  // Whether the purchase succeeded and, when it did, what it granted.
  using PurchaseResultCallback = std::function<void(bool, const std::vector<CPurchasedItem>*)>;
  // Starts OnItemPurchase on the global manager (so it outlives the page) and returns at once.
  static void PurchaseWithUI(std::shared_ptr<const ProductData> data, PurchaseResultCallback callback,
                             std::optional<PurchaseUIData> options = std::nullopt);
  // The age gate, the count, the loading box around Purchase, the received items. Every failure,
  // refusal or cancel is reported as false.
  static engine::IEnumerator OnItemPurchase(std::shared_ptr<const ProductData> data, PurchaseResultCallback callback,
                                            PurchaseUIData options);
  // The count to buy: 1 for a product not paid with items, else what the player confirms in the
  // cost box (0 when declined); a preset count the player can pay in full is answered at once.
  static engine::IEnumerator _ReadPurchaseCount(std::shared_ptr<const ProductData> data, std::function<void(int32_t)> onCount,
                                                PurchaseUIData options);
  // The largest count the cost box offers for the product.
  static int32_t LargestPurchaseCount(const ProductData& data);
  // Asks for the birthday before a store purchase where the edition needs one.
  static engine::IEnumerator _SetBirthdayIfNeeded(std::shared_ptr<const ProductData> data, std::function<void(bool)> onAnswer);
  // Claims an accumulation reward on the global manager; the callback hears the end, whatever
  // the outcome.
  static void Redeem(std::shared_ptr<const AccumulationData> data, std::function<void()> callback);
  static engine::IEnumerator CoDoRedeemItem(std::shared_ptr<const AccumulationData> data, std::function<void()> callback);
  static engine::IEnumerator OnRedeemItem(std::shared_ptr<const AccumulationData> data);

  // The text of the purchase error box for a code.
  static std::string PurchaseErrorText(const std::string& code);

  // The platforms a build may sell through, and the active one: the publisher's in every edition.
  std::shared_ptr<CIAPPlatform_Fake> FreeIAP = std::make_shared<CIAPPlatform_Fake>();
  std::shared_ptr<CIAPPlatform_Velmora> VelmoraIAP = std::make_shared<CIAPPlatform_Velmora>();
  std::shared_ptr<CIAPPlatform_Steam> SteamIAP = std::make_shared<CIAPPlatform_Steam>();
  std::shared_ptr<CIAPPlatform_Dovrel> DovrelIAP = std::make_shared<CIAPPlatform_Dovrel>();
  std::shared_ptr<IIAPPlatform> Platform = ChoosePlatform(DovrelIAP);
  // The store items the platform listed after the last load.
  std::vector<IIAPPlatform::IAPItem> AllIAP;
  const IIAPPlatform::IAPItem* GetIAPInfo(const std::string& sku);
  const std::vector<IIAPPlatform::IAPItem>& GetAllIAPInfo() const { return AllIAP; }

  static std::shared_ptr<IIAPPlatform> ChoosePlatform(std::shared_ptr<CIAPPlatform_Dovrel> dovrel);

  // An amount of money in its currency's smallest unit as the spending-limit message shows it:
  // "¥" in front only for yen and yuan; yen have no minor unit, other currencies two digits.
  static std::string MoneyText(int64_t amount, const std::string& currency);

  // Staleness of a load: a category or the whole catalogue is reloaded after this long.
  static constexpr std::chrono::minutes kReloadAfter{3};

 private:
  bool _isInit = false;
  std::optional<UserPurchaseMeta> _userPurchaseMeta;
  std::optional<CDateTimeOffset> _lastFetchTime;
  std::unordered_map<std::string, std::shared_ptr<const ProductInfo>> AllProductMap;
  std::unordered_map<std::string, int32_t> _productOrderIndexes;
  std::map<std::string, CDateTimeOffset> _categoryLastUpdateMap;
  std::set<std::string> allSku_;
  std::unordered_map<std::string, std::shared_ptr<const IIAPPlatform::IAPItem>> AllIAPMap;

  engine::IEnumerator StorePurchase(std::shared_ptr<const ProductInfo> product, SuccessAction onSuccess, FailedAction onFailed);
};

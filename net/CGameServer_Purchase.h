#pragma once
// The "UserPurchase" and "UserPurchaseMeta" API modules of the store: the product catalogue,
// products priced in game items, the check before a real-money purchase, the orders of the
// publisher and desktop-store editions, receipt validation and the player's purchase metadata.
// The module keeps no state; what a purchase gives is the server's word ("itemAdded") and reaches
// the player state through the reply's sections.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "net/CGameServer.h"

class CSON;

// The player's purchase metadata.
struct UserPurchaseMeta {
  using Instant = CGameServer::Instant;
  std::optional<Instant> CreatedAt;  // from ISO 8601 texts; none when absent or unreadable
  std::optional<Instant> UpdatedAt;
  int64_t Id = 0;
  std::string Currency;
  int64_t MoneySpent = 0;     // in the currency's smallest unit, this period
  int64_t NextResetDate = 0;  // as the server gives it
  std::optional<int64_t> Birthday;  // milliseconds since 1970 UTC; none while not set
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UserPurchaseMeta, Id).Key("id"),
                      CLIENT_FIELD(UserPurchaseMeta, Currency).Key("currency"),
                      CLIENT_FIELD(UserPurchaseMeta, MoneySpent).Key("moneySpent"),
                      CLIENT_FIELD(UserPurchaseMeta, NextResetDate).Key("nextResetDate"),
                      CLIENT_FIELD(UserPurchaseMeta, Birthday).Key("birthday")};
  }
};

// The second publisher's product, carried in the pre-order reply and not interpreted.
struct BrevaneProduct {
  using TextMap = std::map<std::string, std::string>;
  std::string Goodsid, Platform, Goodsinfo;
  int64_t Price = 0;
  std::string Currency;
  int64_t Gold = 0;
  TextMap ChannelGoodsids, ChannelGoodstypes, Ratios;
  int64_t PayYuanbao = 0, FreeYuanbao = 0;
  TextMap Extra;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BrevaneProduct, Goodsid).Key("goodsid"),
                      CLIENT_FIELD(BrevaneProduct, Platform).Key("platform"),
                      CLIENT_FIELD(BrevaneProduct, Goodsinfo).Key("goodsinfo"),
                      CLIENT_FIELD(BrevaneProduct, Price).Key("price"),
                      CLIENT_FIELD(BrevaneProduct, Currency).Key("currency"),
                      CLIENT_FIELD(BrevaneProduct, Gold).Key("gold"),
                      CLIENT_FIELD(BrevaneProduct, ChannelGoodsids).Key("channel_goodsids"),
                      CLIENT_FIELD(BrevaneProduct, ChannelGoodstypes).Key("channel_goodstypes"),
                      CLIENT_FIELD(BrevaneProduct, Ratios).Key("ratios"),
                      CLIENT_FIELD(BrevaneProduct, PayYuanbao).Key("pay_yuanbao"),
                      CLIENT_FIELD(BrevaneProduct, FreeYuanbao).Key("free_yuanbao"),
                      CLIENT_FIELD(BrevaneProduct, Extra).Key("extra")};
  }
};

class CGameServer::CPurchase : public CGameServer::IGameServerModule {
 public:
  // One item a purchase gave.
  struct CPurchasedItem {
    std::string itemId;
    std::string type;  // "item", "unit", "weapon" or "flag"
    int32_t quantity = 0;
    int32_t fromBreakLevel = 0, toBreakLevel = 0;
    bool isNew = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CPurchasedItem, itemId),         CLIENT_FIELD(CPurchasedItem, type),
                        CLIENT_FIELD(CPurchasedItem, quantity),       CLIENT_FIELD(CPurchasedItem, fromBreakLevel),
                        CLIENT_FIELD(CPurchasedItem, toBreakLevel),   CLIENT_FIELD(CPurchasedItem, isNew)};
    }
  };
  // The reply of the purchases that give items.
  struct ItemsRespond {
    std::vector<CPurchasedItem> product;
    std::vector<CPurchasedItem> itemAdded;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(ItemsRespond, product), CLIENT_FIELD(ItemsRespond, itemAdded)};
    }
  };

  class CAPI_FetchPurchaseMeta : public ServerRespond {
   public:
    std::optional<UserPurchaseMeta> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_SetBirthday : public ServerRespond {
   public:
    std::optional<UserPurchaseMeta> Respond;
    engine::IEnumerator Request(std::string birthdayJSTimestamp);
  };
  class CAPI_PreIAP : public ServerRespond {
   public:
    struct APIRespond {
      bool canBuy = false;
      int32_t age = 0, price = 0, moneySpent = 0;
      std::string currency;
      int32_t limit = 0;
      UserPurchaseMeta purchaseMeta;
      BrevaneProduct product;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(APIRespond, canBuy),     CLIENT_FIELD(APIRespond, age),
                          CLIENT_FIELD(APIRespond, price),      CLIENT_FIELD(APIRespond, moneySpent),
                          CLIENT_FIELD(APIRespond, currency),   CLIENT_FIELD(APIRespond, limit),
                          CLIENT_FIELD(APIRespond, purchaseMeta), CLIENT_FIELD(APIRespond, product)};
      }
    };
    std::optional<APIRespond> Respond;
    // A missing (null) argument is logged and sent as an empty text.
    engine::IEnumerator Request(std::optional<std::string> productId, std::optional<std::string> platform,
                                std::optional<std::string> payChannel);
  };
  class CAPI_IAP : public ServerRespond {
   public:
    struct APIRespond : ItemsRespond {
      std::string receipt;  // the JSON text of "receipt", uninterpreted; empty when absent
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(std::string item, std::string receipt, std::string transactionId);
  };
  class CAPI_item : public ServerRespond {
   public:
    std::optional<ItemsRespond> Respond;
    engine::IEnumerator Request(std::string productId, int32_t count, bool buyInShop);
  };
  class CAPI_fetchProduct : public ServerRespond {
   public:
    struct APIRespond {
      std::vector<std::shared_ptr<CSON>> allProduct;  // the store's product rows, in table order
    };
    std::optional<APIRespond> Respond;
    // No categories: every product, and an empty form.
    engine::IEnumerator Request(std::optional<std::vector<std::string>> categories);
    static std::optional<APIRespond> ReadReply(const std::string& mess);
  };
  class CAPI_fetchIapProducts : public ServerRespond {
   public:
    struct IapPrice {
      std::string priceText;
      int32_t priceNumber = 0, priceUnit = 0;  // the price is priceNumber / priceUnit
      std::string priceCurrency;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(IapPrice, priceText), CLIENT_FIELD(IapPrice, priceNumber),
                          CLIENT_FIELD(IapPrice, priceUnit), CLIENT_FIELD(IapPrice, priceCurrency)};
      }
    };
    struct IapProduct {
      std::string productId, productType;
      IapPrice price;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(IapProduct, productId), CLIENT_FIELD(IapProduct, productType),
                          CLIENT_FIELD(IapProduct, price)};
      }
    };
    struct APIRespond {
      std::vector<IapProduct> products;
      static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(APIRespond, products)}; }
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(std::string store);
  };
  class CAPI_InitSteamIAP : public ServerRespond {
   public:
    struct InitSteamIAPParam {
      std::optional<std::string> ProductId;
      std::string Description;
      uint64_t SteamId = 0;
      std::optional<std::string> Language;
      uint32_t AppId = 0;
    };
    struct APIRespond {
      std::string OrderId, TransId;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(APIRespond, OrderId).Key("orderId"), CLIENT_FIELD(APIRespond, TransId).Key("transId")};
      }
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(InitSteamIAPParam param);
  };
  class CAPI_InitDovrelIAP : public ServerRespond {
   public:
    struct InitDovrelIAPParam {
      std::optional<std::string> ProductId;
      std::string AppId;
    };
    struct APIRespond : ItemsRespond {
      std::string OrderId, ProductId, TransId, notifyUrl;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(APIRespond, OrderId).Key("orderId"),
                          CLIENT_FIELD(APIRespond, ProductId).Key("productId"),
                          CLIENT_FIELD(APIRespond, TransId).Key("transId"), CLIENT_FIELD(APIRespond, notifyUrl),
                          CLIENT_FIELD(APIRespond, product), CLIENT_FIELD(APIRespond, itemAdded)};
      }
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(InitDovrelIAPParam param);
  };
  class CAPI_IAP_Dovrel : public ServerRespond {
   public:
    struct DovrelIAPParam {
      std::optional<std::string> OrderId, AppId;
    };
    std::optional<ItemsRespond> Respond;
    engine::IEnumerator Request(DovrelIAPParam param);
  };

  explicit CPurchase(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_FetchPurchaseMeta> API_FetchPurchaseMeta();
  std::shared_ptr<CAPI_SetBirthday> API_SetBirthday();
  std::shared_ptr<CAPI_PreIAP> API_PreIAP();
  std::shared_ptr<CAPI_IAP> API_IAP();
  std::shared_ptr<CAPI_item> API_item();
  std::shared_ptr<CAPI_fetchProduct> API_fetchProduct();
  std::shared_ptr<CAPI_fetchIapProducts> API_fetchIapProducts();
  std::shared_ptr<CAPI_InitSteamIAP> API_initSteamIAP();
  std::shared_ptr<CAPI_InitDovrelIAP> API_initDovrelIAP();
  std::shared_ptr<CAPI_IAP_Dovrel> API_Dovrel_IAP();

  // The purchase metadata of a JSON object text (its dates from their ISO 8601 texts).
  static std::optional<UserPurchaseMeta> ReadPurchaseMeta(const std::string& json);
};

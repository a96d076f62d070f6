#pragma once
// Store platforms this client carries without a store behind them: the editions' purchases all go
// through the publisher platform, and these answer every call without selling anything.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/store/IIAPPlatform.h"

class CIAPPlatform_Velmora : public IIAPPlatform {
 public:
  using ServerProduct = CGameServer::CPurchase::CAPI_fetchIapProducts::IapProduct;

  engine::IEnumerator Init(std::shared_ptr<IAPPlatformResult> result, IAPPlatformConfig config) override;
  engine::IEnumerator Purchase(std::string productId, std::shared_ptr<IAPPlatformResult> result) override;
  engine::IEnumerator ConfirmPurchase(std::string transactionId, std::shared_ptr<IAPPlatformResult> result) override;
  std::vector<IAPItem> GetAllItems() const override { return {}; }

  DOnPurhase OnPurchase;
  std::optional<bool> IsInitialized;
  bool InitCalled = false;
  std::vector<ServerProduct> _iapProducts;
  std::chrono::system_clock::time_point _lastFetchTime = std::chrono::system_clock::time_point::min();
};

class CIAPPlatform_Steam : public IIAPPlatform {
 public:
  using ServerProduct = CGameServer::CPurchase::CAPI_fetchIapProducts::IapProduct;
  struct SteamIAPReceipt {
    std::string Store, TransactionID, SteamId, Language, ProductId, OrderId;
    uint32_t AppId = 0;
  };

  engine::IEnumerator Init(std::shared_ptr<IAPPlatformResult>, IAPPlatformConfig) override { co_return; }
  engine::IEnumerator Purchase(std::string, std::shared_ptr<IAPPlatformResult>) override { co_return; }
  engine::IEnumerator ConfirmPurchase(std::string, std::shared_ptr<IAPPlatformResult>) override { co_return; }
  // One item per store product loaded, which this platform never loads.
  std::vector<IAPItem> GetAllItems() const override;
  // Hands a paid receipt to the receipt handler and waits for it.
  engine::IEnumerator DoOnPurchase(IAPReceipt receipt);

  bool _purchaseInProgress = false;
  std::shared_ptr<IAPPlatformResult> _purchaseResult = std::make_shared<IAPPlatformResult>();
  std::map<std::string, ServerProduct> _iapProducts;
  std::string _orderId, _transId, _productId, _steamLanguage;
  DOnPurhase _onPurchase;
  uint64_t _steamId64 = 0;
  std::optional<bool> IsInitialized;
};

// A development platform that sells without money: a fixed test catalogue, a yes/no box in place
// of a pay screen, and a made-up receipt handed to the receipt handler, so the server's purchase
// path can be tried end to end. No edition sells through it.
class CIAPPlatform_Fake : public IIAPPlatform {
 public:
  engine::IEnumerator Init(std::shared_ptr<IAPPlatformResult> result, IAPPlatformConfig config) override;
  engine::IEnumerator Purchase(std::string productId, std::shared_ptr<IAPPlatformResult> result) override;
  engine::IEnumerator ConfirmPurchase(std::string transactionId, std::shared_ptr<IAPPlatformResult> result) override;
  std::vector<IAPItem> GetAllItems() const override { return iapItems; }

  // The test catalogue in its order; the prefix of the bonus packs and cards follows the edition.
  static std::vector<IAPItem> TestCatalogue(bool japaneseStore);
  // The receipt of an accepted purchase made at the given local time.
  static IAPReceipt MakeReceipt(const std::string& productId, int64_t ticks);

  std::vector<IAPItem> iapItems;
  DOnPurhase onPurchase;
};

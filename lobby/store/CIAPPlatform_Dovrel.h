#pragma once
// The publisher's store platform: the game server makes the order, the publisher SDK's pay
// screen takes the money, and the receipt handler has the server validate and grant the order.
// The store products and their prices come from the game server.
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lobby/store/IIAPPlatform.h"
#include "publish/kits/SDKModels.h"
#include "publish/kits/TASDKValue.h"

class CIAPPlatform_Dovrel : public IIAPPlatform {
 public:
  using ServerProduct = CGameServer::CPurchase::CAPI_fetchIapProducts::IapProduct;

  engine::IEnumerator Init(std::shared_ptr<IAPPlatformResult> result, IAPPlatformConfig config) override;
  engine::IEnumerator Purchase(std::string productId, std::shared_ptr<IAPPlatformResult> result) override;
  engine::IEnumerator ConfirmPurchase(std::string, std::shared_ptr<IAPPlatformResult>) override { co_return; }
  std::vector<IAPItem> GetAllItems() const override;
  // The store item of that product from the server's products only; none when it has none.
  std::optional<IAPItem> GetIAPInfo(const std::string& productId) const;
  bool PurchaseInProgress() const { return _purchaseInProgress; }
  // Asks the SDK for the product data of those ids and keeps its answer in the SDK's product map;
  // the callback, when set, runs once the SDK has answered (off the phone it never answers).
  static void UpdateProduct(std::function<void()> callback, const std::vector<std::string>& productIds);
  // The SDK's price text of that product; "" without an SDK record.
  static std::string GetProductRealPrice(const std::string& productId);

 private:
  IAPItem ItemOf(const ServerProduct& p) const;
  // Fails the purchase with the message (empty: "支付失败") and reports "purchase_fail" with the
  // reason, or the message when there is none.
  void ErrFail(const std::string& message, IAPPlatformResult& result,
               const std::optional<std::string>& reason = std::nullopt);
  // Reports a paid purchase to the publisher's analytics: "purchase", then a frame later
  // "purchase2" with the same values.
  void TaEvt(TASDKValues values, const std::string& productId);
  // The pay screen: cached lobby pages other than the shops are dropped first (the SDK's screen
  // may take the memory), then the SDK's pay call runs until it answers.
  engine::IEnumerator PayAction(std::string params, std::function<void(const PayModel&)> callback);
  // Hands the paid receipt to the purchase manager's handler and ends the purchase with it.
  engine::IEnumerator DoOnPurchase(IAPReceipt receipt);
  // The pay screen's answer: kept for the waiting purchase; a paid one is reported.
  void OnPayAnswer(const PayModel& answer, const std::string& productId, const std::string& productName);

  bool _purchaseInProgress = false;
  std::shared_ptr<IAPPlatformResult> _purchaseResult;
  std::map<std::string, ServerProduct> _iapProducts;
  std::string _orderId, _notifyUrl, _productId;
  DOnPurhase onPurchase;
  std::optional<bool> IsInitialized;
  bool _iapDone = false, _iapSuccess = false;
  std::string _iapMsg;
};

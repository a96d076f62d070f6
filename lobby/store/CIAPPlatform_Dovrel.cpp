/*
 * Sells store products through the game server and the publisher SDK, one purchase at a time. Init
 * loads the server's products and keeps the receipt handler; Purchase then gets an order from the
 * server, opens the pay screen, waits for its answer and passes the paid order to that handler.
 * The coroutine and the SDK callback meet in member fields: OnPayAnswer sets _iapDone, _iapSuccess
 * and _iapMsg, and Purchase polls for them frame by frame. _purchaseInProgress guards those
 * fields, so each path that ends a started purchase has to clear it.
 */
#include "lobby/store/CIAPPlatform_Dovrel.h"

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "publish/kits/DVSDKHelper.h"
#include "publish/kits/NativeBridge.h"
#include "publish/kits/SDKConstData.h"
#include "core/text/CompositeFormat.h"
#include "publish/kits/TASDKConst.h"
#include "services/analytics/TASDKHelper.h"
#include "ui/popups/CUI_Utility.h"

namespace {
constexpr const char* kCategory = "CIAPPlatform_Dovrel";
}

// A failed fetch is reported but does not stop the set-up: the handler is still kept and the
// product map ends up empty, so a later Purchase stops at its product check.
engine::IEnumerator CIAPPlatform_Dovrel::Init(std::shared_ptr<IAPPlatformResult>, IAPPlatformConfig config) {
  CLog::Debug("Dovrel", kCategory);
  std::vector<ServerProduct> products;
  if (CGameServer* server = CGlobalManager::GameServer()) {
    auto request = server->Purchase()->API_fetchIapProducts();
    co_yield server->StartCoroutine(request->Request("Dovrel"));
    if (request->isError() || !request->Respond) {
      CLog::Error("iap product init fail", kCategory);
      if (CUI_Utility* ui = CGlobalManager::UIUtility())
        ui->MessageBox("iap product init fail", CUI_MessageBox::MessageBoxType::OK, nullptr);
    } else {
      products = request->Respond->products;
    }
  }
  // The members change only after the server has answered, so a repeated Init leaves the former
  // products usable while the request runs.
  onPurchase = std::move(config.OnPurchase);
  _iapProducts.clear();
  // The map is ordered by product id, which is also the order GetAllItems returns; of two products
  // with one id the later wins. The move takes effect inside the assignment, after the key has
  // been read from p.
  for (auto& p : products) _iapProducts[p.productId] = std::move(p);
  nlohmann::ordered_json listed = nlohmann::ordered_json::object();
  for (const auto& [id, p] : _iapProducts)
    listed[id] = {{"productType", p.productType}, {"priceText", p.price.priceText}, {"priceCurrency", p.price.priceCurrency}};
  CLog::Debug("_iapProducts = " + listed.dump(), kCategory);
  CLog::Debug("_iapProducts size = " + std::to_string(_iapProducts.size()), kCategory);
  // Nobody waits for this query: its answer fills SDKConstData::productDic whenever it comes, and
  // ItemOf reads the map afresh on each call.
  UpdateProduct(nullptr, {});
  IsInitialized = true;
}

// Builds the item anew on each call from the server's record, so prices the SDK delivers later
// show up without another Init. The name comes from the purchase manager and stays at its default
// when that has no record of the product.
CIAPPlatform_Dovrel::IAPItem CIAPPlatform_Dovrel::ItemOf(const ServerProduct& p) const {
  IAPItem item;
  item.Id = p.productId;
  // The unit test also keeps the division below from dividing by zero.
  const bool priced = !p.price.priceText.empty() && p.price.priceUnit > 0;
  if (priced) {
    item.Price = p.price.priceText;
    // The server's price is a whole number of parts of a unit: a priceNumber of 600 with a
    // priceUnit of 100 gives 6.0.
    item.PriceNumber = static_cast<double>(p.price.priceNumber) / p.price.priceUnit;
    item.PriceCurrency = p.price.priceCurrency;
  } else {
    // Without a server price the SDK's own product record stands in: its price in cents, its
    // title as the text.
    int64_t cents = 0;
    std::string text = "---";
    if (auto it = SDKConstData::productDic.find(p.productId); it != SDKConstData::productDic.end()) {
      try {
        // A price text of "6.00" becomes 600 cents here and 6.0 again in PriceNumber. std::stod
        // throws on text that holds no number or one out of range.
        if (!it->second.price.empty()) cents = static_cast<int64_t>(std::stod(it->second.price) * 100.0);
      } catch (const std::exception&) {
        cents = 0;
      }
      if (!it->second.title.empty()) text = it->second.title;
    }
    item.Price = text;
    item.PriceNumber = static_cast<double>(cents) / 100.0;
    item.PriceCurrency = "CNY";
  }
  if (CPurchaseManager* store = CGlobalManager::IAPManager())
    if (auto info = store->GetProductInfo(p.productId)) item.Name = info->ProductName();
  return item;
}

std::vector<CIAPPlatform_Dovrel::IAPItem> CIAPPlatform_Dovrel::GetAllItems() const {
  std::vector<IAPItem> out;
  for (const auto& [_, p] : _iapProducts) out.push_back(ItemOf(p));
  return out;
}

std::optional<CIAPPlatform_Dovrel::IAPItem> CIAPPlatform_Dovrel::GetIAPInfo(const std::string& productId) const {
  auto it = _iapProducts.find(productId);
  if (it == _iapProducts.end()) return std::nullopt;
  return ItemOf(it->second);
}

// Ends a purchase as failed: writes the error into the caller's result, releases the in-progress
// flag and sends the analytics event. The caller sees the message while analytics may get a
// different reason, such as the SDK's own text.
void CIAPPlatform_Dovrel::ErrFail(const std::string& message, IAPPlatformResult& result,
                                  const std::optional<std::string>& reason) {
  CLog::Debug("购买失败了", kCategory);
  const std::string text = message.empty() ? "支付失败" : message;
  result.err = text;
  _purchaseInProgress = false;
  TASDKHelper::Values values;
  if (!_productId.empty()) values["productId"] = _productId;
  if (!_orderId.empty()) values["orderId"] = _orderId;
  values["reason"] = reason ? *reason : text;
  // The purchase has already been marked as failed above, so an exception from analytics is logged
  // and goes no further.
  try {
    TASDKHelper::eventCustom(TASDKConst::taEventPurchaseFail, std::move(values));
  } catch (const std::exception& e) {
    CLog::Debug(std::string("Exception = ") + e.what(), kCategory);
  }
}

void CIAPPlatform_Dovrel::UpdateProduct(std::function<void()> callback, const std::vector<std::string>& productIds) {
  const nlohmann::json query = {{"products", productIds}};
  DVSDKHelper::SDKQueryProducts(query.dump(), [callback](const ProductResultModel& answer) {
    nlohmann::ordered_json text = nlohmann::ordered_json::array();
    for (const ProductModel& p : answer.productList) text.push_back({{"productId", p.productId}, {"title", p.title}, {"price", p.price}});
    CLog::Debug(CompositeFormat::Format("[UpdateProduct] : {0}", nlohmann::ordered_json{{"msg", answer.msg}, {"productList", text}}.dump()),
                kCategory);
    // Records are replaced id by id and others stay. This has to come before the callback, because
    // TaEvt's callback reads the new price from this map.
    for (const ProductModel& p : answer.productList) SDKConstData::productDic[p.productId] = p;
    if (callback) callback();
  });
}

std::string CIAPPlatform_Dovrel::GetProductRealPrice(const std::string& productId) {
  // A find rather than operator[], so that asking for an unknown product does not add an empty
  // record to the map.
  auto it = SDKConstData::productDic.find(productId);
  return it == SDKConstData::productDic.end() ? std::string() : it->second.price;
}

namespace {
// Runs on the global manager, so it ends even when the store page goes away meanwhile.
engine::IEnumerator SendPurchaseEvents(std::shared_ptr<TASDKHelper::Values> values) {
  TASDKHelper::eventCustom(TASDKConst::taEventPurchase, *values);
  co_yield nullptr;
  TASDKHelper::eventCustom(TASDKConst::taEventPurchase2, *values);
}
}  // namespace

void CIAPPlatform_Dovrel::TaEvt(TASDKValues values, const std::string& productId) {
  // The event coroutine and the SDK callback share one map, which is how realPrice can still reach
  // the second event. Shared ownership also keeps the map alive for an answer that comes after
  // both events have gone; that answer then changes nothing sent.
  auto shared = std::make_shared<TASDKHelper::Values>(std::move(values));
  // The SDK's own price joins the second event when it answers within the frame.
  UpdateProduct([shared, productId] { (*shared)["realPrice"] = GetProductRealPrice(productId); }, {productId});
  // Without a global manager there is nothing to run the coroutine on, so the first event is sent
  // directly and the second is left out.
  if (CGlobalManager* gm = CGlobalManager::Instance())
    gm->StartCoroutine(SendPurchaseEvents(shared));
  else
    TASDKHelper::eventCustom(TASDKConst::taEventPurchase, *shared);
}

engine::IEnumerator CIAPPlatform_Dovrel::PayAction(std::string params, std::function<void(const PayModel&)> callback) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->CleanPageCache({"Shop", "Store"});
  CLog::Debug("params = " + params, kCategory);
  // The flag is shared with the SDK callback, so the callback never writes into the frame of a
  // coroutine that has already ended.
  auto done = std::make_shared<bool>(false);
  DVSDKHelper::SDKPay(params, [done, callback](const PayModel& m) {
    *done = true;
    if (callback) callback(m);
  });
  while (!*done) co_yield nullptr;
  CLog::Debug(std::string("Dovrel Sdk iap callback done ") + (*done ? "True" : "False"), kCategory);
}

engine::IEnumerator CIAPPlatform_Dovrel::DoOnPurchase(IAPReceipt receipt) {
  if (onPurchase) {
    // The handler gets the same result object that the caller of Purchase holds, so what it writes
    // there reaches the caller.
    engine::IEnumerator validate = onPurchase(std::move(receipt), _purchaseResult);
    co_yield std::move(validate);
  }
  // Cleared only once the handler has finished, or at once when there is none; the last loop of
  // Purchase waits for this.
  _purchaseInProgress = false;
}

// Runs from the SDK's callback, not in the purchase coroutine: it stores the outcome for Purchase
// to pick up and does the reporting itself. A status other than 1 counts as a failure.
void CIAPPlatform_Dovrel::OnPayAnswer(const PayModel& answer, const std::string& productId, const std::string& productName) {
  _iapDone = true;
  _iapSuccess = answer.status == 1;
  _iapMsg = answer.msg;
  if (!_iapSuccess) return;
  // Reporting is kept apart from the outcome stored above: an exception here is logged, and the
  // paid purchase still goes on to the receipt handler.
  try {
    TASDKHelper::Values values;
    if (!answer.productId.empty()) values["productId"] = answer.productId;
    if (!_orderId.empty()) values["orderId"] = _orderId;
    if (CPlayerInfo* player = CGlobalManager::PlayerInfo())
      if (player->AccountInfo() && !player->AccountInfo()->PlayerId.empty()) values["roleId"] = player->AccountInfo()->PlayerId;
    values["productName"] = productName;
    // The amount is in whole currency units, such as 6.0, whereas the pay screen's price is sent
    // in hundredths.
    if (auto item = GetIAPInfo(productId); item && item->PriceNumber)
      values["amount"] = *item->PriceNumber;
    values["currency"] = "CNY";
    TaEvt(std::move(values), productId);
  } catch (const std::exception& e) {
    CLog::Debug(std::string("ap 117, ") + e.what(), kCategory);
  }
}

// Ends in one of three ways: with an error in the result, with items the server added at the order
// step, or after the receipt handler has run for a paid order. The result is shared because it is
// written across many frames, by this coroutine and by the handler.
engine::IEnumerator CIAPPlatform_Dovrel::Purchase(std::string productId, std::shared_ptr<IAPPlatformResult> result) {
  CLog::Debug("iap 111", kCategory);
  CGameServer* server = CGlobalManager::GameServer();
  if (server && server->isTest) {
    ErrFail("本次测试，未开启支付功能", *result);
    co_return;
  }
  if (_purchaseInProgress) {
    // The running purchase keeps its result and order.
    CLog::Warn("Please wait, purchase in progress", kCategory);
    result->err = "支付进行中，请稍后再试";
    co_return;
  }
  _purchaseResult = result;
  _productId = productId;
  CLog::Debug("iap _productId = " + _productId, kCategory);
  // An order of an earlier purchase is not this one's.
  _orderId.clear();
  if (!_iapProducts.count(productId) || !server) {
    ErrFail("无该商品信息", *result);
    co_return;
  }
  CLog::Debug("iap 114", kCategory);
  // Set before the first yield, so a second Purchase that starts while the order request is
  // running is turned away above.
  _purchaseInProgress = true;
  auto order = server->Purchase()->API_initDovrelIAP();
  // Records are filled member by member: braced lists in coroutine bodies trip GCC 12.
  CGameServer::CPurchase::CAPI_InitDovrelIAP::InitDovrelIAPParam param;
  param.ProductId = productId;
  param.AppId = SDKConstData::sdkAppId();
  co_yield server->StartCoroutine(order->Request(std::move(param)));
  if (order->isError() || !order->Respond) {
    CLog::Error("failed to start dv iap on server", kCategory);
    ErrFail(order->isError() ? order->err : "ERROR_UNKNOWN", *result);
    co_return;
  }
  // The server has already added items with its answer, so there is no payment and no receipt.
  // DoOnPurchase is not reached on this path, so the flag is cleared here.
  if (!order->Respond->itemAdded.empty()) {
    result->itemAdded = order->Respond->itemAdded;
    _purchaseInProgress = false;
    co_return;
  }
  _orderId = order->Respond->OrderId;
  _notifyUrl = order->Respond->notifyUrl;
  CLog::Debug("_orderId = " + _orderId, kCategory);
  CLog::Debug("_notifyUrl = " + _notifyUrl, kCategory);
  CLog::Debug("SDKConstData.serverId = " + SDKConstData::serverId, kCategory);
  _iapMsg.clear();

  nlohmann::ordered_json params;
  std::string roleId;
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo())
    if (player->AccountInfo()) roleId = player->AccountInfo()->PlayerId;
  params["roleId"] = roleId;
  params["serverId"] = SDKConstData::serverId.empty() ? std::string("1") : SDKConstData::serverId;
  params["gameOrderId"] = _orderId;
  params["notifyUrl"] = _notifyUrl;
  params["productId"] = productId;
  std::string name;
  if (CPurchaseManager* store = CGlobalManager::IAPManager())
    if (auto info = store->GetProductInfo(productId)) name = info->ProductName();
  params["productName"] = name;
  params["currency"] = "CNY";
  // The price goes out as text in hundredths, and the added 0.5 rounds to the nearest one: 6.0
  // gives 600.5 and so "600". With 0.29 the product is 28.999..., which the cast alone would cut
  // to 28; with the 0.5 it becomes 29.
  if (auto item = GetIAPInfo(productId); item && item->PriceNumber)
    params["price"] = std::to_string(static_cast<int64_t>(*item->PriceNumber * 100 + 0.5));

  // Without the SDK's channel the pay screen would never answer: the purchase fails at once
  // (the order stays unpaid and is never granted).
  if (!NativeBridge::HasChannel()) {
    ErrFail("支付失败", *result);
    co_return;
  }
  // The pay screen answers once; a lobby left meanwhile does not matter, the task runs on.
  _iapDone = false;
  // Temporaries are kept out of the yield expressions: GCC 12 mishandles their destruction there.
  std::function<void(const PayModel&)> onAnswer = [this, productId, name](const PayModel& m) { OnPayAnswer(m, productId, name); };
  std::string payJson = params.dump();
  engine::IEnumerator pay = PayAction(std::move(payJson), std::move(onAnswer));
  co_yield std::move(pay);
  while (!_iapDone) co_yield nullptr;
  if (!_iapSuccess) {
    // The SDK's own message goes to analytics as the reason.
    ErrFail("支付失败", *result, _iapMsg);
    co_return;
  }
  IAPReceipt receipt;
  receipt.ItemId = productId;
  // The server's order id serves as the transaction id, which ties the receipt to the order made
  // above.
  receipt.TransactionID = _orderId;
  engine::IEnumerator handOver = DoOnPurchase(std::move(receipt));
  co_yield std::move(handOver);
  while (_purchaseInProgress) co_yield nullptr;
}

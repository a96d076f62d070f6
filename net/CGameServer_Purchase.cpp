/*
 * Sends the store's requests to the game server and turns the JSON replies into typed results. A
 * factory method hands out a request object, whose Request coroutine fills a text form, yields on
 * the server's Post with the object itself as the responder, and then reads the reply from mess
 * into Respond. Respond stays unset when the server is gone, the request ends in an error or the
 * reply is not a JSON object, so a caller must test it after the coroutine ends. The module object
 * is made on first use and holds no purchase data.
 */
#include "net/CGameServer_Purchase.h"

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CJson.h"
#include "core/cson/CSON.h"
#include "net/Converter.h"
#include "net/CGameServerRequest.h"
#include "net/JsonRecordReader.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CPurchase;
constexpr const char* kCategory = "CGameServer";

// A text argument the server needs: a missing one is logged and sent empty.
std::string Required(const std::optional<std::string>& value, const char* name) {
  if (value) return *value;
  CLog::Error(std::string(name) + " is null", kCategory);
  return std::string();
}

// Needed next to jsonrecord::ReadRecord because CreatedAt and UpdatedAt are not in
// UserPurchaseMeta::Fields. Both are overwritten: an absent key or a value that is not a string
// gives none.
void ReadDates(const nlohmann::json& o, UserPurchaseMeta& meta) {
  auto date = [&](const char* key) -> std::optional<UserPurchaseMeta::Instant> {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return Converter::ParseDateTime(it->get<std::string>());
  };
  meta.CreatedAt = date("createdAt");
  meta.UpdatedAt = date("updatedAt");
}

// Covers the null check as well as the parse, so callers test just isError() first. A null mess
// gives none without a log line. The second argument only words the log: "item purchase" yields
// "The item purchase reply is not a JSON object".
template <class T>
std::optional<T> ReadMess(const std::optional<std::string>& mess, const char* what) {
  if (!mess) return std::nullopt;
  auto out = jsonrecord::Parse<T>(*mess);
  if (!out) CLog::Error(std::string("The ") + what + " reply is not a JSON object", kCategory);
  return out;
}

}  // namespace

// The server keeps ownership through purchase_, so the caller must not delete the returned
// pointer.
CGameServer::CPurchase* CGameServer::Purchase() {
  if (!purchase_) purchase_ = std::make_shared<CPurchase>(this);
  return purchase_.get();
}

// Request objects must be owned by a shared_ptr, because their Request coroutines call
// shared_from_this, which throws on an object without such an owner.
std::shared_ptr<Module::CAPI_FetchPurchaseMeta> Module::API_FetchPurchaseMeta() {
  return MakeServerRequest<CAPI_FetchPurchaseMeta>(GameServer, true);
}
std::shared_ptr<Module::CAPI_SetBirthday> Module::API_SetBirthday() { return MakeServerRequest<CAPI_SetBirthday>(GameServer, true); }
std::shared_ptr<Module::CAPI_PreIAP> Module::API_PreIAP() { return MakeServerRequest<CAPI_PreIAP>(GameServer, true); }
// Passes false as the last argument where the fetch, birthday, pre-order and init factories pass
// true. API_item and API_Dovrel_IAP pass false too, so choose the value on purpose when adding a
// factory.
std::shared_ptr<Module::CAPI_IAP> Module::API_IAP() { return MakeServerRequest<CAPI_IAP>(GameServer, false); }
std::shared_ptr<Module::CAPI_item> Module::API_item() { return MakeServerRequest<CAPI_item>(GameServer, false); }
std::shared_ptr<Module::CAPI_fetchProduct> Module::API_fetchProduct() { return MakeServerRequest<CAPI_fetchProduct>(GameServer, true); }
std::shared_ptr<Module::CAPI_fetchIapProducts> Module::API_fetchIapProducts() {
  return MakeServerRequest<CAPI_fetchIapProducts>(GameServer, true);
}
std::shared_ptr<Module::CAPI_InitSteamIAP> Module::API_initSteamIAP() { return MakeServerRequest<CAPI_InitSteamIAP>(GameServer, true); }
std::shared_ptr<Module::CAPI_InitDovrelIAP> Module::API_initDovrelIAP() {
  return MakeServerRequest<CAPI_InitDovrelIAP>(GameServer, true);
}
std::shared_ptr<Module::CAPI_IAP_Dovrel> Module::API_Dovrel_IAP() { return MakeServerRequest<CAPI_IAP_Dovrel>(GameServer, false); }

std::optional<UserPurchaseMeta> Module::ReadPurchaseMeta(const std::string& json) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing. The
  // is_object test then rejects both that and valid JSON of another kind, such as "[]". The other
  // parsers here rely on the same pair of steps.
  nlohmann::json o = nlohmann::json::parse(json, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The purchase metadata is not a JSON object", kCategory);
    return std::nullopt;
  }
  UserPurchaseMeta meta;
  jsonrecord::ReadRecord(o, meta);
  ReadDates(o, meta);
  return meta;
}

engine::IEnumerator Module::CAPI_FetchPurchaseMeta::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // Held in the coroutine frame, this pointer keeps the request object alive across the yield even
  // if the caller drops its own.
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  // Must run before the Post line, which moves the form away.
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserPurchaseMeta/API_Fetch", std::move(form), false));
  if (isError() || !mess) co_return;
  Respond = ReadPurchaseMeta(*mess);
}

// The argument is taken by value so that the coroutine frame owns it; a reference could dangle
// once the coroutine is suspended. The text is sent as given, with no check of its format. The
// reply is read as full purchase metadata, just as in CAPI_FetchPurchaseMeta.
engine::IEnumerator Module::CAPI_SetBirthday::Request(std::string birthdayJSTimestamp) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form{{"birthday", birthdayJSTimestamp}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserPurchaseMeta/API_setBirthday", std::move(form), false));
  if (isError() || !mess) co_return;
  Respond = ReadPurchaseMeta(*mess);
}

// A missing argument does not stop the request. Finishing without an error does not mean that the
// purchase is allowed: that answer is canBuy inside Respond.
engine::IEnumerator Module::CAPI_PreIAP::Request(std::optional<std::string> productId, std::optional<std::string> platform,
                                                 std::optional<std::string> payChannel) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  CLog::Debug("PreIAP: productId: " + productId.value_or("") + ", platform: " + platform.value_or("") +
                  ", payChannel: " + payChannel.value_or(""),
              kCategory);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form{{"item", Required(productId, "productId")},
            {"platform", Required(platform, "platform")},
            {"pay_channel", Required(payChannel, "payChannel")}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserPurchase/API_preIAP", std::move(form), false));
  if (isError() || !mess) co_return;
  nlohmann::json o = nlohmann::json::parse(*mess, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The pre-order reply is not a JSON object", kCategory);
    co_return;
  }
  APIRespond reply;
  jsonrecord::ReadRecord(o, reply);
  // ReadRecord fills the nested metadata without its dates, so they are read here from the nested
  // object. If "purchaseMeta" is absent or not an object, both dates stay none.
  if (auto meta = o.find("purchaseMeta"); meta != o.end() && meta->is_object()) ReadDates(*meta, reply.purchaseMeta);
  Respond = std::move(reply);
}

engine::IEnumerator Module::CAPI_IAP::Request(std::string item, std::string receipt, std::string transactionId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form{{"item", item}, {"receipt", receipt}, {"transactionId", transactionId}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserPurchase/API_iap", std::move(form), false));
  if (isError() || !mess) co_return;
  nlohmann::json o = nlohmann::json::parse(*mess, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The receipt reply is not a JSON object", kCategory);
    co_return;
  }
  APIRespond reply;
  // The cast reads the reply through the field list of ItemsRespond, which covers product and
  // itemAdded. The receipt is not in that list and is taken separately below.
  jsonrecord::ReadRecord(o, static_cast<ItemsRespond&>(reply));
  // dump() gives JSON text, not the bare value: a string abc is stored with its quotes, an object
  // as its full text and a JSON null as the word null.
  if (auto r = o.find("receipt"); r != o.end()) reply.receipt = r->dump();
  Respond = std::move(reply);
}

engine::IEnumerator Module::CAPI_item::Request(std::string productId, int32_t count, bool buyInShop) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  // Form values are texts, so the count goes out in decimal and the flag as lower-case "true" or
  // "false". For example, 3 and true become "3" and "true". The count is not range-checked here.
  Form form{{"productId", productId}, {"count", std::to_string(count)}, {"buyInShop", buyInShop ? "true" : "false"}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserPurchase/API_item", std::move(form), false));
  if (isError()) co_return;
  Respond = ReadMess<ItemsRespond>(mess, "item purchase");
  // Reached only when the request ended without an error, but it does not depend on Respond having
  // been filled. The event carries the product id, not the count, and is skipped when there is no
  // analytics manager.
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    auto params = CSON::New();
    params->SetString("product_id", productId);
    analytics->OnEvent(CAnalyticsEventType::BuyItem, params);
  }
}

// Tells an unreadable reply from an empty catalogue: text that is not an object gives none, while
// an object without "allProductTbl" gives a reply with an empty list.
std::optional<Module::CAPI_fetchProduct::APIRespond> Module::CAPI_fetchProduct::ReadReply(const std::string& text) {
  nlohmann::json o = nlohmann::json::parse(text, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The product list is not a JSON object", kCategory);
    return std::nullopt;
  }
  APIRespond reply;
  if (!o.contains("allProductTbl")) return reply;
  auto rows = CSON::New();
  CJson::JsonTableToCSON(o, *rows, {"allProductTbl"});
  // Table elements that are null or not objects are skipped, so allProduct may be shorter than the
  // table, but the order is kept.
  if (auto table = rows->GetArray("allProductTbl"))
    for (const auto& element : table->Elements())
      if (element && element->ElementType() == CSON::Element::EElementType::OBJECT) reply.allProduct.push_back(element->Object());
  return reply;
}

engine::IEnumerator Module::CAPI_fetchProduct::Request(std::optional<std::vector<std::string>> categories) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  // The list travels as one JSON text: categories a and b become ["a","b"]. A present but empty
  // vector still sends "[]", which differs from passing none, where the key is left out. No log
  // metadata is added, so that form really is empty.
  if (categories) form["categories"] = nlohmann::json(*categories).dump();
  co_yield server->StartCoroutine(server->Post(self, "UserPurchase/API_fetchProduct", std::move(form), false));
  if (isError() || !mess) co_return;
  Respond = ReadReply(*mess);
}

// Sends the store name alone, without log metadata. A null mess is left to ReadMess, which gives
// none for it.
engine::IEnumerator Module::CAPI_fetchIapProducts::Request(std::string store) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["store"] = store;
  co_yield server->StartCoroutine(server->Post(self, "UserPurchase/API_fetchIapProducts", std::move(form), false));
  if (isError()) co_return;
  Respond = ReadMess<APIRespond>(mess, "store product");
}

engine::IEnumerator Module::CAPI_InitSteamIAP::Request(InitSteamIAPParam param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  CLog::Debug("InitSteamIAPParam: productId: " + param.ProductId.value_or("") + ", language: " +
                  param.Language.value_or("") + ", steamId: " + std::to_string(param.SteamId),
              kCategory);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  // Only the product id and the language are optional and go through Required; the description and
  // the two ids are sent as they are, even when empty or 0. The ids are written as decimal text,
  // which keeps all 64 bits of SteamId.
  Form form{{"productId", Required(param.ProductId, "productId")},
            {"description", param.Description},
            {"language", Required(param.Language, "language")},
            {"steamId", std::to_string(param.SteamId)},
            {"appId", std::to_string(param.AppId)}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserPurchase/API_initSteamIAP", std::move(form), false));
  if (isError()) co_return;
  Respond = ReadMess<APIRespond>(mess, "desktop-store order");
}

engine::IEnumerator Module::CAPI_InitDovrelIAP::Request(InitDovrelIAPParam param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  CLog::Debug("InitDovrelIAP: productId: " + param.ProductId.value_or(""), kCategory);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  // A missing product id is logged and sent empty, so the request still goes out. AppId is a plain
  // string and may be empty without a log line.
  Form form{{"productId", Required(param.ProductId, "productId")}, {"appId", param.AppId}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserPurchase/API_initIAPDovrel", std::move(form), false));
  if (isError()) co_return;
  Respond = ReadMess<APIRespond>(mess, "publisher order");
}

engine::IEnumerator Module::CAPI_IAP_Dovrel::Request(DovrelIAPParam param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  // Unlike the init request, an absent value here leaves its key out of the form altogether, with
  // no log line and no empty text.
  if (param.OrderId) form["orderId"] = *param.OrderId;
  if (param.AppId) form["appId"] = *param.AppId;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserPurchase/API_IAPDovrel", std::move(form), false));
  if (isError()) co_return;
  Respond = ReadMess<ItemsRespond>(mess, "publisher order check");
}

/*
 * Turns the SDK's JSON answers into plain records, without throwing on malformed text. Each reader
 * passes the text through Object, then starts from a default-built record and lets Text, Int and
 * Flag overwrite the members present in the right kind. The readers share no state, so they can be
 * called in any order.
 */
#include "publish/kits/SDKModels.h"

#include <nlohmann/json.hpp>

namespace sdk_models {
namespace {

using nlohmann::json;

std::optional<json> Object(const std::string& text) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  // Valid JSON of another kind is refused as well: {} gives a default record, [] gives none.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

void Text(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_string()) out = it->get<std::string>();
}
template <class I>
void Int(const json& j, const char* key, I& out) {
  auto it = j.find(key);
  // A status of 1 is taken; "1", 1.0 and true are not, and the field keeps its 0.
  if (it != j.end() && it->is_number_integer()) out = it->get<I>();
}
void Flag(const json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
void Base(const json& j, BaseModel& m) {
  Text(j, "msg", m.msg);
  Int(j, "status", m.status);
  Flag(j, "isSuccess", m.isSuccess);
}

}  // namespace

std::optional<BaseModel> ReadBase(const std::string& text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  BaseModel m;
  Base(*j, m);
  return m;
}

std::optional<LoginModel> ReadLogin(const std::string& text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  LoginModel m;
  Base(*j, m);
  Text(*j, "uid", m.uid);
  Text(*j, "token", m.token);
  Text(*j, "openId", m.openId);
  Text(*j, "account", m.account);
  return m;
}

std::optional<PayModel> ReadPay(const std::string& text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  PayModel m;
  Base(*j, m);
  Text(*j, "productId", m.productId);
  Text(*j, "gameOrderId", m.gameOrderId);
  Int(*j, "isProduction", m.isProduction);
  return m;
}

std::optional<ProductResultModel> ReadProductResult(const std::string& text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  ProductResultModel m;
  Base(*j, m);
  auto list = j->find("productList");
  // A missing list does not fail the answer: the record comes back with its base members and no
  // products.
  if (list != j->end() && list->is_array())
    for (const auto& e : *list) {
      // One bad entry does not cost the others: [{"productId":"a"}, 5, {}] gives two products, the
      // second with empty texts.
      if (!e.is_object()) continue;
      ProductModel p;
      Text(e, "productId", p.productId);
      Text(e, "title", p.title);
      Text(e, "price", p.price);
      Text(e, "name", p.name);
      Text(e, "priceCurrencyCode", p.priceCurrencyCode);
      Text(e, "formatterPrice", p.formatterPrice);
      Text(e, "productDescription", p.productDescription);
      Text(e, "skuDetailsToken", p.skuDetailsToken);
      m.productList.push_back(std::move(p));
    }
  return m;
}

std::optional<DVChannelModel> ReadChannel(const std::string& text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  DVChannelModel m;
  Text(*j, "appId", m.appId);
  Text(*j, "channel", m.channel);
  Flag(*j, "isDebug", m.isDebug);
  return m;
}

std::optional<DeviceInfoModel> ReadDeviceInfo(const std::string& text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  DeviceInfoModel m;
  Int(*j, "size", m.size);
  return m;
}

std::optional<SensitiveWordModel> ReadSensitiveWord(const std::string& text) {
  auto j = Object(text);
  if (!j) return std::nullopt;
  SensitiveWordModel m;
  Text(*j, "word", m.word);
  return m;
}

}  // namespace sdk_models

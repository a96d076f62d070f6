#include "net/CGameServer_CPromotionEvent.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "net/CGameServerRequest.h"
#include "services/analytics/CAnalyticsUtils.h"

using Module = CGameServer::CPromotionEvent;

CGameServer::CPromotionEvent* CGameServer::PromotionEvent() {
  if (!promotionEvent_) promotionEvent_ = std::make_shared<CPromotionEvent>(this);
  return promotionEvent_.get();
}

std::shared_ptr<Module::CAPI_surveyRedeem001> Module::API_surveyRedeem001() {
  return MakeServerRequest<CAPI_surveyRedeem001>(GameServer, false);
}

engine::IEnumerator Module::CAPI_surveyRedeem001::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserPromotionEvent/API_surveyRedeem001", std::move(form), false));
  if (isError() || !mess) co_return;
  // Keys exactly as listed: an entry with a member of the wrong type leaves the reply unread.
  nlohmann::json o = nlohmann::json::parse(*mess, nullptr, false);
  APIRespond read;
  auto product = o.is_object() ? o.find("product") : o.end();
  if (o.is_object() && product != o.end() && !product->is_null()) {
    if (!product->is_array()) {
      CLog::Error("The survey reward's product is no list", "CGameServer");
      co_return;
    }
    for (const auto& e : *product) {
      auto text = [&](const char* key, std::string& out) {
        auto it = e.find(key);
        if (it == e.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
      };
      ItemGet item;
      bool ok = e.is_object() && text("itemId", item.itemId) && text("type", item.type);
      if (ok) {
        auto q = e.find("quantity");
        if (q != e.end() && !q->is_null()) {
          ok = q->is_number_integer();
          if (ok) item.quantity = static_cast<int32_t>(q->get<int64_t>());
        }
      }
      if (!ok) {
        CLog::Error("The survey reward holds a malformed item", "CGameServer");
        co_return;
      }
      read.product.push_back(std::move(item));
    }
  }
  Respond = std::move(read);
}

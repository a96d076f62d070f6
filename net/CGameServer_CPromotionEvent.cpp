/*
 * Requests the survey reward and reads its products strictly: one malformed item leaves the whole
 * result unset. Items gather in a local record that moves into Respond at the end, so a half-read
 * list is never visible to the caller.
 */
#include "net/CGameServer_CPromotionEvent.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "net/CGameServerRequest.h"
#include "net/SectionJson.h"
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
  // Shared ownership from here on keeps the request object, and the reply text in it, alive
  // through the wait.
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserPromotionEvent/API_surveyRedeem001", std::move(form), false));
  if (isError() || !mess) co_return;
  // Keys exactly as listed: an entry with a member of the wrong type leaves the reply unread.
  nlohmann::json o = nlohmann::json::parse(*mess, nullptr, false);
  APIRespond read;
  // A reply that is no object, or whose product is missing or null, is not an error here: Respond
  // is still set, with an empty list.
  auto product = o.is_object() ? o.find("product") : o.end();
  if (o.is_object() && product != o.end() && !product->is_null()) {
    if (!product->is_array()) {
      CLog::Error("The survey reward's product is no list", "CGameServer");
      co_return;
    }
    for (const auto& e : *product) {
      ItemGet item;
      bool ok = true;
      try {
        // Throwing the readers' own exception sends both kinds of bad item down one failure path.
        if (!e.is_object()) throw section_json::BadSection{"an item is no object"};
        item.itemId = section_json::TextOnly(e, "itemId");
        item.type = section_json::TextOnly(e, "type");
        item.quantity = section_json::Int(e, "quantity", item.quantity);
      } catch (const section_json::BadSection&) {
        ok = false;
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

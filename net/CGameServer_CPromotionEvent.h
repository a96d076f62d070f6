/*
 * Declares the module, its one request and the typed result, which is there to read once the
 * request's coroutine has ended.
 */
#pragma once
// The "UserPromotionEvent" API module: redeems the reward of a promotional survey.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CGameServer.h"

class CGameServer::CPromotionEvent : public CGameServer::IGameServerModule {
 public:
  class CAPI_surveyRedeem001 : public ServerRespond {
   public:
    struct ItemGet {
      std::string itemId;
      std::string type;
      int32_t quantity = 0;
    };
    struct APIRespond {
      std::vector<ItemGet> product;
    };
    engine::IEnumerator Request();
    // Unset after an error or a malformed product; set with an empty list when the reply names no
    // product.
    std::optional<APIRespond> Respond;
  };

  explicit CPromotionEvent(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_surveyRedeem001> API_surveyRedeem001();
};

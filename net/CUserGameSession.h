#pragma once
// The game-session module: tells the server, every few minutes, that the player is in the game.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/object/GameObject.h"
#include "net/CGameServer.h"

class CGameServer::CUserGameSession : public CGameServer::IGameServerModule {
 public:
  using IGameServerModule::IGameServerModule;

  class CAPI_session : public CGameServer::ServerRespond {
   public:
    struct ItemGet {
      std::string itemId;
      std::string type;
      int32_t quantity = 0;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(ItemGet, itemId), CLIENT_FIELD(ItemGet, type),
                          CLIENT_FIELD(ItemGet, quantity)};
      }
    };
    struct APIRespond {
      std::vector<ItemGet> product;
      static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(APIRespond, product)}; }
    };

    // The last successful reply.
    APIRespond Respond;

    // One silent, queued post; on success Respond is read from mess.
    engine::IEnumerator Request();
    // Posts at once when asked, then every interval seconds of game time, until the owner is
    // gone.
    engine::IEnumerator Sync(engine::Ref<engine::GameObject> owner, float interval, bool callNow);
  };

  static constexpr const char* kPath = "UserGameSession/API_session";
  static constexpr float kInterval = 210.0f;

  std::shared_ptr<CAPI_session> API_session();
};

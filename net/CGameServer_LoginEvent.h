#pragma once
// The "UserLoginEvent" API module (fetching the login-bonus events, claiming the day's rewards)
// and the writer of the "_loginEvent" section, which replaces the player's login-event cache.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CLoginEvent.h"

class CGameServer::CLoginEvent : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_Submit : public ServerRespond {
   public:
    struct LoginEvent {
      std::string eventId;
      CSON::CSONPtr mess;
    };
    struct APIRespond {
      std::vector<LoginEvent> loginEvent;
    };
    engine::IEnumerator Request();
    std::optional<APIRespond> Respond;
  };

  explicit CLoginEvent(CGameServer* gameServer);
  ~CLoginEvent() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Submit> API_Submit();

  std::string ModifiedKey() const override { return "_loginEvent"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // The section's events; none (logged) when it is malformed anywhere: no object, "loginEvent"
  // no list, an event or an item that is no object, a member of the wrong type.
  static std::optional<std::vector<CPlayerInfo::CLoginEvent::LoginEventInfo>> ReadSection(const std::string& json);
};

#pragma once
// The user module of the game server: the login with the login server's user id and pass, and the
// logout.
#include <memory>
#include <string>

#include "net/CGameServer.h"

class CGameServer::CUser : public CGameServer::IGameServerModule {
 public:
  using IGameServerModule::IGameServerModule;

  static constexpr const char* kLoginPath = "user/API_login";
  static constexpr const char* kLogoutPath = "user/API_logout";

  class CAPI_Login : public CGameServer::ServerRespond {
   public:
    // Posts the login; on success the game server's reply values are set (new player, the
    // recommended app version). A failure is in err.
    engine::IEnumerator Request(std::string userId, std::string loginPass, bool fetchAllSave);
  };

  class CAPI_Logout : public CGameServer::ServerRespond {
   public:
    engine::IEnumerator Request();
  };

  std::shared_ptr<CAPI_Login> API_Login();
  std::shared_ptr<CAPI_Logout> API_Logout();
};

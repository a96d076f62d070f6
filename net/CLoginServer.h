#pragma once
// The login-server client: exchanges the edition's authentication text for the account id and
// pass the game server is logged in with. It takes its address from the server list (or the
// publish kit) and fetches the login server's own key.
#include <memory>
#include <optional>
#include <string>

#include "core/cson/CSON.h"
#include "engine/base/Ref.h"
#include "net/CWebBase.h"

class CLoginServer : public CWebBase {
 public:
  static constexpr const char* kLoginPath = "User/API_login";
  // The code of a login request without an authentication text.
  static constexpr const char* ERROR_EMPTY_AUTH = "ERROR_EMPTY_AUTH";

  class ServerRespond : public WebRespond, public std::enable_shared_from_this<ServerRespond> {
   public:
    engine::Ref<CLoginServer> Server;
    // The JSON object text of the reply's "mess".
    std::optional<std::string> mess;
    void Reset() override {
      WebRespond::Reset();
      mess.reset();
    }
  };

  class CAPI_Login : public ServerRespond {
   public:
    // The login request; its reply stays in mess for the publish kit.
    engine::IEnumerator Request(std::string authStr, std::string serverId);
  };

  class CAPI_Log : public ServerRespond {
   public:
    // Sends nothing.
    engine::IEnumerator Request(std::string category, std::shared_ptr<CSON> param) { co_return; }
  };

  std::string UserId = "100100100";
  bool IsSetUp() const { return _init; }

  // Sets the address and marks the client set up.
  void SetUrl(const std::string& url);
  engine::IEnumerator Setup(std::shared_ptr<ServerRespond> respond, bool silent);
  engine::IEnumerator ReSetup(std::shared_ptr<ServerRespond> respond, bool silent);
  engine::IEnumerator Post(std::shared_ptr<ServerRespond> respond, std::string path, Form form, bool silent);
  engine::IEnumerator PreProcessServerResult(const Form& form, bool silent) { co_return; }
  engine::IEnumerator PostProcessServerResult(std::shared_ptr<ServerRespond> respond, bool silent);

  std::shared_ptr<CAPI_Login> API_Login();
  std::shared_ptr<CAPI_Log> API_Log();

 private:
  engine::IEnumerator WaitForBox(std::string text, bool errorCode);
  bool _init = false;
};

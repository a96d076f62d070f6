#pragma once
// The edition's publish kit: build version, exit and logout, the game-server choice, the
// account login and the game-server login.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "net/COperationResult.h"

class IPublishKit {
 public:
  // An operation whose Request is a step task that the caller waits on.
  class ISimpleOperation : public COperationResult {
   public:
    virtual engine::IEnumerator Request() = 0;
  };

  // The login options; all empty gives a login without options.
  struct LoginOperationParam {};

  // A login through the edition's account system: afterwards the account id and pass, or err.
  class ILoginOperation : public ISimpleOperation {
   public:
    std::string UserId;
    std::string LoginPass;
  };

  // The edition's game servers.
  class IGameServerListOperation : public ISimpleOperation {
   public:
    struct GameServer {
      std::string Id;
    };
    struct RespondData {
      std::vector<GameServer> GameServerList;
    };
    RespondData Respond;
  };

  virtual ~IPublishKit() = default;
  virtual std::string BuildVersion() = 0;
  virtual std::shared_ptr<ISimpleOperation> Exit() = 0;
  virtual std::shared_ptr<ISimpleOperation> Logout() = 0;

  // The addresses of the login server and of the server-list document; "" when the edition has
  // none.
  virtual std::string LoginServerURL() { return std::string(); }
  virtual std::string GameServerListURL() { return std::string(); }

  // The content network's base address: the one set at run time when one was set, else the
  // edition's configured address.
  std::string AssetBundleURL() const { return assetBundleUrl_ ? *assetBundleUrl_ : ConfiguredAssetBundleURL(); }
  void AssetBundleURL(std::string url) { assetBundleUrl_ = std::move(url); }
  virtual std::string ConfiguredAssetBundleURL() const { return std::string(); }
  // The address of the patch-version document; "" when the edition has none.
  virtual std::string AssetBundlePatchVersionURL() { return std::string(); }

  // The kit's text and int properties by name (device, application, network, role); none and 0
  // when unknown.
  virtual std::optional<std::string> GetPropString(const std::string& name) { return std::nullopt; }
  virtual int32_t GetPropInt(const std::string& name) { return 0; }

  // Editions without an account system or a server choice give no operation (none): callers
  // treat that as a failed operation.
  virtual std::shared_ptr<ILoginOperation> Login(LoginOperationParam param) { return nullptr; }
  virtual std::shared_ptr<ISimpleOperation> LoginGameServer(std::string userId, std::string loginPass) {
    return nullptr;
  }
  virtual std::shared_ptr<IGameServerListOperation> GetGameServerList() { return nullptr; }
  // Selects the server and stores it as the last server.
  virtual std::shared_ptr<ISimpleOperation> SetGameServer(std::string id) { return nullptr; }
  // Sends the player to the new app version; none when the edition has no way to.
  virtual engine::IEnumerator DownloadNewVersion() { return nullptr; }

 private:
  std::optional<std::string> assetBundleUrl_;
};

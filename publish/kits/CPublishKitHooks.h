#pragma once
// What the publish kits ask of the game above them: the login server and the game server of the
// login road, the edition's server list, the signed-in player's account, analytics reports,
// localised texts and the languages a game server offers. The composition root installs the
// game's answers at start-up. Until then (a kit on its own, in a test) every question is answered
// as the game answered it without that service: no server to reach, no account, no text, and
// nothing reported.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/COperationResult.h"
#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "publish/kits/TASDKValue.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "publish/kits/IPublishKit.h"

class CPublishKitHooks {
 public:
  // The error of a step whose server is not there.
  static constexpr const char* ERROR_NETWORK = "ERROR_NETWORK";

  // The answer of a request to the login server or the game server: err is empty on success,
  // mess is the login server's reply and text a fetched document's.
  class Reply : public COperationResult {
   public:
    std::optional<std::string> mess;
    std::string text;
  };

  // The edition's server list: the list-wide addresses and the game servers.
  struct ServerList {
    std::optional<std::string> appDownload;
    std::optional<std::string> bannerList;
    std::optional<std::string> newsList;
    std::optional<std::string> loginServer;
    std::optional<std::string> maintenanceMessage;
    std::optional<std::string> versionCheckUrl;
    std::vector<IPublishKit::CGameServerData> gameServerList;
  };
  // What a fetch of the server list left: its error (none or empty after a success) and the list
  // (none until a fetch succeeded).
  struct ServerListReply {
    std::optional<std::string> err;
    std::shared_ptr<ServerList> server;
  };

  // The game's answers. A task is none when the server it needs is not there; an account fact is
  // none while no player is signed in.
  struct Game {
    // The login server: its own user id, the login with a credential (the reply in out), a
    // document fetched by address, and a new address.
    std::function<std::optional<std::string>()> LoginServerUserId;
    std::function<engine::IEnumerator(std::string credential, std::string serverId, std::shared_ptr<Reply> out)>
        LoginServerLogin;
    std::function<engine::IEnumerator(std::string url, std::shared_ptr<Reply> out)> LoginServerGet;
    std::function<void(const std::string& url)> SetLoginServerUrl;
    // The game server: the login of a login-server user, the logout and a new set-up.
    std::function<engine::IEnumerator(std::string userId, std::string loginPass, std::shared_ptr<Reply> out)>
        GameServerLogin;
    std::function<engine::IEnumerator(std::shared_ptr<Reply> out)> GameServerLogout;
    std::function<engine::IEnumerator()> GameServerReSetup;
    // The server list's fetch, unless a list is held.
    std::function<engine::IEnumerator(std::shared_ptr<ServerListReply> out)> FetchServerList;
    // The signed-in player.
    std::function<std::optional<std::string>()> PlayerId;
    std::function<std::optional<std::string>()> PlayerName;
    std::function<std::optional<int32_t>()> PlayerLevel;
    std::function<std::optional<int32_t>()> PlayerExp;
    // An event for the game's analytics, and a custom event for the publisher's analytics service.
    std::function<void(CAnalyticsEventType type, CSON::CSONPtr parameters)> Analytics;
    std::function<void(const std::string& name, TASDKValues values)> PublisherEvent;
    // The localised text of a dotted id; empty where the tables have none.
    std::function<std::string(const std::string& id)> LocalizedText;
    // The languages the chosen game server offers (none: every language), adopted by the game's
    // language switch.
    std::function<void(const std::optional<std::vector<std::string>>& languages)> ServerLanguages;
  };

  static void Install(Game game);
  static void Reset();

  // The questions as the kits ask them, with the answers of a game without the service where
  // none is installed.
  static std::optional<std::string> LoginServerUserId();
  static engine::IEnumerator LoginServerLogin(std::string credential, std::string serverId, std::shared_ptr<Reply> out);
  static engine::IEnumerator LoginServerGet(std::string url, std::shared_ptr<Reply> out);
  static void SetLoginServerUrl(const std::string& url);
  static engine::IEnumerator GameServerLogin(std::string userId, std::string loginPass, std::shared_ptr<Reply> out);
  static engine::IEnumerator GameServerLogout(std::shared_ptr<Reply> out);
  static engine::IEnumerator GameServerReSetup();
  static engine::IEnumerator FetchServerList(std::shared_ptr<ServerListReply> out);
  static std::optional<std::string> PlayerId();
  static std::optional<std::string> PlayerName();
  static std::optional<int32_t> PlayerLevel();
  static std::optional<int32_t> PlayerExp();
  static void Analytics(CAnalyticsEventType type, CSON::CSONPtr parameters);
  static void PublisherEvent(const std::string& name, TASDKValues values);
  static std::string LocalizedText(const std::string& id);
  static void ServerLanguages(const std::optional<std::vector<std::string>>& languages);
};

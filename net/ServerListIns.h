#pragma once
// The server list of the edition, fetched once per run: the login server, the game servers, the
// addresses of the version check, app download, news and banners, and a maintenance message,
// after the overrides for the running app version and bundle version.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/base/CSingletonBase.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"

class IWebTransport;

class ServerListIns : public CSingletonBase<ServerListIns>, public std::enable_shared_from_this<ServerListIns> {
 public:
  // Tries of one fetch, and the seconds without data after which a try is abandoned.
  static constexpr int32_t kTries = 3;
  static constexpr double kStallSeconds = 5.0;

  struct GameServerInfo {
    std::string id;
    std::string name;
    std::string url;
    std::string status;
    bool recommend = false;
    std::string gameId;
    std::vector<std::string> languages;
    // Members the list may leave out.
    std::optional<std::string> loginServer;
    std::optional<std::string> newsList;
    std::optional<std::string> bannerList;
    std::optional<std::string> appDownload;
    std::optional<std::string> maintenanceMessage;
    std::optional<std::string> versionCheckUrl;
    static constexpr auto Fields() {
      using G = GameServerInfo;
      return record::FieldList{CLIENT_FIELD(G, id), CLIENT_FIELD(G, name),
                        CLIENT_FIELD(G, url), CLIENT_FIELD(G, status),
                        CLIENT_FIELD(G, recommend), CLIENT_FIELD(G, gameId),
                        CLIENT_FIELD(G, languages), CLIENT_FIELD(G, loginServer),
                        CLIENT_FIELD(G, newsList), CLIENT_FIELD(G, bannerList),
                        CLIENT_FIELD(G, appDownload),
                        CLIENT_FIELD(G, maintenanceMessage),
                        CLIENT_FIELD(G, versionCheckUrl)};
    }
  };

  struct ServerList {
    std::optional<std::string> appDownload;
    std::optional<std::string> bannerList;
    std::optional<std::string> newsList;
    std::optional<std::string> loginServer;
    std::optional<std::string> maintenanceMessage;
    std::optional<std::string> versionCheckUrl;
    std::vector<GameServerInfo> gameServerList;
    static constexpr auto Fields() {
      using L = ServerList;
      return record::FieldList{CLIENT_FIELD(L, appDownload), CLIENT_FIELD(L, bannerList),
                        CLIENT_FIELD(L, newsList), CLIENT_FIELD(L, loginServer),
                        CLIENT_FIELD(L, maintenanceMessage),
                        CLIENT_FIELD(L, versionCheckUrl),
                        CLIENT_FIELD(L, gameServerList)};
    }
  };

  // The held list; none until a fetch succeeded.
  std::shared_ptr<ServerList> server;
  // The error of the last fetch; none or empty when it succeeded.
  std::optional<std::string> err;

  // Reads the document: the members of "versions" for the app version, then those of "verCodes"
  // for the bundle version, replace the top-level members of the same names; then the
  // "gameServerList" table becomes the servers. On success holds the list and clears err; else
  // sets err to the parser's message and holds nothing.
  bool Parse(std::string_view text, const std::string& appVersion, const std::string& bundleVersion);

  // Step task: fetches the publish kit's server-list document and reads it, unless a list is
  // held. A failure is logged and reported to analytics; the next Request fetches again.
  engine::IEnumerator Request();

  // The platform's web requests for the fetch.
  static void SetTransport(std::shared_ptr<IWebTransport> transport);

  void Dispose() {
    server.reset();
    err.reset();
  }
};

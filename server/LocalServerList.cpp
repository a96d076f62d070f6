#include "server/LocalServerList.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "server/ContentServer.h"
#include "server/GameApiServer.h"

namespace server {

std::string LocalServerList::Document(const GameApiServer& game, const ContentServer& content, bool lobbyLists) {
  using Role = GameApiServer::Role;
  nlohmann::ordered_json list;
  list["loginServer"] = game.BaseUrl(Role::Login);
  if (lobbyLists) {
    const std::string base = content.BaseUrl() + kLobbyFolder + "/";
    list["newsList"] = base + "news_list.json";
    list["bannerList"] = base + "banner_list.json";
  }
  list["versionCheckUrl"] = content.BaseUrl() + kVersionDocument;
  list["gameServerList"] = nlohmann::ordered_json::array(
      {nlohmann::ordered_json::array({"id", "name", "url", "gameId", "recommend"}),
       nlohmann::ordered_json::array({"1", "Local", game.BaseUrl(Role::Game), "vostrel", true})});
  return list.dump();
}

void LocalServerList::Publish(GameApiServer& game, ContentServer& content, const std::string& contentDir) {
  std::error_code ec;
  const bool lobbyLists = !contentDir.empty() && std::filesystem::is_directory(std::filesystem::path(contentDir) / kLobbyFolder, ec);
  content.PutFile(kVersionDocument, R"({"Result":"ok","Mess":{"MinAppVersion":0,"MinBundleVersion":0}})");
  game.SetServerList(Document(game, content, lobbyLists));
}

}  // namespace server

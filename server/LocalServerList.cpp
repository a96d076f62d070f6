#include "server/LocalServerList.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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
  // Two entries of the one game server, so that the title's server list has a choice to offer:
  // the recommended one and a second one beside it, named in the server's sample language.
  const bool chinese = game.SampleLanguage() == "zh-cn";
  list["gameServerList"] = nlohmann::ordered_json::array(
      {nlohmann::ordered_json::array({"id", "name", "url", "gameId", "recommend", "status"}),
       nlohmann::ordered_json::array({"1", chinese ? "本地" : "Local", game.BaseUrl(Role::Game), "vostrel", true, "normal"}),
       nlohmann::ordered_json::array({"2", chinese ? "本地 2" : "Local 2", game.BaseUrl(Role::Game), "vostrel", false, "normal"})});
  return list.dump();
}

// The news pages and banner pictures a folder's lists name on the web are written against
// "https://localhost/", since the set's port is known only once it runs: each list is served with
// that address turned into the lobby folder of this content network, where the pages and pictures lie.
void LocalServerList::PublishLobbyList(ContentServer& content, const std::string& contentDir, const std::string& name) {
  const std::filesystem::path file = std::filesystem::path(contentDir) / kLobbyFolder / name;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  std::string list = text.str();
  const std::string placeholder = std::string("\"") + kSampleWebHost;
  const std::string served = "\"" + content.BaseUrl() + kLobbyFolder + "/";
  for (size_t at = list.find(placeholder); at != std::string::npos; at = list.find(placeholder, at + served.size()))
    list.replace(at, placeholder.size(), served);
  content.PutFile(std::string(kLobbyFolder) + "/" + name, list);
}

void LocalServerList::Publish(GameApiServer& game, ContentServer& content, const std::string& contentDir) {
  std::error_code ec;
  const bool lobbyLists = !contentDir.empty() && std::filesystem::is_directory(std::filesystem::path(contentDir) / kLobbyFolder, ec);
  content.PutFile(kVersionDocument, R"({"Result":"ok","Mess":{"MinAppVersion":0,"MinBundleVersion":0}})");
  if (lobbyLists) {
    PublishLobbyList(content, contentDir, "news_list.json");
    PublishLobbyList(content, contentDir, "banner_list.json");
  }
  game.SetServerList(Document(game, content, lobbyLists));
}

}  // namespace server

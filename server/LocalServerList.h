#pragma once
// The server-list document of a local server set, written once for both of its roads: the set the
// client starts in its own process and the `server` program started apart. It names the login
// server, the game server and every document the client reads beside them: the version check
// (which this set serves beside the patch document, turning no build away), and, when the content
// network publishes the lobby's folder, the news and banner lists. The chat endpoint's address
// reaches the client through the game server's login reply (GameApiServer::SetChatUrl).
#include <string>

namespace server {

class ContentServer;
class GameApiServer;

class LocalServerList {
 public:
  // The version-check document the content network serves beside the patch document.
  static constexpr const char* kVersionDocument = "version_check.json";
  // The folder of the lobby's documents in a content network folder.
  static constexpr const char* kLobbyFolder = "lobby";

  // The host the folder's news and banner lists write their web pages and pictures under.
  static constexpr const char* kSampleWebHost = "https://localhost/";

  // Puts the version-check document on the content network and gives the game server its list.
  // contentDir is the folder the content network publishes ("" for none: then the list names no
  // lobby document). The list names the game server twice (ids "1", recommended, and "2"), each
  // with gameId, the id the game's kits expect.
  static void Publish(GameApiServer& game, ContentServer& content, const std::string& contentDir);
  // The list's text for these servers, as Publish gives it.
  static std::string Document(const GameApiServer& game, const ContentServer& content, bool lobbyLists);

 private:
  // Serves the folder's list with the sample host turned into the lobby folder of this network.
  static void PublishLobbyList(ContentServer& content, const std::string& contentDir, const std::string& name);
};

}  // namespace server

#include "app/EmbeddedServer.h"

#include <cstdio>
#include <filesystem>

#include "engine/net/WebRequest.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "server/AccountService.h"
#include "server/ContentServer.h"
#include "server/GameApiServer.h"
#include "server/TestCertificates.h"

namespace embedded {

struct EmbeddedServer::Impl {
  std::string dataDir;
  server::TlsFiles tls;
  std::unique_ptr<server::ContentServer> content;
  std::unique_ptr<server::GameApiServer> game;
  std::unique_ptr<server::AccountService> accounts;
};

EmbeddedServer::EmbeddedServer(std::string dataDir) : impl_(std::make_unique<Impl>()) { impl_->dataDir = std::move(dataDir); }

EmbeddedServer::~EmbeddedServer() { Stop(); }

bool EmbeddedServer::Start() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = impl_->dataDir;
  fs::create_directories(root / "game", ec);
  if (ec) {
    std::fprintf(stderr, "client: cannot create %s: %s\n", (root / "game").c_str(), ec.message().c_str());
    return false;
  }
  // A fresh authority per run: nothing signed by it outlives the process.
  impl_->tls = server::TestCertificates::Generate((root / "tls").string());
  impl_->content = std::make_unique<server::ContentServer>(impl_->tls);
  impl_->game = std::make_unique<server::GameApiServer>((root / "game").string(), impl_->tls);
  impl_->accounts = std::make_unique<server::AccountService>(impl_->tls);
  if (!impl_->content->Start(1)) {
    std::fprintf(stderr, "client: the local content network cannot bind a loopback port\n");
    return false;
  }
  if (!impl_->game->Start()) {
    std::fprintf(stderr, "client: the local login and game servers cannot start\n");
    return false;
  }
  if (!impl_->accounts->Start()) {
    std::fprintf(stderr, "client: the local account service cannot start\n");
    return false;
  }
  // The lobby's documents (news list, banner list) as the build packed them for the content network.
  std::string lobbyLists;
#ifdef CLIENT_CONTENT_NETWORK_DIR
  const fs::path lobby = fs::path(CLIENT_CONTENT_NETWORK_DIR) / "lobby";
  if (fs::is_directory(lobby, ec)) {
    impl_->content->LoadFolder(lobby.string(), "lobby/");
    const std::string base = impl_->content->BaseUrl() + "lobby/";
    lobbyLists = R"(,"newsList":")" + base + R"(news_list.json","bannerList":")" + base + R"(banner_list.json")";
  }
#endif
  server::AccountService* accounts = impl_->accounts.get();
  impl_->game->SetAccountTokenCheck([accounts](const std::string& token) { return accounts->IsAccessTokenValid(token); });
  using Role = server::GameApiServer::Role;
  impl_->game->SetServerList(R"({"loginServer":")" + impl_->game->BaseUrl(Role::Login) + R"(")" + lobbyLists +
                             R"(,"gameServerList":[["id","name","url","gameId","recommend"],["1","Local",")" +
                             impl_->game->BaseUrl(Role::Game) + R"(","vostrel",true]]})");
  return true;
}

void EmbeddedServer::Stop() {
  if (!impl_) return;
  if (impl_->game) impl_->game->Stop();
  if (impl_->accounts) impl_->accounts->Stop();
  if (impl_->content) impl_->content->Stop();
}

std::string EmbeddedServer::ServerListUrl() const { return impl_->game ? impl_->game->ServerListUrl() : std::string(); }
std::string EmbeddedServer::CaFile() const { return impl_->tls.caCert; }

void UseServerList(const std::string& serverListUrl, const std::string& caFile) {
  if (!caFile.empty()) engine::WebRequest::SetTrustedCaFile(caFile, true);
  CPublishKitFactory::Override(CPublisher::NoPublisher, [serverListUrl] {
    auto kit = std::make_shared<CPublishKit_NoPublish>();
    kit->PublishKitData = CPublishKitFactory::DefaultData(CPublisher::NoPublisher);
    kit->PublishKitData->GameServerListURL = serverListUrl;
    kit->PublishKitData->ServerCode = "local";
    return kit;
  });
}

}  // namespace embedded

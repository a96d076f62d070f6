#include "app/EmbeddedServer.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/NativeBridge.h"
#include "server/game/StageDesign.h"
#include "server/AccountService.h"
#include "server/ContentServer.h"
#include "server/ChatEndpoint.h"
#include "server/GameApiServer.h"
#include "server/LocalServerList.h"
#include "server/PublisherSdkStandIn.h"
#include "server/TestCertificates.h"

namespace embedded {

struct EmbeddedServer::Impl {
  std::string dataDir;
  std::string contentDir;
  std::string sampleLanguage = "en";
  std::string keyFolder;
  server::TlsFiles tls;
  std::unique_ptr<server::ContentServer> content;
  std::unique_ptr<server::GameApiServer> game;
  std::unique_ptr<server::ChatEndpoint> chat;
  std::unique_ptr<server::AccountService> accounts;
  std::shared_ptr<server::PublisherSdkStandIn> publisherSdk;
  std::vector<std::string> ownUrls;  // the addresses this process's transfers count as its own work
};

EmbeddedServer::EmbeddedServer(std::string dataDir, std::string contentDir) : impl_(std::make_unique<Impl>()) {
  impl_->dataDir = std::move(dataDir);
  impl_->contentDir = std::move(contentDir);
}

EmbeddedServer::~EmbeddedServer() { Stop(); }

void EmbeddedServer::SampleLanguage(std::string language) { impl_->sampleLanguage = std::move(language); }
void EmbeddedServer::RepeatableDraws(uint32_t seed) { server::StageDesign::FixDrawSeed(seed); }

void EmbeddedServer::KeyFolder(std::string dir) { impl_->keyFolder = std::move(dir); }

bool EmbeddedServer::Start() {
  // A server's set-up raises its failures (a certificate that cannot be written, a database that
  // cannot be opened): each ends here as one line that names the folder.
  try {
    return StartServers();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "client: the local servers cannot start in %s: %s\n", impl_->dataDir.c_str(), e.what());
  }
  return false;
}

bool EmbeddedServer::StartServers() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = impl_->dataDir;
  for (const char* folder : {"game", "accounts"}) {
    fs::create_directories(root / folder, ec);
    if (ec) {
      std::fprintf(stderr, "client: cannot create %s: %s\n", (root / folder).c_str(), ec.message().c_str());
      return false;
    }
  }
  // The install keeps its authority and server certificate from start to start (making them anew
  // is a good part of a start's work); a set that would fail a connection is made anew.
  impl_->tls = server::TestCertificates::Keep((root / "tls").string());
  impl_->content = std::make_unique<server::ContentServer>(impl_->tls);
  impl_->game = std::make_unique<server::GameApiServer>((root / "game").string(), impl_->tls);
  impl_->game->SetKeyFolder(impl_->keyFolder);
  // The accounts outlive the run: a second start logs in to the account the first one made.
  server::AccountService::Options accountOptions;
  accountOptions.databasePath = (root / "accounts" / "accounts.sqlite").string();
  impl_->accounts = std::make_unique<server::AccountService>(accountOptions, impl_->tls);
  if (!impl_->contentDir.empty()) {
    if (!fs::is_regular_file(fs::path(impl_->contentDir) / kPatchDocument, ec)) {
      std::fprintf(stderr, "client: %s holds no %s: it is not a content network folder\n", impl_->contentDir.c_str(),
                   kPatchDocument);
      return false;
    }
    impl_->content->LoadFolder(impl_->contentDir);
  }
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
  impl_->game->SetSampleLanguage(impl_->sampleLanguage);
  if (server::GameDatabase* db = impl_->game->Database()) {
    impl_->chat = std::make_unique<server::ChatEndpoint>(*db, impl_->tls);
    if (!impl_->chat->Start()) {
      std::fprintf(stderr, "client: the local chat endpoint cannot bind a loopback port\n");
      return false;
    }
    impl_->game->SetChatUrl(impl_->chat->Url());
    impl_->chat->PostSampleMessages(impl_->sampleLanguage);
  }
  server::AccountService* accounts = impl_->accounts.get();
  impl_->game->SetAccountTokenOwner([accounts](const std::string& token) { return accounts->AccountOfAccessToken(token); });
  server::GameApiServer* game = impl_->game.get();
  impl_->publisherSdk = std::make_shared<server::PublisherSdkStandIn>(
      (root / "publisher").string(),
      [game](const std::string& uid, const std::string& token) { game->AllowPublisherLogin(uid, token); });
  impl_->publisherSdk->SetPayment([game](const std::string& orderId) { return game->PayOrder(orderId); });
  // The same list as the server program's apart, from the same code.
  server::LocalServerList::Publish(*impl_->game, *impl_->content, impl_->contentDir);
  // These servers run in this process: a wait for their answer is a wait for this process's own
  // work, never for a silent peer, however long a loaded machine takes.
  impl_->ownUrls = {impl_->game->BaseUrl(server::GameApiServer::Role::Game),
                    impl_->game->BaseUrl(server::GameApiServer::Role::Login), impl_->content->BaseUrl(),
                    impl_->accounts->RootUrl()};
  for (const std::string& url : impl_->ownUrls) engine::WebRequest::CountAsOwnWork(url);
  return true;
}

void EmbeddedServer::Stop() {
  if (!impl_) return;
  for (const std::string& url : impl_->ownUrls) engine::WebRequest::CountAsOwnWork(url, false);
  impl_->ownUrls.clear();
  // A server's stop waits for each idle kept-alive connection until its keep-alive time-out
  // (seconds): the client in this process closes its connections first, so the stop is at once.
  if (impl_->game || impl_->accounts || impl_->content) engine::WebRequest::CloseConnections();
  if (impl_->chat) impl_->chat->Stop();
  if (impl_->game) impl_->game->Stop();
  if (impl_->accounts) impl_->accounts->Stop();
  if (impl_->content) impl_->content->Stop();
}

std::string EmbeddedServer::ServerListUrl() const { return impl_->game ? impl_->game->ServerListUrl() : std::string(); }
std::string EmbeddedServer::CaFile() const { return impl_->tls.caCert; }
std::string EmbeddedServer::AccountUrl() const { return impl_->accounts ? impl_->accounts->RootUrl() : std::string(); }
std::shared_ptr<server::PublisherSdkStandIn> EmbeddedServer::PublisherSdk() const { return impl_->publisherSdk; }

std::string EmbeddedServer::ContentUrl() const {
  return impl_->content && !impl_->contentDir.empty() ? impl_->content->BaseUrl() : std::string();
}

EmbeddedServer::ContentTally EmbeddedServer::Tally() const {
  ContentTally tally;
  if (!impl_->content) return tally;
  for (const server::RequestRecord& r : impl_->content->Requests()) {
    if (r.method != "GET") continue;
    // Bundles lie in <version>/<platform>/ beside that folder's documents; the manifest is named
    // after the platform folder.
    const std::string path = r.path.starts_with('/') ? r.path.substr(1) : r.path;
    const size_t first = path.find('/');
    const size_t second = first == std::string::npos ? std::string::npos : path.find('/', first + 1);
    bool bundle = false;
    if (second != std::string::npos && !path.starts_with("lobby/")) {
      const std::string platform = path.substr(first + 1, second - first - 1);
      const std::string name = path.substr(second + 1);
      bundle = name != "AbCrcMap" && name != "AbGroupFile" && name != platform;
    }
    ++(bundle ? tally.bundles : tally.documents);
  }
  return tally;
}

std::string FindContentFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const fs::path& dir : {exe.parent_path(), exe.parent_path().parent_path()}) {
    const fs::path candidate = dir / "content_network";
    if (fs::is_regular_file(candidate / kPatchDocument, ec)) return candidate.string();
  }
  return {};
}

std::string UserKeyFolder() {
  namespace fs = std::filesystem;
  fs::path state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && fs::path(xdg).is_absolute()) {
    state = xdg;
  } else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
    state = fs::path(home) / ".local" / "state";
  } else {
    return {};
  }
  return (state / "client" / "local-server-keys").string();
}

void UseServerList(const std::string& serverListUrl, const std::string& caFile, const std::string& contentUrl,
                   const std::string& accountUrl) {
  if (!caFile.empty()) engine::WebRequest::SetTrustedCaFile(caFile, true);
  std::string content = contentUrl;
  if (!content.empty() && content.back() != '/') content += '/';
  for (const auto& entry : EnumNameTable<CPublisher>::entries) {
    const CPublisher edition = entry.value;
    if (!CPublishKitFactory::MakeBuilt(edition)) continue;  // an edition without a kit in this system
    CPublishKitFactory::Override(edition, [edition, serverListUrl, content, accountUrl] {
      std::shared_ptr<IPublishKit> kit = CPublishKitFactory::MakeBuilt(edition);
      CPublishKitData& data = *kit->PublishKitData;
      data.GameServerListURL = serverListUrl;
      data.ServerCode = "local";
      // The studio editions' account SDK: "local" is not the staging code, so the address it
      // uses is the production one.
      data.AccountServerProdURL = accountUrl;
      if (!content.empty()) {
        // The patch document sits at the top of the content network, the bundles below it in the
        // folder of the version it names.
        data.AssetBundleURL = content;
        data.AssetBundlePatchVersionURL = content + "{1}.json";
        data.AssetBundlePatchVersionName = "patch_version";
      }
      return kit;
    });
  }
}

void UsePublisherSdk(std::shared_ptr<server::PublisherSdkStandIn> sdk) { NativeBridge::SetChannel(std::move(sdk)); }

void UsePublisherPlatform(const std::string& folder, const std::string& platformUrl) {
  auto sdk = std::make_shared<server::PublisherSdkStandIn>(folder, nullptr);
  sdk->SetPlatform(platformUrl);
  UsePublisherSdk(std::move(sdk));
}

}  // namespace embedded

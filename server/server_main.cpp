// The local server: serves a content folder, and plays the game and login servers and the studio
// account service, over HTTPS on loopback until interrupted.
//   server [--content DIR] [--port N] [--domains N] [--tls-dir DIR] [--data DIR] [--resources DIR]
//          [--development-login yes|no]
// It prints the CA file the client must trust, the base address of every content domain, the
// game and login servers' addresses, the account service's address and the server-list document's
// address. The game server keeps its players, and the account service its accounts, in DIR (by
// default a folder beside the certificates); --resources names the built design data whose
// progress script the game server follows. The login server takes the development login (an
// account id with no secret) only with --development-login yes.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "server/AccountService.h"
#include "server/ContentServer.h"
#include "server/GameApiServer.h"
#include "engine/app/Resources.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::string content, tlsDir = (std::filesystem::temp_directory_path() / "client-local-server-tls").string();
  std::string data;
  int port = 0, domains = 1;
  bool developmentLogin = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--content") content = argv[i + 1];
    else if (key == "--port") port = std::atoi(argv[i + 1]);
    else if (key == "--domains") domains = std::atoi(argv[i + 1]);
    else if (key == "--tls-dir") tlsDir = argv[i + 1];
    else if (key == "--data") data = argv[i + 1];
    else if (key == "--resources") engine::Resources::SetRoot(argv[i + 1]);
    else if (key == "--development-login" && (std::string(argv[i + 1]) == "yes" || std::string(argv[i + 1]) == "no"))
      developmentLogin = std::string(argv[i + 1]) == "yes";
    else {
      std::fprintf(stderr, "unknown option %s\n", key.c_str());
      return 2;
    }
  }
  const server::TlsFiles tls = server::TestCertificates::Generate(tlsDir);
  server::ContentServer srv(tls);
  if (!content.empty()) srv.LoadFolder(content);
  if (!srv.Start(domains < 1 ? 1 : domains, port)) {
    std::fprintf(stderr, "cannot bind the server ports\n");
    return 1;
  }
  if (data.empty()) data = (std::filesystem::path(tlsDir).parent_path() / "client-local-server-data").string();
  std::filesystem::create_directories(data);
  server::GameApiServer game(data, tls);
  game.SetDevelopmentMode(developmentLogin);
  if (!game.Start()) {
    std::fprintf(stderr, "cannot start the game and login servers\n");
    srv.Stop();
    return 1;
  }
  server::AccountService::Options accountOptions;
  accountOptions.databasePath = (std::filesystem::path(data) / "accounts.sqlite").string();
  server::AccountService accounts(accountOptions, tls);
  if (!accounts.Start()) {
    std::fprintf(stderr, "cannot start the account service\n");
    game.Stop();
    srv.Stop();
    return 1;
  }
  game.SetAccountTokenOwner([&accounts](const std::string& token) { return accounts.AccountOfAccessToken(token); });
  using Role = server::GameApiServer::Role;
  game.SetServerList(R"({"loginServer":")" + game.BaseUrl(Role::Login) + R"(","gameServerList":[["id","name","url"],["1","Local",")" +
                     game.BaseUrl(Role::Game) + R"("]]})");
  std::printf("trusted CA: %s\n", srv.Tls().caCert.c_str());
  for (int d = 0; d < srv.DomainCount(); ++d) std::printf("domain %d: %s\n", d, srv.BaseUrl(d).c_str());
  std::printf("game server: %s\n", game.BaseUrl(Role::Game).c_str());
  std::printf("login server: %s\n", game.BaseUrl(Role::Login).c_str());
  std::printf("account service: %s\n", accounts.RootUrl().c_str());
  std::printf("server list: %s\n", game.ServerListUrl().c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  game.Stop();
  accounts.Stop();
  srv.Stop();
  return 0;
}

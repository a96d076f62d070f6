// The local server: serves a content folder, and plays the game and login servers, the chat
// endpoint (WebSocket over TLS) and the studio account service, on loopback until interrupted.
//   server [--content DIR] [--port N] [--domains N] [--tls-dir DIR] [--data DIR] [--resources DIR]
//          [--development-login yes|no] [--publisher-platform yes|no]
//   server --refund ORDER [--data DIR | --tls-dir DIR]
//   server --help
// It prints the CA file the client must trust, the base address of every content domain, the
// game and login servers' addresses, the account service's address, the server-list document's
// address and the chat endpoint's. The game server keeps its players (and the chat its history),
// and the account service its accounts, in DIR (by default a folder beside the certificates);
// --resources names the built design data whose progress script the game server follows. The
// login server takes the development login (an account id with no secret) only with
// --development-login yes. --publisher-platform yes also serves, on a port of its own, the
// publisher platform's side of its SDK (its users, their login tokens, and the payment of their
// unpaid game orders): development only, as anyone who reaches that port can pay for goods; a
// real set has the real platform. --refund is the payment side's refund of one paid store order, made
// by the operator on the machine (no request over the network reaches it): it changes the game
// server's data in DIR, whether or not a server runs on it, prints what it did and exits (0
// refunded, 1 nothing to refund or no usable data).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/AccountService.h"
#include "server/ChatEndpoint.h"
#include "server/ContentServer.h"
#include "server/GameApiServer.h"
#include "server/LocalServerList.h"
#include "server/PublisherPlatform.h"
#include "engine/app/Resources.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

struct Option {
  const char* name;
  const char* value;
  const char* help;
  std::function<bool(const std::string&)> set;  // false: the value is not valid
};

bool Number(const std::string& text, int& out, int least, int most) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < least || v > most) return false;
  out = static_cast<int>(v);
  return true;
}

void PrintHelp(const char* program, const std::vector<Option>& options) {
  std::printf("usage: %s [options]\n", program);
  std::printf("Serves a content folder and plays the game and login servers over HTTPS on loopback until\n"
              "interrupted; prints the CA file to trust and every server's address.\n\noptions:\n");
  for (const auto& o : options) {
    const std::string left = std::string(o.name) + " " + o.value;
    std::printf("  %-22s %s\n", left.c_str(), o.help);
  }
  std::printf("  %-22s %s\n", "--help", "print this help and exit");
}

}  // namespace

int main(int argc, char** argv) {
  std::string content, tlsDir = (std::filesystem::temp_directory_path() / "client-local-server-tls").string();
  std::string data, refundOrder;
  int port = 0, domains = 1;
  bool developmentLogin = false, publisherPlatform = false;
  const std::vector<Option> options = {
      {"--content", "DIR", "the folder of files the content network serves",
       [&](const std::string& v) { return !(content = v).empty(); }},
      {"--port", "N", "the first content domain's port (default: any free port)",
       [&](const std::string& v) { return Number(v, port, 0, 65535); }},
      {"--domains", "N", "how many content domains to serve, one port each (default 1)",
       [&](const std::string& v) { return Number(v, domains, 1, 64); }},
      {"--tls-dir", "DIR", "the private folder of the generated certificates and key",
       [&](const std::string& v) { return !(tlsDir = v).empty(); }},
      {"--data", "DIR", "the private folder of the game server's database (default: beside the certificates)",
       [&](const std::string& v) { return !(data = v).empty(); }},
      {"--resources", "DIR", "the built design data whose progress script the game server follows",
       [&](const std::string& v) {
         if (v.empty()) return false;
         engine::Resources::SetRoot(v);
         return true;
       }},
      {"--development-login", "yes|no", "whether the login server takes the development login (default no)",
       [&](const std::string& v) {
         if (v != "yes" && v != "no") return false;
         developmentLogin = v == "yes";
         return true;
       }},
      {"--publisher-platform", "yes|no",
       "development only: also serve the publisher platform's side of its SDK (users, login tokens,\n"
       "                         payments), which pays its users' orders with no money (default no)",
       [&](const std::string& v) {
         if (v != "yes" && v != "no") return false;
         publisherPlatform = v == "yes";
         return true;
       }},
      {"--refund", "ORDER", "refund that paid store order in the game server's data and exit",
       [&](const std::string& v) { return !(refundOrder = v).empty(); }},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (key == "--help" || key == "-h") {
      PrintHelp(argv[0], options);
      return 0;
    }
    const Option* option = nullptr;
    for (const auto& o : options)
      if (key == o.name) option = &o;
    if (!option) {
      std::fprintf(stderr, "unknown option %s (see --help)\n", key.c_str());
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "option %s needs a value: %s %s\n", key.c_str(), option->name, option->value);
      return 2;
    }
    const std::string value = argv[++i];
    if (!option->set(value)) {
      std::fprintf(stderr, "option %s: \"%s\" is not a valid %s\n", key.c_str(), value.c_str(), option->value);
      return 2;
    }
  }
  if (data.empty()) data = (std::filesystem::path(tlsDir).parent_path() / "client-local-server-data").string();
  if (!refundOrder.empty()) {
    std::string why;
    const auto done = server::GameApiServer::RefundStoredOrder(data, refundOrder, &why);
    if (done == server::GameApiServer::StoredRefund::Refunded) {
      std::printf("refunded order %s\n", refundOrder.c_str());
      return 0;
    }
    std::fprintf(stderr, "nothing refunded: %s\n", why.c_str());
    return 1;
  }
  server::TlsFiles tls;
  try {
    tls = server::TestCertificates::Generate(tlsDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot make the certificates in %s: %s\n", tlsDir.c_str(), e.what());
    return 1;
  }
  server::ContentServer srv(tls);
  if (!content.empty()) srv.LoadFolder(content);
  if (!srv.Start(domains < 1 ? 1 : domains, port)) {
    std::fprintf(stderr, "cannot bind the server ports\n");
    return 1;
  }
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
  std::unique_ptr<server::ChatEndpoint> chat;
  if (server::GameDatabase* db = game.Database()) {
    chat = std::make_unique<server::ChatEndpoint>(*db, tls);
    if (!chat->Start()) {
      std::fprintf(stderr, "cannot start the chat endpoint\n");
      accounts.Stop();
      game.Stop();
      srv.Stop();
      return 1;
    }
    game.SetChatUrl(chat->Url());
    chat->PostSampleMessages();
  }
  std::unique_ptr<server::PublisherPlatform> platform;
  if (publisherPlatform) {
    platform = std::make_unique<server::PublisherPlatform>((std::filesystem::path(data) / "publisher").string(), game, tls);
    bool started = false;
    try {
      started = platform->Start();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
    if (!started) {
      std::fprintf(stderr, "cannot start the publisher platform\n");
      if (chat) chat->Stop();
      accounts.Stop();
      game.Stop();
      srv.Stop();
      return 1;
    }
  }
  // The same list as the client's own server set, from the same code.
  server::LocalServerList::Publish(game, srv, content);
  using Role = server::GameApiServer::Role;
  std::printf("trusted CA: %s\n", srv.Tls().caCert.c_str());
  for (int d = 0; d < srv.DomainCount(); ++d) std::printf("domain %d: %s\n", d, srv.BaseUrl(d).c_str());
  std::printf("game server: %s\n", game.BaseUrl(Role::Game).c_str());
  std::printf("login server: %s\n", game.BaseUrl(Role::Login).c_str());
  std::printf("account service: %s\n", accounts.RootUrl().c_str());
  std::printf("server list: %s\n", game.ServerListUrl().c_str());
  if (platform) std::printf("publisher platform: %s\n", platform->BaseUrl().c_str());
  if (chat) std::printf("chat: %s\n", chat->Url().c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (platform) platform->Stop();
  if (chat) chat->Stop();
  game.Stop();
  accounts.Stop();
  srv.Stop();
  return 0;
}

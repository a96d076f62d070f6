// The local server: serves a content folder over HTTPS on loopback until interrupted.
//   server [--content DIR] [--port N] [--domains N] [--tls-dir DIR]
// It prints the CA file the client must trust and the base address of every domain.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "server/ContentServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::string content, tlsDir = (std::filesystem::temp_directory_path() / "client-local-server-tls").string();
  int port = 0, domains = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--content") content = argv[i + 1];
    else if (key == "--port") port = std::atoi(argv[i + 1]);
    else if (key == "--domains") domains = std::atoi(argv[i + 1]);
    else if (key == "--tls-dir") tlsDir = argv[i + 1];
    else {
      std::fprintf(stderr, "unknown option %s\n", key.c_str());
      return 2;
    }
  }
  server::ContentServer srv(server::TestCertificates::Generate(tlsDir));
  if (!content.empty()) srv.LoadFolder(content);
  if (!srv.Start(domains < 1 ? 1 : domains, port)) {
    std::fprintf(stderr, "cannot bind the server ports\n");
    return 1;
  }
  std::printf("trusted CA: %s\n", srv.Tls().caCert.c_str());
  for (int d = 0; d < srv.DomainCount(); ++d) std::printf("domain %d: %s\n", d, srv.BaseUrl(d).c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  srv.Stop();
  return 0;
}

#pragma once
// The local server set that the client runs in its own process when no remote set is named: the
// content network, the login and game servers and the account service, on loopback ports, with a
// throw-away certificate authority that becomes the only one the client trusts. The edition
// without publisher is pointed at its server list.
#include <memory>
#include <string>

namespace embedded {

class EmbeddedServer {
 public:
  // dataDir keeps the servers' databases and certificates between runs.
  explicit EmbeddedServer(std::string dataDir);
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  // Starts every server; false (with the reason on standard error) when one cannot.
  bool Start();
  void Stop();

  std::string ServerListUrl() const;
  std::string CaFile() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Points the edition without publisher at a server list; when caFile is not empty, that authority
// is the only one trusted.
void UseServerList(const std::string& serverListUrl, const std::string& caFile);

}  // namespace embedded

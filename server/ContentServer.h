#pragma once
// The local content network: files served over HTTPS (cpp-httplib on OpenSSL), put in memory or
// read from a loaded folder when asked for, on one loopback port per domain, with faults that
// tests arm per path.
//
// Every domain serves the same files; a file's URL is https://localhost:<port(domain)>/<path>, the
// query is ignored (the client adds "?t=" and "?crc=" to defeat caches). GET honours "Range"
// unless a fault says otherwise; HEAD gives the headers only. Faults and the request log are kept
// per domain, so backup-domain tests can break one domain and watch another.
//
// Threads: each domain's server runs on a thread the ContentServer owns; Stop() (or the
// destructor) ends stalled transfers and joins every thread. All member functions may be called
// from the test's thread while the servers run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/TestCertificates.h"

namespace server {

struct Fault {
  enum class Kind {
    Stall,        // send `afterBytes` of the body, then nothing until the server stops
    Trickle,      // send `chunkBytes` every `intervalMs` until the body is sent
    Error500,     // answer 500 with a short text body
    Drop,         // send `afterBytes` of the body, then close the connection
    IgnoreRange,  // answer 200 with the whole body whatever "Range" asks
  };
  Kind kind = Kind::Stall;
  int64_t afterBytes = 0;
  int64_t chunkBytes = 1;
  int32_t intervalMs = 50;
  // How many requests of the path the fault applies to; -1 = every request.
  int32_t times = -1;
};

// One request as the log keeps it: no header but "Range", no body. The log keeps the newest
// 20,000 requests.
struct RequestRecord {
  int32_t domain = 0;
  std::string method;
  std::string path;   // without the query, with the leading "/"
  std::string query;  // without the "?"
  std::string range;  // the "Range" header, empty when none
};

class ContentServer {
 public:
  // Serves with the given certificate; TestCertificates::Shared() by default.
  explicit ContentServer(TlsFiles tls = TestCertificates::Shared());
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Starts `domains` servers on free loopback ports (or on firstPort, firstPort + 1, ... when
  // firstPort is not 0). False when a port cannot be bound.
  bool Start(int32_t domains = 1, int32_t firstPort = 0, const std::string& host = "127.0.0.1");
  void Stop();

  int32_t DomainCount() const;
  int32_t Port(int32_t domain = 0) const;
  // "localhost:<port>", the host part the client's domain table names.
  std::string Host(int32_t domain = 0) const;
  // "https://localhost:<port>/"
  std::string BaseUrl(int32_t domain = 0) const;
  const TlsFiles& Tls() const;

  // Files; path without a leading "/" ("5/AbCrcMap"). Replaces an earlier file of that path.
  void PutFile(const std::string& path, std::vector<uint8_t> bytes);
  void PutFile(const std::string& path, const std::string& text);
  void RemoveFile(const std::string& path);
  // Every regular file under dir, served under prefix + its relative path; each request reads the
  // file as it is on disk then (a file gone or unreadable answers 404).
  void LoadFolder(const std::string& dir, const std::string& prefix = "");

  // Faults: by domain (-1 = every domain) and path without a leading "/".
  void SetFault(int32_t domain, const std::string& path, Fault fault);
  void ClearFaults();

  std::vector<RequestRecord> Requests() const;
  int32_t RequestCount(const std::string& path, int32_t domain = -1) const;
  void ClearRequests();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace server

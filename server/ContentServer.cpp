/*
 * Runs one HTTPS server and thread per domain, all answering from a single shared State. A request
 * is logged, its file looked up, a matching fault taken, and then the reply is sent whole or
 * through a provider that stalls, drops or trickles it. Files, faults and the log are guarded by
 * one mutex and survive Stop, so a restarted server still has them. The stopping flag is what lets
 * stalled transfers end, so it has to be set before the threads are joined.
 */
#include "server/ContentServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <mutex>
#include <thread>

#include "server/HttpLimits.h"

namespace server {

namespace {

struct ArmedFault {
  int32_t domain;
  Fault fault;
};

}  // namespace

// When the log is full, the oldest half is dropped at once, so the costly shift is rare: request
// 20,001 removes 10,000 entries and leaves 10,001. Counts taken later cover only what is left.
constexpr size_t kMaxLoggedRequests = 20000;

// The mutex guards files, faults and requests. The domains vector is not under it: only Start and
// Stop change it.
struct ContentServer::State {
  TlsFiles tls;
  mutable std::mutex mutex;
  // A file put in memory, or one of a loaded folder, read from disk each time it is served.
  struct File {
    // Shared and const, so a reply under way keeps its bytes when the file is replaced or removed.
    // Null for a folder's file, which has disk set instead.
    std::shared_ptr<const std::string> bytes;
    std::filesystem::path disk;
  };
  std::map<std::string, File> files;
  // A path can have several faults armed; equal keys keep their insertion order, so the one armed
  // first is tried first.
  std::multimap<std::string, ArmedFault> faults;
  std::vector<RequestRecord> requests;
  std::atomic<bool> stopping{false};

  struct Domain {
    std::unique_ptr<httplib::SSLServer> server;
    int32_t port = 0;
    std::thread thread;
  };
  std::vector<Domain> domains;

  // Takes the fault that applies to this request, counting down its uses.
  std::optional<Fault> TakeFault(int32_t domain, const std::string& path) {
    std::lock_guard lock(mutex);
    auto [b, e] = faults.equal_range(path);
    for (auto it = b; it != e; ++it) {
      if (it->second.domain != -1 && it->second.domain != domain) continue;
      Fault f = it->second.fault;
      // The fault was copied above because erase destroys the entry. With times = 2 the first
      // request leaves 1, and the second reaches 0 and removes it. A count that is not positive
      // never runs out.
      if (it->second.fault.times > 0 && --it->second.fault.times == 0) faults.erase(it);
      return f;
    }
    return std::nullopt;
  }

  // The whole file, or null when it cannot be read.
  static std::shared_ptr<const std::string> ReadDisk(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return nullptr;
    return std::make_shared<const std::string>(std::move(bytes));
  }

  // Sleeps in small steps; false when the server is stopping.
  bool Sleep(int32_t ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (stopping) return false;
      // Steps of at most 5 ms bound how long a stop goes unnoticed.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
    }
    return !stopping;
  }

  void Handle(int32_t domain, const httplib::Request& req, httplib::Response& res) {
    // Files are keyed without the leading slash, while the log keeps the path as it was requested.
    const std::string path = req.path.size() > 1 ? req.path.substr(1) : "";
    std::shared_ptr<const std::string> body;
    std::filesystem::path disk;
    {
      std::lock_guard lock(mutex);
      // Logged before anything is decided, so requests that end in 404 or in a fault count too.
      RequestRecord rec{domain, req.method, req.path, "", req.get_header_value("Range")};
      const auto q = req.target.find('?');
      if (q != std::string::npos) rec.query = req.target.substr(q + 1);
      // The log is for tests: a long run keeps only its newest part.
      if (requests.size() >= kMaxLoggedRequests)
        requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(kMaxLoggedRequests / 2));
      requests.push_back(std::move(rec));
      if (auto it = files.find(path); it != files.end()) {
        body = it->second.bytes;
        disk = it->second.disk;
      }
    }
    // Read outside the lock, so that a slow disk does not hold up the other requests.
    if (!body && !disk.empty()) body = ReadDisk(disk);
    // Taken before the check for a missing file: an armed 500 works for a path that has no file,
    // and a 404 also uses up one count of a matching fault.
    auto fault = TakeFault(domain, path);
    if (fault && fault->kind == Fault::Kind::Error500) {
      res.status = 500;
      res.set_content("injected failure", "text/plain");
      return;
    }
    if (!body) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    if (fault && fault->kind == Fault::Kind::IgnoreRange) {
      // httplib applies "Range" to what the handler answers; this fault answers as a server
      // that does not know ranges. The request object is httplib's own, writable underneath.
      const_cast<httplib::Request&>(req).ranges.clear();
    }
    if (!fault || fault->kind == Fault::Kind::IgnoreRange) {
      res.set_content(*body, "application/octet-stream");
      return;
    }
    const Fault f = *fault;
    // httplib calls the provider again with the remaining range until all is sent or it returns
    // false, which breaks off the connection. Capturing body keeps the bytes alive for that time.
    res.set_content_provider(body->size(), "application/octet-stream",
                             [this, body, f](size_t offset, size_t length, httplib::DataSink& sink) {
                               size_t end = offset + length;
                               if (f.kind == Fault::Kind::Stall || f.kind == Fault::Kind::Drop) {
                                 // The cut is measured from the start of the file, not of the
                                 // requested range. For a 10-byte file and afterBytes = 3, a whole
                                 // request gets bytes 0 to 2; a request from byte 4 gets no body
                                 // at all.
                                 const size_t cut = static_cast<size_t>(std::max<int64_t>(0, f.afterBytes));
                                 if (offset < cut) {
                                   sink.write(body->data() + offset, std::min(end, cut) - offset);
                                   offset = std::min(end, cut);
                                 }
                                 if (offset >= end) return true;
                                 if (f.kind == Fault::Kind::Drop) return false;
                                 // Holds this worker until Stop sets the flag, even if the client
                                 // has already left.
                                 while (Sleep(20)) {}
                                 return false;
                               }
                               // Trickle.
                               const size_t step = static_cast<size_t>(std::max<int64_t>(1, f.chunkBytes));
                               // For bytes 2 to 9 with chunkBytes = 4, the calls send 2 to 5,
                               // pause, then send 6 to 9. There is no pause after the last chunk.
                               const size_t n = std::min(step, end - offset);
                               if (!sink.write(body->data() + offset, n)) return false;
                               if (offset + n < end && !Sleep(f.intervalMs)) return false;
                               return true;
                             });
  }
};

ContentServer::ContentServer(TlsFiles tls) : state_(std::make_shared<State>()) { state_->tls = std::move(tls); }

ContentServer::~ContentServer() { Stop(); }

// Starts the domains one after another; if one fails, Stop takes down those already running, so
// the result is all or none.
bool ContentServer::Start(int32_t domains, int32_t firstPort, const std::string& host) {
  Stop();
  // Must follow Stop, which sets the flag; left set, it would end every stall and trickle at once.
  state_->stopping = false;
  for (int32_t d = 0; d < domains; ++d) {
    State::Domain dom;
    // Only GETs and HEADs are served: a body is never needed.
    HttpLimits limits;
    limits.bodyBytes = size_t{64} << 10;
    dom.server = MakeHttpsServer(state_->tls.serverCert, state_->tls.serverKey, limits);
    if (!dom.server->is_valid()) {
      Stop();
      return false;
    }
    // A plain pointer is enough, because Stop joins the server threads before the state can be
    // destroyed.
    State* st = state_.get();
    auto handler = [st, d](const httplib::Request& req, httplib::Response& res) { st->Handle(d, req, res); };
    dom.server->Get(".*", handler);
    // Headers and body go out in separate writes: without this, the body waits for the client's
    // delayed acknowledgement (40 ms a reply on loopback).
    dom.server->set_tcp_nodelay(true);
    if (firstPort == 0) {
      dom.port = dom.server->bind_to_any_port(host.c_str());
    } else {
      // With firstPort = 9000, three domains get 9000, 9001 and 9002; a port that cannot be bound
      // becomes -1 and fails the check below.
      dom.port = dom.server->bind_to_port(host.c_str(), firstPort + d) ? firstPort + d : -1;
    }
    if (dom.port <= 0) {
      Stop();
      return false;
    }
    // Points at the server itself, which stays in place when dom is moved into the vector.
    httplib::SSLServer* srv = dom.server.get();
    dom.thread = std::thread([srv] { srv->listen_after_bind(); });
    // httplib forgets a stop that comes before its loop runs: wait until it does.
    for (int i = 0; i < 5000 && !srv->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state_->domains.push_back(std::move(dom));
  }
  return true;
}

// The order matters: the flag releases stalled providers, then all the servers are told to stop,
// and only then are the threads joined. Calling it with nothing running is harmless.
void ContentServer::Stop() {
  state_->stopping = true;
  for (auto& d : state_->domains) d.server->stop();
  for (auto& d : state_->domains)
    if (d.thread.joinable()) d.thread.join();
  state_->domains.clear();
}

int32_t ContentServer::DomainCount() const { return static_cast<int32_t>(state_->domains.size()); }
int32_t ContentServer::Port(int32_t domain) const {
  // An unknown or stopped domain gives 0.
  return domain >= 0 && domain < DomainCount() ? state_->domains[static_cast<size_t>(domain)].port : 0;
}
// Says localhost whatever host Start was bound to.
std::string ContentServer::Host(int32_t domain) const { return "localhost:" + std::to_string(Port(domain)); }
std::string ContentServer::BaseUrl(int32_t domain) const { return "https://" + Host(domain) + "/"; }
const TlsFiles& ContentServer::Tls() const { return state_->tls; }

void ContentServer::PutFile(const std::string& path, std::vector<uint8_t> bytes) {
  auto text = std::make_shared<const std::string>(bytes.begin(), bytes.end());
  std::lock_guard lock(state_->mutex);
  // The empty disk path makes this entry replace one from LoadFolder.
  state_->files[path] = {std::move(text), {}};
}

void ContentServer::PutFile(const std::string& path, const std::string& text) {
  std::lock_guard lock(state_->mutex);
  state_->files[path] = {std::make_shared<const std::string>(text), {}};
}

void ContentServer::RemoveFile(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  state_->files.erase(path);
}

// Records paths only. A folder that cannot be opened, or an error during the walk, ends the loop
// quietly with the files found so far; files added to the folder later are not served until it is
// loaded again.
void ContentServer::LoadFolder(const std::string& dir, const std::string& prefix) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // The bytes stay on disk until a request asks for them: a folder of bundles served for a
    // whole session is not held in memory beside the client that downloads it.
    const std::string path = prefix + std::filesystem::relative(it->path(), dir).generic_string();
    std::error_code absoluteError;
    // Made absolute so that a later change of the working directory does not break the lookup.
    std::filesystem::path disk = std::filesystem::absolute(it->path(), absoluteError);
    if (absoluteError) disk = it->path();
    std::lock_guard lock(state_->mutex);
    state_->files[path] = {nullptr, std::move(disk)};
  }
}

void ContentServer::SetFault(int32_t domain, const std::string& path, Fault fault) {
  std::lock_guard lock(state_->mutex);
  // Adds to the faults already armed for the path rather than replacing them.
  state_->faults.emplace(path, ArmedFault{domain, fault});
}

void ContentServer::ClearFaults() {
  std::lock_guard lock(state_->mutex);
  state_->faults.clear();
}

std::vector<RequestRecord> ContentServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

int32_t ContentServer::RequestCount(const std::string& path, int32_t domain) const {
  std::lock_guard lock(state_->mutex);
  int32_t n = 0;
  for (const auto& r : state_->requests)
    if (r.path == "/" + path && (domain < 0 || r.domain == domain)) ++n;
  return n;
}

void ContentServer::ClearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->requests.clear();
}

}  // namespace server

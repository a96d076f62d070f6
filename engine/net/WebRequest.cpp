#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/ResetRegistry.h"
#include "engine/net/TlsGroups.h"

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}


// The peer of an address, as "host:port" in lower case (the scheme's port when none is written);
// empty when the address names no host.
std::string PeerOf(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return {};
  const std::string scheme = Lower(url.substr(0, sep));
  std::string_view authority = url.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string host, port;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return {};
    host = Lower(authority.substr(1, close - 1));
    if (close + 1 < authority.size() && authority[close + 1] == ':') port = std::string(authority.substr(close + 2));
  } else {
    const auto colon = authority.find(':');
    host = Lower(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = std::string(authority.substr(colon + 1));
  }
  if (host.empty()) return {};
  if (port.empty()) port = scheme == "http" ? "80" : "443";
  return host + ":" + port;
}
}  // namespace

struct WebRequest::Impl {
  CURLM* multi = nullptr;
  // TLS sessions shared by every transfer, so a second connection to a host resumes the first
  // one's session instead of a full handshake. Only the frame loop's thread touches it.
  CURLSH* share = nullptr;
  std::deque<std::shared_ptr<WebRequest>> queue;
  std::unordered_map<CURL*, std::shared_ptr<WebRequest>> active;
  std::string caFile;
  bool caOnly = false;  // the file is the whole trusted set, without the system's
  bool updating = false;
  // Body bytes handed to handlers in one pump, and the time one pump may spend receiving; past
  // either, transfers pause until the next frame, so a burst of fast downloads (or a slow
  // decrypt on a busy machine) cannot stretch a frame. The first chunk of a pump is always
  // taken, so every pump makes progress.
  static constexpr size_t kFrameByteBudget = size_t{512} << 10;
  static constexpr std::chrono::microseconds kFrameTimeBudget{1000};
  static constexpr int kStartsPerPump = 1;
  // A TLS handshake's client work (about a millisecond) runs in whichever pump its server's
  // answer arrives, and a busy server answers several at once: a new transfer starts only when
  // no other is still connecting, or the last start is this long ago (so a peer that does not
  // answer holds the queue back only briefly).
  static constexpr std::chrono::milliseconds kConnectStagger{50};
  std::unordered_set<CURL*> connecting;
  std::chrono::steady_clock::time_point lastStart{};
  size_t frameBytes = 0;
  uint64_t progress = 0;
  std::multiset<std::string> ownPeers;  // peers served by this process, as PeerOf gives them
  std::chrono::steady_clock::time_point pumpStart;
  std::vector<CURL*> paused;

  static Impl& Get() {
    static Impl impl;
    return impl;
  }
  Impl() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~Impl() {
    // Process exit: the handles go with the multi handle; no callbacks run any more.
    for (auto& [easy, req] : active) {
      curl_multi_remove_handle(multi, easy);
      req->easy_ = nullptr;
      curl_easy_cleanup(easy);
    }
    active.clear();
    queue.clear();
    curl_multi_cleanup(multi);
    curl_share_cleanup(share);
    if (store) X509_STORE_free(store);
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<WebRequest*>(user);
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
      // A new response (after a 100 Continue, for instance): forget the earlier headers.
      r->responseHeaders_.clear();
      r->statusLine_ = Trim(line);
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      r->responseHeaders_[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    return size * count;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<WebRequest*>(user);
    const size_t n = size * count;
    if (r->isDone()) return 0;  // aborted from a callback during this pump
    Impl& impl = Get();
    if (impl.frameBytes >= kFrameByteBudget ||
        (impl.frameBytes > 0 && std::chrono::steady_clock::now() - impl.pumpStart >= kFrameTimeBudget)) {
      // This frame has taken its share: curl keeps the chunk and hands it over next frame.
      impl.paused.push_back(static_cast<CURL*>(r->easy_));
      ++impl.progress;
      return CURL_WRITEFUNC_PAUSE;
    }
    if (!r->headersDelivered_) {
      r->headersDelivered_ = true;
      curl_off_t length = -1;
      curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      r->contentLength_ = length > 0 ? static_cast<uint64_t>(length) : 0;
      if (r->handler_ && r->contentLength_ > r->handler_->bodyLimit()) {
        // Announced too large: refused before a byte of it is kept.
        r->refused_ = true;
        r->tooLarge_ = true;
        return 0;
      }
      if (r->handler_) {
        try {
          r->handler_->ReceiveContentLengthHeader(r->contentLength_);
        } catch (...) {
          r->refused_ = true;
          return 0;
        }
      }
    }
    if (r->handler_ && n > r->handler_->bodyLimit() - std::min(r->downloaded_, r->handler_->bodyLimit())) {
      // The body goes past the handler's limit (a reply without a length, or longer than it
      // said): the transfer ends here and the excess is never handed over.
      r->refused_ = true;
      r->tooLarge_ = true;
      return 0;
    }
    bool accepted = true;
    if (r->handler_) {
      // An exception must not cross libcurl's C frames: it refuses the chunk instead.
      try {
        accepted = r->handler_->ReceiveData(reinterpret_cast<const uint8_t*>(data), n);
      } catch (...) {
        accepted = false;
      }
    }
    if (!accepted) {
      r->refused_ = true;
      return 0;  // ends the transfer with a write error
    }
    r->downloaded_ += n;
    impl.frameBytes += n;
    return n;
  }

  // The trusted set with the extra CA: the system's CAs and the file, parsed once and shared by
  // every connection (parsing the system bundle per handshake would cost a frame each time).
  X509_STORE* store = nullptr;
  std::string storeFor;
  bool storeOnly = false;

  X509_STORE* TrustedStore() {
    if (store && storeFor == caFile && storeOnly == caOnly) return store;
    if (store) X509_STORE_free(store);
    store = X509_STORE_new();
    storeFor = caFile;
    storeOnly = caOnly;
    if (store && ((!caOnly && X509_STORE_set_default_paths(store) != 1) || X509_STORE_load_file(store, caFile.c_str()) != 1)) {
      X509_STORE_free(store);
      store = nullptr;
    }
    return store;
  }

  // Called once the transfer's connection is ready (connected and secured, or reused).
  static int OnConnected(void* user, char*, char*, int, int) {
    auto* r = static_cast<WebRequest*>(user);
    Get().connecting.erase(static_cast<CURL*>(r->easy_));
    return CURL_PREREQFUNC_OK;
  }

  static CURLcode OnSslContext(CURL*, void* sslctx, void* user) {
    auto* impl = static_cast<Impl*>(user);
    if (impl->caFile.empty()) return CURLE_OK;
    X509_STORE* trusted = impl->TrustedStore();
    if (!trusted) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslctx), trusted);
    return CURLE_OK;
  }

  void Start(const std::shared_ptr<WebRequest>& r) {
    r->transferStarted_ = true;
    CURL* easy = curl_easy_init();
    r->easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSL_EC_CURVES, tls::kKeyExchangeGroups);
    if (!caFile.empty()) {
      // Our callback installs the whole trusted set; curl need not load a bundle of its own.
      curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
      curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
      curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
      curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Impl::OnSslContext);
      curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorBuffer_);
    r->errorBuffer_[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    // Chunks of 64 KiB: large enough for few callbacks, small enough that the pump's time budget
    // is checked often (curl decrypts a whole buffer before it hands it over).
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024L);
    if (r->timeout_ > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(r->timeout_));
    if (r->connectTimeout_ > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(r->connectTimeout_));
    if (r->method_ == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (r->method_ == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->body_.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
    } else if (r->method_ != "GET") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r->method_.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->body_.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
    }
    curl_slist* list = nullptr;
    list = curl_slist_append(list, "Expect:");
    for (const auto& [name, value] : r->headers_) list = curl_slist_append(list, (name + ": " + value).c_str());
    r->headerList_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::OnConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, r.get());
    active.emplace(easy, r);
    lastStart = std::chrono::steady_clock::now();
    connecting.insert(easy);
    curl_multi_add_handle(multi, easy);
  }

  // Takes the request off the multi handle; keeps it alive for the caller.
  std::shared_ptr<WebRequest> Release(WebRequest* r) {
    std::shared_ptr<WebRequest> keep;
    auto* easy = static_cast<CURL*>(r->easy_);
    if (!easy) return keep;
    if (auto it = active.find(easy); it != active.end()) {
      keep = it->second;
      active.erase(it);
    }
    paused.erase(std::remove(paused.begin(), paused.end(), easy), paused.end());
    connecting.erase(easy);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(static_cast<curl_slist*>(r->headerList_));
    r->easy_ = nullptr;
    r->headerList_ = nullptr;
    return keep;
  }

  void Complete(CURL* easy, CURLcode code) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    auto r = it->second;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r->responseCode_ = status;
    const bool refused = r->refused_;
    std::string detail = r->errorBuffer_[0] ? std::string(r->errorBuffer_) : std::string(curl_easy_strerror(code));
    Release(r.get());
    // A refused chunk ends the transfer as an error, also when curl took the refusal while it
    // handed over what it kept during a pause (it then finishes the transfer as it came).
    if (refused && r->tooLarge_) {
      r->Finish(Result::DataProcessingError,
                "Response body is larger than its limit of " + std::to_string(r->handler_->bodyLimit()) + " bytes");
    } else if (refused) {
      r->Finish(Result::DataProcessingError, "Failed to receive data");
    } else if (code == CURLE_OK) {
      if (!r->headersDelivered_) {
        // An empty body: the handler still learns the length and completes.
        r->headersDelivered_ = true;
        if (r->handler_) r->handler_->ReceiveContentLengthHeader(0);
      }
      if (status >= 400) {
        r->Finish(Result::ProtocolError, r->statusLine_.empty() ? "HTTP/1.1 " + std::to_string(status) : r->statusLine_);
      } else {
        r->Finish(Result::Success, "");
      }
    } else {
      r->Finish(Result::ConnectionError, detail);
    }
  }

  void Update() {
    if (updating) return;
    updating = true;
    frameBytes = 0;
    pumpStart = std::chrono::steady_clock::now();
    if (!paused.empty()) {
      std::vector<CURL*> resume;
      resume.swap(paused);
      // Resuming hands over the kept chunk at once: a refusal there ends the transfer now.
      for (CURL* easy : resume)
        if (active.count(easy) && curl_easy_pause(easy, CURLPAUSE_CONT) != CURLE_OK) Complete(easy, CURLE_WRITE_ERROR);
    }
    // A new transfer may need a TLS set-up, the costliest step of a pump; starting one per pump
    // spreads a burst of requests over a few frames instead of stalling one.
    int started = 0;
    const bool mayConnect = connecting.empty() || pumpStart - lastStart >= kConnectStagger;
    while (mayConnect && started < kStartsPerPump && active.size() < static_cast<size_t>(kMaxActive) &&
           !queue.empty()) {
      auto r = queue.front();
      queue.pop_front();
      if (r->isDone()) continue;
      Start(r);
      ++started;
    }
    if (!active.empty()) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) Complete(msg->easy_handle, msg->data.result);
      }
      // Requests aborted from inside a callback leave the multi handle only now.
      std::vector<WebRequest*> ended;
      for (auto& [easy, r] : active)
        if (r->isDone()) ended.push_back(r.get());
      for (auto* r : ended) Release(r);
    }
    updating = false;
  }
};

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {
  if (method_ != "HEAD") handler_ = std::make_shared<DownloadHandlerBuffer>();
}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "GET"));
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "HEAD"));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "POST"));
  r->body_ = std::move(body);
  if (!contentType.empty()) r->SetRequestHeader("Content-Type", contentType);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Send(std::string url, std::string method, std::string body, std::string contentType) {
  auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(method)));
  r->body_ = std::move(body);
  if (!contentType.empty()) r->SetRequestHeader("Content-Type", contentType);
  return r;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  const std::string key = Lower(name);
  for (auto& h : headers_) {
    if (Lower(h.first) == key) {
      h.second = value;
      return;
    }
  }
  headers_.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(const std::string& name) const {
  const std::string key = Lower(name);
  for (const auto& h : headers_)
    if (Lower(h.first) == key) return h.second;
  return std::nullopt;
}

bool WebRequest::IsAllowedUrl(std::string_view url, std::string* why) {
  auto fail = [&](const char* text) {
    if (why) *why = text;
    return false;
  };
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return fail("URL has no scheme");
  const std::string scheme = Lower(url.substr(0, sep));
  std::string_view rest = url.substr(sep + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string host;
  if (!authority.empty() && authority.front() == '[') {
    host = Lower(authority.substr(1, authority.find(']') == std::string_view::npos ? 0 : authority.find(']') - 1));
  } else {
    host = Lower(authority.substr(0, authority.find(':')));
  }
  if (host.empty()) return fail("URL has no host");
  if (scheme == "https") return true;
  if (scheme == "http") {
    if (host == "127.0.0.1" || host == "::1" || host == "localhost") return true;
    return fail("plain http is only allowed to a loopback host");
  }
  return fail("URL scheme is not allowed (only https)");
}

std::shared_ptr<AsyncOperation> WebRequest::SendWebRequest() {
  if (op_) return op_;
  op_ = std::make_shared<AsyncOperation>();
  sent_ = true;
  std::string why;
  if (!IsAllowedUrl(url_, &why)) {
    Finish(Result::ConnectionError, "Refused URL " + url_ + ": " + why);
    return op_;
  }
  Impl::Get().queue.push_back(shared_from_this());
  return op_;
}

void WebRequest::Abort() {
  if (isDone()) return;
  auto& impl = Impl::Get();
  aborted_ = true;
  // Inside the pump curl may be in one of this request's callbacks: the handle is released by
  // the pump once it returns.
  auto keep = impl.updating ? shared_from_this() : impl.Release(this);
  Finish(Result::ConnectionError, "Request aborted");
}

void WebRequest::Finish(Result result, std::string error) {
  if (isDone()) return;
  ++Impl::Get().progress;
  result_ = result;
  error_ = std::move(error);
  if (handler_) {
    if (result == Result::Success) {
      handler_->CompleteContent();
      handler_->isDone_ = true;
    }
    handler_->Close();
  }
  if (!op_) op_ = std::make_shared<AsyncOperation>();
  op_->Complete();
}

float WebRequest::downloadProgress() const {
  if (result_ == Result::Success) return 1.0f;
  if (contentLength_ == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(contentLength_));
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
  auto it = responseHeaders_.find(Lower(name));
  if (it == responseHeaders_.end()) return std::nullopt;
  return it->second;
}

const std::vector<uint8_t>& WebRequest::bytes() const {
  if (handler_) return handler_->data();
  static const std::vector<uint8_t> none;
  return none;
}

std::string WebRequest::text() const {
  const auto& b = bytes();
  return std::string(b.begin(), b.end());
}

void WebRequest::Update() { Impl::Get().Update(); }

size_t WebRequest::PendingCount() {
  auto& impl = Impl::Get();
  return impl.active.size() + impl.queue.size();
}

uint64_t WebRequest::ProgressCount() { return Impl::Get().progress; }

void WebRequest::CountAsOwnWork(std::string_view url, bool own) {
  const std::string peer = PeerOf(url);
  if (peer.empty()) return;
  auto& peers = Impl::Get().ownPeers;
  if (own) {
    peers.insert(peer);
  } else if (auto it = peers.find(peer); it != peers.end()) {
    peers.erase(it);
  }
}

size_t WebRequest::PendingOutsideCount() {
  auto& impl = Impl::Get();
  if (impl.ownPeers.empty()) return PendingCount();
  auto outside = [&impl](const WebRequest& r) { return !impl.ownPeers.contains(PeerOf(r.url())); };
  size_t n = 0;
  for (const auto& [easy, r] : impl.active) n += outside(*r) ? 1 : 0;
  for (const auto& r : impl.queue) n += outside(*r) ? 1 : 0;
  return n;
}

void WebRequest::Poll(std::chrono::milliseconds limit) {
  auto& impl = Impl::Get();
  if (impl.active.empty() || limit.count() <= 0) return;
  curl_multi_poll(impl.multi, nullptr, 0, static_cast<int>(limit.count()), nullptr);
}

void WebRequest::SetTrustedCaFile(std::string path, bool onlyThisAuthority) {
  auto& impl = Impl::Get();
  impl.caFile = std::move(path);
  impl.caOnly = onlyThisAuthority && !impl.caFile.empty();
  // Parse the trusted set now rather than inside the first handshake's frame, and again when the
  // same file is named anew: a server set that restarts writes a new authority under its old name.
  impl.storeFor.clear();
  if (!impl.caFile.empty()) impl.TrustedStore();
}
const std::string& WebRequest::TrustedCaFile() { return Impl::Get().caFile; }
bool WebRequest::TrustsOnlyCaFile() { return Impl::Get().caOnly; }

void WebRequest::CloseConnections() {
  auto& impl = Impl::Get();
  std::vector<std::shared_ptr<WebRequest>> all(impl.queue.begin(), impl.queue.end());
  for (auto& [easy, r] : impl.active) all.push_back(r);
  impl.queue.clear();
  for (auto& r : all) r->Abort();
  // A fresh multi handle closes the cached connections, so their peers can stop at once.
  curl_multi_cleanup(impl.multi);
  impl.multi = curl_multi_init();
}

void WebRequest::ResetForTests() {
  CloseConnections();
  auto& impl = Impl::Get();
  impl.caFile.clear();
  impl.caOnly = false;
}

namespace {
const ResetRegistry::Registration kReset_WebRequest{"engine.WebRequest", &WebRequest::ResetForTests};
}  // namespace

}  // namespace engine

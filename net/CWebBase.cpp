#include "net/CWebBase.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <utility>

#include "assets/transfer/ReDoMainReq.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/crypto/Base64.h"
#include "core/crypto/CCompression.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "net/CEngineWebTransport.h"
#include "publish/kits/CPublishManager.h"
#include "core/device/CPlayerSetting.h"

int32_t CWebBase::_taskIndex = 0;

struct CWebBase::WebRequestTask {
  int32_t Id = 0;
  std::shared_ptr<WebRespond> _result;
  IWebTransport::Request _uwr;
  bool withHeaders = true;
  bool Complete = false;
};

namespace {

// The application keeps running in the background while a request of any client is in flight;
// when the last one ends, the player's own setting holds again. (Restoring it when the first of
// two overlapping requests ends would let the app stop under the other one.) Held in the
// request's step task, so a task stopped mid-request lets go too.
class RunInBackgroundWhileSending {
 public:
  RunInBackgroundWhileSending() {
    ++inFlight_;
    engine::Application::runInBackground(true);
  }
  ~RunInBackgroundWhileSending() {
    if (--inFlight_ > 0) return;
    try {
      engine::Application::runInBackground(CPlayerSetting::RunInBackground());
    } catch (...) {
      engine::Application::runInBackground(true);
    }
  }
  RunInBackgroundWhileSending(const RunInBackgroundWhileSending&) = delete;
  RunInBackgroundWhileSending& operator=(const RunInBackgroundWhileSending&) = delete;

 private:
  static inline int32_t inFlight_ = 0;
};

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}

// The publish kit's build version; "" before there is one.
std::string AppVersion() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish && publish->publishKit ? publish->publishKit->BuildVersion() : std::string();
}

// The reply's error code: a missing or null "err" is none; anything but a text is unreadable.
std::string ErrOf(const nlohmann::json& reply) {
  auto it = reply.find("err");
  if (it == reply.end() || it->is_null()) return std::string();
  if (!it->is_string()) throw std::runtime_error("The reply member \"err\" is not a text.");
  return it->get<std::string>();
}

// Replies nested deeper than this are refused before they are parsed: every later walk of a reply
// (writing it out, reading it into records) recurses once per level. It is the section readers'
// own limit one level down, so a reply that is read is never refused half-way through its merge
// by a section too deep for them.
constexpr int32_t kMaxReplyDepth = CSON::kMaxDepth + 1;

bool DepthWithin(std::string_view text, int32_t limit) {
  int32_t depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

nlohmann::json ParseObject(const std::string& text) {
  if (!DepthWithin(text, kMaxReplyDepth)) throw std::runtime_error("The reply is nested too deeply.");
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) throw std::runtime_error("The reply is not JSON.");
  if (!value.is_object()) throw std::runtime_error("The reply is not a JSON object.");
  return value;
}

}  // namespace

void CWebBase::WebRespond::Reset() {
  COperationResult::Reset();
  responseCode = 0;
  text.clear();
  json.reset();
}

std::string CWebBase::WebRespond::ToString() const {
  if (isError()) return COperationResult::ToString();
  return "[" + TypeName() + "] Text: " + text;
}

CWebBase::CWebBase() : transport_(std::make_shared<CEngineWebTransport>()) {}
CWebBase::~CWebBase() = default;

const std::shared_ptr<CLogger>& CWebBase::Logger() {
  static const std::shared_ptr<CLogger> logger = CLogManager::GetLogger("CWebBase", CLog::LogLevel::Debug);
  return logger;
}

void CWebBase::Awake() { StartCoroutine(ProcessRequestQueue()); }

void CWebBase::SetDomain(const std::string& url) { _domainUrl = ReDoMainReq::ReDoMain(url); }

std::string CWebBase::Resolve(const std::string& url) const {
  if (!_domainUrl || _domainUrl->empty()) return url;
  CURLU* u = curl_url();
  std::string out = url;
  if (u && curl_url_set(u, CURLUPART_URL, _domainUrl->c_str(), 0) == CURLUE_OK &&
      curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* full = nullptr;
    if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full) out = full;
    curl_free(full);
  }
  curl_url_cleanup(u);
  return out;
}

IWebTransport::Headers CWebBase::RequestHeaders() const {
  return {
      {"cookie", _cookie},
      {"Accept-Encoding", "gzip"},
      {"Accept-Tablize", "tablize"},
      {"App-Version", AppVersion()},
      {"Bundle-Version", std::to_string(CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "PatchVersionNumber", 0))},
      {"Bundle-Platform", CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "PatchVersionPlatform", "")},
  };
}

engine::IEnumerator CWebBase::ProcessRequestQueue() {
  while (true) {
    if (queue_.empty()) {
      co_yield nullptr;
      continue;
    }
    auto first = queue_.begin();
    std::shared_ptr<WebRequestTask> task = first->second;
    queue_.erase(first);
    co_yield ProcessRequest(task);
  }
}

engine::IEnumerator CWebBase::ProcessRequest(std::shared_ptr<WebRequestTask> task) {
  // Counted down also when the request is dropped half way (its coroutine destroyed).
  // The count is shared: the coroutine can outlive this object.
  struct Sending {
    std::shared_ptr<int32_t> count;
    explicit Sending(std::shared_ptr<int32_t> c) : count(std::move(c)) { ++*count; }
    ~Sending() { --*count; }
  } sending(sending_);
  co_yield InnerSendRequest(task);
  Logger()->Debug("[" + std::to_string(task->Id) + "][" + (task->_result->IgnoreQueue ? "Direct" : "Queued") +
                  "]Complete request: " + task->_uwr.url);
  task->Complete = true;
}

engine::IEnumerator CWebBase::Run(std::shared_ptr<WebRespond> result, IWebTransport::Request request,
                                  bool withHeaders) {
  auto task = std::make_shared<WebRequestTask>();
  task->Id = _taskIndex++;
  task->_result = result;
  task->_uwr = std::move(request);
  task->withHeaders = withHeaders;
  if (result->IgnoreQueue) {
    Logger()->Debug("[" + std::to_string(task->Id) + "]Direct Request: " + task->_uwr.url);
    co_yield ProcessRequest(task);
  } else {
    int32_t priority = result->Priority.value_or(0);
    Logger()->Debug("[" + std::to_string(task->Id) + "]Enqueue Request (" + std::to_string(priority) +
                    "): " + task->_uwr.url);
    queue_.emplace(priority, task);
    while (!task->Complete) co_yield nullptr;
  }
}

engine::IEnumerator CWebBase::InnerSendRequest(std::shared_ptr<WebRequestTask> task) {
  WebRespond& result = *task->_result;
  if (killAllRequest) {
    result.err = ERROR_KILL_BY_SYSTEM;
    co_return;
  }
  if (!transport_) {
    Logger()->Error(task->_uwr.url + ": no web transport");
    result.err = ERROR_NETWORK;
    co_return;
  }
  if (task->withHeaders) task->_uwr.headers = RequestHeaders();
  double start = engine::Time::realtimeSinceStartupAsDouble();
  std::shared_ptr<IWebTransport::IExchange> exchange;
  {
    RunInBackgroundWhileSending background;
    exchange = transport_->Send(task->_uwr);
    while (!exchange->IsDone()) co_yield nullptr;
  }
  ReadReply(result, exchange->Result(), task->_uwr.url, engine::Time::realtimeSinceStartupAsDouble() - start);
}

void CWebBase::ReadReply(WebRespond& result, const IWebTransport::Response& response, const std::string& url,
                         double elapsedSeconds) {
  result.responseCode = response.status;
  if (response.failed) {
    if (!_checkReady && _domainUrl && !_domainUrl->empty()) {
      // Until this client has had one answer, a failure moves its domain to the next backup.
      ReDoMainReq::ReqFailed(*_domainUrl);
      SetDomain(*_domainUrl);
    }
    std::string line = url + ":" + response.error + " " + std::to_string(response.status);
    Logger()->Error(line);
    engine::Debug::LogError(line + " after " + Seconds(elapsedSeconds));
    result.err = response.error;
    if (response.status != 401) result.err = ERROR_NETWORK;
  } else {
    _checkReady = true;
    std::string text(response.body.begin(), response.body.end());
    std::string encoding = response.Header("Content-Encoding");
    if (encoding == "gzip" || encoding == "deflate") {
      try {
        std::vector<uint8_t> inflated = encoding == "gzip" ? CCompression::DecompressGzip(response.body)
                                                           : CCompression::DecompressDeflate(response.body);
        text.assign(inflated.begin(), inflated.end());
      } catch (const std::exception& e) {
        Logger()->Warn(url + ": the reply does not inflate (" + e.what() + "); read as it came");
      }
    }
    try {
      auto json = std::make_shared<nlohmann::json>(ParseObject(text));
      std::string err = ErrOf(*json);
      result.encrypted.clear();
      if (auto it = json->find("encrypted"); it != json->end() && it->is_string()) result.encrypted = *it;
      auto keys = reqKeyDict_.find(&result);
      if (!result.encrypted.empty() && keys != reqKeyDict_.end()) {
        std::vector<uint8_t> cipher = base64::Decode(result.encrypted);
        std::vector<uint8_t> keyBytes = base64::Decode(keys->second.key);
        std::vector<uint8_t> ivBytes = base64::Decode(keys->second.iv);
        AesGcmHelper::Key key{};
        AesGcmHelper::Iv iv{};
        if (keyBytes.size() != key.size() || ivBytes.size() != iv.size())
          throw std::runtime_error("The kept key of the request is damaged.");
        std::copy(keyBytes.begin(), keyBytes.end(), key.begin());
        std::copy(ivBytes.begin(), ivBytes.end(), iv.begin());
        std::vector<uint8_t> plain = AesGcmHelper::Decrypt(cipher, key, iv);
        text.assign(plain.begin(), plain.end());
        json = std::make_shared<nlohmann::json>(ParseObject(text));
        err = ErrOf(*json);
      }
      result.encrypted.clear();
      result.err = err;
      result.text = std::move(text);
      result.json = std::move(json);
      result.data = response.body;
      engine::Debug::Log(url + ":" + result.err + " after " + Seconds(elapsedSeconds));
    } catch (const std::exception& e) {
      Logger()->Error(url + ": the reply cannot be read: " + e.what());
      result.err = ERROR_UNKNOWN_REPLY;
      result.encrypted.clear();
      result.json.reset();
      result.text = std::move(text);
      result.data = response.body;
    }
  }
  std::string cookie = response.Header("set-cookie");
  if (!cookie.empty()) _cookie = cookie;
}

engine::IEnumerator CWebBase::WebRequestGet(std::shared_ptr<WebRespond> result, std::string url) {
  IWebTransport::Request request;
  request.method = "GET";
  request.url = Resolve(url);
  request.timeoutSeconds = kRequestTimeoutSeconds;
  co_yield Run(result, std::move(request), true);
}

engine::IEnumerator CWebBase::WebRequestPost(std::shared_ptr<WebRespond> result, std::string url, Form form) {
  std::string address = Resolve(url);
  co_yield CheckKey();
  IWebTransport::Request request;
  request.method = "POST";
  request.url = address;
  request.contentType = "application/octet-stream";
  request.timeoutSeconds = kRequestTimeoutSeconds;
  if (!rsa_.IsReady()) {
    // Without the server's key no envelope can be built: a network error, which the request
    // cycles retry (fetching the key again) like any other.
    Logger()->Error(address + ": no server key");
    result->err = ERROR_NETWORK;
    co_return;
  }
  request.body = GetPostData(result.get(), form);
  co_yield Run(result, std::move(request), true);
  reqKeyDict_.erase(result.get());
}

engine::IEnumerator CWebBase::KillAllRequest() {
  killAllRequest = true;
  for (int32_t i = 0; i < kKillFrames; ++i) co_yield nullptr;
  killAllRequest = false;
}

engine::IEnumerator CWebBase::GetKey() {
  if (!transport_) {
    Logger()->Error("GetKey: no web transport");
    co_return;
  }
  IWebTransport::Request request;
  request.method = "GET";
  request.url = Resolve("User/API_GetKey");
  request.timeoutSeconds = kRequestTimeoutSeconds;
  std::shared_ptr<IWebTransport::IExchange> exchange = transport_->Send(request);
  while (!exchange->IsDone()) co_yield nullptr;
  const IWebTransport::Response& response = exchange->Result();
  if (response.failed) {
    Logger()->Error("GetKey: " + response.error + " " + std::to_string(response.status));
    co_return;
  }
  try {
    nlohmann::json reply = nlohmann::json::parse(response.body.begin(), response.body.end());
    if (!reply.is_object() || !reply.contains("pub") || !reply["pub"].is_string())
      throw std::runtime_error("no \"pub\" text");
    std::string pub = reply["pub"].get<std::string>();
    rsa_.Init(pub);
    PUBLIC_KEY = pub;
  } catch (const std::exception& e) {
    Logger()->Error(std::string("GetKey: the key reply cannot be read: ") + e.what());
  }
}

void CWebBase::ForgetKey() {
  PUBLIC_KEY.clear();
  rsa_.Reset();
}

engine::IEnumerator CWebBase::CheckKey() {
  for (int32_t attempt = 0; attempt < kKeyFetchAttempts && PUBLIC_KEY.empty(); ++attempt) co_yield GetKey();
}

std::vector<uint8_t> CWebBase::GetPostData(const WebRespond* request, const Form& form) {
  std::string json = CWebEnvelope::FormJson(form);
  return GenMsg(request, std::vector<uint8_t>(json.begin(), json.end()));
}

std::vector<uint8_t> CWebBase::GenMsg(const WebRespond* request, const std::vector<uint8_t>& data) {
  AesGcmHelper::Key key = AesGcmHelper::GenerateRandomKey();
  AesGcmHelper::Iv iv = AesGcmHelper::GenerateRandomIV();
  CWebEnvelope::Parts parts;
  parts.body = AesGcmHelper::Encrypt(data.data(), data.size(), key, iv);
  parts.wrappedKey = rsa_.RsaEncrypt(key.data(), key.size());
  parts.wrappedIv = rsa_.RsaEncrypt(iv.data(), iv.size());
  reqKeyDict_[request] = str2{base64::Encode(key.data(), key.size()), base64::Encode(iv.data(), iv.size())};
  return CWebEnvelope::Write(parts);
}

#pragma once
// The base of every server client: a domain for relative paths, the session cookie, the server's
// public key with this client's own RSA encryptor, a priority queue of requests worked off one at
// a time, and the request envelope. Requests are step tasks the caller waits on; each fills a
// WebRespond.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/AesGcmHelper.h"
#include "core/base/COperationResult.h"
#include "net/CWebEnvelope.h"
#include "net/IWebTransport.h"
#include "net/RsaHelper.h"

class CLogger;

class CWebBase : public engine::MonoBehaviour {
 public:
  static constexpr const char* ERROR_NETWORK = "ERROR_NETWORK";
  static constexpr const char* ERROR_KILL_BY_SYSTEM = "ERROR_KILL_BY_SYSTEM";
  static constexpr const char* ERROR_UNKNOWN_REPLY = "Unknown";
  static constexpr int32_t Version = CWebEnvelope::kVersion;
  // Time-out of every request, the key fetch included.
  static constexpr double kRequestTimeoutSeconds = 60.0;
  // Frames during which KillAllRequest fails every request that starts.
  static constexpr int32_t kKillFrames = 5;
  // Key fetches one POST makes at most before it gives up for this attempt.
  static constexpr int32_t kKeyFetchAttempts = 3;

  using Form = CWebEnvelope::Form;

  // One HTTP exchange.
  class WebRespond : public COperationResult {
   public:
    std::vector<uint8_t> data;  // the reply body as received
    std::string text;           // the reply JSON, inflated and deciphered
    std::optional<int32_t> Priority;
    bool IgnoreQueue = false;
    std::string encrypted;
    // The HTTP status of the last exchange; 0 when nothing was received.
    int32_t responseCode = 0;
    // The reply read as JSON (its deciphered form when it came encrypted); none when the reply
    // was not a JSON object. Readers take members from here, never by searching text.
    std::shared_ptr<const nlohmann::json> json;

    void Reset() override;
    std::string ToString() const override;
  };

  // Base64 of a sent request's AES key and IV.
  struct str2 {
    std::string key;
    std::string iv;
  };

  CWebBase();
  ~CWebBase() override;

  virtual void SetDomain(const std::string& url);
  const std::optional<std::string>& Domain() const { return _domainUrl; }
  const std::string& Cookie() const { return _cookie; }
  void ClearCookie() { _cookie.clear(); }

  // The platform's web requests: the engine's by default; without one every request fails with
  // ERROR_NETWORK.
  void SetTransport(std::shared_ptr<IWebTransport> transport) { transport_ = std::move(transport); }
  const std::shared_ptr<IWebTransport>& Transport() const { return transport_; }

  // Step tasks that fill the result.
  engine::IEnumerator WebRequestGet(std::shared_ptr<WebRespond> result, std::string url);
  engine::IEnumerator WebRequestPost(std::shared_ptr<WebRespond> result, std::string url, Form form);
  engine::IEnumerator KillAllRequest();
  engine::IEnumerator GetKey();
  engine::IEnumerator CheckKey();

  // The envelope of the form; remembers the request's key and IV for its reply. Raises
  // RsaHelper::KeyError when no server key is set up.
  std::vector<uint8_t> GetPostData(const WebRespond* request, const Form& form);
  std::vector<uint8_t> GenMsg(const WebRespond* request, const std::vector<uint8_t>& data);

  // Fills the result from a finished exchange: the error code, the inflated and deciphered text,
  // the parsed reply and the cookie.
  void ReadReply(WebRespond& result, const IWebTransport::Response& response, const std::string& url,
                 double elapsedSeconds);

  // The server's public key (Base64 of DER); empty until a fetch has set up the encryptor.
  std::string PUBLIC_KEY;
  const RsaHelper& Rsa() const { return rsa_; }
  // Drops the server key, so that the next POST fetches it again (another server, another key).
  void ForgetKey();
  // The kept keys of requests whose replies have not been read yet.
  const std::unordered_map<const WebRespond*, str2>& reqKeyDict() const { return reqKeyDict_; }
  bool CheckReady() const { return _checkReady; }
  size_t QueuedCount() const { return queue_.size(); }
  // The requests not answered yet: queued, or on their way.
  size_t OutstandingCount() const { return queue_.size() + static_cast<size_t>(*sending_); }

  // The headers every request but the key fetch carries.
  virtual IWebTransport::Headers RequestHeaders() const;

 protected:
  void Awake() override;
  static const std::shared_ptr<CLogger>& Logger();
  // An absolute address: the url resolved against the domain when one is set.
  std::string Resolve(const std::string& url) const;

 private:
  struct WebRequestTask;

  engine::IEnumerator ProcessRequestQueue();
  engine::IEnumerator ProcessRequest(std::shared_ptr<WebRequestTask> task);
  engine::IEnumerator InnerSendRequest(std::shared_ptr<WebRequestTask> task);
  engine::IEnumerator Run(std::shared_ptr<WebRespond> result, IWebTransport::Request request, bool withHeaders);

  std::multimap<int32_t, std::shared_ptr<WebRequestTask>> queue_;
  std::string _cookie;
  std::optional<std::string> _domainUrl;
  bool _checkReady = false;
  bool killAllRequest = false;
  std::shared_ptr<int32_t> sending_ = std::make_shared<int32_t>(0);
  RsaHelper rsa_;
  std::unordered_map<const WebRespond*, str2> reqKeyDict_;
  std::shared_ptr<IWebTransport> transport_;
  static int32_t _taskIndex;
};

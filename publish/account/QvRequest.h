#pragma once
// One exchange with the account service: T is the body record, TResponse the decoded reply. Make
// it with std::make_shared (the running task keeps it alive), set AuthToken and Callback, and
// start Request(body) on QvCoroutineRunner. The callback runs once the exchange is over, on the
// main thread; it never retries. Bodies and reply texts are never logged.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "engine/net/WebRequest.h"
#include "publish/account/QvJson.h"
#include "publish/account/QvRecords.h"
#include "publish/account/QvSdk.h"
#include "publish/account/QvUtils.h"

namespace publish::account {

// A body-less request's body type.
struct NoBody {
  static constexpr auto Fields() { return record::FieldList{}; }
};

template <class T, class TResponse>
class QvRequest : public std::enable_shared_from_this<QvRequest<T, TResponse>> {
 public:
  // The whole exchange ends after this many seconds with a network error.
  static constexpr int32_t kTimeoutSeconds = 60;

  virtual ~QvRequest() = default;

  bool IsNetworkError = false;
  bool IsHttpError = false;
  std::optional<std::string> Error;
  int64_t ResponseCode = 0;
  std::string Text;
  std::optional<TResponse> Data;
  std::map<std::string, std::string> Headers;
  std::string Path = "/";
  std::function<void(QvRequest&)> Callback;
  std::string Method = "POST";
  std::string AuthToken;

  bool IsError() const { return IsNetworkError || IsHttpError; }
  // The service's root URL, read when the request starts; empty before the SDK exists.
  static std::string RootUrl() {
    QvSdk* sdk = QvSdk::Instance();
    return sdk ? sdk->ApiRootUrl() : std::string();
  }

  virtual engine::IEnumerator Request(T body) { return Run(this->shared_from_this(), QvJson::ToJson(body), true); }
  virtual engine::IEnumerator Request() { return Run(this->shared_from_this(), std::string(), false); }

  // Copies the outcome of the finished web request, decodes the reply and calls the callback.
  void ParseResult(const engine::WebRequest& web) {
    using R = engine::WebRequest::Result;
    IsNetworkError = web.result() == R::ConnectionError || web.result() == R::DataProcessingError;
    IsHttpError = web.result() == R::ProtocolError || web.responseCode() >= 400;
    Error = web.error().empty() ? std::nullopt : std::optional<std::string>(web.error());
    ResponseCode = web.responseCode();
    Headers = web.GetResponseHeaders();
    Text = web.text();
    if (IsNetworkError || IsHttpError) {
      engine::Debug::LogError("Account request " + Path + " failed: " + Error.value_or("HTTP " + std::to_string(ResponseCode)));
    } else {
      std::string why;
      Data = QvJson::FromJson<TResponse>(Text, &why);
      // "null" is a valid reply without data, not a decoding failure.
      if (!Data && why != "null") engine::Debug::LogError("Account reply of " + Path + " could not be decoded: " + why);
    }
    if (Callback) Callback(*this);
  }

 private:
  static bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

  static engine::IEnumerator Run(std::shared_ptr<QvRequest> self, std::string json, bool withBody) {
    std::string url = RootUrl() + self->Path;
    std::shared_ptr<engine::WebRequest> web;
    if (!withBody) {
      // No cookies are kept by the engine's web requests, so there is nothing to clear first.
      web = engine::WebRequest::Get(url);
    } else if (self->Method == "POST") {
      web = engine::WebRequest::Post(url, std::move(json), "application/json-patch+json");
    } else {
      web = engine::WebRequest::Send(url, self->Method, std::move(json), "application/json-patch+json");
    }
    engine::Debug::Log("Sending " + web->method() + " request to " + url + "...");
    web->timeout(kTimeoutSeconds);
    web->SetRequestHeader("accept", "*/*");
    if (!Blank(self->AuthToken)) web->SetRequestHeader("Authorization", "Bearer " + self->AuthToken);
    co_yield web->SendWebRequest();
    self->ParseResult(*web);
  }
};

// A request whose body carries the device fields; they are stamped just before sending.
template <class T, class TResponse>
class QvMetadataRequest : public QvRequest<T, TResponse> {
 public:
  engine::IEnumerator Request(T body) override {
    body.Platform = QvUtils::GetPlatform();
    body.DeviceId = QvUtils::GetDeviceId();
    body.LoginChannel = QvUtils::GetLoginChannel();
    body.BundleId = QvUtils::GetBundleId();
    return QvRequest<T, TResponse>::Request(std::move(body));
  }
  using QvRequest<T, TResponse>::Request;
};

}  // namespace publish::account

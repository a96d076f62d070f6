#include "server/PublisherSdkStandIn.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Uuid.h"
#include "engine/net/WebRequest.h"
#include "publish/kits/DVSDKUtil.h"

namespace server {

namespace {
constexpr const char* kUserFile = "publisher_sdk_user";
constexpr const char* kRepliesFile = "publisher_sdk_unread_replies";
// Unread replies are counted up to this; a larger or unreadable count in the file is not ours.
constexpr int32_t kMaxReplies = 999;
// A kept SDK user id is a short plain token; anything else in the file is not ours.
bool PlainId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  return true;
}
}  // namespace

PublisherSdkStandIn::PublisherSdkStandIn(std::string folder, AllowLogin allow)
    : folder_(std::move(folder)), allow_(std::move(allow)) {}

std::string PublisherSdkStandIn::LoadOrMakeUid() {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(folder_) / kUserFile;
  {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && PlainId(id)) return id;
  }
  std::string id = "dv-" + engine::Uuid::NewV4();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << id << "\n";
  }
  fs::rename(tmp, file, ec);
  return id;
}

int32_t PublisherSdkStandIn::UnreadReplies() {
  if (!unreadReplies_) {
    namespace fs = std::filesystem;
    std::ifstream in(fs::path(folder_) / kRepliesFile);
    int32_t count = -1;
    if (in >> count && count >= 0 && count <= kMaxReplies) unreadReplies_ = count;
    else unreadReplies_ = in.is_open() ? 0 : 1;  // the welcome reply of a new installation
  }
  return *unreadReplies_;
}

void PublisherSdkStandIn::StoreUnreadReplies(int32_t count) {
  namespace fs = std::filesystem;
  unreadReplies_ = count;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const fs::path file = fs::path(folder_) / kRepliesFile;
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << count << "\n";
  }
  fs::rename(tmp, file, ec);
}

void PublisherSdkStandIn::AddReply() {
  StoreUnreadReplies(std::min(UnreadReplies() + 1, kMaxReplies));
  NoticeReplies();
}

void PublisherSdkStandIn::NoticeReplies() {
  if (!feedbackListened_) return;
  const nlohmann::json notice = {{"msg", ""}, {"status", UnreadReplies()}, {"isSuccess", true}};
  answers_.push_back(Answer{"FeedbackCallback", DVSDKUtil::urlEncode(notice.dump())});
}

bool PublisherSdkStandIn::Send(const std::string& message) {
  nlohmann::json m = nlohmann::json::parse(message, nullptr, false);
  if (!m.is_object()) return true;
  Call call;
  call.method = m.value("callMethod", std::string());
  call.params = DVSDKUtil::urlDecode(m.value("callParams", std::string()));
  const std::string receiver = m.value("callbackMethod", std::string());
  calls_.push_back(call);
  if (call.method == "sdkFeedback") {
    // The desk opens: every reply is read.
    StoreUnreadReplies(0);
    NoticeReplies();
    return true;
  }
  if (receiver == "FeedbackCallback") {
    feedbackListened_ = true;
    if (UnreadReplies() > 0) NoticeReplies();
    return true;
  }
  if (receiver.empty()) return true;
  nlohmann::json answer;
  if (call.method == "sdkInit" || call.method == "sdkRoleInfo" || call.method == "sdkPermission" ||
      call.method == "sdkPrivate") {
    answer = {{"msg", ""}, {"status", 1}, {"isSuccess", true}};
  } else if (call.method == "sdkLogin" || call.method == "sdkLoginTap") {
    if (!platform_.empty()) {
      PlatformLogin(receiver);
      return true;
    }
    if (uid_.empty()) uid_ = LoadOrMakeUid();
    const std::string token = engine::Uuid::NewV4();
    if (allow_) allow_(uid_, token);
    answer = {{"uid", uid_}, {"token", token}, {"openId", uid_}, {"account", ""}, {"status", 1}, {"msg", ""}, {"isSuccess", true}};
  } else if (call.method == "sdkQueryProducts") {
    answer = {{"msg", ""}, {"status", 1}, {"isSuccess", true}, {"productList", nlohmann::json::array()}};
  } else if (call.method == "sdkPay") {
    switch (payAnswer_) {
      case PayAnswer::Pay:
        AnswerPay(receiver, call.params);
        return true;
      case PayAnswer::Cancel:
        answer = {{"msg", "cancelled"}, {"status", 2}, {"isSuccess", false}};
        break;
      case PayAnswer::Fail:
        answer = {{"msg", "payment failed"}, {"status", 0}, {"isSuccess", false}};
        break;
      case PayAnswer::Hold:
        heldPay_ = call.params;
        return true;
    }
  } else if (receiver == "LogoutCallback" || receiver == "antiCallback") {
    return true;  // notices: the SDK sends them on its own, never as an answer
  } else {
    answer = {{"msg", "not offered off the phone"}, {"status", 0}, {"isSuccess", false}};
  }
  answers_.push_back(Answer{receiver, DVSDKUtil::urlEncode(answer.dump())});
  return true;
}

// In process, pays the order first; the answer says paid only when the payment side took the
// order (against a platform, paid is the platform's word).
std::string PublisherSdkStandIn::PayAnswerText(const std::string& params, bool pay) {
  nlohmann::json p = nlohmann::json::parse(params, nullptr, false);
  const std::string orderId = p.is_object() ? p.value("gameOrderId", std::string()) : std::string();
  const std::string productId = p.is_object() ? p.value("productId", std::string()) : std::string();
  const bool paid = pay && !orderId.empty() && (platform_.empty() ? pay_ && pay_(orderId) : true);
  nlohmann::json answer = {{"msg", paid ? "" : "the order could not be paid"}, {"status", paid ? 1 : 0}, {"isSuccess", paid},
                           {"productId", productId},  {"gameOrderId", orderId},  {"isProduction", 0}};
  return answer.dump();
}

bool PublisherSdkStandIn::ReleaseHeldPay() {
  if (!heldPay_) return false;
  const std::string params = std::move(*heldPay_);
  heldPay_.reset();
  AnswerPay("PayCallback", params);
  return true;
}

void PublisherSdkStandIn::AnswerPay(const std::string& receiver, const std::string& params) {
  if (platform_.empty()) {
    answers_.push_back(Answer{receiver, DVSDKUtil::urlEncode(PayAnswerText(params, true))});
    return;
  }
  nlohmann::json p = nlohmann::json::parse(params, nullptr, false);
  const std::string orderId = p.is_object() ? p.value("gameOrderId", std::string()) : std::string();
  if (orderId.empty() || uid_.empty()) {
    answers_.push_back(Answer{receiver, DVSDKUtil::urlEncode(PayAnswerText(params, false))});
    return;
  }
  const nlohmann::json body = {{"uid", uid_}, {"key", platformKey_}, {"gameOrderId", orderId}};
  AskPlatform("sdk/pay", body.dump(), [this, receiver, params](const nlohmann::json& reply) {
    const bool paid = reply.is_object() && reply.value("paid", false);
    answers_.push_back(Answer{receiver, DVSDKUtil::urlEncode(PayAnswerText(params, paid))});
  });
}

bool PublisherSdkStandIn::LoadPlatformUser() {
  std::ifstream in(std::filesystem::path(folder_) / kUserFile);
  std::string id, key;
  if (!(in && std::getline(in, id) && std::getline(in, key) && PlainId(id) && key.size() == 64)) return false;
  for (char c : key)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  uid_ = id;
  platformKey_ = key;
  return true;
}

void PublisherSdkStandIn::StorePlatformUser() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const fs::path file = fs::path(folder_) / kUserFile;
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << uid_ << "\n" << platformKey_ << "\n";
  }
  fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);
  fs::rename(tmp, file, ec);
}

void PublisherSdkStandIn::PlatformLogin(const std::string& receiver) {
  auto failed = [this, receiver] {
    const nlohmann::json answer = {{"msg", "the publisher platform did not answer"}, {"status", 0}, {"isSuccess", false}};
    answers_.push_back(Answer{receiver, DVSDKUtil::urlEncode(answer.dump())});
  };
  auto askToken = [this, receiver, failed] {
    const nlohmann::json body = {{"uid", uid_}, {"key", platformKey_}};
    AskPlatform("sdk/login", body.dump(), [this, receiver, failed](const nlohmann::json& reply) {
      if (!reply.is_object() || !reply.contains("token") || !reply["token"].is_string()) return failed();
      const nlohmann::json answer = {{"uid", uid_},  {"token", reply["token"]}, {"openId", uid_},    {"account", ""},
                                     {"status", 1}, {"msg", ""},               {"isSuccess", true}};
      answers_.push_back(Answer{receiver, DVSDKUtil::urlEncode(answer.dump())});
    });
  };
  if (!platformKey_.empty() || LoadPlatformUser()) return askToken();
  AskPlatform("sdk/user", "{}", [this, askToken, failed](const nlohmann::json& reply) {
    if (!reply.is_object() || !reply.contains("uid") || !reply.contains("key") || !reply["uid"].is_string() ||
        !reply["key"].is_string() || !PlainId(reply["uid"].get<std::string>()))
      return failed();
    uid_ = reply["uid"].get<std::string>();
    platformKey_ = reply["key"].get<std::string>();
    StorePlatformUser();
    askToken();
  });
}

void PublisherSdkStandIn::AskPlatform(const std::string& path, std::string body, std::function<void(const nlohmann::json&)> then) {
  auto request = engine::WebRequest::Post(platform_ + path, std::move(body), "application/json");
  request->timeout(30);
  request->SendWebRequest();
  asked_.push_back(Asked{std::move(request), std::move(then)});
}

std::optional<engine::NativeChannel::Answer> PublisherSdkStandIn::Poll() {
  // The platform's replies that came: each may ask again or queue answers.
  for (size_t i = 0; i < asked_.size();) {
    if (!asked_[i].request->isDone()) {
      ++i;
      continue;
    }
    Asked done = std::move(asked_[i]);
    asked_.erase(asked_.begin() + static_cast<std::ptrdiff_t>(i));
    nlohmann::json reply;
    if (done.request->result() == engine::WebRequest::Result::Success && done.request->responseCode() == 200)
      reply = nlohmann::json::parse(done.request->text(), nullptr, false);
    if (reply.is_discarded()) reply = nullptr;
    done.then(reply);
  }
  if (answers_.empty()) return std::nullopt;
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

std::vector<std::string> PublisherSdkStandIn::ParamsOf(const std::string& method) const {
  std::vector<std::string> out;
  for (const Call& c : calls_)
    if (c.method == method) out.push_back(c.params);
  return out;
}

}  // namespace server

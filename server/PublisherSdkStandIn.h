#pragma once
// The phone side of the publisher's SDK for the publisher edition off the phone: a native channel
// that answers the bridge's messages in the same process, as the SDK would. Its start-up answers
// ready; its login answers with this installation's SDK user (made on the first login and kept in
// a file of its folder) and a fresh random token, which it hands to the login server through the
// allow callback so that the local login server takes that pair and no other. Calls it does not
// offer are answered as failed, so that nothing waits for them. Its pay screen has the payment
// platform's side (beside the account service, out of reach of a player's request) pay the game
// order named in the pay parameters, and only then answers paid; tests can have it answer
// cancelled or failed, or hold the answer back. Its product query answers an empty product list:
// the game server's store products carry the prices. Its customer-service desk keeps the replies
// the player has not read yet (a new installation finds the desk's welcome reply waiting): once
// the game listens for the desk's notices it is told how many wait, and opening the desk reads
// them all and tells the game that none wait. It records every call (method and decoded
// parameters) for the tests that check what the game reported to the SDK.
//
// Against a server set apart (SetPlatform) the login and the pay screen ask the publisher
// platform's address instead of the callbacks: the SDK user is one the platform issued (its uid
// and key kept in the folder), each login gets its token from the platform, and the pay screen
// has the platform pay the order. Those answers come through Poll once the platform has replied,
// so the main thread never waits; a platform that cannot be reached answers the call as failed.
//
// Threads: used on the main thread only, like every native channel.
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/native/NativeChannel.h"

namespace engine {
class WebRequest;
}

namespace server {

class PublisherSdkStandIn : public engine::NativeChannel {
 public:
  struct Call {
    std::string method;
    std::string params;  // the decoded parameters' JSON, "" when none came
  };
  using AllowLogin = std::function<void(const std::string& uid, const std::string& token)>;
  // Pays a game order on the payment platform's side; false when there is no such unpaid order.
  using PayOrder = std::function<bool(const std::string& orderId)>;
  enum class PayAnswer { Pay, Cancel, Fail, Hold };

  // folder keeps the SDK user of this installation between runs.
  PublisherSdkStandIn(std::string folder, AllowLogin allow);

  bool Send(const std::string& message) override;
  std::optional<Answer> Poll() override;
  bool IsOpen() const override { return true; }

  void SetPayment(PayOrder pay) { pay_ = std::move(pay); }
  // The publisher platform's base address ("https://.../"): logins and payments go there.
  void SetPlatform(std::string baseUrl) { platform_ = std::move(baseUrl); }
  // How the pay screen answers from now on; Hold keeps the answer until ReleaseHeldPay.
  void SetPayAnswer(PayAnswer answer) { payAnswer_ = answer; }
  // Answers a held pay call as paid (paying its order first); false when none is held.
  bool ReleaseHeldPay();

  const std::vector<Call>& Calls() const { return calls_; }
  // The parameters of every call of that method, in order.
  std::vector<std::string> ParamsOf(const std::string& method) const;
  // Replies waiting at the customer-service desk, kept in the folder; a new installation has one.
  int32_t UnreadReplies();
  // A reply of the desk arrives: the game is told at once when it listens.
  void AddReply();

  // This installation's SDK user id ("" before the first login).
  const std::string& Uid() const { return uid_; }

 private:
  std::string LoadOrMakeUid();
  std::string PayAnswerText(const std::string& params, bool pay);
  // Answers a pay call on the receiver once its order is paid (or could not be).
  void AnswerPay(const std::string& receiver, const std::string& params);
  // The platform's side of a login: a user first when the folder keeps none, then a token.
  void PlatformLogin(const std::string& receiver);
  // Posts the body to the platform's path; then runs with the reply's JSON (null on any failure).
  void AskPlatform(const std::string& path, std::string body, std::function<void(const nlohmann::json&)> then);
  bool LoadPlatformUser();
  void StorePlatformUser();
  void StoreUnreadReplies(int32_t count);
  // Tells a listening game how many replies wait.
  void NoticeReplies();

  std::string folder_;
  AllowLogin allow_;
  std::string uid_;
  std::vector<Call> calls_;
  std::deque<Answer> answers_;
  PayOrder pay_;
  PayAnswer payAnswer_ = PayAnswer::Pay;
  std::optional<std::string> heldPay_;  // the parameters of a held pay call
  std::optional<int32_t> unreadReplies_;  // read from the folder on first use
  bool feedbackListened_ = false;
  std::string platform_;
  std::string platformKey_;  // the platform's proof of uid_
  struct Asked {
    std::shared_ptr<engine::WebRequest> request;
    std::function<void(const nlohmann::json&)> then;
  };
  std::vector<Asked> asked_;
};

}  // namespace server

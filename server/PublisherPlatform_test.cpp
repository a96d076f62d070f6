// The publisher platform's side as a hostile client reaches it: over its own HTTPS port, with
// bodies it makes up. Only a user the platform issued gets a login token, the login server takes
// that token once and for that user alone, and the pay call pays only an unpaid order of the player
// that user logs in as.
#include "server/PublisherPlatform.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "publish/kits/DVSDKUtil.h"
#include "server/GameApiServer.h"
#include "server/PublisherSdkStandIn.h"
#include "server/game/ForgedRequestTestSupport.h"

namespace {

class PublisherPlatformTest : public servertest::ForgedRequestFixture {
 protected:
  void SetUp() override {
    ForgedRequestFixture::SetUp();
    platform_ = std::make_unique<server::PublisherPlatform>(dir_.path(), srv_, server::TestCertificates::Shared());
    ASSERT_TRUE(platform_->Start());
  }
  void TearDown() override {
    platform_.reset();
    ForgedRequestFixture::TearDown();
  }

  struct Reply {
    int64_t status = 0;
    nlohmann::json body;
  };
  // A POST of the body's bytes as they stand to the platform's path.
  Reply Ask(const std::string& path, const std::string& body) {
    auto request = engine::WebRequest::Post(platform_->BaseUrl() + path, body, "application/json");
    request->timeout(20);
    request->SendWebRequest();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!request->isDone() && std::chrono::steady_clock::now() < until) StepWaiting();
    Reply reply;
    reply.status = request->responseCode();
    reply.body = nlohmann::json::parse(request->text(), nullptr, false);
    return reply;
  }
  struct User {
    std::string uid, key;
  };
  User NewUser() {
    const Reply r = Ask("sdk/user", "{}");
    EXPECT_EQ(r.status, 200);
    if (!r.body.is_object()) return {};
    return {r.body.value("uid", ""), r.body.value("key", "")};
  }
  std::string Token(const User& user) {
    const Reply r = Ask("sdk/login", nlohmann::json{{"uid", user.uid}, {"key", user.key}}.dump());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body.is_object() ? r.body.value("token", "") : "";
  }
  // The login server's answer to the SDK's credential: its error code ("" when taken).
  std::string LoginErr(const std::string& uid, const std::string& token) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    const nlohmann::json credential = {{"LoginType", 2}, {"GameId", "vostrel"}, {"uid", uid}, {"Token", token}, {"appId", "100210"}};
    RunUntilDone(login->StartCoroutine(request->Request(credential.dump(), "")));
    last_ = nlohmann::json::parse(request->mess.value_or("{}"), nullptr, false);
    return request->err;
  }
  // Logs the game in as that user (through a fresh token) and makes a money order; its id.
  std::string OrderOf(const User& user) {
    EXPECT_EQ(LoginErr(user.uid, Token(user)), "");
    if (!last_.is_object() || !last_.contains("id")) return {};
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(last_["id"].get<std::string>(), last_["pass"].get<std::string>(), true));
    EXPECT_FALSE(game->isError()) << game->ToString();
    return MakeOrder();
  }
  // A money order of the player logged in now; its id.
  std::string MakeOrder() {
    EXPECT_FALSE(Send("UserPurchaseMeta/API_setBirthday", {{"birthday", "0"}})->isError());
    auto order = Send("UserPurchase/API_initIAPDovrel", {{"productId", "_IAP_MagicBar_60"}, {"payChannel", "app"}});
    EXPECT_FALSE(order->isError()) << order->ToString();
    auto mess = nlohmann::json::parse(order->mess.value_or("{}"), nullptr, false);
    return mess.is_object() ? mess.value("orderId", "") : "";
  }
  // The stand-in's answer to one bridge message, as the game polls for it frame by frame.
  nlohmann::json SdkAnswer(server::PublisherSdkStandIn& sdk, const std::string& method, const nlohmann::json& params,
                           const std::string& receiver) {
    const nlohmann::json message = {
        {"callMethod", method}, {"callParams", DVSDKUtil::urlEncode(params.dump())}, {"callbackMethod", receiver}};
    EXPECT_TRUE(sdk.Send(message.dump()));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      if (auto a = sdk.Poll()) {
        EXPECT_EQ(a->receiver, receiver);
        return nlohmann::json::parse(DVSDKUtil::urlDecode(a->text), nullptr, false);
      }
      StepWaiting();
    }
    return nullptr;
  }
  int64_t Pay(const User& user, const std::string& orderId) {
    return Ask("sdk/pay", nlohmann::json{{"uid", user.uid}, {"key", user.key}, {"gameOrderId", orderId}}.dump()).status;
  }

  engine::TempDir dir_;
  std::unique_ptr<server::PublisherPlatform> platform_;
  nlohmann::json last_;
};

TEST_F(PublisherPlatformTest, ATokenIsTakenOnceAndOnlyForTheUserItWasIssuedTo) {
  const User alice = NewUser(), bob = NewUser();
  ASSERT_FALSE(alice.uid.empty());
  ASSERT_NE(alice.uid, bob.uid);
  ASSERT_NE(alice.key, bob.key);

  const std::string token = Token(alice);
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(LoginErr(bob.uid, token), server::GameApiServer::kLoginRefused) << "a token for another uid";
  EXPECT_EQ(LoginErr(alice.uid, token), "");
  EXPECT_EQ(LoginErr(alice.uid, token), server::GameApiServer::kLoginRefused) << "a replayed token";
  EXPECT_EQ(LoginErr(alice.uid, Token(alice)), "") << "a fresh token logs in again";

  // No token for a user the platform did not issue, nor for an issued uid without its key.
  struct Case {
    const char* what;
    std::string body;
    int64_t status;
  } cases[] = {
      {"another user's key", nlohmann::json{{"uid", alice.uid}, {"key", bob.key}}.dump(), 403},
      {"a made-up user", nlohmann::json{{"uid", "dv-someone"}, {"key", std::string(64, '0')}}.dump(), 403},
      {"no key", nlohmann::json{{"uid", alice.uid}}.dump(), 403},
      {"a key of another type", nlohmann::json{{"uid", alice.uid}, {"key", 1}}.dump(), 403},
      {"no JSON", "uid=" + alice.uid, 400},
  };
  for (const Case& c : cases) {
    const Reply r = Ask("sdk/login", c.body);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.body.is_object() && r.body.contains("token")) << c.what;
  }
}

TEST_F(PublisherPlatformTest, PaysOnlyAnUnpaidOrderOfTheUsersOwnPlayer) {
  const std::string othersOrder = MakeOrder();  // the fixture's player, of no publisher user
  const User alice = NewUser(), bob = NewUser();
  const std::string order = OrderOf(alice);
  ASSERT_FALSE(order.empty());
  ASSERT_FALSE(othersOrder.empty());
  struct Case {
    const char* what;
    std::string body;
    int64_t status;
  } cases[] = {
      {"another user's payment", nlohmann::json{{"uid", bob.uid}, {"key", bob.key}, {"gameOrderId", order}}.dump(), 409},
      {"another player's order", nlohmann::json{{"uid", alice.uid}, {"key", alice.key}, {"gameOrderId", othersOrder}}.dump(), 409},
      {"no such order", nlohmann::json{{"uid", alice.uid}, {"key", alice.key}, {"gameOrderId", "DV0_0"}}.dump(), 409},
      {"another user's key", nlohmann::json{{"uid", alice.uid}, {"key", bob.key}, {"gameOrderId", order}}.dump(), 403},
      {"no order named", nlohmann::json{{"uid", alice.uid}, {"key", alice.key}}.dump(), 400},
      {"an order id of another type", nlohmann::json{{"uid", alice.uid}, {"key", alice.key}, {"gameOrderId", 7}}.dump(), 400},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask("sdk/pay", c.body).status, c.status) << c.what;

  // None of them paid anything: the user's own order is still unpaid, then paid once.
  EXPECT_EQ(Pay(alice, order), 200);
  EXPECT_EQ(Pay(alice, order), 409) << "an order that is not unpaid";
  EXPECT_TRUE(srv_.PayOrder(othersOrder)) << "the other player's order was left unpaid";
}

// The client's stand-in against the platform: its SDK user is the platform's, kept in its folder
// for the next run; its login token logs the game in; its pay screen has the platform pay the
// order and answers paid only when it was.
TEST_F(PublisherPlatformTest, TheClientsStandInLogsInAndPaysThroughThePlatform) {
  const std::string folder = dir_.path() + "/client-sdk";
  server::PublisherSdkStandIn sdk(folder, nullptr);
  sdk.SetPlatform(platform_->BaseUrl());
  const nlohmann::json login = SdkAnswer(sdk, "sdkLogin", nlohmann::json::object(), "LoginCallback");
  ASSERT_TRUE(login.is_object()) << login.dump();
  EXPECT_TRUE(login.value("isSuccess", false)) << login.dump();
  const std::string uid = login.value("uid", "");
  ASSERT_EQ(uid, sdk.Uid());
  EXPECT_EQ(LoginErr(uid, login.value("token", "")), "");
  auto game = CGlobalManager::GameServer()->User()->API_Login();
  Run(game->Request(last_["id"].get<std::string>(), last_["pass"].get<std::string>(), true));
  ASSERT_FALSE(game->isError()) << game->ToString();
  const std::string order = MakeOrder();
  ASSERT_FALSE(order.empty());
  const nlohmann::json pay = {{"roleId", last_["id"]}, {"gameOrderId", order}, {"productId", "_IAP_MagicBar_60"}};
  EXPECT_EQ(SdkAnswer(sdk, "sdkPay", pay, "PayCallback").value("status", -1), 1);
  EXPECT_EQ(SdkAnswer(sdk, "sdkPay", pay, "PayCallback").value("status", -1), 0) << "an order is paid once";

  // The next run keeps the user; a platform that cannot be reached answers the login as failed.
  server::PublisherSdkStandIn next(folder, nullptr);
  next.SetPlatform(platform_->BaseUrl());
  const nlohmann::json again = SdkAnswer(next, "sdkLogin", nlohmann::json::object(), "LoginCallback");
  EXPECT_EQ(again.value("uid", ""), uid);
  EXPECT_NE(again.value("token", ""), login.value("token", ""));
  server::PublisherSdkStandIn unreachable(dir_.path() + "/other-sdk", nullptr);
  unreachable.SetPlatform("https://localhost:1/");
  const nlohmann::json failed = SdkAnswer(unreachable, "sdkLogin", nlohmann::json::object(), "LoginCallback");
  ASSERT_TRUE(failed.is_object()) << "answered, not left waiting";
  EXPECT_FALSE(failed.value("isSuccess", true));
}

}  // namespace

/*
 * Runs a real AccountService over HTTPS on a loopback port and judges it by its replies. The base
 * fixture starts the service, trusts its CA and steps the engine until a request is done; the
 * derived one adds shortcuts that register guests and game accounts and log in. The calls build on
 * each other: a registration carries a guest's token as its bearer, and a later login uses the
 * name that registration stored. Refusals are read from the Code of the Result body, and a bad
 * bearer token shows as HTTP status 401 too.
 */
#include "server/AccountService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/testing/EngineFixture.h"
#include "publish/account/QvJson.h"
#include "publish/account/QvRecords.h"
#include "publish/account/QvResult.h"

namespace server {
namespace {

using namespace publish::account;

class AccountServiceTest : public engine::testing::EngineFixture {
 protected:
  // Start() has to succeed before RootUrl() and Tls() are of use to Send. A failed ASSERT here
  // makes gtest skip the test's body.
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(service.Start());
    // Names the service's own CA file as trusted before the first request, so that the client can
    // verify the loopback certificate.
    engine::WebRequest::SetTrustedCaFile(service.Tls().caCert);
  }
  // Sends one request and waits for it, at most ten seconds. GET ignores body; other methods send
  // it as JSON. On a time-out the request is returned unfinished, so the caller's checks run on
  // whatever it holds by then.
  std::shared_ptr<engine::WebRequest> Send(const std::string& method, const std::string& path, const std::string& body,
                                           const std::string& bearer = "") {
    auto r = method == "GET" ? engine::WebRequest::Get(service.RootUrl() + path)
                             : engine::WebRequest::Send(service.RootUrl() + path, method, body, "application/json");
    // An empty bearer leaves the header out altogether, which is how the tests present a missing
    // token.
    if (!bearer.empty()) r->SetRequestHeader("Authorization", "Bearer " + bearer);
    r->SendWebRequest();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The engine is stepped here because nothing else turns it while the test waits. The steady
    // clock keeps the limit independent of changes to the wall clock.
    while (!r->isDone() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r;
  }
  // A member, so gtest makes a new service for each test, and its destructor joins the server
  // thread.
  AccountService service;
};

// Names a guest through its bearer token, searches the stored secrets for clear text, then takes
// the bearer check through missing, unknown, live and expired tokens.
TEST_F(AccountServiceTest, KeepsOnlyHashesAndChecksTokens) {
  auto guest = Send("POST", "/api/qvid/user/guest-register", R"({"GuestId":"g-1"})");
  auto reply = QvJson::FromJson<ResultOf<QvIdTokenResponse>>(guest->text());
  // Data and Token are optional as well as the reply, so each is checked before the dereference
  // below.
  ASSERT_TRUE(reply && reply->Data && reply->Data->Token);
  const std::string token = *reply->Data->Token;

  QvIdRegisterAndBindRequest reg;
  reg.UserName = "player01";
  reg.Password = "password-in-clear";
  reg.ConfirmPassword = reg.Password;
  auto named = QvJson::FromJson<ResultOf<QvIdTokenResponse>>(
      Send("POST", "/api/qvid/user/register-with-gas", QvJson::ToJson(reg), token)->text());
  ASSERT_TRUE(named && named->Succeeded);
  for (const auto& stored : service.StoredSecretsOf("player01")) {
    // The password is searched for as a substring, so a value that joins it to other text fails
    // too; the tokens are compared whole.
    EXPECT_EQ(stored.find("password-in-clear"), std::string::npos);
    EXPECT_NE(stored, token);
    EXPECT_NE(stored, named->Data->AccessToken.value());
  }

  // Missing, unknown and expired bearer tokens: 401 with a Result body.
  EXPECT_EQ(Send("GET", "/api/qvid/user/me", "")->responseCode(), 401);
  EXPECT_EQ(Send("GET", "/api/qvid/user/me", "", "not-a-token")->responseCode(), 401);
  EXPECT_EQ(Send("GET", "/api/qvid/user/me", "", *named->Data->Token)->responseCode(), 200);
  service.ExpireAllTokens();
  // This token was answered with 200 just before, so only its expiry can explain the 401.
  auto expired = Send("GET", "/api/qvid/user/me", "", *named->Data->Token);
  EXPECT_EQ(expired->responseCode(), 401);
  auto body = QvJson::FromJson<Result>(expired->text());
  ASSERT_TRUE(body);
  EXPECT_EQ(body->Code, static_cast<int32_t>(ErrorCode::Unauthorized));
}

// A refused request changes nothing: the checks that refuse it come before its first write.
class AccountRefusalTest : public AccountServiceTest {
 protected:
  // A fresh studio-id guest's access token.
  std::string Guest(const std::string& guestId) {
    // The result is an empty string when the reply has no token, and Send then adds no
    // Authorization header.
    auto reply = QvJson::FromJson<ResultOf<QvIdTokenResponse>>(
        Send("POST", "/api/qvid/user/guest-register", R"({"GuestId":")" + guestId + R"("})")->text());
    return reply && reply->Data && reply->Data->Token ? *reply->Data->Token : std::string();
  }
  // A fresh game account's token of the game "vostrel".
  std::string GameAccount(const std::string& clientId) {
    // The secret follows from the id: "c-own" registers with "secret-c-own". Ids are pasted into
    // the JSON unescaped, so they must hold no quotes or backslashes.
    auto reply = QvJson::FromJson<ResultOf<QvGasTokenResponse>>(
        Send("POST", "/api/game-account/user/register",
             R"({"ClientUserId":")" + clientId + R"(","ClientUserSecret":"secret-)" + clientId + R"(","GameId":"vostrel"})")
            ->text());
    return reply && reply->Data && reply->Data->Token ? *reply->Data->Token : std::string();
  }
  Result Post(const std::string& path, const std::string& body, const std::string& bearer) {
    // A reply that does not parse becomes a default Result, so callers can compare fields without
    // testing an optional.
    return QvJson::FromJson<Result>(Send("POST", path, body, bearer)->text()).value_or(Result{});
  }
  // Goes without a bearer token; the tests use its code to find out which names and passwords the
  // service holds.
  Result Login(const std::string& userName, const std::string& password) {
    QvIdLoginRequest login;
    login.UserName = userName;
    login.Password = password;
    return Post("/api/qvid/token/login", QvJson::ToJson(login), "");
  }
  // The password is the same for every registration, and the tests log in with it later. An empty
  // gasToken registers without a game account.
  static std::string Registration(const std::string& userName, const std::string& gasToken) {
    QvIdRegisterAndBindRequest reg;
    reg.UserName = userName;
    reg.Password = "password-1";
    reg.ConfirmPassword = reg.Password;
    reg.QvGasToken = gasToken;
    reg.GameId = "vostrel";
    return QvJson::ToJson(reg);
  }
};

// Only the address is wrong in the first update, so the password sent with it must not be kept.
// The same request with a good address then succeeds, which shows that nothing else stood in its
// way.
TEST_F(AccountRefusalTest, AnUpdateWithABadEmailKeepsTheOldPassword) {
  const std::string guest = Guest("g-update");
  ASSERT_TRUE(Post("/api/qvid/user/register-with-gas", Registration("player02", ""), guest).Succeeded);
  auto named = QvJson::FromJson<ResultOf<QvIdTokenResponse>>(
      Send("POST", "/api/qvid/token/login", R"({"UserName":"player02","Password":"password-1"})")->text());
  ASSERT_TRUE(named && named->Data && named->Data->Token);
  const std::string token = *named->Data->Token;
  UpdateQvIdAccountRequest update;
  update.UserName = "player02";
  update.CurrentPassword = "password-1";
  update.Password = "password-2";
  update.ConfirmPassword = update.Password;
  update.Email = "not-an-address";
  const Result refused = Post("/api/qvid/user/update-account", QvJson::ToJson(update), token);
  EXPECT_FALSE(refused.Succeeded);
  EXPECT_EQ(refused.Code, static_cast<int32_t>(ErrorCode::EmailFormatError));
  EXPECT_TRUE(Login("player02", "password-1").Succeeded) << "the old password still opens the account";
  EXPECT_EQ(Login("player02", "password-2").Code, static_cast<int32_t>(ErrorCode::IncorrectPassword));

  update.Email = "player@example.org";
  EXPECT_TRUE(Post("/api/qvid/user/update-account", QvJson::ToJson(update), token).Succeeded);
  EXPECT_TRUE(Login("player02", "password-2").Succeeded);
}

TEST_F(AccountRefusalTest, ARegistrationWhoseBindingIsRefusedLeavesTheGuestUnnamed) {
  // The game account is bound to a first studio id ...
  const std::string gas = GameAccount("c-bound");
  ASSERT_FALSE(gas.empty());
  ASSERT_TRUE(Post("/api/qvid/user/register-with-gas", Registration("owner001", gas), Guest("g-owner")).Succeeded);
  // ... so a second guest cannot take it with its registration, and stays a guest.
  const std::string second = Guest("g-second");
  const Result refused = Post("/api/qvid/user/register-with-gas", Registration("taker001", gas), second);
  EXPECT_FALSE(refused.Succeeded);
  EXPECT_EQ(refused.Code, static_cast<int32_t>(ErrorCode::AlreadyBoundToQvId));
  // UserNotFound, rather than IncorrectPassword, shows that the name itself was not stored.
  EXPECT_EQ(Login("taker001", "password-1").Code, static_cast<int32_t>(ErrorCode::UserNotFound));
  // The guest can still register, with a game account of its own.
  EXPECT_TRUE(Post("/api/qvid/user/register-with-gas", Registration("taker001", GameAccount("c-own")), second).Succeeded);
  EXPECT_TRUE(Login("taker001", "password-1").Succeeded);
}

// These refusals arrive with HTTP status 200, so a client has to read Succeeded and Code from the
// body.
TEST_F(AccountServiceTest, RefusalsAreResultsWithCodes) {
  struct Case {
    const char* path;
    const char* body;
    ErrorCode code;
  };
  const Case cases[] = {
      {"/api/game-account/user/register", "{not json", ErrorCode::InvalidOperation},
      {"/api/game-account/user/register", R"({"ClientUserId":"c"})", ErrorCode::InvalidOperation},
      {"/api/game-account/token/login", R"({"UserName":"nobody","ClientUserSecret":"s"})", ErrorCode::UserNotFound},
      {"/api/game-account/token/refresh", R"({"Token":"t","RefreshToken":"r"})", ErrorCode::InvalidToken},
      {"/api/qvid/token/login", R"({"UserName":"nobody","Password":"p"})", ErrorCode::UserNotFound},
      {"/api/qvid/token/facebook-login", R"({"FbAccessToken":"x"})", ErrorCode::InvalidFacebookToken},
  };
  for (const auto& c : cases) {
    auto r = Send("POST", c.path, c.body);
    EXPECT_EQ(r->responseCode(), 200) << c.path;
    auto result = QvJson::FromJson<Result>(r->text());
    // ASSERT ends the test at a body that is no Result, while the EXPECT checks let the remaining
    // cases run.
    ASSERT_TRUE(result) << c.path;
    EXPECT_FALSE(result->Succeeded);
    EXPECT_EQ(result->Code, static_cast<int32_t>(c.code)) << c.path << " " << c.body;
  }
}

}  // namespace
}  // namespace server

#include "publish/kits/NativeBridge.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/native/SocketNativeChannel.h"
#include "engine/testing/EngineFixture.h"
#include "publish/kits/DVSDKHelper.h"
#include "publish/kits/DVSDKUtil.h"
#include "publish/kits/IPublishKit.h"
#include "publish/kits/MainConst.h"
#include "publish/kits/SDKConstData.h"

namespace {

// The phone side on loopback: accepts the bridge's connection, reads its messages and answers.
class Phone {
 public:
  Phone() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~Phone() {
    if (peer_ >= 0) ::close(peer_);
    ::close(listen_);
  }
  uint16_t Port() const { return port_; }
  void Accept() { peer_ = ::accept(listen_, nullptr, nullptr); }
  // The next message the game sent, waiting at most a second.
  std::string Read() {
    while (true) {
      size_t end = in_.find('\n');
      if (end != std::string::npos) {
        std::string line = in_.substr(0, end);
        in_.erase(0, end + 1);
        return line;
      }
      pollfd p{peer_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) return std::string();
      char buf[4096];
      ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
      if (n <= 0) return std::string();
      in_.append(buf, static_cast<size_t>(n));
    }
  }
  void Answer(const std::string& receiver, const std::string& json) {
    std::string line = receiver + "\t" + DVSDKUtil::urlEncode(json) + "\n";
    ::send(peer_, line.data(), line.size(), MSG_NOSIGNAL);
  }
  void Raw(const std::string& line) { ::send(peer_, line.data(), line.size(), MSG_NOSIGNAL); }

 private:
  int listen_ = -1, peer_ = -1;
  uint16_t port_ = 0;
  std::string in_;
};

class NativeBridgeTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    std::shared_ptr<engine::NativeChannel> channel = engine::SocketNativeChannel::Connect(phone_.Port());
    ASSERT_NE(channel, nullptr);
    phone_.Accept();
    NativeBridge::SetChannel(channel);
  }
  // Steps until the answers sent have arrived (they cross the loopback between frames).
  void Deliver() {
    for (int i = 0; i < 20; ++i) {
      Step();
      usleep(1000);
    }
  }
  Phone phone_;
};

TEST(DVSDKUtilTest, EncodingRoundTripKeepsSpacesQuotesAndNonAscii) {
  for (std::string text : {std::string(R"({"word":"a b \"quoted\" & 100%"})"), std::string("中文 テスト ü"),
                           std::string("+%2B%"), std::string("")}) {
    const std::string encoded = DVSDKUtil::urlEncode(text);
    EXPECT_EQ(encoded.find_first_of(" \"\n\t"), std::string::npos) << encoded;
    EXPECT_EQ(DVSDKUtil::urlDecode(encoded), text);
  }
  EXPECT_EQ(DVSDKUtil::urlEncode("a b"), "a+b");
  EXPECT_EQ(DVSDKUtil::urlDecode("100%"), "100%");
  EXPECT_EQ(DVSDKUtil::urlDecode("%zz%4"), "%zz%4");
}

TEST_F(NativeBridgeTest, MessagesArriveAsValidJsonWithTheParametersIntact) {
  const std::string params = R"({"word":"a b \"q\" 敏感"})";
  bool answered = false;
  std::string word;
  DVSDKHelper::SDKSensitiveWord(params, [&](const SensitiveWordModel& m) {
    answered = true;
    word = m.word;
  });
  nlohmann::json message = nlohmann::json::parse(phone_.Read(), nullptr, false);
  ASSERT_TRUE(message.is_object());
  EXPECT_EQ(message["callMethod"], "sdkSensitiveWord");
  EXPECT_EQ(message["callbackMethod"], "SensitiveWordCallback");
  EXPECT_EQ(DVSDKUtil::urlDecode(message["callParams"].get<std::string>()), params);

  phone_.Answer("SensitiveWordCallback", R"({"word":"a b \"q\" **"})");
  Deliver();
  EXPECT_TRUE(answered);
  EXPECT_EQ(word, R"(a b "q" **)");
}

TEST_F(NativeBridgeTest, AnswersOfOneKindGoToTheirCallsInOrderAndKeptNoticesRepeat) {
  std::vector<std::string> got;
  DVSDKHelper::SDKLogin([&](const LoginModel& m) { got.push_back("first:" + m.uid); });
  DVSDKHelper::SDKLogin([&](const LoginModel& m) { got.push_back("second:" + m.uid); });
  int logouts = 0;
  DVSDKHelper::SDKLogoutRegister([&](const BaseModel&) { ++logouts; });
  EXPECT_EQ(NativeBridge::GetInstance()->Waiting("LoginCallback"), 2u);

  phone_.Answer("LoginCallback", R"({"status":1,"uid":"u1","token":"t1"})");
  phone_.Answer("LoginCallback", R"({"status":1,"uid":"u2"})");
  phone_.Answer("LogoutCallback", R"({"status":1})");
  phone_.Answer("LogoutCallback", R"({"status":1})");
  Deliver();
  EXPECT_EQ(got, (std::vector<std::string>{"first:u1", "second:u2"}));
  EXPECT_EQ(logouts, 2);

  // A third login answer finds no call waiting: logged and dropped.
  engine::LogCapture log;
  phone_.Answer("LoginCallback", R"({"status":1,"uid":"u3"})");
  Deliver();
  EXPECT_EQ(got.size(), 2u);
  EXPECT_TRUE(log.Contains("came with no call waiting"));
}

TEST_F(NativeBridgeTest, BadAnswersTakeTheErrorPath) {
  int status = 99;
  DVSDKHelper::SDKInit("{}", [&](const BaseModel& m) { status = m.status; });
  engine::LogCapture log;
  phone_.Raw("no tab here\n");
  phone_.Answer("NoSuchCallback", "{}");
  phone_.Answer("InitCallback", "not json");
  Deliver();
  EXPECT_TRUE(log.Contains("without a receiver name"));
  EXPECT_TRUE(log.Contains("unknown receiver NoSuchCallback"));
  EXPECT_TRUE(log.Contains("unreadable answer to InitCallback"));
  EXPECT_EQ(status, 0);  // read as the empty record: a failure
}

class DVSDKHelperOffDeviceTest : public engine::testing::EngineFixture {};

TEST_F(DVSDKHelperOffDeviceTest, ValuesOfABuildWithoutTheSdk) {
  EXPECT_FALSE(NativeBridge::HasChannel());
  int init = 0, check = -1;
  DVSDKHelper::SDKInit("{}", [&](const BaseModel& m) { init = m.status; });
  DVSDKHelper::SDKSensitiveWordCheck("{}", [&](const BaseModel& m) { check = m.status; });
  EXPECT_EQ(init, 1);
  EXPECT_EQ(check, 0);
  // No login is built in off the phone: it answers as failed unless a test login is set.
  int loginStatus = -1;
  DVSDKHelper::SDKLogin([&](const LoginModel& m) { loginStatus = m.status; });
  EXPECT_EQ(loginStatus, 0);
  DVChannelModel channel = DVSDKHelper::SDKChannelInfo();
  EXPECT_EQ(channel.appId, "1");
  EXPECT_EQ(channel.channel, "Android");
  EXPECT_TRUE(channel.isDebug);
  EXPECT_EQ(SDKConstData::sdkNetTypeStr(), "production");
  EXPECT_EQ(SDKConstData::sdkAppId(), "100210");
  EXPECT_EQ(SDKConstData::serverId, "1001");
  LoginOperationParam param(false, "1007", "g");
  EXPECT_EQ(SDKConstData::serverId, "1007");
  EXPECT_THROW(MainConst::ChannelToEnum("android"), std::invalid_argument);
  EXPECT_EQ(MainConst::ChannelToEnum("HYKB"), MainConst::SDKChannelType::HYKB);
}

}  // namespace

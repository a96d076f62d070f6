// The SDK stand-in's pay screen: it answers paid only after the payment side took the order.
#include "server/PublisherSdkStandIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "publish/kits/DVSDKUtil.h"

namespace {

using PayAnswer = server::PublisherSdkStandIn::PayAnswer;

std::string PayMessage(const std::string& orderId) {
  const nlohmann::json params = {{"roleId", "7"}, {"gameOrderId", orderId}, {"productId", "_IAP_MagicBar_60"}};
  return nlohmann::json{{"callMethod", "sdkPay"}, {"callParams", DVSDKUtil::urlEncode(params.dump())}, {"callbackMethod", "PayCallback"}}
      .dump();
}

nlohmann::json AnswerOf(server::PublisherSdkStandIn& sdk) {
  auto a = sdk.Poll();
  if (!a) return nullptr;
  EXPECT_EQ(a->receiver, "PayCallback");
  return nlohmann::json::parse(DVSDKUtil::urlDecode(a->text), nullptr, false);
}

TEST(PublisherSdkStandIn, ThePayScreenAnswersPaidOnlyForAnOrderThePaymentSidePaid) {
  const auto folder = std::filesystem::temp_directory_path() / "sdk-stand-in-pay";
  server::PublisherSdkStandIn sdk(folder.string(), nullptr);
  std::vector<std::string> paid;
  sdk.SetPayment([&](const std::string& orderId) {
    if (orderId != "DV1_1") return false;
    paid.push_back(orderId);
    return true;
  });
  struct Case {
    const char* what;
    PayAnswer mode;
    std::string orderId;
    int status;
    size_t paidAfter;
  } cases[] = {
      {"cancelled", PayAnswer::Cancel, "DV1_1", 2, 0},
      {"failed", PayAnswer::Fail, "DV1_1", 0, 0},
      {"an order the payment side does not know", PayAnswer::Pay, "DV9_9", 0, 0},
      {"paid", PayAnswer::Pay, "DV1_1", 1, 1},
  };
  for (const auto& c : cases) {
    sdk.SetPayAnswer(c.mode);
    ASSERT_TRUE(sdk.Send(PayMessage(c.orderId)));
    auto answer = AnswerOf(sdk);
    ASSERT_TRUE(answer.is_object()) << c.what;
    EXPECT_EQ(answer.value("status", -1), c.status) << c.what;
    EXPECT_EQ(paid.size(), c.paidAfter) << c.what;
  }

  // A held answer comes only when released, and pays then.
  paid.clear();
  sdk.SetPayAnswer(PayAnswer::Hold);
  ASSERT_TRUE(sdk.Send(PayMessage("DV1_1")));
  EXPECT_FALSE(sdk.Poll());
  EXPECT_TRUE(paid.empty());
  ASSERT_TRUE(sdk.ReleaseHeldPay());
  EXPECT_FALSE(sdk.ReleaseHeldPay());
  auto late = AnswerOf(sdk);
  EXPECT_EQ(late.value("status", -1), 1);
  EXPECT_EQ(late.value("gameOrderId", ""), "DV1_1");
  EXPECT_EQ(paid.size(), 1u);

  // Without a payment side nothing is paid.
  server::PublisherSdkStandIn alone(folder.string(), nullptr);
  ASSERT_TRUE(alone.Send(PayMessage("DV1_1")));
  EXPECT_EQ(AnswerOf(alone).value("status", -1), 0);
  std::filesystem::remove_all(folder);
}

// The customer-service desk's notices: how many replies wait, each time that changes.
TEST(PublisherSdkStandIn, TheDeskTellsAListeningGameOfItsUnreadRepliesAndOpeningItReadsThem) {
  const auto folder = std::filesystem::temp_directory_path() / "sdk-stand-in-desk";
  std::filesystem::remove_all(folder);
  auto message = [](const char* method, const char* receiver) {
    return nlohmann::json{{"callMethod", method}, {"callParams", ""}, {"callbackMethod", receiver}}.dump();
  };
  auto notices = [](server::PublisherSdkStandIn& sdk) {
    std::vector<int> out;
    while (auto a = sdk.Poll()) {
      EXPECT_EQ(a->receiver, "FeedbackCallback");
      out.push_back(nlohmann::json::parse(DVSDKUtil::urlDecode(a->text), nullptr, false).value("status", -1));
    }
    return out;
  };
  {
    server::PublisherSdkStandIn sdk(folder.string(), nullptr);
    sdk.AddReply();
    EXPECT_TRUE(notices(sdk).empty()) << "nobody listens yet";
    ASSERT_TRUE(sdk.Send(message("sdkFeedbackCallback", "FeedbackCallback")));
    EXPECT_EQ(notices(sdk), std::vector<int>{2}) << "the welcome reply and the new one";
    ASSERT_TRUE(sdk.Send(message("sdkFeedback", "")));
    EXPECT_EQ(notices(sdk), std::vector<int>{0});
    sdk.AddReply();
    EXPECT_EQ(notices(sdk), std::vector<int>{1});
  }
  // The next run of the same installation keeps the count; once read, the desk stays quiet.
  server::PublisherSdkStandIn next(folder.string(), nullptr);
  EXPECT_EQ(next.UnreadReplies(), 1);
  ASSERT_TRUE(next.Send(message("sdkFeedback", "")));
  server::PublisherSdkStandIn read(folder.string(), nullptr);
  ASSERT_TRUE(read.Send(message("sdkFeedbackCallback", "FeedbackCallback")));
  EXPECT_TRUE(notices(read).empty());
  std::filesystem::remove_all(folder);
}

}  // namespace

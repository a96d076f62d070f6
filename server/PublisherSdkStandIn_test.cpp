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

}  // namespace

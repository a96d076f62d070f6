/*
 * Derives the SDK start-up values from MainConst and restores the shared statics through Reset,
 * which a namespace-scope object registers during static initialisation.
 */
#include "publish/kits/SDKConstData.h"

#include "engine/base/ResetRegistry.h"
#include "publish/kits/MainConst.h"

#ifndef CLIENT_PUBLISHER_APP_KEY
#define CLIENT_PUBLISHER_APP_KEY ""
#endif

std::string SDKConstData::appKey() { return CLIENT_PUBLISHER_APP_KEY; }

std::string SDKConstData::sdkAppId() { return MainConst::Channel() == MainConst::SDKChannelType::HYKB ? "100212" : "100210"; }

int32_t SDKConstData::sdkNetType() {
  int32_t v = MainConst::EvnTypeValue();
  // Keeps the number within 1 to 5: 3 stays 3, while 0 or 6 becomes 1, although sdkNetTypeStr
  // answers "unknown" for those.
  return v >= 1 && v <= 5 ? v : 1;
}

std::string SDKConstData::sdkNetTypeStr() {
  switch (MainConst::EvnTypeValue()) {
    case 1: return "production";
    case 2: return "test";
    case 3: return "sta";
    case 4: return "tmp";
    case 5: return "check";
    default: return "unknown";
  }
}

bool SDKConstData::sdkDebug() { return MainConst::UseSDKDebug(); }
std::string SDKConstData::sdkChannel() { return MainConst::ChannelToString(MainConst::Channel()); }

void SDKConstData::Reset() {
  // Must match the initial value in the header.
  serverId = "1001";
  productDic.clear();
  loginModel.reset();
  offDeviceTestLogin.reset();
}

namespace {
const engine::ResetRegistry::Registration kReset_SDKConstData{"SDKConstData", &SDKConstData::Reset};
}  // namespace

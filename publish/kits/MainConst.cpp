#include "publish/kits/MainConst.h"

#include <stdexcept>

bool MainConst::UseSDKDebug() { return Instance() ? Instance()->useSDKDebug : false; }
int32_t MainConst::EvnTypeValue() {
  return static_cast<int32_t>(Instance() ? Instance()->evnType : SDKEnvType::Production);
}
MainConst::SDKChannelType MainConst::Channel() { return Instance() ? Instance()->channel : SDKChannelType::Android; }

std::string MainConst::ChannelToString(SDKChannelType channel) {
  return enumnames::Text(channel);
}

MainConst::SDKChannelType MainConst::ChannelToEnum(const std::string& text) {
  if (auto c = enumnames::Parse<SDKChannelType>(text)) return *c;
  throw std::invalid_argument("Invalid enum value: " + text);
}

#pragma once
// The publisher edition's SDK settings, placed in the first scene: debug mode, environment and
// store channel. It registers itself as the instance when it wakes.
#include <cstdint>
#include <string>

#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class MainConst : public engine::MonoBehaviour {
 public:
  enum class SDKEnvType : int32_t { Production = 1, Test = 2, Sta = 3, Tmp = 4, Check = 5 };
  enum class SDKChannelType : int32_t { Tap = 1, HYKB = 2, Apple = 3, Android = 4 };

  bool useSDKDebug = false;
  SDKEnvType evnType = SDKEnvType::Production;
  SDKChannelType channel = SDKChannelType::Android;

  void Awake() override { instance_ = this; }
  static MainConst* Instance() { return instance_.Get(); }

  // The settings in force: the instance's, or the defaults above without one.
  static bool UseSDKDebug();
  static int32_t EvnTypeValue();
  static SDKChannelType Channel();

  static std::string ChannelToString(SDKChannelType channel);
  // The channel of an exact (case-sensitive) name; throws std::invalid_argument
  // "Invalid enum value: <text>" for any other text.
  static SDKChannelType ChannelToEnum(const std::string& text);

 private:
  inline static engine::Ref<MainConst> instance_;
};

CLIENT_ENUM(MainConst::SDKEnvType, Production, Test, Sta, Tmp, Check);
CLIENT_ENUM(MainConst::SDKChannelType, Tap, HYKB, Apple, Android);

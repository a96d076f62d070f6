#pragma once
// Device data for the engine's own analytics service: the hardware report sent once at start, and
// a measurement of how often frames reach the preferred frame rate (kept, not sent: sending it was
// stopped to save the player's network).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/object/MonoBehaviour.h"

class QvCollectPlayDataFromUser : public engine::MonoBehaviour {
 public:
  static QvCollectPlayDataFromUser* Instance();

  // "GraphicsDeviceName", "GraphicsMemorySize", "SystemMemorySize", "GraphicsDeviceType",
  // "GraphicsShaderLevel", "DeviceModel", "ProcessorCount" as the event "Title_HardwareInfoCollect".
  static void SendDeviceHardwareInfoToEngineAnalytic();
  static void DebugLogWholeDictionary(const std::map<std::string, std::string>& values);

  // One measurement step per call: after the first five seconds, the share of the preferred frame
  // time the last frame reached (the preferred rate is 60 or 30; any other is not measured).
  void recordAverageFps();
  void SendAverageFpsAndUserGraphicsSettingToEngineAnalytic();
  void Send_StageID_WinLose_BattleRecord_ToEngineAnalytic(const std::string& stageID, bool isVictory, int32_t finalTickCount);

  // The preferred frame rate of the frame being measured: the graphics presets' latest frame-rate
  // decision once the graphics floor installs it, else the application's target.
  int32_t currentFramePreferredFPS() const;
  static void SetPreferredFpsSource(std::function<int32_t()> source);

  std::array<float, 30> TargetFpsReachingPercentageList_30fps{};
  std::array<float, 60> TargetFpsReachingPercentageList_60fps{};
  int32_t frameIndex_30FPS = 0;
  int32_t frameIndex_60FPS = 0;
  float averageReachingTargetFps_30 = -1;
  int32_t averageCountOf30FPS = 0;
  float averageReachingTargetFps_60 = -1;
  int32_t averageCountOf60FPS = 0;
  float startWaitTime = 5;
  float startRecordTime = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// Sends the hardware report once, when it starts.
class QvCollectHardwareInfoOnAppStart : public engine::MonoBehaviour {
 public:
  void Start() override { QvCollectPlayDataFromUser::SendDeviceHardwareInfoToEngineAnalytic(); }
};

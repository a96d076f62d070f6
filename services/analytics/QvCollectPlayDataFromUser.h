#pragma once
// Device data for the engine's own analytics service: the hardware report sent once at start, and
// a measurement of how often frames reach the preferred frame rate (kept, not sent: sending it was
// stopped to save the player's network).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/MonoBehaviour.h"

// The four graphics choices in force, as the player graphics presets define them; the collector
// only keeps a copy.
struct QvMasterAbstractGraphicsSettingPreset;

// The team records live in the player's state, above this room; the report only names them.
struct CB_TeamUnitData;

class QvCollectPlayDataFromUser : public engine::MonoBehaviour {
 public:
  // What the collector reads of the player graphics presets. The presets stand on a higher floor:
  // the composition root installs their answers (SetGraphicsSettingScript).
  class IGraphicsSettingScript {
   public:
    virtual ~IGraphicsSettingScript() = default;
    // The preferred frame rate of the presets' latest frame-rate decision.
    virtual int32_t CurrentFramePreferredFPS() = 0;
    // A copy of the full abstract setting in force.
    virtual std::shared_ptr<const QvMasterAbstractGraphicsSettingPreset> CurrentFullAbstractSetting() = 0;
  };

  static QvCollectPlayDataFromUser* Instance();
  // The presets a collector takes when it starts; none leaves it measuring at the application's
  // target frame rate.
  static void SetGraphicsSettingScript(std::shared_ptr<IGraphicsSettingScript> script);

  // "GraphicsDeviceName", "GraphicsMemorySize", "SystemMemorySize", "GraphicsDeviceType",
  // "GraphicsShaderLevel", "DeviceModel", "ProcessorCount" as the event "Title_HardwareInfoCollect".
  static void SendDeviceHardwareInfoToEngineAnalytic();
  static void DebugLogWholeDictionary(const std::map<std::string, std::string>& values);

  // One measurement step per call: after the first five seconds, the share of the preferred frame
  // time the last frame reached (the preferred rate is 60 or 30; any other is not measured).
  void recordAverageFps();
  void SendAverageFpsAndUserGraphicsSettingToEngineAnalytic();
  // The battle's stage, outcome, last tick and team: not sent, to spare the network (a log line).
  void Send_StageID_WinLose_BattleRecord_ToEngineAnalytic(const std::string& stageID, bool isVictory, int32_t finalTickCount,
                                                          const std::vector<CB_TeamUnitData>& teamAllUnitsInfoList);

  // The preferred frame rate of the frame being measured: the graphics presets' latest frame-rate
  // decision, else (no presets) the application's target.
  int32_t currentFramePreferredFPS() const;

  std::shared_ptr<IGraphicsSettingScript> graphicsSettingScript;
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
  // The abstract setting in force when the measurement began (taken by its first step).
  std::shared_ptr<const QvMasterAbstractGraphicsSettingPreset> abstractPresetAtStart;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// Sends the hardware report once, when it starts.
class QvCollectHardwareInfoOnAppStart : public engine::MonoBehaviour {
 public:
  void Start() override { QvCollectPlayDataFromUser::SendDeviceHardwareInfoToEngineAnalytic(); }
};

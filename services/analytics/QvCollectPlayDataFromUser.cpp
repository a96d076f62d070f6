/*
 * Measures how close frames come to the preferred rate, and writes a hardware report to the
 * analytics sink. Each recordAverageFps call picks the 60 or the 30 set of fields and passes it to
 * Measure, which fills a window of ratios and folds each full window into a running average. The
 * preset script waits in a static slot until a collector's Start copies it, so it has to be
 * installed before that.
 */
#include "services/analytics/QvCollectPlayDataFromUser.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "engine/app/Application.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "services/analytics/AnalyticsSink.h"

namespace {
// The slot does not own the collector, so OnDestroy has to clear it or Instance would return a
// dangling pointer. As a function-local static it is ready on first use, whatever the order of
// static initialization.
QvCollectPlayDataFromUser*& TheCollector() {
  static QvCollectPlayDataFromUser* instance = nullptr;
  return instance;
}
// A world torn down as a whole (between tests) leaves no collector behind for the next one.
const engine::ResetRegistry::Registration kReset_QvCollectPlayDataFromUser{"QvCollectPlayDataFromUser",
                                                                           [] { TheCollector() = nullptr; }};

// The average changes only when a window is full. If the preferred rate switches midway, the
// unfinished window stays as it is and goes on filling when that rate returns.
template <size_t N>
void Measure(std::array<float, N>& ratios, int32_t& index, float& average, int32_t& count, float delta) {
  const float target = 1.0f / static_cast<float>(N);  // the arrays hold one second of frames
  // With N = 60 the target is about 0.0167 s: a frame of 0.02 s gives 0.83, and one of 0.01 s is
  // capped at 1, so fast frames cannot make up for slow ones. A delta of zero counts as fully
  // reached, which also avoids the division.
  const float ratio = delta > 0 ? std::clamp(target / delta, 0.0f, 1.0f) : 1.0f;
  ratios[static_cast<size_t>(index)] = ratio;
  if (++index < static_cast<int32_t>(N)) return;
  float sum = 0;
  for (float r : ratios) sum += r;
  const float mean = sum / static_cast<float>(N);
  // A negative average means no window has been completed yet. Otherwise windows weigh equally:
  // 0.8 after two windows and a new mean of 0.5 give (0.5 + 0.8 * 2) / 3 = 0.7. The count is
  // raised afterwards because the formula needs the number of earlier windows.
  average = average < 0 ? mean : (mean + average * static_cast<float>(count)) / static_cast<float>(count + 1);
  index = 0;
  ++count;
}
std::shared_ptr<QvCollectPlayDataFromUser::IGraphicsSettingScript>& InstalledScript() {
  static std::shared_ptr<QvCollectPlayDataFromUser::IGraphicsSettingScript> script;
  return script;
}
}  // namespace

QvCollectPlayDataFromUser* QvCollectPlayDataFromUser::Instance() { return TheCollector(); }

void QvCollectPlayDataFromUser::Awake() {
  // The first collector to wake keeps the slot; a later one does not replace it.
  if (!TheCollector()) TheCollector() = this;
}
void QvCollectPlayDataFromUser::Start() {
  // A script installed after this point does not reach a collector that has already started.
  graphicsSettingScript = InstalledScript();
  startRecordTime = engine::Time::realtimeSinceStartup();
}
void QvCollectPlayDataFromUser::OnDestroy() {
  // The test keeps a second collector's destruction from unregistering the first.
  if (TheCollector() == this) TheCollector() = nullptr;
}

void QvCollectPlayDataFromUser::SetGraphicsSettingScript(std::shared_ptr<IGraphicsSettingScript> script) {
  InstalledScript() = std::move(script);
}

int32_t QvCollectPlayDataFromUser::currentFramePreferredFPS() const {
  if (graphicsSettingScript) return graphicsSettingScript->CurrentFramePreferredFPS();
  return engine::Application::targetFrameRate();
}

void QvCollectPlayDataFromUser::SendDeviceHardwareInfoToEngineAnalytic() {
  // The map sorts by key, so the report starts with "DeviceModel" whatever the order written here.
  // Numbers go as text.
  const std::map<std::string, std::string> values{
      {"GraphicsDeviceName", engine::SystemInfo::graphicsDeviceName()},
      {"GraphicsMemorySize", std::to_string(engine::SystemInfo::graphicsMemorySize())},
      {"SystemMemorySize", std::to_string(engine::SystemInfo::systemMemorySize())},
      {"GraphicsDeviceType", engine::SystemInfo::graphicsDeviceType()},
      {"GraphicsShaderLevel", std::to_string(engine::SystemInfo::graphicsShaderLevel())},
      {"DeviceModel", engine::SystemInfo::deviceModel()},
      {"ProcessorCount", std::to_string(engine::SystemInfo::processorCount())}};
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) data[key] = value;
  AnalyticsSink::Write("engine", "Title_HardwareInfoCollect", data);
  DebugLogWholeDictionary(values);
}

void QvCollectPlayDataFromUser::DebugLogWholeDictionary(const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) CLog::Info(key + "->" + value);
}

void QvCollectPlayDataFromUser::recordAverageFps() {
  if (engine::Time::realtimeSinceStartup() - startRecordTime < startWaitTime) return;
  // Taken once, but tried again on later steps for as long as the result is empty.
  if (!abstractPresetAtStart && graphicsSettingScript) abstractPresetAtStart = graphicsSettingScript->CurrentFullAbstractSetting();
  // Unscaled time, so slow motion or a paused time scale does not distort the ratio.
  const float delta = engine::Time::unscaledDeltaTime();
  switch (currentFramePreferredFPS()) {
    case 60:
      Measure(TargetFpsReachingPercentageList_60fps, frameIndex_60FPS, averageReachingTargetFps_60, averageCountOf60FPS, delta);
      break;
    case 30:
      Measure(TargetFpsReachingPercentageList_30fps, frameIndex_30FPS, averageReachingTargetFps_30, averageCountOf30FPS, delta);
      break;
    default:
      break;
  }
}

void QvCollectPlayDataFromUser::SendAverageFpsAndUserGraphicsSettingToEngineAnalytic() {
  CLog::Log("QvCollectPlayDataFromUser: sending the frame-rate report is stopped to reduce network usage");
}

void QvCollectPlayDataFromUser::Send_StageID_WinLose_BattleRecord_ToEngineAnalytic(const std::string&, bool, int32_t,
                                                                                const std::vector<CB_TeamUnitData>&) {
  CLog::Log("QvCollectPlayDataFromUser: sending the battle record is stopped to reduce network usage");
}

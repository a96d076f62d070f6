/*
 * Registers the lambdas and the one stateless adapter through which the tap effect, the prefab
 * spawner, the analytics collector and the share manager learn about singletons they do not reach
 * themselves. Each answer is looked up when it is asked for, so an instance made or destroyed
 * after the installation is still reported correctly. An empty optional means that there is
 * nothing to report.
 */
#include "root/GraphicsHooks.h"

#include <optional>

#include "debug/tests/EffectTesters.h"
#include "engine/object/GameObject.h"
#include "graphics/scene/QvSceneGraphicsPrefabSpawner.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/QvSpawn2DParticleOnClick.h"
#include "services/analytics/QvCollectPlayDataFromUser.h"
#include "services/device/CShareManager.h"

namespace {

// The player graphics presets as the device-data collector reads them.
class PresetsForTheCollector : public QvCollectPlayDataFromUser::IGraphicsSettingScript {
 public:
  int32_t CurrentFramePreferredFPS() override {
    return Qv_GraphicsSettingForPlayer::Instance().GetLatestFpsInfo().currentFramePreferredFPS;
  }
  // Copies the current preset into a new shared object, so a snapshot kept by the collector does
  // not change when the player picks another setting.
  std::shared_ptr<const QvMasterAbstractGraphicsSettingPreset> CurrentFullAbstractSetting() override {
    return std::make_shared<const QvMasterAbstractGraphicsSettingPreset>(
        Qv_GraphicsSettingForPlayer::Instance().GetCurrent_QvMasterAbstractGraphicsSettingPreset());
  }
};

}  // namespace

void GraphicsHooks::Install() {
  QvSceneGraphicsPrefabSpawner::SetLobbyCheck([] { return CLobbyManager::IsInstanceExist(); });
  // A null object, or one without the debug component, answers nullopt, which stays distinct from
  // a real delay of 0 seconds.
  QvSpawn2DParticleOnClick::SetSelfDestroyDelay([](engine::GameObject* spawned) -> std::optional<float> {
    auto* selfDestroy = spawned ? spawned->GetComponent<Debug_AutoDestroyGameObject>() : nullptr;
    if (!selfDestroy) return std::nullopt;
    return selfDestroy->destroyAfterSeconds;
  });
  // The frame-rate measurement follows the presets' own decision of the frame (30 or 60, forced
  // to 60 while the player drags), not the engine's target of the moment.
  QvCollectPlayDataFromUser::SetGraphicsSettingScript(std::make_shared<PresetsForTheCollector>());
  // Without an effect instance the getter answers nullopt rather than false, and the setter does
  // nothing.
  CShareManager::SetClickEffectHooks(
      []() -> std::optional<bool> {
        const QvSpawn2DParticleOnClick* effect = QvSpawn2DParticleOnClick::Instance();
        if (!effect) return std::nullopt;
        return effect->EnableClickEffect();
      },
      [](bool on) {
        if (QvSpawn2DParticleOnClick* effect = QvSpawn2DParticleOnClick::Instance()) effect->EnableClickEffect(on);
      });
}

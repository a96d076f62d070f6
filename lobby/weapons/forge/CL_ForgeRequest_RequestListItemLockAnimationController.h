#pragma once
// The unlock of a bought forge slot: after 0.2 s the background darkens, the lock shakes and
// whitens for 2 s, bursts into particles and vanishes with a blur, a tint and a camera shake, and
// 3 s later the completion runs (5.2 s in all).
#include <functional>
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CB_VictoryCameraShack;
class CB_VictoryColorTintBrightnessVignetteCaller;
class CB_VictorySpawnRadialBlur;
namespace engine {
class Image;
class Sequence;
}  // namespace engine

class CL_ForgeRequest_RequestListItemLockAnimationController : public engine::MonoBehaviour {
 public:
  std::function<void()> _onCompletedAnimation;
  engine::Ref<engine::Image> Lock, lockWhiteEffect;
  engine::Ref<engine::GameObject> lockDisappearPSRoot;
  engine::Ref<CB_VictoryColorTintBrightnessVignetteCaller> darkenBGScript, colorTintVFXScript;
  engine::Ref<CB_VictorySpawnRadialBlur> radialBlurVFXScript;
  engine::Ref<CB_VictoryCameraShack> cameraShackVFXScript;
  // The unlock's sound, loaded ahead when the lock is first enabled.
  engine::AssetRef<engine::AudioClip> sfx;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_ForgeRequest_RequestListItemLockAnimationController, sfx)}; }

  void Setup(std::function<void()> onCompleted) { _onCompletedAnimation = std::move(onCompleted); }
  void PlayUnlockAnimation();
  bool Playing() const;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::Sequence> sequence_;
  bool enabledOnce_ = false;
};

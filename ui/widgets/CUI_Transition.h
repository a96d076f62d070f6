#pragma once
// Shows and hides parts of the screen: a list of entries, each moving one property of one object
// between an "on" and an "off" end state, animated or at once. A new Show supersedes the running
// one, and its callback runs once, when the first entry ends.
//
// The entries tween local positions, anchored positions, scales, image colours, canvas-group
// alphas and active flags. Entries that drive an animator state machine are not played by this
// class yet: they are skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {
class Tween;
}

class CUI_Transition : public engine::MonoBehaviour {
 public:
  enum class ETransitionType : int32_t {
    LOCAL_POSISTION = 0,
    LOCAL_SCALE = 1,
    ANCHORED_POSISTION = 2,
    IMAGE_COLOR = 3,
    ANIMATOR_SINGLE_CLIP = 4,
    ANIMATOR_ONOFF_CLIP = 5,
    CANVAS_GROUP_ALPHA = 6,
    GAMEOBJECT_ACTIVE = 7,
  };

  struct CTransitionData {
    ETransitionType TransitionType = ETransitionType::LOCAL_POSISTION;
    engine::Ref<engine::Transform> TrsForTransition;
    engine::Ref<engine::Transform> Trs_On;
    engine::Ref<engine::Transform> Trs_Off;
    bool Trs_IgnoreX = false;
    bool Trs_IgnoreY = false;
    engine::Ref<engine::CanvasGroup> CanvasGroupForTransistion;
    float Alpha_On = 1.0f;
    float Alpha_Off = 0.0f;
    bool InvertInteractable = false;
    engine::Ref<engine::Image> ImageForTransition;
    engine::Color Color_On = engine::Color::white();
    engine::Color Color_Off = engine::Color::white();
    engine::Ref<engine::GameObject> GameObjectForTransition;
    bool GameObject_OffIsActive = false;
    float Time = 0.4f;
    engine::Ease Ease = engine::Ease::Unset;
    float OnDelay = 0.0f;
    float OffDelay = 0.0f;
  };

  // Tweens run on unscaled time.
  bool RealTimeSpeed = false;
  std::vector<CTransitionData> TransitionData;
  // The tweens of the last Show.
  std::vector<std::shared_ptr<engine::Tween>> Tweeners;

  // Moves every entry to its on (show) or off state, animated or at once; onComplete runs once,
  // when the first entry ends.
  void Show(bool show, bool anim, std::function<void()> onComplete = {});

 protected:
  void OnDestroy() override;

 private:
  // An entry ended in a direction: the pending callback of that direction runs, and none is left.
  void TweenEnd(std::optional<bool> show);
  void Track(const std::shared_ptr<engine::Tween>& tween, const CTransitionData& entry, bool show);
  void ApplyTransform(const CTransitionData& entry, bool show, bool anim);
  void ApplyImage(const CTransitionData& entry, bool show, bool anim);
  void ApplyCanvasGroup(const CTransitionData& entry, bool show, bool anim);
  void ApplyActive(const CTransitionData& entry, bool show, bool anim);

  std::function<void()> _onShown;
  std::function<void()> _onHidden;
  std::function<void()> _onComplete;
};

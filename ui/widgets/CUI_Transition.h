#pragma once
// Shows and hides parts of the screen: a list of entries, each moving one property of one object
// between an "on" and an "off" end state, animated by tweens or by an animation state machine,
// or applied at once. A new Show supersedes the previous one: its tweens stop where they stand
// and a callback still pending from it runs at that moment.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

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
    // Markers whose local position, anchored position or scale is the end state.
    engine::Ref<engine::Transform> Trs_On;
    engine::Ref<engine::Transform> Trs_Off;
    bool Trs_IgnoreX = false;
    bool Trs_IgnoreY = false;
    engine::Ref<engine::CanvasGroup> CanvasGroupForTransistion;
    float Alpha_On = 1.0f;
    float Alpha_Off = 0.0f;
    bool SetInteractable = false;  // kept with the data; no mode reads it
    // The group takes input while hidden instead of while shown.
    bool InvertInteractable = false;
    engine::Ref<engine::Image> ImageForTransition;
    engine::Color Color_On;
    engine::Color Color_Off;
    engine::Ref<engine::GameObject> GameObjectForTransition;
    // The object is active when off and inactive when on.
    bool GameObject_OffIsActive = false;
    engine::Ref<engine::Animator> Animator;
    std::string AnimationState_On2Off;
    std::string AnimationState_Off2On;
    std::string AnimationBoolean_Off2On;
    std::string AnimationState;
    std::string AnimationParam_SpeedControl;
    bool Animation_ZeroIsOn = true;
    // Watch of an animator entry: frames without progress, -1 when not watching.
    int32_t _AnimationFrameCount = -1;
    std::string _AnimationStatNamePlaying;
    float _AnimationPos = 0.0f;
    float Time = 0.4f;
    engine::Ease Ease = engine::Ease::Unset;
    float OnDelay = 0.0f;
    float OffDelay = 0.0f;

    // What the editor shows for the entry's type.
    bool TrsMode() const { return Is(0) || Is(1) || Is(2); }
    bool TrsPosMode() const { return Is(0) || Is(2); }
    bool CavasGroupMode() const { return Is(6); }
    bool ImageMode() const { return Is(3); }
    bool GameObjectActiveMode() const { return Is(7); }
    bool AnimatorMode() const { return Is(4) || Is(5); }
    bool AnimatorSingleMode() const { return Is(4); }
    bool AnimatorOnOffMode() const { return Is(5); }

    // What a template sets of an entry (the watch state is the transition's own).
    static constexpr auto Fields() {
      using D = CTransitionData;
      return record::FieldList{CLIENT_FIELD(D, TransitionType),
                               CLIENT_FIELD(D, TrsForTransition),
                               CLIENT_FIELD(D, Trs_On),
                               CLIENT_FIELD(D, Trs_Off),
                               CLIENT_FIELD(D, Trs_IgnoreX),
                               CLIENT_FIELD(D, Trs_IgnoreY),
                               CLIENT_FIELD(D, CanvasGroupForTransistion),
                               CLIENT_FIELD(D, Alpha_On),
                               CLIENT_FIELD(D, Alpha_Off),
                               CLIENT_FIELD(D, SetInteractable),
                               CLIENT_FIELD(D, InvertInteractable),
                               CLIENT_FIELD(D, ImageForTransition),
                               CLIENT_FIELD(D, Color_On),
                               CLIENT_FIELD(D, Color_Off),
                               CLIENT_FIELD(D, GameObjectForTransition),
                               CLIENT_FIELD(D, GameObject_OffIsActive),
                               CLIENT_FIELD(D, Animator),
                               CLIENT_FIELD(D, AnimationState_On2Off),
                               CLIENT_FIELD(D, AnimationState_Off2On),
                               CLIENT_FIELD(D, AnimationBoolean_Off2On),
                               CLIENT_FIELD(D, AnimationState),
                               CLIENT_FIELD(D, AnimationParam_SpeedControl),
                               CLIENT_FIELD(D, Animation_ZeroIsOn),
                               CLIENT_FIELD(D, Time),
                               CLIENT_FIELD(D, Ease),
                               CLIENT_FIELD(D, OnDelay),
                               CLIENT_FIELD(D, OffDelay)};
    }

   private:
    bool Is(int32_t t) const { return static_cast<int32_t>(TransitionType) == t; }
  };

  // Tweens run on unscaled time (they go on while the time scale is 0).
  bool RealTimeSpeed = false;
  std::vector<CTransitionData> TransitionData;
  // The tweens started by the last Show.
  std::vector<std::shared_ptr<engine::Tween>> Tweeners;
  // An animator entry settled; the entry's index.
  engine::Event<int32_t> OnAnimatorAnimationCompleted;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_Transition, RealTimeSpeed), CLIENT_FIELD(CUI_Transition, TransitionData)};
  }

  // show: to the on state, else the off state; anim false applies the end state at once.
  void Show(bool show, bool anim = true, std::function<void()> onComplete = nullptr);
  // Show without a callback, then wait (game time) as long as the slowest entry needs.
  engine::IEnumerator ShowCor(bool show, bool anim = true);

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // The end of an entry: show or hide, or none for a settled animator entry.
  void TweenEnd(std::optional<bool> show);
  void Track(const std::shared_ptr<engine::Tween>& tween, bool show);
  void TrsMode(CTransitionData& d, bool show, bool anim);
  void ImageMode(CTransitionData& d, bool show, bool anim);
  void CanvasGroupMode(CTransitionData& d, bool show, bool anim);
  void ActiveMode(CTransitionData& d, bool show, bool anim);
  void SingleClipMode(CTransitionData& d, bool show, bool anim);
  void OnOffClipMode(CTransitionData& d, bool show, bool anim);

  std::function<void()> _onShown;
  std::function<void()> _onHidden;
  std::function<void()> _onComplete;
};

CLIENT_ENUM(CUI_Transition::ETransitionType, LOCAL_POSISTION, LOCAL_SCALE, ANCHORED_POSISTION, IMAGE_COLOR,
            ANIMATOR_SINGLE_CLIP, ANIMATOR_ONOFF_CLIP, CANVAS_GROUP_ALPHA, GAMEOBJECT_ACTIVE);

/*
 * Moves a list of entries to their on or off state, at once or animated, and reports the end
 * through callbacks. Show first ends what is still running, stores the new callbacks and hands
 * each entry to the method for its type. Tween entries go through Track and report when their
 * tween is killed; animator entries are watched by LateUpdate until the clip stands still. Both
 * paths meet in TweenEnd, which empties all three callbacks, so the first entry to end uses them
 * up and later ends of the same Show call nothing.
 */
#include "ui/widgets/CUI_Transition.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/assets/ComponentRegistry.h"
#include "ui/widgets/CUI_AnimatorController.h"

CLIENT_REGISTER_COMPONENT(CUI_Transition);

using ETransitionType = CUI_Transition::ETransitionType;

void CUI_Transition::Show(bool show, bool anim, std::function<void()> onComplete) {
  // The handlers of the killed tweens run now, so a callback pending from an interrupted Show
  // runs before the new one is stored.
  std::vector<std::shared_ptr<engine::Tween>> running;
  // Swapped out first, because a callback run by Kill may call Show, which would change Tweeners
  // during the loop.
  running.swap(Tweeners);
  for (auto& t : running)
    if (t) t->Kill(false);
  running.clear();
  if (show)
    _onShown = onComplete;
  else
    _onHidden = onComplete;
  _onComplete = std::move(onComplete);
  for (size_t i = 0; i < TransitionData.size(); ++i) {
    CTransitionData& d = TransitionData[i];
    switch (d.TransitionType) {
      case ETransitionType::LOCAL_POSISTION:
      case ETransitionType::LOCAL_SCALE:
      case ETransitionType::ANCHORED_POSISTION: TrsMode(d, show, anim); break;
      case ETransitionType::IMAGE_COLOR: ImageMode(d, show, anim); break;
      case ETransitionType::ANIMATOR_SINGLE_CLIP: SingleClipMode(d, show, anim); break;
      case ETransitionType::ANIMATOR_ONOFF_CLIP: OnOffClipMode(d, show, anim); break;
      case ETransitionType::CANVAS_GROUP_ALPHA: CanvasGroupMode(d, show, anim); break;
      case ETransitionType::GAMEOBJECT_ACTIVE: ActiveMode(d, show, anim); break;
      default: break;  // an unknown type value is skipped
    }
  }
}

void CUI_Transition::TweenEnd(std::optional<bool> show) {
  // Animator entries pass no direction and get _onComplete; the other entries pass theirs and get
  // the callback stored for it.
  std::function<void()> call = !show ? _onComplete : (*show ? _onShown : _onHidden);
  // Cleared before the call, so a callback that shows again keeps its own new callbacks.
  _onShown = nullptr;
  _onHidden = nullptr;
  _onComplete = nullptr;
  if (call) call();
}

// The end is tied to the kill, so an interrupted tween reports as well. The handler holds a Ref
// because the tween may outlive this component. Finished tweens stay in Tweeners until the next
// Show or OnDestroy.
void CUI_Transition::Track(const std::shared_ptr<engine::Tween>& tween, bool show) {
  if (!tween) return;
  engine::Ref<CUI_Transition> self(this);
  tween->OnKill([self, show] {
    if (CUI_Transition* t = self.Get()) t->TweenEnd(show);
  });
  Tweeners.push_back(tween);
}

namespace {

void Configure(engine::Tween& tween, const CUI_Transition::CTransitionData& d, bool show, bool realTime) {
  tween.SetEase(d.Ease).SetDelay(show ? d.OnDelay : d.OffDelay).SetUpdate(realTime);
}

}  // namespace

// A missing marker or target still ends the entry, so whoever waits for the callback is not left
// hanging. The end value is read from the marker once, here, so a marker moved later does not
// redirect a running tween.
void CUI_Transition::TrsMode(CTransitionData& d, bool show, bool anim) {
  engine::Transform* marker = show ? d.Trs_On.Get() : d.Trs_Off.Get();
  if (!marker) {
    CLog::Error("ToPos == null, TrsMode");
    TweenEnd(show);
    return;
  }
  engine::Transform* trs = d.TrsForTransition.Get();
  if (!trs) {
    CLog::Error("transitionData.TrsForTransition == null, TrsMode");
    TweenEnd(show);
    return;
  }
  std::shared_ptr<engine::Tween> tween;
  if (d.TransitionType == ETransitionType::LOCAL_SCALE) {
    const engine::Vector3 end = marker->localScale();
    if (!anim) {
      trs->localScale(end);
    } else {
      tween = engine::DOScale(trs, end, d.Time);
    }
  } else if (d.TransitionType == ETransitionType::LOCAL_POSISTION) {
    const engine::Vector3 m = marker->localPosition(), cur = trs->localPosition();
    engine::Vector3 end = m;
    // With a marker at (10, 20) and the object at (3, 4), ignoring x gives (3, 20).
    if (d.Trs_IgnoreX) end = {cur.x, m.y, m.z};
    if (d.Trs_IgnoreY) end = {m.x, cur.y, m.z};
    if (!anim) {
      trs->localPosition(end);
    } else {
      tween = engine::DOLocalMove(trs, end, d.Time);
    }
  } else {
    // A marker that is not a UI rectangle counts as anchored at (0, 0).
    auto* markerRect = dynamic_cast<engine::RectTransform*>(marker);
    const engine::Vector2 m = markerRect ? markerRect->anchoredPosition() : engine::Vector2(0.0f, 0.0f);
    auto* rect = dynamic_cast<engine::RectTransform*>(trs);
    const engine::Vector3 lp = trs->localPosition();
    const engine::Vector2 cur = rect ? rect->anchoredPosition() : engine::Vector2(lp.x, lp.y);
    engine::Vector2 end = m;
    if (d.Trs_IgnoreX) end = {cur.x, m.y};
    if (d.Trs_IgnoreY) end = {m.x, cur.y};
    if (!anim) {
      if (rect)
        rect->anchoredPosition(end);
      else
        trs->localPosition({end.x, end.y, lp.z});
    } else if (rect) {
      tween = engine::DOAnchorPos(rect, end, d.Time);
    } else {
      tween = engine::DOLocalMove(trs, {end.x, end.y, lp.z}, d.Time);
    }
  }
  // A tween is created only when anim is true, so the direct case has to leave before the pointer
  // is dereferenced.
  if (!anim) {
    TweenEnd(show);
    return;
  }
  Configure(*tween, d, show, RealTimeSpeed);
  Track(tween, show);
}

void CUI_Transition::ImageMode(CTransitionData& d, bool show, bool anim) {
  engine::Image* image = d.ImageForTransition.Get();
  const engine::Color end = show ? d.Color_On : d.Color_Off;
  if (!anim || !image) {
    if (image) image->color(end);
    TweenEnd(show);
    return;
  }
  auto tween = engine::DOColor(image, end, d.Time);
  Configure(*tween, d, show, RealTimeSpeed);
  Track(tween, show);
}

void CUI_Transition::CanvasGroupMode(CTransitionData& d, bool show, bool anim) {
  engine::CanvasGroup* group = d.CanvasGroupForTransistion.Get();
  const float end = show ? d.Alpha_On : d.Alpha_Off;
  if (group) {
    // Input follows at once: a group being hidden stops taking input as its fade begins.
    const bool takesInput = d.InvertInteractable ? !show : show;
    group->interactable(takesInput);
    group->blocksRaycasts(takesInput);
  }
  if (!anim || !group) {
    if (group) group->alpha(end);
    TweenEnd(show);
    return;
  }
  auto tween = engine::DOFade(group, end, d.Time);
  Configure(*tween, d, show, RealTimeSpeed);
  Track(tween, show);
}

void CUI_Transition::ActiveMode(CTransitionData& d, bool show, bool anim) {
  engine::GameObject* go = d.GameObjectForTransition.Get();
  // The flag turns the entry round: showing then deactivates the object and hiding activates it.
  const bool target = d.GameObject_OffIsActive ? !show : show;
  if (!anim || !go) {
    if (go) go->SetActive(target);
    TweenEnd(show);
    return;
  }
  const float from = go->activeSelf() ? 1.0f : 0.0f;
  engine::Ref<engine::GameObject> ref(go);
  auto tween = engine::TweenManager::To<float>(
      [from] { return from; },
      [ref](const float& v) {
        // With a linear ease over 1 second, an object being shown turns active after 0.01 seconds,
        // and one being hidden stays active until about 0.99.
        if (engine::GameObject* g = ref.Get()) g->SetActive(v >= 0.01f);
      },
      target ? 1.0f : 0.0f, d.Time);
  tween->SetTarget(go);
  Configure(*tween, d, show, RealTimeSpeed);
  Track(tween, show);
}

void CUI_Transition::SingleClipMode(CTransitionData& d, bool show, bool anim) {
  engine::Animator* animator = d.Animator.Get();
  if (!animator) return;
  CUI_AnimatorController controller(animator, 0, d.AnimationParam_SpeedControl, d.AnimationState);
  animator->enabled(true);
  d._AnimationStatNamePlaying = d.AnimationState;
  // 0 starts the watch in LateUpdate, which sets -1 once it has seen the end.
  d._AnimationFrameCount = 0;
  // With Animation_ZeroIsOn, showing aims at 0 and plays with -1, while hiding aims at 1 and plays
  // with 1; without it the two swap.
  const float onEnd = d.Animation_ZeroIsOn ? 0.0f : 1.0f;
  const float target = show ? onEnd : 1.0f - onEnd;
  if (anim)
    controller.Play(target >= 1.0f ? 1.0f : -1.0f);
  else
    controller.SetLocation(target);
}

// The callback comes from LateUpdate even when anim is false: the clip is then started at its end,
// position 1, and has to be seen standing still there.
void CUI_Transition::OnOffClipMode(CTransitionData& d, bool show, bool anim) {
  engine::Animator* animator = d.Animator.Get();
  if (!animator) return;
  animator->enabled(true);
  d._AnimationFrameCount = 0;
  d._AnimationStatNamePlaying = show ? d.AnimationState_Off2On : d.AnimationState_On2Off;
  animator->SetBool(d.AnimationBoolean_Off2On, show);
  if (!anim) animator->Play(engine::Animator::StringToHash(d._AnimationStatNamePlaying), 0, 1.0f);
}

void CUI_Transition::LateUpdate() {
  for (size_t i = 0; i < TransitionData.size(); ++i) {
    CTransitionData& d = TransitionData[i];
    if (d.TransitionType != ETransitionType::ANIMATOR_SINGLE_CLIP &&
        d.TransitionType != ETransitionType::ANIMATOR_ONOFF_CLIP)
      continue;
    engine::Animator* animator = d.Animator.Get();
    if (d._AnimationFrameCount == -1 || !animator) continue;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // Until the animator has entered the expected state, its position belongs to another clip and
    // must not count.
    if (!info.IsName(d._AnimationStatNamePlaying)) continue;
    // Clamping makes a clip that runs past its end stand still: 1.02 and 1.05 both read as 1. One
    // frame stores that position, and three more unchanged frames bring a count of 0 to the limit.
    const float t = std::clamp(info.normalizedTime, 0.0f, 1.0f);
    if (t != d._AnimationPos)
      d._AnimationPos = t;
    else
      ++d._AnimationFrameCount;
    if (d._AnimationFrameCount >= 3) {
      // Marked and disabled before the callbacks, so a handler that calls Show can start the watch
      // and the animator again without this code undoing it.
      d._AnimationFrameCount = -1;
      animator->enabled(false);
      OnAnimatorAnimationCompleted.Invoke(static_cast<int32_t>(i));
      TweenEnd(std::nullopt);
      // A handler may have changed the entry list.
      if (i >= TransitionData.size()) break;
    }
  }
}

// Waits for the slowest entry: with 0.3 plus a delay of 0.1 beside 0.2 plus a delay of 0.5, that
// is 0.7 seconds. Show gets no callback, as the wait takes its place.
engine::IEnumerator CUI_Transition::ShowCor(bool show, bool anim) {
  float longest = 0.0f;
  for (const CTransitionData& d : TransitionData) longest = std::max(longest, d.Time + (show ? d.OnDelay : d.OffDelay));
  Show(show, anim, nullptr);
  co_yield engine::WaitForSeconds(longest);
}

void CUI_Transition::OnDestroy() {
  // A transition that goes away calls nobody back.
  _onShown = nullptr;
  _onHidden = nullptr;
  _onComplete = nullptr;
  std::vector<std::shared_ptr<engine::Tween>> running;
  // The kills come only after the callbacks are cleared, because a kill can reach TweenEnd, which
  // must then find nothing to call.
  running.swap(Tweeners);
  for (auto& t : running)
    if (t) t->Kill(false);
}

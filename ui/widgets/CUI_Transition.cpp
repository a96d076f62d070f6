#include "ui/widgets/CUI_Transition.h"

#include "core/base/CLog.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

void CUI_Transition::Show(bool show, bool anim, std::function<void()> onComplete) {
  // Killed where they stand; each one's end runs now, so a callback still pending from the
  // interrupted Show runs before the new one is stored.
  std::vector<std::shared_ptr<engine::Tween>> running;
  running.swap(Tweeners);
  for (const auto& tween : running)
    if (tween) tween->Kill(false);

  (show ? _onShown : _onHidden) = onComplete;
  _onComplete = std::move(onComplete);

  // By index: a callback run during this loop may change the list.
  for (size_t i = 0; i < TransitionData.size(); ++i) {
    const CTransitionData entry = TransitionData[i];
    switch (entry.TransitionType) {
      case ETransitionType::LOCAL_POSISTION:
      case ETransitionType::LOCAL_SCALE:
      case ETransitionType::ANCHORED_POSISTION:
        ApplyTransform(entry, show, anim);
        break;
      case ETransitionType::IMAGE_COLOR:
        ApplyImage(entry, show, anim);
        break;
      case ETransitionType::CANVAS_GROUP_ALPHA:
        ApplyCanvasGroup(entry, show, anim);
        break;
      case ETransitionType::GAMEOBJECT_ACTIVE:
        ApplyActive(entry, show, anim);
        break;
      case ETransitionType::ANIMATOR_SINGLE_CLIP:
      case ETransitionType::ANIMATOR_ONOFF_CLIP:
        break;
    }
  }
}

void CUI_Transition::OnDestroy() {
  std::vector<std::shared_ptr<engine::Tween>> running;
  running.swap(Tweeners);
  _onShown = _onHidden = _onComplete = nullptr;
  for (const auto& tween : running)
    if (tween) tween->Kill(false);
}

void CUI_Transition::TweenEnd(std::optional<bool> show) {
  std::function<void()> callback = !show ? _onComplete : (*show ? _onShown : _onHidden);
  _onShown = _onHidden = _onComplete = nullptr;
  if (callback) callback();
}

void CUI_Transition::Track(const std::shared_ptr<engine::Tween>& tween, const CTransitionData& entry, bool show) {
  engine::Ref<CUI_Transition> self(this);
  tween->SetEase(entry.Ease).SetDelay(show ? entry.OnDelay : entry.OffDelay).SetUpdate(RealTimeSpeed).OnKill([self, show] {
    if (CUI_Transition* t = self.Get()) t->TweenEnd(show);
  });
  Tweeners.push_back(tween);
}

void CUI_Transition::ApplyTransform(const CTransitionData& entry, bool show, bool anim) {
  engine::Transform* marker = (show ? entry.Trs_On : entry.Trs_Off).Get();
  engine::Transform* moved = entry.TrsForTransition.Get();
  if (!marker) {
    CLog::Error("ToPos == null, TrsMode");
    TweenEnd(show);
    return;
  }
  if (!moved) {
    CLog::Error("transitionData.TrsForTransition == null, TrsMode");
    TweenEnd(show);
    return;
  }
  if (entry.TransitionType == ETransitionType::LOCAL_SCALE) {
    const engine::Vector3 to = marker->localScale();
    if (anim) {
      Track(engine::DOScale(moved, to, entry.Time), entry, show);
    } else {
      moved->localScale(to);
      TweenEnd(show);
    }
    return;
  }
  const bool anchored = entry.TransitionType == ETransitionType::ANCHORED_POSISTION;
  auto* markerRect = dynamic_cast<engine::RectTransform*>(marker);
  const engine::Vector3 mark = anchored ? (markerRect ? engine::Vector3(markerRect->anchoredPosition().x,
                                                                        markerRect->anchoredPosition().y, 0.0f)
                                                      : engine::Vector3())
                                        : marker->localPosition();
  const engine::Vector3 now = moved->localPosition();
  engine::Vector3 to = mark;
  if (entry.Trs_IgnoreX) to = engine::Vector3(now.x, mark.y, mark.z);
  if (entry.Trs_IgnoreY) to = engine::Vector3(mark.x, now.y, mark.z);
  auto* movedRect = dynamic_cast<engine::RectTransform*>(moved);
  if (anchored) {
    const engine::Vector2 target(to.x, to.y);
    if (anim) {
      if (movedRect)
        Track(engine::DOAnchorPos(movedRect, target, entry.Time), entry, show);
      else
        Track(engine::DOLocalMove(moved, engine::Vector3(target.x, target.y, now.z), entry.Time), entry, show);
    } else {
      moved->localPosition(engine::Vector3(target.x, target.y, now.z));
      TweenEnd(show);
    }
    return;
  }
  if (anim) {
    Track(engine::DOLocalMove(moved, to, entry.Time), entry, show);
  } else {
    moved->localPosition(to);
    TweenEnd(show);
  }
}

void CUI_Transition::ApplyImage(const CTransitionData& entry, bool show, bool anim) {
  engine::Image* image = entry.ImageForTransition.Get();
  if (!image) return;
  const engine::Color to = show ? entry.Color_On : entry.Color_Off;
  if (anim) {
    Track(engine::DOColor(image, to, entry.Time), entry, show);
  } else {
    image->color(to);
    TweenEnd(show);
  }
}

void CUI_Transition::ApplyCanvasGroup(const CTransitionData& entry, bool show, bool anim) {
  engine::CanvasGroup* group = entry.CanvasGroupForTransistion.Get();
  if (!group) return;
  // Input follows the direction at once: a hidden group stops taking it as its fade starts.
  const bool takesInput = entry.InvertInteractable ? !show : show;
  group->interactable(takesInput);
  group->blocksRaycasts(takesInput);
  const float to = show ? entry.Alpha_On : entry.Alpha_Off;
  if (anim) {
    Track(engine::DOFade(group, to, entry.Time), entry, show);
  } else {
    group->alpha(to);
    TweenEnd(show);
  }
}

void CUI_Transition::ApplyActive(const CTransitionData& entry, bool show, bool anim) {
  engine::GameObject* go = entry.GameObjectForTransition.Get();
  if (!go) return;
  const bool target = entry.GameObject_OffIsActive ? !show : show;
  if (!anim) {
    go->SetActive(target);
    TweenEnd(show);
    return;
  }
  // A number between the two states; the object is active while it is at least 0.01.
  auto value = std::make_shared<float>(go->activeSelf() ? 1.0f : 0.0f);
  engine::Ref<engine::GameObject> ref(go);
  auto tween = engine::TweenManager::To<float>(
      [value] { return *value; },
      [value, ref](const float& v) {
        *value = v;
        if (engine::GameObject* g = ref.Get()) g->SetActive(v >= 0.01f);
      },
      target ? 1.0f : 0.0f, entry.Time);
  tween->SetTarget(go);
  Track(tween, entry, show);
}

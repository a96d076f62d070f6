/*
 * Runs the darkening layer as a small state machine: Stopped, Fadeining, WaitingFadeout,
 * Fadeouting and back to Stopped. A caller shows the root with InitBlock, then calls FadeIn and
 * later FadeOut; each is accepted in one state only and starts a coroutine that drives the tint,
 * the camera blur and the 60 fps request. The fade-in remembers whether the blur was already on,
 * and the fade-out and OnDisable rely on that to decide whether to end it. Finish events are
 * raised just before the state moves on, so handlers still see the fading state.
 */
#include "ui/presentations/QvScreenDarkenOverlayPrefabBase.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "ui/widgets/IUI_Button.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvScreenDarkenOverlayPrefabBase);

// Only the two scene references are copied. State, blur memory, frame request and button
// subscription take their defaults, so a copy of a layer in mid-fade starts as Stopped and
// subscribes to its button at its own first InitBlock.
QvScreenDarkenOverlayPrefabBase::QvScreenDarkenOverlayPrefabBase(const QvScreenDarkenOverlayPrefabBase& other)
    : engine::MonoBehaviour(other),
      fullScreenBottomClickableTintBlockImage(other.fullScreenBottomClickableTintBlockImage),
      allRoot(other.allRoot) {}

std::unique_ptr<engine::Component> QvScreenDarkenOverlayPrefabBase::Clone() const {
  return std::make_unique<QvScreenDarkenOverlayPrefabBase>(*this);
}

void QvScreenDarkenOverlayPrefabBase::Awake() {
  if (engine::GameObject* root = allRoot.Get()) root->SetActive(false);
  currentStat = CurrentStat::Stopped;
}

void QvScreenDarkenOverlayPrefabBase::InitBlock() {
  if (engine::GameObject* root = allRoot.Get()) root->SetActive(true);
  engine::Image* tint = fullScreenBottomClickableTintBlockImage.Get();
  if (tint == nullptr) return;
  // The root is shown first and the tint cleared right after, so a colour left from an earlier
  // play is not seen. The state stays as it is, and FadeIn is still accepted afterwards.
  tint->color(engine::Color::clear());
  // One subscription however often the layer is shown: a press raises the event once.
  IUI_Button* button = tint->gameObject()->GetComponent<IUI_Button>();
  if (button == nullptr || (pressedButton_.Get() == button && pressedHandler_ != 0)) return;
  // Reached when the tint's button is a different one than last time: the old subscription goes
  // first, so presses on the former button are no longer forwarded.
  if (IUI_Button* old = pressedButton_.Get()) old->OnPressed.Remove(pressedHandler_);
  pressedButton_ = button;
  pressedHandler_ = button->OnPressed.Add([this](IUI_Button*) { OnBottomDarkenImageClicked.Invoke(); });
}

void QvScreenDarkenOverlayPrefabBase::FadeIn(std::shared_ptr<AllFadeinParam> param) {
  if (currentStat != CurrentStat::Stopped) {
    engine::Debug::LogWarning("Should not call FadeInAndBlockInput, when current stat is " +
                              enumnames::Text(currentStat) + ", abort call");
    return;
  }
  if (!param) param = std::make_shared<AllFadeinParam>();
  // Set before the coroutine starts, because the task runs at once up to its first wait. Without a
  // tint image it has no wait at all and leaves WaitingFadeout behind, which a later assignment
  // here would overwrite.
  currentStat = CurrentStat::Fadeining;
  StartCoroutine(FadeInTask(std::move(param)));
}

// A refused call is dropped, not remembered: it raises no OnFadeOutFinished of its own.
void QvScreenDarkenOverlayPrefabBase::FadeOut(std::shared_ptr<AllFadeoutParam> param) {
  if (currentStat != CurrentStat::WaitingFadeout) {
    engine::Debug::LogWarning("Should not call FadeOut, when current stat is " + enumnames::Text(currentStat) +
                              ", abort call");
    return;
  }
  if (!param) param = std::make_shared<AllFadeoutParam>();
  currentStat = CurrentStat::Fadeouting;
  StartCoroutine(FadeOutTask(std::move(param)));
}

engine::IEnumerator QvScreenDarkenOverlayPrefabBase::FadeInTask(std::shared_ptr<AllFadeinParam> param) {
  // Has to be read before the blur is started below. Read afterwards it could report this layer's
  // own blur as a foreign one, and the fade-out would then leave it on.
  originalIsBlurring = QvCameraPauseBlurManager::isBlurring();
  if (param->ScreenBlurFadeinParam) {
    const ScreenBlurFadeinParam& blur = *param->ScreenBlurFadeinParam;
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(blur.blurFrameNumber, blur.memoryAllocateForBlurRenderTexture,
                                                      blur.blurredTintColor);
  } else {
    // Default parameters carry no blur record and so end up here, with 0.5 for the memory value
    // and not the 0.25 that a default ScreenBlurFadeinParam holds.
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  }
  // Three cases: true adds the request, false removes it, and an empty optional leaves the list
  // untouched.
  if (param->shouldForce60FPS) {
    Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(*param->shouldForce60FPS, FORCE_60FPS_ID);
    requested60_ = *param->shouldForce60FPS;
  }
  const BottomImageFadeInParam& fade = param->bottomImageFadeinParam;
  if (engine::Image* tint = fullScreenBottomClickableTintBlockImage.Get()) {
    // The target colour is set at once with alpha 0 and only alpha is tweened, so the hue does not
    // shift on the way. By default alpha goes from 0 to 0.75 in 0.6 s.
    tint->color({fade.toColor.r, fade.toColor.g, fade.toColor.b, 0.0f});
    std::shared_ptr<engine::Tween> tween = engine::DOFade(tint, fade.toColor.a, fade.duration);
    tween->SetEase(fade.ease);
    // A tween that dies with its image ends the wait as well.
    while (tween->IsActive()) co_yield nullptr;
  }
  // Handlers run while the state is still Fadeining, so a FadeOut called from one is refused.
  OnFadeInFinished.Invoke();
  currentStat = CurrentStat::WaitingFadeout;
}

engine::IEnumerator QvScreenDarkenOverlayPrefabBase::FadeOutTask(std::shared_ptr<AllFadeoutParam> param) {
  // A blur that was on before this overlay came in belongs to someone else and stays.
  if (!originalIsBlurring) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(param->screenBlurFadeoutDuration);
  const BottomImageFadeOutParam& fade = param->bottomImageFadeOutParam;
  if (engine::Image* tint = fullScreenBottomClickableTintBlockImage.Get()) {
    std::shared_ptr<engine::Tween> tween = engine::DOFade(tint, 0.0f, fade.duration);
    tween->SetEase(fade.ease);
    while (tween->IsActive()) co_yield nullptr;
  }
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(false, FORCE_60FPS_ID);
  requested60_ = false;
  if (engine::GameObject* root = allRoot.Get()) root->SetActive(false);
  // The sequencer's handler may begin a queued play right here. That play finds Fadeouting and
  // waits for Stopped before it calls InitBlock, so the root hidden above is shown again only
  // after this task has ended.
  OnFadeOutFinished.Invoke();
  currentStat = CurrentStat::Stopped;
}

void QvScreenDarkenOverlayPrefabBase::OnDisable() {
  // The fade tasks stop with the component: a layer switched off halfway must not keep its frame
  // request or a state that refuses the next fade-in.
  if (currentStat == CurrentStat::Stopped) return;
  // Asks first whether the ID is listed, since removing one that is not there logs an error.
  if (requested60_ && Qv_Force60FpsWhenNeeded::Instance().IsListed(FORCE_60FPS_ID))
    Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(false, FORCE_60FPS_ID);
  requested60_ = false;
  // Same rule as in the fade-out: only a blur that was not on before the fade-in is ended here.
  // The root is left as it is and no finish event is raised.
  if (!originalIsBlurring && QvCameraPauseBlurManager::isBlurring())
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.25f);
  currentStat = CurrentStat::Stopped;
}

#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

#include <utility>

#include "engine/base/Debug.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvScreenDarkenOverlayUGUIPrefabAbstractUser);

using Layer = QvScreenDarkenOverlayPrefabBase;

QvScreenDarkenOverlayUGUIPrefabAbstractUser::QvScreenDarkenOverlayUGUIPrefabAbstractUser(
    const QvScreenDarkenOverlayUGUIPrefabAbstractUser& other)
    : engine::MonoBehaviour(other), baseDarkenScript(other.baseDarkenScript) {}

std::unique_ptr<engine::Component> QvScreenDarkenOverlayUGUIPrefabAbstractUser::Clone() const {
  return std::make_unique<QvScreenDarkenOverlayUGUIPrefabAbstractUser>(*this);
}

void QvScreenDarkenOverlayUGUIPrefabAbstractUser::Start() { ForwardClicks(); }

void QvScreenDarkenOverlayUGUIPrefabAbstractUser::ForwardClicks() {
  Layer* layer = baseDarkenScript.Get();
  if (layer == nullptr || (clickSource_.Get() == layer && clickHandler_ != 0)) return;
  if (Layer* old = clickSource_.Get()) old->OnBottomDarkenImageClicked.Remove(clickHandler_);
  clickSource_ = layer;
  clickHandler_ = layer->OnBottomDarkenImageClicked.Add([this] { OnBottomDarkenImageClicked.Invoke(); });
}

void QvScreenDarkenOverlayUGUIPrefabAbstractUser::PlayNow() {
  Play play{InitAndLoadDataAndOnPreFadein, RealAnimation, FadeInParam};
  if (isRunning) {
    engine::Debug::Log("Already running, the play waits for its turn");
    queue_.push_back(std::move(play));
    return;
  }
  isRunning = true;
  Begin(std::move(play));
}

void QvScreenDarkenOverlayUGUIPrefabAbstractUser::Begin(Play play) {
  ForwardClicks();
  playTask_ = StartCoroutine(PlayTask(std::move(play)));
  // An inactive sequencer cannot run the play: it ends at once, so the caller goes on.
  if (!playTask_ && isRunning && !gameObject()->activeInHierarchy()) {
    engine::Debug::LogError("The announcement cannot play on an inactive object; it ends at once");
    EndPlay();
  }
}

engine::IEnumerator QvScreenDarkenOverlayUGUIPrefabAbstractUser::PlayTask(Play play) {
  Layer* layer = baseDarkenScript.Get();
  if (layer == nullptr) {
    engine::Debug::LogError("The announcement has no darkening layer; it ends at once");
    EndPlay();
    co_return;
  }
  // The play that ended a moment ago may still be settling its fade-out.
  while (baseDarkenScript && baseDarkenScript->currentStat != Layer::CurrentStat::Stopped) co_yield nullptr;
  if (!baseDarkenScript) {
    EndPlay();
    co_return;
  }
  baseDarkenScript->InitBlock();
  if (play.prepare) {
    if (engine::IEnumerator prepare = play.prepare()) co_yield prepare;
  }
  if (!baseDarkenScript) {
    EndPlay();
    co_return;
  }
  auto fadedIn = std::make_shared<bool>(false);
  engine::Ref<Layer> source = baseDarkenScript.Get();
  int handler = source->OnFadeInFinished.Add([fadedIn] { *fadedIn = true; });
  source->FadeIn(play.fadeIn ? play.fadeIn() : nullptr);
  while (!*fadedIn && source) co_yield nullptr;
  if (Layer* l = source.Get()) l->OnFadeInFinished.Remove(handler);
  if (play.animate) {
    if (engine::IEnumerator animate = play.animate()) co_yield animate;
  }
}

void QvScreenDarkenOverlayUGUIPrefabAbstractUser::FadeoutNow() {
  Layer* layer = baseDarkenScript.Get();
  if (layer == nullptr) {
    if (isRunning) EndPlay();
    return;
  }
  if (Layer* old = fadeOutSource_.Get()) old->OnFadeOutFinished.Remove(fadeOutHandler_);
  fadeOutSource_ = layer;
  fadeOutHandler_ = layer->OnFadeOutFinished.Add([this] {
    if (isRunning) EndPlay();
  });
  layer->FadeOut(nullptr);
}

void QvScreenDarkenOverlayUGUIPrefabAbstractUser::EndPlay() {
  // The handlers run while the flag still reads true; a play they ask for joins the queue.
  OnAllFinished.Invoke();
  isRunning = false;
  if (queue_.empty()) return;
  Play next = std::move(queue_.front());
  queue_.pop_front();
  isRunning = true;
  Begin(std::move(next));
}

void QvScreenDarkenOverlayUGUIPrefabAbstractUser::OnDisable() {
  // The play's tasks stop with the component; what it held is given back so that the next play
  // can start. Waiters are not called back from a teardown: their pages go with it.
  queue_.clear();
  isRunning = false;
  playTask_ = engine::Coroutine();
}

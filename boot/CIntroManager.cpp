/*
 * Plays the intro as a chain of coroutines: a short wait under a black cover, the fade-in with the
 * start of the timeline, the shared cinematic watch, and the fade-out that the watch calls at the
 * end. Finish listeners are told last, after a skip as well as after a full run. Scene references
 * are tested before use, so a missing one drops its own step and the chain goes on.
 */
#include "boot/CIntroManager.h"

#include <memory>
#include <optional>

#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "boot/CCinematicWatch.h"

namespace {

// Takes the tween by value, so the coroutine holds a share of it while it waits. A null tween, or
// one that was killed, ends the wait.
engine::IEnumerator WaitFor(std::shared_ptr<engine::Tween> tween) {
  while (tween && tween->IsActive()) co_yield nullptr;
}

}  // namespace

void CIntroManager::Awake() {
  if (engine::Image* cover = darkenOverlayBlack.Get()) cover->color(engine::Color::black());
}

void CIntroManager::PlayNow() { StartCoroutine(SetUp()); }

engine::IEnumerator CIntroManager::SetUp() {
  co_yield nullptr;
  co_yield engine::WaitForSeconds(1.0f);
  // Not waited for: the cover clears while the loading screen fades out and the timeline starts.
  if (engine::Image* cover = darkenOverlayBlack.Get()) engine::DOFade(cover, 0.0f, 1.0f);
  if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeOut();
  if (engine::PlayableDirector* director = playbleScript.Get()) director->Play();
  co_yield realAnimPart();
  OnFinish.Invoke();
}

// Not a coroutine itself; it fills the setup and returns the watch's own coroutine for the caller
// to wait on.
engine::IEnumerator CIntroManager::realAnimPart() {
  CCinematicWatch::Setup watch;
  watch.owner = engine::Ref<engine::MonoBehaviour>(this);
  watch.director = playbleScript;
  watch.endTrigger = isEndTrigger;
  watch.taps = &allClickTimeRecord;
  watch.skipMessage = {"Intro", "SkipMessage"};
  // The watch runs the end only while its owner, this intro, exists.
  watch.end = [this](bool skipped) { return fadeOutAll(skipped); };
  return CCinematicWatch::Run(std::move(watch));
}

// Fades to black in half a second, then fades the group in another half. After a skip the cover
// starts at 0.6 opacity, so the picture darkens at once; after a full run it starts clear.
engine::IEnumerator CIntroManager::fadeOutAll(bool earlyExit) {
  if (engine::Image* cover = darkenOverlayBlack.Get()) {
    // The cover may still be fading from the start: that fade gives way.
    engine::TweenManager::Kill(cover);
    cover->color(engine::Color(0.0f, 0.0f, 0.0f, earlyExit ? 0.6f : 0.0f));
    co_yield WaitFor(engine::DOFade(cover, 1.0f, 0.5f));
  }
  if (engine::CanvasGroup* group = canvasGroup.Get()) co_yield WaitFor(engine::DOFade(group, 0.0f, 0.5f));
  // Comes after both fades, which would not be seen under an inactive root.
  if (engine::GameObject* root = allRoot.Get()) root->SetActive(false);
}

CLIENT_REGISTER_COMPONENT(CIntroManager);

/*
 * Holds the steps that announcements share for playing through a sequencer. PlayNow installs the
 * callbacks, links the sequencer's end to the announcement's own event and starts the play; the
 * other steps show the anticipation, play sounds, wait for a tap and fade out. The int forwarder
 * belongs to the caller and keeps the id of that one link, so the same variable has to be passed
 * each time.
 */
#include "ui/presentations/QvAnnouncementSteps.h"

#include <utility>

#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "services/audio/CAudioManager.h"

namespace {
constexpr const char* kAnticipationState = "GetCharPrefabAnticipationAnim";
}

// Maps channels from 0–255 to 0–1, so 51 becomes 0.2; alpha is passed on as it is and must already
// be in 0–1.
engine::Color QvAnnouncementSteps::Tint255(float r, float g, float b, float alpha) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, alpha};
}

void QvAnnouncementSteps::PlayNow(engine::Component* owner, Sequencer* sequencer, engine::Color tint,
                                  Sequencer::Step prepare, Sequencer::Step animate, engine::Event<>& finished,
                                  int& forwarder) {
  auto fadeIn = std::make_shared<QvScreenDarkenOverlayPrefabBase::AllFadeinParam>();
  fadeIn->bottomImageFadeinParam.duration = 0.6f;
  fadeIn->bottomImageFadeinParam.ease = engine::Ease::OutCubic;
  fadeIn->bottomImageFadeinParam.toColor = tint;
  PlayNow(owner, sequencer, std::move(fadeIn), std::move(prepare), std::move(animate), finished, forwarder);
}

void QvAnnouncementSteps::PlayNow(engine::Component* owner, Sequencer* sequencer,
                                  std::shared_ptr<QvScreenDarkenOverlayPrefabBase::AllFadeinParam> fadeIn,
                                  Sequencer::Step prepare, Sequencer::Step animate, engine::Event<>& finished,
                                  int& forwarder) {
  if (sequencer == nullptr) {
    // Nothing can play: the caller is told at once that the play is over.
    engine::Debug::LogError("The announcement has no sequencer; it ends at once");
    finished.Invoke();
    return;
  }
  sequencer->InitAndLoadDataAndOnPreFadein = std::move(prepare);
  sequencer->RealAnimation = std::move(animate);
  // Each call hands back the same fade-in object, not a copy.
  sequencer->FadeInParam = [fadeIn] { return fadeIn; };
  // The end is linked before the start, so a play that finishes within PlayNow is still reported.
  HandOver(owner, sequencer, finished, forwarder);
  sequencer->PlayNow();
}

void QvAnnouncementSteps::HandOver(engine::Component* owner, Sequencer* sequencer, engine::Event<>& finished,
                                   int& forwarder) {
  // The old link goes first; otherwise a second play on the same sequencer would invoke finished
  // twice.
  sequencer->OnAllFinished.Remove(forwarder);
  // The event lives in the announcement: it is reached only while the announcement does.
  engine::Ref<engine::Component> alive = owner;
  // Only the owner's life is checked, so finished must be a member of owner or live at least as
  // long.
  engine::Event<>* own = &finished;
  forwarder = sequencer->OnAllFinished.Add([alive, own] {
    if (alive) own->Invoke();
  });
}

void QvAnnouncementSteps::SetAnimatorOn(engine::Animator* animator, bool on) {
  if (animator != nullptr) animator->enabled(on);
}

void QvAnnouncementSteps::PlaySfx(const engine::AssetRef<engine::AudioClip>& clip) {
  if (clip.empty()) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlaySFX(CAssetResolver::Get(clip));
}

void QvAnnouncementSteps::PlaySfx(const std::shared_ptr<const engine::AudioClip>& clip) {
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlaySFX(clip);
}

void QvAnnouncementSteps::StartAnticipation(engine::Animator* anticipation,
                                            const engine::AssetRef<engine::AudioClip>& sfx) {
  // The animator is optional: without one the sound still plays.
  if (anticipation != nullptr) {
    anticipation->enabled(true);
    anticipation->Play(kAnticipationState);
  }
  PlaySfx(sfx);
}

engine::IEnumerator QvAnnouncementSteps::WaitForTap(engine::Ref<Sequencer> sequencer) {
  if (!sequencer) co_return;
  // The flag is shared because the handler can outlive this coroutine, when the coroutine is
  // stopped during the wait.
  auto tapped = std::make_shared<bool>(false);
  int handler = sequencer->OnBottomDarkenImageClicked.Add([tapped] { *tapped = true; });
  while (!*tapped && sequencer) co_yield nullptr;
  // The loop also ends when the sequencer goes away, so it is fetched anew before the handler is
  // removed.
  if (Sequencer* s = sequencer.Get()) s->OnBottomDarkenImageClicked.Remove(handler);
}

void QvAnnouncementSteps::HandOverAndFadeout(engine::Component* owner, Sequencer* sequencer, engine::Event<>& finished,
                                             int& forwarder) {
  if (sequencer == nullptr) return;
  // Linked before the fade-out begins, so the end that follows reaches this owner's event.
  HandOver(owner, sequencer, finished, forwarder);
  sequencer->FadeoutNow();
}

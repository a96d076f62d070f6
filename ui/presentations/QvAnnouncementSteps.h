#pragma once
// The steps every announcement over the darkened frame shares: starting a play with its own tint,
// the lead-in (anticipation state and sound), the wait for a tap on the darkened background and
// the hand-over of the announcement's finish handlers before the fade-out.
//
// Template layout the announcements rely on: the announcement, its sequencer and the darkening
// layer sit on the template's root object; the layer's `allRoot` is a child, so hiding it never
// switches off the components that run the play.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

class QvAnnouncementSteps {
 public:
  using Sequencer = QvScreenDarkenOverlayUGUIPrefabAbstractUser;

  // Hands the two steps to the sequencer, with a 0.6 s out-cubic fade-in to `tint`, and plays
  // (or queues) them. The finish event of the announcement `owner` is raised at the end of the
  // play, refused plays included, while the owner lives. `forwarder` keeps the id of that
  // hand-over between calls.
  static void PlayNow(engine::Component* owner, Sequencer* sequencer, engine::Color tint, Sequencer::Step prepare,
                      Sequencer::Step animate, engine::Event<>& finished, int& forwarder);
  // The same with a fade-in record of the caller's making.
  static void PlayNow(engine::Component* owner, Sequencer* sequencer,
                      std::shared_ptr<QvScreenDarkenOverlayPrefabBase::AllFadeinParam> fadeIn, Sequencer::Step prepare,
                      Sequencer::Step animate, engine::Event<>& finished, int& forwarder);

  // The tint record of the announcements: (r, g, b) / 255 at the given alpha.
  static engine::Color Tint255(float r, float g, float b, float alpha);

  // Switches the animator on and plays the lead-in state; plays the sound once.
  static void StartAnticipation(engine::Animator* anticipation, const engine::AssetRef<engine::AudioClip>& sfx);
  static void SetAnimatorOn(engine::Animator* animator, bool on);
  // Plays the clip the template names as an effect; a clip the content lacks plays nothing.
  static void PlaySfx(const engine::AssetRef<engine::AudioClip>& clip);
  static void PlaySfx(const std::shared_ptr<const engine::AudioClip>& clip);

  // Waits frame by frame for the next tap on the darkened background; earlier taps do not count.
  static engine::IEnumerator WaitForTap(engine::Ref<Sequencer> sequencer);

  // Re-subscribes the announcement's finish event to the sequencer's (exactly once) and fades out.
  static void HandOverAndFadeout(engine::Component* owner, Sequencer* sequencer, engine::Event<>& finished,
                                 int& forwarder);

 private:
  static void HandOver(engine::Component* owner, Sequencer* sequencer, engine::Event<>& finished, int& forwarder);
};

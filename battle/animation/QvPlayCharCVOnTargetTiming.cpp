/*
 * Speaks the acting unit's voice cues as their times pass during an animation sequence. OnEnable
 * adds a callback to the sequence's m_runEvent; when called with a driver it starts Run, which
 * finds the unit's view and sound board and then scans the whole list once a frame until each cue
 * is marked.
 */
#include "battle/animation/QvPlayCharCVOnTargetTiming.h"

#include "battle/units/CB_UnitAssetResources.h"
#include "battle/units/CB_UnitObject.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "battle/views/CB_UnitView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvPlayCharCVOnTargetTiming);

const std::vector<std::string>& CharCVPlayTiming::AllIds() { return CB_UnitSoundboard::AllIds(); }

void QvPlayCharCVOnTargetTiming::OnEnable() {
  if (!animationSequenceScript)
    if (auto* s = GetComponent<CB_AnimationSequence>()) animationSequenceScript = engine::Ref<CB_AnimationSequence>(s);
  CB_AnimationSequence* sequence = animationSequenceScript.Get();
  if (!sequence) return;
  // The callback stays in the sequence's list, so it holds a Ref and returns no coroutine once
  // this component is gone.
  engine::Ref<QvPlayCharCVOnTargetTiming> self(this);
  sequence->m_runEvent.push_back([self](const CB_DriverPtr& driver) -> engine::IEnumerator {
    if (!self) return nullptr;
    return self->ActionOnEventTrigger(driver);
  });
}

engine::IEnumerator QvPlayCharCVOnTargetTiming::ActionOnEventTrigger(const CB_DriverPtr& actionAniamtion) {
  return Run(engine::Ref<QvPlayCharCVOnTargetTiming>(this), actionAniamtion);
}

engine::IEnumerator QvPlayCharCVOnTargetTiming::Run(engine::Ref<QvPlayCharCVOnTargetTiming> self, CB_DriverPtr driver) {
  if (!self) co_return;
  self->timeStart = engine::Time::time();
  auto unit = driver ? driver->UnitAfter() : nullptr;
  CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
  self->unitView = engine::Ref<CB_UnitView>(view);
  if (view)
    if (auto asset = view->UnitAsset()) self->soundBoard = unitasset::SoundBoard(*asset);
  if (!self->soundBoard || !self->unitView) {
    self->enabled(false);
    co_return;
  }
  while (self) {
    const float elapsed = engine::Time::time() - self->timeStart;
    bool allPlayed = true;
    for (CharCVPlayTiming& cue : self->list) {
      if (cue.GetAlreadyPlayed()) continue;
      // The time has to be strictly past: with frames of 0.25 s, a cue at 0.5 is decided at 0.75.
      if (cue.time < elapsed) {
        if (engine::Random::value() <= self->playChance)
          if (CB_UnitView* v = self->unitView.Get()) v->PlayRandomVoiceByID(cue.CVId, cue.canForceStopCurrentPlayingCV);
        cue.SetAlreadyPlayed();
      }
      if (!cue.GetAlreadyPlayed()) allPlayed = false;
    }
    // An empty list ends the run here on the first pass, without a yield.
    if (allPlayed) co_return;
    co_yield nullptr;
  }
}

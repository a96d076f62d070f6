/*
 * Runs an authored sequence as a set of cooperating coroutines and keeps the listener table that
 * hears about its sounds. Run passes a checked reference to RunImpl, which launches the timed
 * entries as independent coroutines, then gathers a shared flag for each run event still
 * unfinished and polls those flags. Timed entries hold the driver rather than the sequence, so
 * they can finish after the sequence is destroyed. Announcements and damage reactions leave
 * through the driver, which must therefore be kept alive during each call.
 */
#include "battle/animation/CB_AnimationSequence.h"

#include <map>

#include "assets/CAssetResolver.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "services/audio/CAudioManager.h"

// ---- recorder ----

namespace {
// Built on the first call, so another file's static initializer can add a listener before this
// file's own globals exist.
std::map<int32_t, CB_AnimationRecorder::Listener>& Listeners() {
  static std::map<int32_t, CB_AnimationRecorder::Listener> listeners;
  return listeners;
}
// Reset leaves this counter alone, so an id kept from before a reset cannot remove a listener
// added after it.
int32_t& NextListenerId() {
  static int32_t id = 0;
  return id;
}
const engine::ResetRegistry::Registration kResetRecorder{"CB_AnimationRecorder", &CB_AnimationRecorder::Reset};
}  // namespace

int32_t CB_AnimationRecorder::Add(Listener listener) {
  const int32_t id = ++NextListenerId();
  Listeners()[id] = std::move(listener);
  return id;
}

void CB_AnimationRecorder::Remove(int32_t id) { Listeners().erase(id); }

// Listeners are called in the order they were added, since ids rise and the map sorts by id. The
// loop walks a copy: a listener added during the call first hears the next entry, and one removed
// by an earlier listener still hears this one.
void CB_AnimationRecorder::Record(EKind kind, std::string text) {
  if (Listeners().empty()) return;
  const Entry entry{kind, std::move(text)};
  // A listener may remove itself.
  auto copy = Listeners();
  for (auto& [id, listener] : copy)
    if (listener) listener(entry);
}

void CB_AnimationRecorder::Reset() { Listeners().clear(); }

// ---- timed entries ----

bool CAA_TimePhaseSequence::IsCustomTimePhase() const { return TimePhase == CB_AnimationSequence::TimePhase::CUSTOM; }

// ---- sequence ----

std::vector<std::string> CB_AnimationSequence::AllTimePhase() {
  using P = TimePhase;
  return {P::START,
          P::END,
          P::FINAL,
          P::ACTION_START,
          P::EFFECT_ON,
          P::HIT_TARGET,
          P::PROJECTILE_SPAWN,
          P::ULTI_START,
          P::CAMERA_CUTIN_ANIM_START,
          P::ON_BUFF_ATTACH,
          P::ON_BUFF_DETACH,
          P::ON_BUFF_TICK,
          P::ON_BUFF_TURN_START,
          P::ON_BUFF_TURN_END,
          P::ON_BUFF_SELF_TURN_START,
          P::ON_BUFF_SELF_TURN_END,
          P::ON_BUFF_BEFORE_UNIT_DEAD,
          P::ON_BUFF_AFTER_UNIT_DEAD,
          P::ON_BUFF_BEFORE_DAMAGE,
          P::ON_BUFF_BEFORE_BEING_DAMAGE,
          P::ON_BUFF_BEING_DAMAGE,
          P::ON_BUFF_AFTER_BEING_DAMAGE,
          P::ON_BUFF_AFTER_DAMAGE,
          P::ON_BUFF_BEFORE_ACTION,
          P::ON_BUFF_AFTER_ACTION,
          P::ON_BUFF_TRIGGER,
          P::NONE,
          P::CUSTOM};
}

// The first yield must come before any MoveNext. If the task's first step yielded a two-second
// wait, advancing at once would drop that wait and run the second step too early.
engine::IEnumerator CB_AnimationSequence::SubEvent(engine::IEnumerator task, std::shared_ptr<SubEventEnd> subevent) {
  co_yield task.Current();
  while (task.MoveNext()) co_yield task.Current();
  if (subevent) subevent->ended = true;
}

std::shared_ptr<CB_AnimationSequence::SubEventEnd> CB_AnimationSequence::StartAndContinue(engine::IEnumerator task) {
  engine::IEnumerator wrapper = CB_Coroutine::StartSeamlessCoroutine(std::move(task));
  // The first step runs inside this call, so a task that never waits has finished here and needs
  // no scheduling.
  if (!wrapper.MoveNext()) return nullptr;
  auto flag = std::make_shared<SubEventEnd>();
  CB_Coroutine::StartNewCoroutine(SubEvent(std::move(wrapper), flag));
  return flag;
}

engine::IEnumerator CB_AnimationSequence::Run(CB_DriverPtr driver) {
  return RunImpl(engine::Ref<CB_AnimationSequence>(this), std::move(driver));
}

// Static, with the sequence passed as a reference that can be tested, because the object may be
// destroyed while this coroutine is suspended. Members are read only after such a test or from
// local copies.
engine::IEnumerator CB_AnimationSequence::RunImpl(engine::Ref<CB_AnimationSequence> self, CB_DriverPtr driver) {
  if (!self) co_return;
  // The member overloads without a driver argument use this one. Before a first run it is null and
  // they do nothing.
  self->_actionAniamtion = driver;
  // Copies: a step may destroy the sequence while the lists start.
  const auto times = self->m_TimeSequence;
  const auto damages = self->m_DamageTiming;
  const auto sounds = self->m_AudioTiming;
  const float delay = self->m_TimeDelay;
  // An entry at time 0 is announced within this line, before any damage or sound entry starts. The
  // returned flags are dropped, so a late entry does not hold up the end of the run.
  for (const auto& t : times) StartAndContinue(_SetTimeSequenceDelay(driver, t.TimePhase, t.CutsomPhase, t.Time));
  for (const auto& d : damages) CB_Coroutine::StartNewCoroutine(_SetDamageTimingDelay(driver, d.ShowDamageNumber, d.Time));
  for (const auto& a : sounds) CB_Coroutine::StartNewCoroutine(_SetAudioSequence(a.AudioClip, a.Time));
  // The timed lists count from the start of the run, not from the end of this delay. With a delay
  // of 0.5 and a sound at 0.2, the sound comes about 0.3 seconds before the run events.
  if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
  if (!self || self->m_runEvent.empty()) co_return;
  std::vector<std::shared_ptr<SubEventEnd>> pending;
  // Copied because an event may change the list or destroy the sequence. The copy also keeps the
  // callables alive until the run ends, for tasks that still use their captures.
  const auto events = self->m_runEvent;
  for (const auto& e : events) {
    if (!e) continue;
    // Events take their first step here in list order. One that ends in that step returns null and
    // is not waited for.
    if (auto flag = StartAndContinue(e(driver))) pending.push_back(std::move(flag));
  }
  // With nothing pending the first pass leaves at once, without costing a frame. Otherwise the
  // flags are checked again after each end-of-frame wait.
  for (;;) {
    bool all = true;
    for (const auto& f : pending) all = all && f->ended;
    if (all) break;
    co_yield engine::WaitForEndOfFrame();
  }
}

void CB_AnimationSequence::SetTimePhase(const std::string& timephase, const std::string& customPhase,
                                        const std::shared_ptr<CB_UnitObject>& target) {
  SetTimePhase(_actionAniamtion, timephase, customPhase, target);
}

void CB_AnimationSequence::PlayUnitDamageAnimation(int32_t unitid, bool showDamageNumber) {
  PlayUnitDamageAnimation(_actionAniamtion, unitid, showDamageNumber);
}

void CB_AnimationSequence::PlayAllUnitDamageAnimation(bool showDamageNumber) {
  PlayAllUnitDamageAnimation(_actionAniamtion, showDamageNumber);
}

void CB_AnimationSequence::SetTimePhase(const CB_DriverPtr& driver, const std::string& timephase,
                                        const std::string& customPhase, const std::shared_ptr<CB_UnitObject>& target) {
  if (!driver) return;
  CB_DriverPtr keep = driver;  // the announcement may end whoever holds the driver
  // The custom name counts only when the phase is CUSTOM: CUSTOM with "SPLASH" announces "SPLASH",
  // while END with "SPLASH" announces END.
  keep->SetTimePhase(timephase == TimePhase::CUSTOM ? customPhase : timephase, target);
}

void CB_AnimationSequence::PlayUnitDamageAnimation(const CB_DriverPtr& driver, int32_t unitid, bool showDamageNumber) {
  if (!driver) return;
  // The argument may be a reference to the sequence's own field, which dies with the sequence.
  // This copy keeps the driver alive through the call.
  CB_DriverPtr keep = driver;
  std::shared_ptr<CB_TurnData> before = keep->BeforeTurnData();
  CB_WorldData* world = before ? before->m_worldData() : nullptr;
  // Without a turn snapshot or world the driver is still called, with a null unit.
  keep->PlayUnitDamageAnimation(world ? world->GetUnitObject(unitid) : nullptr, showDamageNumber);
}

void CB_AnimationSequence::PlayAllUnitDamageAnimation(const CB_DriverPtr& driver, bool showDamageNumber) {
  if (!driver) return;
  CB_DriverPtr keep = driver;
  // A copy, because the driver returns a reference to its own list and a reaction could change
  // that list during the loop.
  const auto targets = keep->TargetsAfter();
  for (const auto& unit : targets) keep->PlayUnitDamageAnimation(unit, showDamageNumber);
}

engine::IEnumerator CB_AnimationSequence::_SetTimeSequenceDelay(CB_DriverPtr driver, std::string timephase,
                                                                std::string customPhase, float time) {
  // A positive time adds an end-of-frame wait that damage and sound entries do not have. At zero
  // or below there is no wait, so the phase goes out in the coroutine's first step.
  if (time > 0.0f) {
    co_yield engine::WaitForSeconds(time);
    co_yield engine::WaitForEndOfFrame();
  }
  SetTimePhase(driver, timephase, customPhase, nullptr);
}

engine::IEnumerator CB_AnimationSequence::_SetDamageTimingDelay(CB_DriverPtr driver, bool showDamageNumber, float time) {
  if (time > 0.0f) co_yield engine::WaitForSeconds(time);
  PlayAllUnitDamageAnimation(driver, showDamageNumber);
}

engine::IEnumerator CB_AnimationSequence::_SetAudioSequence(engine::AssetRef<engine::AudioClip> clip, float time) {
  if (time > 0.0f) co_yield engine::WaitForSeconds(time);
  if (clip.empty()) co_return;
  // Recorded before the audio manager is looked up, so listeners hear of the sound even when there
  // is no manager to play it.
  CB_AnimationRecorder::Record(CB_AnimationRecorder::EKind::Sound, clip.id);
  if (CAudioManager* audio = CGlobalManager::AudioManager())
    audio->PlaySFX(CAssetResolver::Get(clip));
}

CLIENT_REGISTER_COMPONENT(CB_AnimationSequence);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_SequenceGroup);

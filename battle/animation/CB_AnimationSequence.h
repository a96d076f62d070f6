#pragma once
// The building block of action animations and buff effects: a component on an authored template
// that names the time phase at which it fires, where its copy is placed, a delay and three timed
// lists (phases to announce, damage reactions, sounds). The step components beside it register
// their work as its run events; a run starts the timed lists, waits the delay, runs every run event
// side by side and ends when the last has ended. A sequence always runs for a driver, which owns
// the snapshot the steps read and spawns the sequences of each announced phase.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/core/CAssetPreloader.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitObject;
class CB_ActionNode;
class CB_TurnData;
class CSON;

namespace engine {
class ObjectTemplate;
}

// Who plays sequences: the action animation and the general buff.
class IB_AnimationSequenceDriver {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  virtual ~IB_AnimationSequenceDriver() = default;
  virtual int32_t UnitId() const = 0;
  virtual UnitPtr UnitBefore() const = 0;
  virtual UnitPtr UnitAfter() const = 0;
  virtual const std::vector<int32_t>& TargetIds() const = 0;
  virtual const std::vector<UnitPtr>& TargetsBefore() const = 0;
  virtual const std::vector<UnitPtr>& TargetsAfter() const = 0;
  virtual std::shared_ptr<CB_ActionNode> ActionNode() const = 0;
  virtual std::shared_ptr<CB_TurnData> BeforeTurnData() const = 0;
  virtual std::shared_ptr<CB_TurnData> AfterTurnData() const = 0;
  virtual const std::string& TimePhaseNow() const = 0;
  // Never null: an empty object when the animation has no parameters.
  virtual std::shared_ptr<CSON> AnimationParam() const = 0;
  // target (may be null) narrows target-placed sequences to that unit.
  virtual void SetTimePhase(const std::string& timePhaseNow, const UnitPtr& target) = 0;
  virtual void PlayUnitDamageAnimation(const UnitPtr& unit, bool showDamageNumber) = 0;
};

using CB_DriverPtr = std::shared_ptr<IB_AnimationSequenceDriver>;

// What a presentation shows, as it happens: phases announced, damage reactions and sounds played.
// Tests and the client's log listen; nothing in the battle reads it.
class CB_AnimationRecorder {
 public:
  enum class EKind : int32_t { Phase = 0, Damage = 1, Sound = 2 };
  struct Entry {
    EKind kind = EKind::Phase;
    std::string text;  // the phase, "<unit id> <reaction>" or the clip's name
  };
  using Listener = std::function<void(const Entry&)>;
  // Returns an id for Remove.
  static int32_t Add(Listener listener);
  static void Remove(int32_t id);
  static void Record(EKind kind, std::string text);
  static void Reset();
};

// A phase announced at a time from the start of a run.
struct CAA_TimePhaseSequence {
  float Time = 0.0f;
  std::string TimePhase = "START";
  std::string CutsomPhase;
  bool IsCustomTimePhase() const;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CAA_TimePhaseSequence, Time), CLIENT_FIELD(CAA_TimePhaseSequence, TimePhase),
                      CLIENT_FIELD(CAA_TimePhaseSequence, CutsomPhase)};
  }
};
// The damage reactions of every target after the action, at a time.
struct CAA_DamageTiming {
  float Time = 0.0f;
  bool ShowDamageNumber = true;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CAA_DamageTiming, Time), CLIENT_FIELD(CAA_DamageTiming, ShowDamageNumber)};
  }
};
// A sound effect at a time.
struct CAA_AudioTiming {
  float Time = 0.0f;
  engine::AssetRef<engine::AudioClip> AudioClip;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CAA_AudioTiming, Time), CLIENT_FIELD(CAA_AudioTiming, AudioClip)};
  }
};

enum class EAA_Position : int32_t { SELF = 0, ACTION_POSITION = 1, ALL_TARGETS = 2, NONE = 3, LINE_START = 4, LINE_END = 5 };
enum class EAA_BodyParts : int32_t { NONE = 0, HEAD = 1, LEFT_HAND = 2, RIGHT_HAND = 3 };
CLIENT_ENUM(EAA_Position, SELF, ACTION_POSITION, ALL_TARGETS, NONE, LINE_START, LINE_END);
CLIENT_ENUM(EAA_BodyParts, NONE, HEAD, LEFT_HAND, RIGHT_HAND);

class CB_AnimationSequence : public engine::MonoBehaviour, public CAssetPreloader::Preloader {
 public:
  struct TimePhase {
    static constexpr const char* START = "START";
    static constexpr const char* END = "END";
    static constexpr const char* FINAL = "FINAL";
    static constexpr const char* ACTION_START = "ACTION_START";
    static constexpr const char* EFFECT_ON = "EFFECT_ON";
    static constexpr const char* HIT_TARGET = "HIT_TARGET";
    static constexpr const char* PROJECTILE_SPAWN = "PROJECTILE_SPAWN";
    static constexpr const char* ULTI_START = "ULTI_START";
    static constexpr const char* CAMERA_CUTIN_ANIM_START = "CAMERA_CUTIN_ANIM_START";
    static constexpr const char* ON_BUFF_ATTACH = "ON_BUFF_ATTACH";
    static constexpr const char* ON_BUFF_DETACH = "ON_BUFF_DETACH";
    static constexpr const char* ON_BUFF_TICK = "ON_BUFF_TICK";
    static constexpr const char* ON_BUFF_TURN_START = "ON_BUFF_TURN_START";
    static constexpr const char* ON_BUFF_TURN_END = "ON_BUFF_TURN_END";
    static constexpr const char* ON_BUFF_SELF_TURN_START = "ON_BUFF_SELF_TURN_START";
    static constexpr const char* ON_BUFF_SELF_TURN_END = "ON_BUFF_SELF_TURN_END";
    static constexpr const char* ON_BUFF_BEFORE_UNIT_DEAD = "ON_BUFF_BEFORE_UNIT_DEAD";
    static constexpr const char* ON_BUFF_AFTER_UNIT_DEAD = "ON_BUFF_AFTER_UNIT_DEAD";
    static constexpr const char* ON_BUFF_BEFORE_DAMAGE = "ON_BUFF_BEFORE_DAMAGE";
    static constexpr const char* ON_BUFF_BEFORE_BEING_DAMAGE = "ON_BUFF_BEFORE_BEING_DAMAGE";
    static constexpr const char* ON_BUFF_BEING_DAMAGE = "ON_BUFF_BEING_DAMAGE";
    static constexpr const char* ON_BUFF_AFTER_BEING_DAMAGE = "ON_BUFF_AFTER_BEING_DAMAGE";
    static constexpr const char* ON_BUFF_AFTER_DAMAGE = "ON_BUFF_AFTER_DAMAGE";
    static constexpr const char* ON_BUFF_BEFORE_ACTION = "ON_BUFF_BEFORE_ACTION";
    static constexpr const char* ON_BUFF_AFTER_ACTION = "ON_BUFF_AFTER_ACTION";
    static constexpr const char* ON_BUFF_TRIGGER = "ON_BUFF_TRIGGER";
    static constexpr const char* NONE = "NONE";
    static constexpr const char* CUSTOM = "CUSTOM";
    static constexpr const char* ON_BUFF_BEFORE_DAMAGER_BEFORE_DAMAGE = "ON_BUFF_BEFORE_DAMAGER_BEFORE_DAMAGE";
  };
  // A fresh list of the phases, without the damager's before-damage phase.
  static std::vector<std::string> AllTimePhase();

  enum class Mode : int32_t { SpawnOnPhase = 0, CallbackOnPhase = 1 };
  enum class ECutinSetting : int32_t { ALWAYS = 0, CUTIN = 1, NON_CUTIN = 2 };
  using DRunEvent = std::function<engine::IEnumerator(const CB_DriverPtr&)>;
  using Callback = std::function<void()>;
  struct SubEventEnd {
    bool ended = false;
  };

  std::string m_TimePhase = TimePhase::START;
  std::string m_customTimePhase;
  float m_TimeDelay = 0.0f;
  Mode m_mode = Mode::SpawnOnPhase;
  EAA_Position m_Position = EAA_Position::SELF;
  EAA_BodyParts m_bodyParts = EAA_BodyParts::NONE;
  bool m_ParentPosition = false;
  bool m_UseUnitAASize = false;
  ECutinSetting CutinSetting = ECutinSetting::ALWAYS;
  std::vector<CAA_TimePhaseSequence> m_TimeSequence;
  std::vector<CAA_DamageTiming> m_DamageTiming;
  std::vector<CAA_AudioTiming> m_AudioTiming;

  // Filled by the steps beside it each time they become enabled.
  std::vector<DRunEvent> m_runEvent;
  std::vector<Callback> m_preloadEvent;
  std::vector<Callback> m_preloadCleanUpEvent;
  // The battle's warm-ups: the steps show everything once, then take it away.
  void OnPreLoadStart() override {
    for (const auto& callback : std::vector<Callback>(m_preloadEvent))
      if (callback) callback();
  }
  void OnPreLoadEnd() override {
    for (const auto& callback : std::vector<Callback>(m_preloadCleanUpEvent))
      if (callback) callback();
  }
  CB_DriverPtr _actionAniamtion;

  std::string GetTimePhase() const { return IsCustomTimePhase() ? m_customTimePhase : m_TimePhase; }
  bool IsCustomTimePhase() const { return m_TimePhase == TimePhase::CUSTOM; }
  bool IsSpawnMode() const { return m_mode == Mode::SpawnOnPhase; }

  // Plays the sequence for the driver.
  engine::IEnumerator Run(CB_DriverPtr driver);
  void SetTimePhase(const std::string& timephase, const std::string& customPhase,
                    const std::shared_ptr<CB_UnitObject>& target);
  // The unit by id in the world before the action.
  void PlayUnitDamageAnimation(int32_t unitid, bool showDamageNumber);
  // Every target after the action, in order.
  void PlayAllUnitDamageAnimation(bool showDamageNumber);

  // The same for a driver directly: what a sequence announced keeps its effect once the sequence's
  // object is gone (a timed entry after its step removed the copy, a projectile in flight).
  static void SetTimePhase(const CB_DriverPtr& driver, const std::string& timephase, const std::string& customPhase,
                           const std::shared_ptr<CB_UnitObject>& target);
  static void PlayUnitDamageAnimation(const CB_DriverPtr& driver, int32_t unitid, bool showDamageNumber);
  static void PlayAllUnitDamageAnimation(const CB_DriverPtr& driver, bool showDamageNumber);

  // The three timed lists.
  static engine::IEnumerator _SetTimeSequenceDelay(CB_DriverPtr driver, std::string timephase, std::string customPhase,
                                                   float time);
  static engine::IEnumerator _SetDamageTimingDelay(CB_DriverPtr driver, bool showDamageNumber, float time);
  static engine::IEnumerator _SetAudioSequence(engine::AssetRef<engine::AudioClip> clip, float time);

  // Continues a task whose first step the caller already performed: hands on what that step
  // yielded, advances it to its end and then sets the flag.
  static engine::IEnumerator SubEvent(engine::IEnumerator task, std::shared_ptr<SubEventEnd> subevent);
  // Runs the task's first step now and the rest on the scheduler; the flag (null when the task
  // ended in its first step) is set when it ends.
  static std::shared_ptr<SubEventEnd> StartAndContinue(engine::IEnumerator task);

  static constexpr auto Fields() {
    using S = CB_AnimationSequence;
    return record::FieldList{CLIENT_FIELD(S, m_TimePhase),     CLIENT_FIELD(S, m_customTimePhase),
                      CLIENT_FIELD(S, m_TimeDelay),     CLIENT_FIELD(S, m_mode),
                      CLIENT_FIELD(S, m_Position),      CLIENT_FIELD(S, m_bodyParts),
                      CLIENT_FIELD(S, m_ParentPosition), CLIENT_FIELD(S, m_UseUnitAASize),
                      CLIENT_FIELD(S, CutinSetting),    CLIENT_FIELD(S, m_TimeSequence),
                      CLIENT_FIELD(S, m_DamageTiming),  CLIENT_FIELD(S, m_AudioTiming)};
  }

 private:
  static engine::IEnumerator RunImpl(engine::Ref<CB_AnimationSequence> self, CB_DriverPtr driver);
};

CLIENT_ENUM(CB_AnimationSequence::Mode, SpawnOnPhase, CallbackOnPhase);
CLIENT_ENUM(CB_AnimationSequence::ECutinSetting, ALWAYS, CUTIN, NON_CUTIN);

// Lets a template reuse the sequences of others: theirs are listed before the template's own.
class CB_AnimationSequence_SequenceGroup : public engine::MonoBehaviour {
 public:
  std::vector<engine::AssetRef<engine::ObjectTemplate>> m_SubSequence;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_AnimationSequence_SequenceGroup, m_SubSequence)}; }
};

#pragma once
// The steps of a sequence that move the acting unit, play its clips, change the flow of time and
// remove the sequence. Each sits beside a CB_AnimationSequence on a template and registers its run
// with that sequence whenever it becomes enabled; "removing the sequence" destroys the sequence's
// scene object, which ends every other step on it.
//
// Step tasks run on the shared scheduler and may outlive their component: they hold it through a
// weak handle and stop quietly once it is gone.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "battle/animation/CB_AnimationSequence.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/base/Math.h"

class CB_AnimationHelper;
class CB_UnitView;

// A curve as authored: its keys in order.
struct CB_CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_CurveKey, time), CLIENT_FIELD(CB_CurveKey, value),
                      CLIENT_FIELD(CB_CurveKey, inTangent), CLIENT_FIELD(CB_CurveKey, outTangent)};
  }
  static engine::AnimationCurve ToCurve(const std::vector<CB_CurveKey>& keys);
};

// The base of the steps: its sequence (the first one on the same object when not set) and the
// registration of its run.
class CB_AnimationSequence_Step : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_AnimationSequence> m_seqence;

  virtual engine::IEnumerator Run(const CB_DriverPtr& driver) = 0;

  // Destroys the sequence's scene object (this step's own when it has no sequence).
  void RemoveSequence();

 protected:
  void OnEnable() override;
  // Resolves the sequence; returns it or null.
  CB_AnimationSequence* ValidateSequence();
};

// The unit's view, its model's animation helper.
CB_UnitView* ViewOfUnit(const std::shared_ptr<CB_UnitObject>& unit);
CB_AnimationHelper* HelperOfUnit(const std::shared_ptr<CB_UnitObject>& unit);

class CB_AnimationSequence_AnimationClip : public CB_AnimationSequence_Step {
 public:
  std::string m_animationClip;
  std::string m_weaponAnimationClip;
  bool m_actionBlend = true;
  bool m_actionIdle = false;
  bool m_BackToIdle = true;

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_AnimationClip;
    return record::FieldList{CLIENT_FIELD(S, m_seqence), CLIENT_FIELD(S, m_animationClip),
                      CLIENT_FIELD(S, m_weaponAnimationClip), CLIENT_FIELD(S, m_actionBlend),
                      CLIENT_FIELD(S, m_actionIdle), CLIENT_FIELD(S, m_BackToIdle)};
  }

 private:
  static engine::IEnumerator RunImpl(engine::Ref<CB_AnimationSequence_AnimationClip> self, CB_DriverPtr driver);
};

class CB_AnimationSequence_Delete : public CB_AnimationSequence_Step {
 public:
  float delayTime = 0.5f;
  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_AnimationSequence_Delete, m_seqence),
                      CLIENT_FIELD(CB_AnimationSequence_Delete, delayTime)};
  }

 private:
  static engine::IEnumerator RunImpl(engine::Ref<CB_AnimationSequence_Delete> self, float delay);
};

// Moves the view of the unit along the action node's path by curves of the progress.
class CB_AnimationSequence_Movement : public CB_AnimationSequence_Step {
 public:
  std::vector<CB_CurveKey> m_locationTimeMap;
  float m_movementTime = 0.5f;
  float m_movementDelta = 0.0f;
  bool applyActionNotePosOffset = true;
  bool applyVerticalPosOffset = false;
  std::vector<CB_CurveKey> m_verticalPosOffsetTimeMap{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
  // Run state.
  float timer = -1.0f;
  engine::Vector3 start;
  engine::Vector3 end;

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_Movement;
    return record::FieldList{CLIENT_FIELD(S, m_seqence),         CLIENT_FIELD(S, m_locationTimeMap),
                      CLIENT_FIELD(S, m_movementTime),    CLIENT_FIELD(S, m_movementDelta),
                      CLIENT_FIELD(S, applyActionNotePosOffset), CLIENT_FIELD(S, applyVerticalPosOffset),
                      CLIENT_FIELD(S, m_verticalPosOffsetTimeMap)};
  }

 protected:
  void Update() override;

 private:
  static engine::IEnumerator RunImpl(engine::Ref<CB_AnimationSequence_Movement> self);
  CB_DriverPtr driver_;
  engine::AnimationCurve location_, vertical_;
};

class CB_AnimationSequence_MoveToUnitPrefab : public CB_AnimationSequence_Step {
 public:
  enum class ELifeTimeEndAction : int32_t { INACTIVE = 0, DO_NOTHING = 1 };
  engine::Ref<engine::GameObject> ObjectToMove;
  float LifeTime = 0.0f;
  ELifeTimeEndAction LifeTimeEndAction = ELifeTimeEndAction::INACTIVE;
  CB_HierarchyHelper::Part AttachPart = CB_HierarchyHelper::Part::Weapon_L;

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_MoveToUnitPrefab;
    return record::FieldList{CLIENT_FIELD(S, m_seqence), CLIENT_FIELD(S, ObjectToMove), CLIENT_FIELD(S, LifeTime),
                      CLIENT_FIELD(S, LifeTimeEndAction), CLIENT_FIELD(S, AttachPart)};
  }

 private:
  static engine::IEnumerator RunImpl(engine::Ref<CB_AnimationSequence_MoveToUnitPrefab> self, CB_DriverPtr driver);
};
CLIENT_ENUM(CB_AnimationSequence_MoveToUnitPrefab::ELifeTimeEndAction, INACTIVE, DO_NOTHING);

// Switches the battle between real time and its composed time scale.
class CB_AnimationSequence_RealTimeScale : public CB_AnimationSequence_Step {
 public:
  bool RealTimeScale = false;
  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_AnimationSequence_RealTimeScale, m_seqence),
                      CLIENT_FIELD(CB_AnimationSequence_RealTimeScale, RealTimeScale)};
  }
};

class CB_AnimationSequence_SetActionIdle : public CB_AnimationSequence_Step {
 public:
  bool m_actionIdle = false;
  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_AnimationSequence_SetActionIdle, m_seqence),
                      CLIENT_FIELD(CB_AnimationSequence_SetActionIdle, m_actionIdle)};
  }
};

// Slows the whole game while the acting unit keeps its pace. The slow-down ends when the battle
// next sets the engine's time scale or when the action's animation ends (then the battle's own
// time scale is put back); the unit's animator gets its speed back either way.
class CB_AnimationSequence_TimeSlow : public CB_AnimationSequence_Step {
 public:
  float slowTime = 5.0f;
  // The smallest factor taken: a slow-down of 0 or below would stop the game.
  static constexpr float kMinSlowTime = 0.01f;
  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_AnimationSequence_TimeSlow, m_seqence),
                      CLIENT_FIELD(CB_AnimationSequence_TimeSlow, slowTime)};
  }

 private:
  static engine::IEnumerator Restore(CB_DriverPtr driver, engine::Ref<engine::Animator> animator, float speed,
                                     float scale);
};

// Walks the unit to the action's destination and announces "END".
class CB_AnimationSequence_UnitWalk : public CB_AnimationSequence_Step {
 public:
  // World units per second of the walk.
  static constexpr float kWalkSpeed = 4.0f;
  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_AnimationSequence_UnitWalk, m_seqence)}; }

 private:
  static engine::IEnumerator RunImpl(engine::Ref<CB_AnimationSequence_UnitWalk> self, CB_DriverPtr driver);
};

#pragma once
// State behaviours that add randomness to animation state machines.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"

// On entering its state, sets an integer parameter to a random value in [rangeMin, rangeMax].
class CAnimatorState_Random : public engine::StateMachineBehaviour {
 public:
  std::string randomParameterName;
  int32_t rangeMin = 0;
  int32_t rangeMax = 0;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;

  static constexpr auto Fields() {
    using C = CAnimatorState_Random;
    return record::FieldList{CLIENT_FIELD(C, randomParameterName), CLIENT_FIELD(C, rangeMin), CLIENT_FIELD(C, rangeMax)};
  }
};

// Stays in its state for a random number of clip lengths, then plays the next state or sets a
// trigger.
class CAnimatorState_RandomLength : public engine::StateMachineBehaviour {
 public:
  std::vector<int32_t> numCycle;
  int32_t length = 0;
  float timeEnter = 0.0f;
  std::string NextStateName;
  std::string TriggerName;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;

  // The choice and the time of entry are the state's own: a controller sets only the rest.
  static constexpr auto Fields() {
    using C = CAnimatorState_RandomLength;
    return record::FieldList{CLIENT_FIELD(C, numCycle), CLIENT_FIELD(C, NextStateName), CLIENT_FIELD(C, TriggerName)};
  }
};

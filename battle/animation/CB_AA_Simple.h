#pragma once
// The action animation every action template carries: turns the acting unit to its final facing,
// prepares the driver, brings the camera to where the action happens, hangs the action's weapon
// models on the unit, turns the targets toward the caster, announces the start phase and waits for
// "END" (bounded by the animation's "TimeOut"), then releases the targets, brings the camera back
// to a player unit that moved and removes itself. What happens in between is the sequences' work.

#include "battle/animation/CB_AA_General.h"
#include "core/math/CGridVector.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

class CB_AA_Simple : public CB_AA_General {
 public:
  static constexpr float CamSeeMidDistance = 1.5f;
  static constexpr float ActionMaxDistance = 2.0f;
  // How long the animation waits for "END" when its parameters do not say (seconds of game time).
  static constexpr float kDefaultTimeOut = 10.0f;

  engine::IEnumerator DoAnimation(int32_t unitId, std::vector<int32_t> targetIds,
                                  std::shared_ptr<CB_DamageInfoMap> damageInfo, std::shared_ptr<CB_ActionNode> node,
                                  std::shared_ptr<CB_TurnData> before, std::shared_ptr<CB_TurnData> after) override;

  // The camera's time factor for a game speed step: 6 below step 4, 10 at 4.
  static float CameraTimeFactor(int32_t gameSpeed) { return gameSpeed < 4 ? 6.0f : 10.0f; }
  // Where the camera aims for an action (grid coordinates): the middle of a line action's line,
  // else the node's action position when it lies farther from the start than the end does, else
  // the end.
  static CGridVector FocusPoint(const std::shared_ptr<CB_UnitObject>& unitAfter,
                                const std::shared_ptr<CB_ActionNode>& node);
  // The point the camera moves to: halfway between the start and the focus when the focus lies
  // closer than ActionMaxDistance to the start (world units), else the focus.
  static engine::Vector3 CameraTarget(engine::Vector3 start, engine::Vector3 focus);

  static constexpr auto Fields() { return record::FieldList{}; }

 private:
  static engine::IEnumerator Play(engine::Ref<CB_AA_Simple> self, std::shared_ptr<CB_AA_GeneralDriver> driver,
                                  int32_t unitId, std::vector<int32_t> targetIds,
                                  std::shared_ptr<CB_DamageInfoMap> damageInfo, std::shared_ptr<CB_ActionNode> node,
                                  std::shared_ptr<CB_TurnData> before, std::shared_ptr<CB_TurnData> after);
};

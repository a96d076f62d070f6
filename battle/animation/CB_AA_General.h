#pragma once
// The general action animation: it holds the snapshots before and after one performed action,
// reads the action's animation (following its rows through the action-animation table), places the
// sequences of each announced phase, waits for a phase and plays each unit's damage reaction from
// the damage records the action computed. Its concrete form decides the order of the whole play.
//
// The driver's state lives in a shared object (CB_AA_GeneralDriver) that the placed sequences hold:
// a sequence may outlive the animation's own scene object (a projectile still in flight, an effect
// with a lifetime), and must never reach a destroyed component.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/actions/CB_ActionAnimation.h"
#include "battle/animation/CB_AnimationSequence.h"
#include "battle/animation/CB_AnimationSequenceUtility.h"
#include "engine/base/Ref.h"

class CSON;

// The animation of an action, read from its parameters' "Animation" object.
struct CB_ActionAnimationData {
  // The templates whose sequences make up the animation, by id.
  std::vector<std::string> Sequence;
  std::string ActionAnimationId;
  std::string StartTimePhase = CB_AnimationSequence::TimePhase::START;
  bool EnableCutinSetting = false;
  // The parameters of every level of the chain, the referring levels winning; never null.
  std::shared_ptr<CSON> Param;
  bool HasSequence = false;  // "Sequence" was given (an empty list counts)

  // Reads the typed fields from one level (missing keys keep their values).
  void Read(const CSON& level);
};

class CB_AA_GeneralDriver : public IB_AnimationSequenceDriver,
                            public std::enable_shared_from_this<CB_AA_GeneralDriver> {
 public:
  using UnitPtr = IB_AnimationSequenceDriver::UnitPtr;

  // The animation of an action's parameters. A row chain that comes back to a row already read
  // ends there (logged).
  static CB_ActionAnimationData LoadActionAnimationData(const CSON& cson);
  // Whether the player wants the cut-in cinematics (device setting first, then the player's).
  static bool PlayerCutinSetting();

  // All in one step: prepares the driver for one action.
  void Setup(int32_t unitId, const std::vector<int32_t>& targetIds, std::shared_ptr<CB_DamageInfoMap> damageInfos,
             std::shared_ptr<CB_ActionNode> actionNode, std::shared_ptr<CB_TurnData> before,
             std::shared_ptr<CB_TurnData> after);
  // Ends when the phase was announced (before the wait too) or timeWait seconds of game time have
  // passed (logged).
  engine::IEnumerator WaitForTimePhase(std::string timePhaseNow, float timeWait);
  void SpawnSequence(const std::string& timephase, const UnitPtr& target);
  void CheckAndSaveCallback(CB_AnimationSequence* asq);

  // ---- the driver ----
  int32_t UnitId() const override { return unitId_; }
  UnitPtr UnitBefore() const override { return unitBefore_; }
  UnitPtr UnitAfter() const override { return unitAfter_; }
  const std::vector<int32_t>& TargetIds() const override { return targetIds_; }
  const std::vector<UnitPtr>& TargetsBefore() const override { return targetsBefore_; }
  const std::vector<UnitPtr>& TargetsAfter() const override { return targetsAfter_; }
  std::shared_ptr<CB_ActionNode> ActionNode() const override { return actionNode_; }
  std::shared_ptr<CB_TurnData> BeforeTurnData() const override { return before_; }
  std::shared_ptr<CB_TurnData> AfterTurnData() const override { return after_; }
  const std::string& TimePhaseNow() const override { return timePhaseNow_; }
  std::shared_ptr<CSON> AnimationParam() const override;
  void SetTimePhase(const std::string& timePhaseNow, const UnitPtr& target) override;
  void PlayUnitDamageAnimation(const UnitPtr& unit, bool showDamageNumber) override;

  const CB_ActionAnimationData& ActionAnimation() const { return animation_; }
  float AA_Size() const { return aaSize_; }
  const std::vector<CB_SequenceTemplate>& SequencePrefabs_Data() const { return sequences_; }
  const std::unordered_set<std::string>& TimePhasePassed() const { return passed_; }
  // The action's id, for log lines.
  std::string ActionId() const;

 private:
  int32_t unitId_ = 0;
  UnitPtr unitBefore_, unitAfter_;
  std::vector<int32_t> targetIds_;
  std::vector<UnitPtr> targetsBefore_, targetsAfter_;
  std::shared_ptr<CB_ActionNode> actionNode_;
  std::shared_ptr<CB_TurnData> before_, after_;
  std::string timePhaseNow_ = CB_AnimationSequence::TimePhase::NONE;
  std::vector<CB_SequenceTemplate> sequences_;
  std::shared_ptr<CB_DamageInfoMap> unitDamageInfo_;
  CB_ActionAnimationData animation_;
  float aaSize_ = 1.0f;
  std::vector<engine::Ref<CB_AnimationSequence>> callbacks_;
  std::unordered_set<std::string> passed_;
};

class CB_AA_General : public CB_ActionAnimation {
 public:
  CB_AA_General() = default;
  // A placed copy plays its own action: it never shares the state of the template it came from.
  CB_AA_General(const CB_AA_General& other) : CB_ActionAnimation(other) {}
  // The shared state; made with the component and replaced by each set-up.
  const std::shared_ptr<CB_AA_GeneralDriver>& driver() const { return driver_; }

  engine::IEnumerator Setup_AA_General(int32_t unitId, std::vector<int32_t> targetIds,
                                       std::shared_ptr<CB_DamageInfoMap> damageInfos,
                                       std::shared_ptr<CB_ActionNode> actionNode, std::shared_ptr<CB_TurnData> before,
                                       std::shared_ptr<CB_TurnData> after);
  void SetTimePhase(const std::string& timePhaseNow, const std::shared_ptr<CB_UnitObject>& target) {
    driver_->SetTimePhase(timePhaseNow, target);
  }
  engine::IEnumerator WaitForTimePhase(std::string timePhaseNow, float timeWait) {
    return driver_->WaitForTimePhase(std::move(timePhaseNow), timeWait);
  }

 protected:
  std::shared_ptr<CB_AA_GeneralDriver> driver_ = std::make_shared<CB_AA_GeneralDriver>();
};

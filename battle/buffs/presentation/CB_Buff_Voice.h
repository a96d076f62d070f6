#pragma once
// A unit's spoken lines in battle: the buff hears its owner's own actions, the damage it deals and
// takes, its turn starts, a revival and its death, and plays a matching clip of the unit's sound
// board through the unit's view. Lines are spaced so that one does not cut another off, the same
// clip is not picked twice in a row while the id has others, and no line ever holds the battle's
// step queue: each play request runs as a task of its own. Simulated units never speak.
#include <memory>
#include <string>

#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "data/CB_ActionData.h"

namespace engine {
struct AudioClip;
}

class CB_Buff_Voice : public CB_Buff {
 public:
  static constexpr const char* TYPE_NAME = "Voice";
  // Seconds between two turn-start lines.
  static constexpr float TURN_START_COOLDOWN = 12.0f;
  // A new line must end at least this long after the one playing.
  static constexpr float MIN_OVERLAP_END = 0.25f;
  static constexpr float TARGET_DEAD_DELAY = 0.25f;
  // Re-draws that try to avoid the clip played last.
  static constexpr int MAX_REDRAWS = 20;

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  engine::IEnumerator OnBeforeSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnSelfTurnStart() override;
  void OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) override;
  void OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  engine::IEnumerator OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) override;
  void OnAfterUnitDead() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }

  // The request step: starts the line as a task of its own and ends at once.
  engine::IEnumerator PlayVoice(std::string id, float delayInSecond, bool waitUntilCurrentCVFinish,
                                bool skipUntilCurrentCVFinish);
  engine::IEnumerator internalActualWaitAndPlayVoice(std::string id, float delayInSecond,
                                                     bool waitUntilCurrentCVFinish, bool skipUntilCurrentCVFinish);
  engine::IEnumerator PlayVoiceDead();

  EActionCategory lastActionType = EActionCategory::CARD;
  NodePtr lastActionNode;
  float lastPlayTurnStartTime = -99.0f;
  bool OnPlayRevivalCV = false;
  std::shared_ptr<const engine::AudioClip> _lastPlayAudioClip;
  std::string _lastPlayAudioID;
  float nextSafeToPlayCvTime = 0.0f;

 private:
  // Queues the request step in the battle's step queue at the current point.
  void Queue(const std::string& id, float delay, bool wait, bool skip);
  // Whether the last own action let its user speak ("PlayVoice" not false).
  bool LastActionAllowsVoice() const;
};

CLIENT_REGISTER_BUFF(CB_Buff_Voice, CB_Buff_Voice::TYPE_NAME);

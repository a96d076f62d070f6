#pragma once
// One amount of damage or healing, and the record every damage hook receives with it.
#include <cstdint>
#include <memory>

#include "data/CActionReader.h"
#include "engine/base/EnumNames.h"

class CB_ActionNode;

// Where a damage comes from: a played card (which gathers faint points) or a buff.
enum class EB_EffectSource : int32_t { CARD = 0, BUFF = 1 };

CLIENT_ENUM(EB_EffectSource, CARD, BUFF);

struct CB_Damage {
  int32_t damagerId = -1;
  int32_t damage = 0;
  EB_DamageType damageType = EB_DamageType::NONE;
  // Percent of the final damage that becomes faint points.
  int32_t faintMultiple = 100;
  // Whether buffs that scale damage may change this one.
  bool buffable = true;

  CB_Damage() = default;
  CB_Damage(int32_t damagerId_, int32_t damage_, EB_DamageType damageType_, bool buffable_)
      : damagerId(damagerId_), damage(damage_), damageType(damageType_), buffable(buffable_) {}
  CB_Damage(int32_t damagerId_, int32_t damage_, EB_DamageType damageType_, int32_t faintMultiple_, bool buffable_)
      : damagerId(damagerId_), damage(damage_), damageType(damageType_), faintMultiple(faintMultiple_),
        buffable(buffable_) {}
};

struct CB_DamageInfo {
  CB_Damage damage;
  std::shared_ptr<CB_ActionNode> actionNode;
  EB_EffectSource source = EB_EffectSource::CARD;

  CB_DamageInfo() = default;
  CB_DamageInfo(CB_Damage damage_, std::shared_ptr<CB_ActionNode> actionNode_, EB_EffectSource source_)
      : damage(damage_), actionNode(std::move(actionNode_)), source(source_) {}
};

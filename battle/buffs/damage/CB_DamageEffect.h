#pragma once
// What the damage and heal buffs share: the weapon quality an effect is read with, the caster's
// damage for an effect record, one application through the owner's damage pipeline, and the
// reaction the owner's view plays afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "battle/units/CB_Damage.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "engine/loop/IEnumerator.h"

class CB_ActionNode;
class CB_UnitObject;

class CB_DamageEffect {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;

  // NORMAL, or the weapon quality of the node's card when asked for and there is a card.
  static EWeaponQuality Quality(const NodePtr& node, bool withWeaponQuality);
  // The caster's damage for the effect object (an empty record when there is none).
  static CB_Damage CasterDamage(CB_UnitObject& caster, const std::shared_ptr<CSON>& effect, EWeaponQuality quality);
  // The damage a caster deals with a bare base stat: no multiples, quality NORMAL.
  static CB_Damage BaseStatDamage(CB_UnitObject& caster, int32_t baseStat, EB_DamageType type, bool buffable);
  // "CARD" or "BUFF" under the key of the object; any other value gives the default.
  static EB_EffectSource SourceName(const CSON* from, std::string_view key, EB_EffectSource defaultValue);
  // Applies the damage to the target; null when the target was already dead.
  static std::shared_ptr<CB_DamageInfo> Apply(CB_UnitObject& target, const CB_Damage& damage, const NodePtr& node,
                                              EB_EffectSource source);
  // The hit reaction of the unit (its death reaction when "Health" reads "Dead"), showing the
  // record's number when one is given.
  static void PlayReaction(CB_UnitObject& unit, const CB_DamageInfo* shown);
  // Runs the hook's task to its end, then the continuation: at once when the hook has no task.
  static engine::IEnumerator After(engine::IEnumerator hook, std::function<void()> then);
  // A float amount truncated toward zero, clamped to the integer range.
  static int32_t Truncate(float value);
};

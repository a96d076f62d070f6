/*
 * Swaps a unit's data for a record built at another level set. OnAttach asks the virtual
 * TargetLevel for the levels, passes them to Rebuild and detaches, so a subclass needs to change
 * just the way the levels are found. Order matters in Rebuild: the old hit-point fraction is read
 * before the data is replaced, the new maximum after it.
 */
#include "battle/buffs/status/CB_Buff_Level.h"

#include <cmath>

#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"

std::optional<CUnitLevel> CB_Buff_LevelChange::TargetLevel() {
  UnitPtr owner = unitObject();
  std::shared_ptr<CSON> params = Params();
  if (!owner || !owner->unitData || !params) return std::nullopt;
  // Works on a clone, so the owner's own levels stay as they are if the rebuild finds no record.
  CUnitLevel level = owner->unitData->m_level.Clone();
  // Each amount applies only when its key is present; levels wrap as the original's integers do.
  const auto add = [&](const char* key, int32_t& value) {
    if (params->IndexOfKey(key) < 0) return;
    // Added as unsigned because signed overflow is undefined in C++.
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(ParamInt(key, 0)));
  };
  add("UnitLevel", level.m_UnitLevel);
  add("SkillLevel", level.m_SkillLevel);
  add("Passive1Level", level.m_Passive1Level);
  add("Passive2Level", level.m_Passive2Level);
  add("ExtraStarLevel", level.m_ExtraStarLevel);
  add("BreakLevel", level.LevelBreak);
  add("DefenseLevel", level.m_DefenseLevel);
  add("FavorabilityLevel", level.m_FavorabilityLevel);
  return level;
}

std::optional<CUnitLevel> CB_Buff_SetLevel::TargetLevel() {
  std::shared_ptr<CSON> params = Params();
  if (!params) return std::nullopt;
  // Starts from a fresh level set, not the owner's, so levels without a key fall back to their
  // starting values.
  CUnitLevel level;
  level.FromCSON(*params);
  return level;
}

void CB_Buff_LevelChange::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (owner) {
    if (std::optional<CUnitLevel> level = TargetLevel()) Rebuild(*level);
    WaitUpdateHud(owner);
  }
  Detach();
}

void CB_Buff_LevelChange::Rebuild(const CUnitLevel& level) {
  UnitPtr owner = unitObject();
  if (!owner || !owner->unitData) return;
  // HealFullHp is on by default and wins over KeepHpPercent, which takes effect only when healing
  // is turned off.
  const bool healFull = ParamBool("HealFullHp", true);
  const bool keepPercent = ParamBool("KeepHpPercent", false);
  const float fraction = keepPercent ? owner->GetStatusFloat("HpPercent") : 0.0f;
  const std::vector<std::string> accessories = CB_UnitObject::AccessoryIds(*owner->m_status);
  std::shared_ptr<CB_UnitData> rebuilt = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(
      owner->unitData->m_id, &accessories, &level, false, true, false);
  if (!rebuilt) {
    CLog::Error("Buff " + LogName() + ": unit \"" + owner->unitData->m_id + "\" is not in the design data");
    return;
  }
  owner->ReplaceUnitData(rebuilt);
  if (healFull) {
    owner->m_hp = owner->GetStatusInt("HpMax");
  } else if (keepPercent) {
    // Rounding up keeps a living unit at 1 or more: a fraction of 0.5 with a new maximum of 35
    // gives 18. A result that is not finite or does not fit an int32_t becomes the full maximum.
    const float hp = std::ceil(fraction * static_cast<float>(owner->GetStatusInt("HpMax")));
    owner->m_hp = std::isfinite(hp) && hp < 2147483647.0f ? static_cast<int32_t>(hp) : owner->GetStatusInt("HpMax");
  }
  // The hit points have just changed too, so values cached from them must go.
  owner->CleanAllCachedStatus();
}

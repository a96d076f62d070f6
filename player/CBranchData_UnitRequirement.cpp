// The member of a branch's work scheme that reads the signed-in player's units: whether the unit
// the player sends meets the scheme's requirements. The scheme is a design record in data/; what
// the player's unit meets is decided here, beside the player's state.
#include <memory>
#include <string_view>

#include "core/cson/CSON.h"
#include "data/CBranchData.h"
#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"

namespace {

int32_t UnitValue(const CPlayerInfo::CUnitInventory::Unit& unit, std::string_view key) {
  if (key == "MinLevel") return unit.GetLevel().m_UnitLevel;
  if (key == "MinSkillLevel") return unit.SkillLevel();
  if (key == "MinPassive1Level") return unit.Passive1Level();
  if (key == "MinPassive2Level") return unit.Passive2Level();
  if (key == "MinBreakLevel") return unit.BreakLevel();
  if (key == "MinDefenseLevel") return unit.DefenseLevel();
  return unit.Star();  // MinStar
}

}  // namespace

bool CBranchData::CBranchWorkScheme::FitUnitRequirement(std::string_view invId) const {
  if (UnitRequirement.empty()) return true;
  auto unit = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(invId);
  if (!unit) return false;
  std::shared_ptr<CB_Database_UnitData> row;  // fetched once, when a requirement needs it
  bool rowFetched = false;
  auto unitRow = [&]() {
    if (!rowFetched) {
      row = CDatabase::Unit().GetData(unit->UnitId);
      rowFetched = true;
    }
    return row;
  };
  for (const auto& requirement : UnitRequirement) {
    if (!requirement) continue;
    const char* key = RequirementKey(*requirement);
    if (!key) continue;
    const std::string_view k = key;
    if (k == "Class") {
      auto r = unitRow();
      if (!r || !r->ContainClass(requirement->GetString("Class", ""))) return false;
    } else if (k == "Race") {
      auto r = unitRow();
      if (!r || r->m_param()->GetObject("Info")->GetString("Race", "") != requirement->GetString("Race", "")) return false;
    } else if (UnitValue(*unit, k) < requirement->GetInt(k, 0)) {
      return false;
    }
  }
  return true;
}

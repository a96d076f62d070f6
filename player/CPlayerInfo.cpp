#include "player/CPlayerInfo.h"

#include "battle/core/CUnitLevel.h"

namespace {
struct Modules {
  std::unique_ptr<CPlayerInfo::CInventory> inventory;
  std::unique_ptr<CPlayerInfo::CUnitInventory> units;
  std::unique_ptr<CPlayerInfo::CAccountInfo_Self> account;
};
Modules& M() {
  static Modules m;
  return m;
}
template <class T>
T& Ensure(std::unique_ptr<T>& p) {
  if (!p) p = std::make_unique<T>();
  return *p;
}
}  // namespace

CPlayerInfo::CInventory& CPlayerInfo::Inventory() { return Ensure(M().inventory); }
CPlayerInfo::CUnitInventory& CPlayerInfo::UnitInventory() { return Ensure(M().units); }
CPlayerInfo::CAccountInfo_Self& CPlayerInfo::AccountInfo() { return Ensure(M().account); }
void CPlayerInfo::Clear() { M() = Modules{}; }

CUnitLevel CPlayerInfo::CUnitInventory::Unit::GetLevel() const {
  return CUnitLevel(Level, SkillLevel, Passive1Level, Passive2Level, BreakLevel, ExtraStarLevel, FavorabilityLevel, DefenseLevel);
}

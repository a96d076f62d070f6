/*
 * Works out a unit's star, level, stamina and raising costs from its stored values, converts units
 * to and from their saved form, and looks them up by either id. Much of it is a chain: the
 * database row gives the star, the star the level cap, the cap the usable experience, and that the
 * level. OnLoaded rebuilds the two caches from the saved record, and the lookups hand out the
 * shared objects held there. Potion experience is kept in one map for the whole process, which a
 * reset hook clears.
 */
#include "player/CPlayerInfo_CUnitInventory.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/CUnitLevel.h"
#include "core/crypto/CTime.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServer.h"
#include "player/CUnitRaisingRules.h"

using Inventory = CPlayerInfo::CUnitInventory;

// ---- Unit ----

std::shared_ptr<CB_Database_UnitData> Inventory::Unit::UnitData() const {
  // The row is fetched on first use and kept. A failed fetch leaves the pointer null, so a call
  // made before the database is loaded does no lasting harm and the next one tries again.
  if (!_unitData && CDatabase::Unit().IsLoaded()) _unitData = CDatabase::Unit().GetData(UnitId);
  return _unitData;
}

bool Inventory::Unit::Valid() const { return CDatabase::Unit().IsLoaded() && CDatabase::Unit().GetData(UnitId) != nullptr; }

int32_t Inventory::Unit::Star() const {
  auto row = UnitData();
  // 0 means the unit has no row; a known unit ends between 1 and 5. A default of 3 with 4 extra
  // stars is 7 and is cut to 5.
  if (!row) return 0;
  return std::clamp(row->DefualtStar() + ExtraStarLevel(), 1, 5);
}

int32_t Inventory::Unit::MaxLevel() const {
  const int32_t star = Star();
  // Index 0 is used for a unit without a row, so the table needs an entry for it besides stars 1
  // to 5.
  return MAX_LEVEL[std::clamp(star, 0, 5)];
}

int32_t Inventory::Unit::TotalExp() const {
  // Without the database the level cap is unknown, so the stored value is returned uncut.
  if (!CDatabase::Unit().IsLoaded()) return _totalExp;
  // The upper bound is one point above the total that the highest level requires.
  return std::clamp(_totalExp, 0, CPlayerInfo::GetTotalExplFromLevel(MaxLevel()) + 1);
}

CUnitLevel Inventory::Unit::GetLevel() const {
  // std::clamp needs its lower bound not to exceed the upper, so MaxLevel has to be at least 1 for
  // each star value.
  const int32_t level = std::clamp(CPlayerInfo::GetUnitLevelFromTotalExp(TotalExp()), 1, MaxLevel());
  const int32_t favorability = std::clamp(CPlayerInfo::GetFavorabilityLevelFromFavorability(Favorability()), 1, 10);
  return CUnitLevel(level, SkillLevel(), Passive1Level(), Passive2Level(), BreakLevel(), ExtraStarLevel(), favorability,
                    DefenseLevel());
}

// ---- potions and coins ----

namespace {

// Potion experience by (item id, class name), for the life of the process.
std::map<std::pair<std::string, std::string>, int32_t>& ExpMap() {
  // A static inside the function is built on first use, so callers in other files do not depend on
  // the order in which globals are initialised.
  static std::map<std::pair<std::string, std::string>, int32_t> map;
  return map;
}
// The game constants a test loads differ from run to run.
const engine::ResetRegistry::Registration kResetExpMap{"CUnitInventory.ExpMap", [] { ExpMap().clear(); }};

}  // namespace

std::string Inventory::Unit::UnitClass() const {
  auto row = UnitData();
  // Only the first entry of the class list counts; a missing row or an empty list gives an empty
  // name.
  return row && !row->m_class.empty() ? row->m_class.front().str() : std::string();
}

int32_t Inventory::Unit::GetExpFromExpPotion(const std::string& itemId, const std::string& className) {
  const auto key = std::make_pair(itemId, className);
  if (auto it = ExpMap().find(key); it != ExpMap().end()) return it->second;
  auto setting = CGameSetting::Get();
  // This 0 is not put into the map, so a call made before the settings are loaded does not fix the
  // potion at 0 for later ones.
  if (!setting || !setting->GameConstant) return 0;
  const int32_t exp = CUnitRaisingRules::ExpFromPotion(*setting->GameConstant, itemId, className);
  ExpMap().emplace(key, exp);
  return exp;
}

int32_t Inventory::Unit::ExpFromItem(const std::vector<ItemUsage>& items) const {
  const std::string className = UnitClass();
  // Summed in 64 bits and cut at the end: three potions of 1,000,000,000 give 3,000,000,000, which
  // is returned as 2,147,483,647 instead of overflowing.
  int64_t exp = 0;
  for (const auto& item : items) exp += static_cast<int64_t>(GetExpFromExpPotion(item.ItemId, className)) * item.Quantity;
  return static_cast<int32_t>(std::clamp<int64_t>(exp, INT32_MIN, INT32_MAX));
}

int32_t Inventory::Unit::PotionPrice(int32_t level) {
  // A fifth of the squared level, rounded up: level 3 gives 9 * 0.2 = 1.8 and so 2.
  return static_cast<int32_t>(std::ceil(static_cast<float>(level * level) * 0.2f));
}

// The rounding comes before the multiplication, so a count of 10 at level 3 costs 10 * 2 = 20, not
// 18.
int32_t Inventory::Unit::CoinNeededForSpecificLevel(int32_t count, int32_t level) { return count * PotionPrice(level); }

int32_t Inventory::Unit::CoinNeededForLevelUp(const std::vector<ItemUsage>& items) const {
  // The constants argument is null because the callback ignores it and takes the experience from
  // the cached lookup.
  return CUnitRaisingRules::CoinNeededForLevelUp(
      nullptr, [](const CSON*, const std::string& id, const std::string& cls) { return GetExpFromExpPotion(id, cls); },
      UnitClass(), TotalExp(), MaxLevel(), items);
}

std::optional<Inventory::Unit::SkillUpMaterial> Inventory::UnitConcrete::GetSkillUpMaterial(ESkillType type) const {
  auto row = UnitData();
  if (!row) return std::nullopt;
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return std::nullopt;
  // The index follows from the unit's present levels, so the material has to be asked for again
  // after a level changes.
  const int32_t index = CUnitRaisingRules::SkillUpMaterialIndex(type, SkillLevel(), Passive1Level(), Passive2Level(),
                                                                DefenseLevel(), ExtraStarLevel());
  return CUnitRaisingRules::SkillUpMaterialAt(*setting->GameConstant, UnitId, UnitClass(), type, index);
}

Inventory::Unit::EHappiness Inventory::Unit::StaminaToHappiness(int32_t stamina) {
  // The limits are tested from the top down and are exclusive: 10000 is SHINING, 9999 still HAPPY,
  // and 1499 already ANGRY.
  if (stamina > 9999) return EHappiness::SHINING;
  if (stamina > 2999) return EHappiness::HAPPY;
  if (stamina > 1499) return EHappiness::DULL;
  return EHappiness::ANGRY;
}

// ---- UnitConcrete ----

int64_t Inventory::UnitConcrete::NowSeconds() {
  // Counted from CTime::MinValue on the server's clock; the stored stamina and explore times are
  // compared with this number and must use the same scale.
  const auto since = CGameServer::ServerTime() - CTime::MinValue;
  return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

// Computes the present value from the stored one and the time passed, without writing the result
// to _Stamina. The method is not const, since a full unit has its start time moved.
int32_t Inventory::UnitConcrete::Stamina() {
  const int64_t now = NowSeconds();
  // Nothing recovers during a running exploration, and its cost is not yet taken off.
  if (_exploreMode == EExploreMode::On && now < _ExploreTimeEnd) return _Stamina;
  if (_exploreMode == EExploreMode::Off && _Stamina >= MAX_STAMINA) {
    // Moving the start along while the unit is full keeps that time from counting as recovery once
    // stamina is spent.
    _StaminaSetTime = now;
    return _Stamina;
  }
  // With explore mode still on, recovery starts at the end of the exploration.
  const int64_t start = _exploreMode == EExploreMode::Off ? _StaminaSetTime : _ExploreTimeEnd;
  float x = static_cast<float>(now - start) * STAMINA_RECOVER_RATE;
  // A start time ahead of the clock would give a negative gain, which is raised to 0 before the
  // cost is subtracted.
  x = std::max(x, 0.0f);
  if (now >= _ExploreTimeEnd) x -= static_cast<float>(_ExploreStamina);
  x += static_cast<float>(_Stamina);
  // The cap is tested on the float, because converting one too large for int32_t is undefined.
  if (x > static_cast<float>(MAX_STAMINA)) return MAX_STAMINA;
  const auto v = static_cast<int32_t>(std::floor(x));
  // The cost can exceed what is there: 100 stored plus 50 recovered less 200 is -50 and returns 0.
  return std::max(v, 0);
}

std::chrono::seconds Inventory::UnitConcrete::TimeToRecoverFullStamina() {
  if (Stamina() >= MAX_STAMINA) return std::chrono::seconds(0);
  const float c = static_cast<float>(NowSeconds() - _StaminaSetTime) * STAMINA_RECOVER_RATE + static_cast<float>(_Stamina);
  if (c < 0.0f) return std::chrono::seconds(30000);
  const float left = (static_cast<float>(MAX_STAMINA) - std::min(c, static_cast<float>(MAX_STAMINA))) / STAMINA_RECOVER_RATE;
  return std::chrono::seconds(static_cast<int64_t>(left));
}

void Inventory::UnitConcrete::FromSavedUnit(const SavedUnit& s) {
  _InvId = s.InvId;
  UnitId = s.UnitId;
  // The cached row belongs to the previous UnitId and would otherwise keep supplying its star and
  // class.
  _unitData.reset();
  _totalExp = s.TotalExp;
  BreakLevel(s.BreakLevel);
  ExtraStarLevel(s.ExtraStarLevel);
  SkillLevel(s.SkillLevel);
  Passive1Level(s.Passive1Level);
  Passive2Level(s.Passive2Level);
  DefenseLevel(s.DefenseLevel);
  _Favorability = s.Favorability;
  _Stamina = s.Stamina;
  _StaminaSetTime = s.StaminaSetTime;
  _ExploreStamina = s.ExploreStamina;
  _ExploreTimeEnd = s.ExploreTimeEnd;
  // Values other than 0 and 1 leave the mode as it was.
  if (s.ExploreMode == 1) _exploreMode = EExploreMode::On;
  if (s.ExploreMode == 0) _exploreMode = EExploreMode::Off;
  WeaponInvIds = s.WeaponInvIds;
  AccessoryIds = s.AccessoryIds;
}

Inventory::SavedUnit Inventory::UnitConcrete::ToSavedUnit() const {
  SavedUnit s;
  s.UnitId = UnitId;
  s.InvId = _InvId;
  // The capped experience is written, so points beyond the limit are lost on saving and cloning
  // once the database is loaded.
  s.TotalExp = TotalExp();
  s.SkillLevel = _SkillLevel;
  s.Passive1Level = _Passive1Level;
  s.Passive2Level = _Passive2Level;
  s.DefenseLevel = _DefenseLevel;
  s.BreakLevel = _BreakLevel;
  s.ExtraStarLevel = _ExtraStarLevel;
  // Stamina is saved as stored, together with its start time. Saving the recovered value with the
  // old time would count the recovery twice.
  s.Stamina = _Stamina;
  s.StaminaSetTime = _StaminaSetTime;
  s.Favorability = _Favorability;
  s.ExploreMode = _exploreMode == EExploreMode::On ? 1 : 0;
  s.ExploreStamina = _ExploreStamina;
  s.ExploreTimeEnd = _ExploreTimeEnd;
  s.WeaponInvIds = WeaponInvIds;
  s.AccessoryIds = AccessoryIds;
  return s;
}

std::shared_ptr<Inventory::Unit> Inventory::UnitConcrete::Clone() const {
  auto copy = std::make_shared<UnitConcrete>();
  // The copy goes through the saved form, so a new field reaches clones only if both conversions
  // carry it.
  copy->FromSavedUnit(ToSavedUnit());
  return copy;
}

std::shared_ptr<Inventory::Unit> Inventory::FakeUnit::Clone() const {
  auto copy = std::make_shared<FakeUnit>();
  copy->FromSavedUnit(ToSavedUnit());
  // The ownership is not part of the saved form and has to be copied by hand.
  copy->_Ownership = _Ownership;
  return copy;
}

// ---- the module ----

std::shared_ptr<Inventory::Unit> Inventory::GetUnitByInvId(std::string_view invId) const {
  if (invId.empty()) return nullptr;
  const auto* found = unitInvIdCache.Find(invId);
  return found ? *found : nullptr;
}

std::shared_ptr<Inventory::Unit> Inventory::GetUnitByUnitId(std::string_view unitId, bool validOnly) const {
  if (unitId.empty()) return nullptr;
  auto it = unitIdCache.find(std::string(unitId));
  if (it == unitIdCache.end()) return nullptr;
  // While the database is not loaded no unit is valid, so this returns null for cached units too.
  if (validOnly && !it->second->Valid()) return nullptr;
  return it->second;
}

std::vector<std::shared_ptr<Inventory::Unit>> Inventory::GetAllUnit(bool validOnly) const {
  std::vector<std::shared_ptr<Unit>> out;
  out.reserve(unitInvIdCache.Size());
  for (const auto& [id, unit] : unitInvIdCache)
    if (!validOnly || unit->Valid()) out.push_back(unit);
  return out;
}

std::shared_ptr<Inventory::Unit> Inventory::GetHighestLevelUnit() const {
  std::shared_ptr<Unit> best;
  int32_t bestLevel = 0;
  for (const auto& unit : GetAllUnit(true)) {
    const int32_t level = unit->GetLevel().m_UnitLevel;
    // Only a strictly higher level replaces the best, so among equals the first in cache order
    // stays; with no valid unit the result is null.
    if (!best || level > bestLevel) {
      best = unit;
      bestLevel = level;
    }
  }
  return best;
}

int32_t Inventory::NextCharWeaponFragFromBreakLevel(std::string_view unitId, int32_t breakLevel) const {
  // -1 asks for the unit's own break level. The range checks come afterwards so that they cover
  // this value too: above 9 gives 100, other negatives give 0, and 0 to 9 index the table.
  if (breakLevel == -1) {
    auto unit = GetUnitByUnitId(unitId, true);
    if (!unit) return 0;
    breakLevel = unit->BreakLevel();
  }
  if (breakLevel > 9) return 100;
  if (breakLevel < 0) return 0;
  return Unit::NextWeaponFragFromBreakLevel[breakLevel];
}

void Inventory::CacheUnit(const SavedUnit& saved) {
  auto unit = std::make_shared<UnitConcrete>();
  unit->FromSavedUnit(saved);
  // Both caches share one object, so a change made through either lookup shows in the other. If
  // two saved units have the same UnitId, the later one takes this entry.
  unitIdCache[unit->UnitId] = unit;
  unitInvIdCache.Set(unit->_InvId, unit);
}

void Inventory::ClearUnitCache() {
  unitIdCache.clear();
  unitInvIdCache.Clear();
}

void Inventory::OnLoaded() {
  // Cleared before the record is looked at, so a missing record leaves no units of the previous
  // load behind.
  ClearUnitCache();
  if (auto record = GetRawData())
    for (const auto& saved : record->Units) CacheUnit(saved);
}

std::shared_ptr<Inventory::Unit> Inventory::CreateFakeUnitRecord(const std::string& unitId, const CUnitLevel& level,
                                                                 EOwnership ownership,
                                                                 const std::vector<std::string>* accessoryIds) {
  // The unit is returned without entering the caches, so lookups and GetAllUnit do not see it.
  auto unit = std::make_shared<FakeUnit>();
  unit->UnitId = unitId;
  unit->BreakLevel(level.LevelBreak);
  unit->ExtraStarLevel(level.m_ExtraStarLevel);
  unit->SkillLevel(level.m_SkillLevel);
  unit->Passive1Level(level.m_Passive1Level);
  unit->Passive2Level(level.m_Passive2Level);
  unit->DefenseLevel(level.m_DefenseLevel);
  // The level is stored as the experience it requires; GetLevel turns it back into a level and
  // cuts it to the cap of the unit's star.
  unit->TotalExp(CPlayerInfo::GetTotalExplFromLevel(level.m_UnitLevel));
  unit->_Ownership = ownership;
  if (accessoryIds) unit->AccessoryIds = *accessoryIds;
  return unit;
}

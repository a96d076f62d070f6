/*
 * Loads the game constants, the action table and the unit table into one shared RaisingDesign and
 * answers raising questions from it. Get builds the design under a process-wide lock and hands out
 * shared pointers; unit rows are copied into plain structs, while the constants stay a CSON tree
 * read under the design's own mutex_. Star feeds MaxLevel, which caps ClampedExp and through it
 * UnitLevel and the coin cost. The formulas for potions, coins and materials live in
 * CUnitRaisingRules; the methods here supply their inputs.
 */
#include "server/game/RaisingDesign.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CB_Database_Action.h"
#include "data/CB_Database_Unit.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo.h"
#include "player/CUnitRaisingRules.h"

namespace server {
namespace {


// The design is null until a Get has found its tables, and again after a reset; it is read and
// written only under this mutex.
struct RaisingDesignState {
  std::mutex mutex;
  std::shared_ptr<const RaisingDesign> design;
};
RaisingDesignState& RaisingDesignS() {
  static RaisingDesignState s;
  return s;
}
// Drops only the holder's reference: a caller still using the old design keeps it alive, and the
// next Get reads the tables again.
const engine::ResetRegistry::Registration kReset_RaisingDesign{"server.RaisingDesign", [] {
  std::lock_guard lock(RaisingDesignS().mutex);
  RaisingDesignS().design.reset();
}};

// Answers null, after logging an error, when the asset is absent, cannot be turned into a table or
// reports a failed load, so a caller needs to test only the pointer.
template <class Table>
std::shared_ptr<Table> ReadRaisingTable() {
  auto data = engine::Resources::LoadData(Table::kAssetId, Table::kMaxResourceSize);
  std::shared_ptr<Table> table = data ? Table::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) {
    CLog::Error(std::string("The game server found no table ") + Table::kAssetId + ": no unit can be raised");
    return nullptr;
  }
  return table;
}

}  // namespace

// Starts with an empty tree, not null, because the queries dereference constants_ without a test
// even when no settings were found.
RaisingDesign::RaisingDesign() : constants_(std::make_shared<CSON>()) {}
RaisingDesign::~RaisingDesign() = default;

std::shared_ptr<const RaisingDesign> RaisingDesign::Get() {
  // Held through the whole load, so handlers asking at the same time wait for one design instead
  // of each reading the tables.
  std::lock_guard lock(RaisingDesignS().mutex);
  if (RaisingDesignS().design) return RaisingDesignS().design;
  auto design = std::make_shared<RaisingDesign>();
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  if (settings && settings->GameConstant) design->constants_ = settings->GameConstant;
  else CLog::Error("The game server found no game constants: no unit can be raised");
  auto actions = ReadRaisingTable<CB_Database_Action>();
  auto units = ReadRaisingTable<CB_Database_Unit>();
  if (units) {
    for (const auto& row : units->AllRows) {
      if (!row) continue;
      UnitRow r;
      r.rarity = row->m_rarity;
      r.assetId = row->m_unitAssetId();
      // The first class is the one the potion, coin and material rules are asked with; a unit
      // without classes keeps an empty name.
      if (!row->m_class.empty()) r.className = row->m_class.front();
      for (const auto& c : row->m_class) r.classes.emplace_back(c);
      if (row->m_param()) r.race = row->m_param()->GetObject("Info")->GetString("Race", "");
      std::string descId;
      // The description id is reached from the unit's parameters through its weapon's action row;
      // a missing link on the way leaves it empty.
      if (row->m_param() && actions) {
        const std::string weapon = row->m_param()->GetString("SelfWeapon", "");
        if (auto action = weapon.empty() ? nullptr : actions->Item(weapon); action && action->m_desc)
          descId = action->m_desc->m_id;
      }
      r.blueprint = CUnitRaisingRules::SelfWeaponBlueprint(*row, descId);
      design->units_[row->m_id] = std::move(r);
    }
  }
  // Kept only once its tables were there: a design asked for before the server's resources are in
  // place must not stand in for them for the rest of the process.
  if (settings && units) RaisingDesignS().design = design;
  return design;
}

// The pointer leads into this design's map, so the caller must hold the shared pointer from Get
// for as long as it uses the row.
const RaisingDesign::UnitRow* RaisingDesign::Unit(const std::string& unitId) const {
  auto it = units_.find(unitId);
  return it == units_.end() ? nullptr : &it->second;
}

// A rarity of 3 without extra stars gives 1, a rarity of 5 with one extra star gives 4, and a
// rarity of 2 is lifted from 0 to 1.
int32_t RaisingDesign::Star(const UnitRow& row, int32_t extraStar) { return std::clamp(row.rarity - 2 + extraStar, 1, 5); }

int32_t RaisingDesign::MaxLevel(const UnitRow& row, int32_t extraStar) {
  return CPlayerInfo::CUnitInventory::Unit::MAX_LEVEL[Star(row, extraStar)];
}

// Negative experience becomes 0. The one point kept above the cap's total is why UnitLevel clamps
// its result to the maximum level again.
int32_t RaisingDesign::ClampedExp(const UnitRow& row, const Levels& levels) {
  return std::clamp(levels.totalExp, 0, CPlayerInfo::GetTotalExplFromLevel(MaxLevel(row, levels.extraStar)) + 1);
}

int32_t RaisingDesign::UnitLevel(const UnitRow& row, const Levels& levels) {
  return std::clamp(CPlayerInfo::GetUnitLevelFromTotalExp(ClampedExp(row, levels)), 1, MaxLevel(row, levels.extraStar));
}

bool RaisingDesign::IsExpPotion(const std::string& itemId) const {
  std::lock_guard lock(mutex_);
  return constants_->GetObject("ExpPotionExp")->GetInt(itemId, 0) > 0;
}

int32_t RaisingDesign::PotionExp(const std::string& itemId, const std::string& className) const {
  std::lock_guard lock(mutex_);
  return CUnitRaisingRules::ExpFromPotion(*constants_, itemId, className);
}

int32_t RaisingDesign::CoinNeededForLevelUp(const UnitRow& row, const Levels& levels,
                                            const std::vector<ItemUsage>& items) const {
  std::lock_guard lock(mutex_);
  // The callback uses the static rule directly: PotionExp would lock mutex_ a second time on this
  // thread, which a std::mutex does not allow.
  return CUnitRaisingRules::CoinNeededForLevelUp(
      constants_.get(),
      [](const CSON* constants, const std::string& id, const std::string& cls) {
        return CUnitRaisingRules::ExpFromPotion(*constants, id, cls);
      },
      row.className, ClampedExp(row, levels), MaxLevel(row, levels.extraStar), items);
}

std::optional<RaisingDesign::Material> RaisingDesign::NextMaterial(const std::string& unitId, const UnitRow& row,
                                                                   const Levels& levels, ESkillType type) const {
  // Skill, passive, defense and extra star levels choose the entry; totalExp and breakLevel play
  // no part.
  const int32_t index = CUnitRaisingRules::SkillUpMaterialIndex(type, levels.skill, levels.passive1, levels.passive2,
                                                        levels.defense, levels.extraStar);
  std::lock_guard lock(mutex_);
  return CUnitRaisingRules::SkillUpMaterialAt(*constants_, unitId, row.className, type, index);
}

bool RaisingDesign::HasEntries(const std::string& constant) const {
  std::lock_guard lock(mutex_);
  if (!constants_->ContainsKey(constant)) return false;
  auto array = constants_->GetArray(constant);
  return array && !array->Elements().empty();
}

}  // namespace server

#include "server/game/WeaponRules.h"

#include <map>
#include <mutex>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_Action.h"
#include "data/CB_Database_Unit.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo_CTeamFormation.h"

namespace server {

struct WeaponRules::Tables {
  // The rows decode their parameters on first use: one reader at a time.
  std::mutex mutex;
  std::shared_ptr<CB_Database_Action> actions;
  std::shared_ptr<CB_Database_Unit> units;
};

namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<const WeaponRules> rules;
};
State& S() {
  static State s;
  return s;
}
const engine::ResetRegistry::Registration kReset_WeaponRules{"server.WeaponRules", [] {
  std::lock_guard lock(S().mutex);
  S().rules.reset();
}};

template <class Table>
std::shared_ptr<Table> Read() {
  auto data = engine::Resources::LoadData(Table::kAssetId, Table::kMaxResourceSize);
  std::shared_ptr<Table> table = data ? Table::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) {
    CLog::Error(std::string("The game server found no table ") + Table::kAssetId + ": no weapon is allowed on a team");
    return nullptr;
  }
  return table;
}

// The unit's default weapon actions ("DefWeapons"), in deck order.
std::vector<std::string> DefaultWeapons(CB_Database_UnitData& row) {
  std::vector<std::string> out;
  if (!row.m_param()) return out;
  auto list = row.m_param()->GetArray("DefWeapons");
  if (!list) return out;
  for (const auto& e : list->Elements())
    out.push_back(e && e->ElementType() == CSON::Element::EElementType::STRING ? std::string(e->RawString()) : std::string());
  return out;
}

}  // namespace

WeaponRules::WeaponRules() : tables_(std::make_unique<Tables>()) {}
WeaponRules::~WeaponRules() = default;

std::string WeaponRules::Check(const std::vector<Place>& places) const {
  using Formation = CPlayerInfo::CTeamFormation;
  std::lock_guard lock(tables_->mutex);
  if (!tables_->actions || !tables_->units) {
    for (const auto& p : places)
      if (!p.weaponActionIds.empty()) return kNotAllowed;
    return "";
  }
  std::map<std::string, int32_t> counter;
  for (const auto& place : places) {
    auto unitRow = tables_->units->Item(place.unitId);
    const std::vector<std::string> defaults = unitRow ? DefaultWeapons(*unitRow) : std::vector<std::string>{};
    for (size_t s = 0; s < place.weaponActionIds.size(); ++s) {
      const std::string& actionId = place.weaponActionIds[s];
      auto action = tables_->actions->Item(actionId);
      if (!action) continue;
      if (Formation::WeaponFits(*action, unitRow, counter)) {
        if (Formation::CountsTowardsTeamLimit(*action)) ++counter[actionId];
        continue;
      }
      if (s < defaults.size() && defaults[s] == actionId) continue;
      return kNotAllowed;
    }
  }
  return "";
}

std::shared_ptr<const WeaponRules> WeaponRules::Get() {
  std::lock_guard lock(S().mutex);
  if (!S().rules) {
    auto rules = std::make_shared<WeaponRules>();
    rules->tables_->actions = Read<CB_Database_Action>();
    rules->tables_->units = Read<CB_Database_Unit>();
    S().rules = std::move(rules);
  }
  return S().rules;
}

}  // namespace server

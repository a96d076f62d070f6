/*
 * Loads the action and unit tables and one game constant into a single shared rules object, then
 * answers from it whether a team's weapons are allowed, what limits an action has and what
 * disintegrating a copy yields. Get builds the object on first call and hands out shared pointers
 * to it until the reset hook drops it. Each query locks the mutex kept beside the tables, since
 * even a read may decode a row.
 */
#include "server/game/WeaponRules.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_Action.h"
#include "data/CB_Database_Unit.h"
#include "data/CActionReader.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo_CTeamFormation.h"

namespace server {

struct WeaponRules::Tables {
  // The rows decode their parameters on first use: one reader at a time.
  std::mutex mutex;
  // Either table is null when its load failed, so each query tests the pointer before it looks up
  // a row.
  std::shared_ptr<CB_Database_Action> actions;
  std::shared_ptr<CB_Database_Unit> units;
  // The game constant "WeaponDisintegrationItem"; none when the settings lack it.
  std::shared_ptr<CSON> disintegration;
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
// A reset drops only the shared pointer held here. A caller that already has the rules keeps its
// copy alive, and the next Get loads afresh.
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

// The unit's default weapon actions in deck order: "DefWeapons" lists them from the last slot to
// the first, as the client reads them.
std::vector<std::string> DefaultWeapons(CB_Database_UnitData& row) {
  std::vector<std::string> out;
  if (!row.m_param()) return out;
  auto list = row.m_param()->GetArray("DefWeapons");
  if (!list) return out;
  // An element that is no string becomes an empty name instead of being skipped, so the others
  // keep their slots. After the reversal, a list of "c", "b", "a" gives "a" for slot 0 and "c" for
  // slot 2.
  for (const auto& e : list->Elements())
    out.push_back(e && e->ElementType() == CSON::Element::EElementType::STRING ? std::string(e->RawString()) : std::string());
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

WeaponRules::WeaponRules() : tables_(std::make_unique<Tables>()) {}
// Defined here, where Tables is complete, because the unique_ptr in the header cannot delete an
// incomplete type.
WeaponRules::~WeaponRules() = default;

std::string WeaponRules::Check(const std::vector<Place>& places) const {
  using Formation = CPlayerInfo::CTeamFormation;
  std::lock_guard lock(tables_->mutex);
  // Without both tables nothing can be checked, so any weapon is refused, while places with empty
  // decks still pass.
  if (!tables_->actions || !tables_->units) {
    for (const auto& p : places)
      if (!p.weaponActionIds.empty()) return kNotAllowed;
    return "";
  }
  // Counts accepted copies per action over all places of this call, so the team limit spans units.
  // It grows only after a weapon has passed.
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
      // The default must sit in its own slot: with defaults "a", "b", a "b" that does not fit
      // passes in slot 1 but is refused in slot 0.
      if (s < defaults.size() && defaults[s] == actionId) continue;
      return kNotAllowed;
    }
  }
  return "";
}

WeaponRules::Limits WeaponRules::LimitsOf(const std::string& actionId) const {
  std::lock_guard lock(tables_->mutex);
  Limits out;
  auto action = tables_->actions ? tables_->actions->Item(actionId) : nullptr;
  if (!action) return out;
  const auto data = CActionReader::ReadWeaponData(*action);
  out.deckLimit = data.DeckLimit;
  out.unlimitedStock = data.UnlimitedStock;
  return out;
}

WeaponRules::Disintegration WeaponRules::DisintegrationOf(const std::string& actionId) const {
  std::lock_guard lock(tables_->mutex);
  Disintegration out;
  auto action = tables_->actions ? tables_->actions->Item(actionId) : nullptr;
  if (!action || !CActionReader::ReadWeaponData(*action).Disintegrable) return out;
  // Set before the yield is looked up, so a disintegrable weapon with no matching entry is allowed
  // and gives no items.
  out.allowed = true;
  if (!action->m_desc || action->m_desc->m_unitClass.empty() || !tables_->disintegration) return out;
  const std::string unitClass(action->m_desc->m_unitClass.front());
  if (!tables_->disintegration->ContainsKey(unitClass)) return out;
  auto entries = tables_->disintegration->GetArray(unitClass);
  for (const auto& e : entries->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
    const CSON& entry = *e->RawObject();
    // The first entry of equal rarity decides the yield and ends the search. An entry without
    // "Rarity" counts as 0.
    if (entry.GetInt("Rarity", 0) != action->m_desc->m_rarity) continue;
    if (!entry.ContainsKey("Items")) return out;
    auto list = entry.GetArray("Items");
    for (const auto& it : list->Elements()) {
      if (!it || !it->RawObject()) continue;
      std::string item = it->RawObject()->GetString("ItemId", "");
      const int32_t quantity = it->RawObject()->GetInt("Quantity", 0);
      if (!item.empty() && quantity > 0) out.items.emplace_back(std::move(item), quantity);
    }
    return out;
  }
  return out;
}

std::shared_ptr<const WeaponRules> WeaponRules::Get() {
  // Held through the whole load, so threads that arrive together wait for one load. A failed table
  // is kept as null too, and is not tried again before a reset.
  std::lock_guard lock(S().mutex);
  if (!S().rules) {
    auto rules = std::make_shared<WeaponRules>();
    rules->tables_->actions = Read<CB_Database_Action>();
    rules->tables_->units = Read<CB_Database_Unit>();
    auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
    std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
    if (settings) settings->Load();
    if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("WeaponDisintegrationItem"))
      rules->tables_->disintegration = settings->GameConstant->GetObject("WeaponDisintegrationItem");
    S().rules = std::move(rules);
  }
  return S().rules;
}

}  // namespace server

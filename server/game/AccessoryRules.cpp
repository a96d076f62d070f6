/*
 * Decides whether a request's new accessory lists are allowed, from a catalogue loaded once per
 * process. Get loads it on first use and shares it under a mutex until the reset registry drops
 * it; Check only reads it and the lists it is given.
 */
#include "server/game/AccessoryRules.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "data/AccessoryDataCache.h"

namespace server {

struct AccessoryRules::Catalogue {
  AccessoryDataCache cache;
};

namespace {

struct AccessoryRulesState {
  std::mutex mutex;
  std::shared_ptr<const AccessoryRules> rules;
};
AccessoryRulesState& AccessoryRulesS() {
  static AccessoryRulesState s;
  return s;
}
// Drops only the shared pointer: a caller still holding the old rules can finish with them, and
// the next Get loads again.
const engine::ResetRegistry::Registration kReset_AccessoryRules{"server.AccessoryRules", [] {
  std::lock_guard lock(AccessoryRulesS().mutex);
  AccessoryRulesS().rules.reset();
}};

bool AccessoryListed(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

AccessoryRules::AccessoryRules() : catalogue_(std::make_unique<Catalogue>()) {}
AccessoryRules::~AccessoryRules() = default;

// changed and others must not name the same unit, or its accessories count twice. The first broken
// rule met decides the code returned.
std::string AccessoryRules::Check(const std::vector<Wearing>& changed, const std::vector<std::vector<std::string>>& others,
                                  const std::map<std::string, int64_t>& held) const {
  std::map<std::string, int64_t> wearers;
  for (const auto& unit : changed) {
    std::set<std::string> categories;
    for (const auto& id : unit.accessoryIds) {
      auto record = catalogue_->cache.GetData(id);
      auto copies = held.find(id);
      if (!record || copies == held.end() || copies->second < 1) return "ERROR_ITEM_NOT_FOUND";
      // The blacklist wins over the whitelist, and an empty whitelist admits every unit not
      // blacklisted.
      if (AccessoryListed(record->UnitBlacklist, unit.unitId) ||
          (!record->UnitWhitelist.empty() && !AccessoryListed(record->UnitWhitelist, unit.unitId)))
        return kNotAllowed;
      // Also catches one id listed twice, so a unit adds at most one wearer per id.
      if (!categories.insert(record->Category).second) return "ERROR_BAD_FIELD";
      ++wearers[id];
    }
  }
  // Only the ids the request puts on units are counted: a list that takes an id off always passes.
  for (const auto& list : others)
    for (const auto& id : list)
      if (auto it = wearers.find(id); it != wearers.end()) ++it->second;
  // With two capes held, one worn in others and two put on by changed, the count is 3 > 2 and the
  // request is refused. held.at cannot throw, as each id counted was found in held above.
  for (const auto& [id, count] : wearers)
    if (count > held.at(id)) return kNotAllowed;
  return "";
}

std::shared_ptr<const AccessoryRules> AccessoryRules::Get() {
  std::lock_guard lock(AccessoryRulesS().mutex);
  if (!AccessoryRulesS().rules) {
    auto rules = std::make_shared<AccessoryRules>();
    auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
    std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
    if (settings) settings->Load();
    // Rules without a catalogue are stored too, so a failed load is not tried again until a reset.
    if (settings && settings->GameConstant) rules->catalogue_->cache.Read(*settings->GameConstant);
    else CLog::Error("The game server found no game constants: no accessory can be worn");
    AccessoryRulesS().rules = std::move(rules);
  }
  return AccessoryRulesS().rules;
}

}  // namespace server

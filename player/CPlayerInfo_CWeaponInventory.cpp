/*
 * Keeps the player's weapons in two indexes over the same shared objects, one by inventory id and
 * one by action id. OnLoaded fills both from the saved record through CacheWeapon, and RemoveCache
 * takes a weapon out of both; changing just one would make the lookups disagree.
 */
#include "player/CPlayerInfo_CWeaponInventory.h"

#include <algorithm>

#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"

using Inventory = CPlayerInfo::CWeaponInventory;

namespace {
// A quality outside 0 to 5 is skipped in both directions: a saved 7 leaves WeaponQuality as it
// was.
bool KnownQuality(int32_t q) { return q >= 0 && q <= 5; }
}  // namespace

// False for every weapon until the action table is loaded, so lookups with validOnly find nothing
// before then.
bool Inventory::Weapon::Valid() const {
  return CDatabase::Action().IsLoaded() && CDatabase::Action().GetData(ActionId) != nullptr;
}

void Inventory::WeaponConcrete::FromSavedWeapon(const SavedWeapon& saved) {
  _InvId = saved.InvId;
  ActionId = saved.ActionId;
  if (KnownQuality(saved.Quality)) WeaponQuality = static_cast<EWeaponQuality>(saved.Quality);
}

Inventory::SavedWeapon Inventory::WeaponConcrete::ToSavedWeapon() const {
  SavedWeapon saved;
  saved.InvId = _InvId;
  saved.ActionId = ActionId;
  const auto q = static_cast<int32_t>(WeaponQuality);
  if (KnownQuality(q)) saved.Quality = q;
  return saved;
}

std::shared_ptr<Inventory::Weapon> Inventory::GetWeaponByInvId(std::string_view invId, bool validOnly) const {
  if (invId.empty()) return nullptr;
  const auto* found = cachedWeapon.Find(invId);
  if (!found) return nullptr;
  if (validOnly && !(*found)->Valid()) return nullptr;
  return *found;
}

std::vector<std::shared_ptr<Inventory::Weapon>> Inventory::GetWeaponByActionId(std::string_view actionId) const {
  auto it = cachedWeaponByActionId.find(std::string(actionId));
  return it == cachedWeaponByActionId.end() ? std::vector<std::shared_ptr<Weapon>>{} : it->second;
}

std::vector<std::shared_ptr<Inventory::Weapon>> Inventory::GetAllWeapons(bool validOnly) const {
  std::vector<std::shared_ptr<Weapon>> out;
  out.reserve(cachedWeapon.Size());
  for (const auto& [id, weapon] : cachedWeapon)
    if (!validOnly || weapon->Valid()) out.push_back(weapon);
  return out;
}

bool Inventory::WeaponExist(std::string_view actionId) const {
  auto it = cachedWeaponByActionId.find(std::string(actionId));
  return it != cachedWeaponByActionId.end() && !it->second.empty();
}

void Inventory::CacheWeapon(const SavedWeapon& saved) {
  auto weapon = std::make_shared<WeaponConcrete>();
  weapon->FromSavedWeapon(saved);
  // A FixedQuality in the action's row overrides the saved quality. A weapon cached before the
  // table is loaded keeps its saved quality until it is cached again.
  if (CDatabase::Action().IsLoaded())
    if (auto row = CDatabase::Action().GetData(weapon->ActionId)) {
      const auto& param = row->m_param();
      if (param && param->ContainsKey("FixedQuality"))
        weapon->WeaponQuality = param->GetEnum("FixedQuality", weapon->WeaponQuality);
    }
  // Without this, replacing a weapon would leave the old object in its action list.
  RemoveCache(weapon->_InvId);
  cachedWeapon.Set(weapon->_InvId, weapon);
  cachedWeaponByActionId[weapon->ActionId].push_back(weapon);
}

void Inventory::RemoveCache(std::string_view invId) {
  const auto* found = cachedWeapon.Find(invId);
  if (!found) return;
  // Keeps the weapon alive past Remove, as its ActionId is needed to find the list. That list
  // stays in the map even when emptied, which is why WeaponExist also tests for emptiness.
  const std::shared_ptr<Weapon> weapon = *found;
  cachedWeapon.Remove(invId);
  auto& list = cachedWeaponByActionId[weapon->ActionId];
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w->InvId() == invId; });
  if (it != list.end()) list.erase(it);
}

void Inventory::ClearCache() {
  cachedWeapon.Clear();
  cachedWeaponByActionId.clear();
}

void Inventory::OnLoaded() {
  ClearCache();
  if (auto record = GetRawData())
    for (const auto& saved : record->Weapons) CacheWeapon(saved);
}

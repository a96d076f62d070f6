#pragma once
// The weapons the player owns: an inventory id, the weapon action (its kind) and a quality each,
// several weapons sharing an action. Lookups by inventory id and by action id, the storage size,
// and the weapon save file, whose list rebuilds both maps when the file is first read. The
// "_weapon" section of the replies adds, replaces and removes weapons; a replaced weapon is a new
// object (a page holding the old one keeps it).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "data/CActionReader.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_LocalSaveClass.h"
#include "player/CSaveManager.h"

class CPlayerInfo::CWeaponInventory : public CPlayerInfo::LocalSaveClass<CSaveManager::WeaponInventory_SaveFile> {
 public:
  using SavedWeapon = CSaveManager::WeaponInventory_SaveFile::Weapon;
  using EWeaponQuality = ::EWeaponQuality;
  // Weapon slots every player has.
  static constexpr int32_t kBaseWeaponSlot = 850;

  class Weapon : public CPlayerInfo::CSelfAssetOwnership {
   public:
    EWeaponQuality WeaponQuality = EWeaponQuality::POOR;
    std::string ActionId;
    virtual std::string InvId() const = 0;
    // The action table has a row for ActionId.
    bool Valid() const;
  };
  class WeaponConcrete : public Weapon {
   public:
    std::string _InvId;
    std::string InvId() const override { return _InvId; }
    void FromSavedWeapon(const SavedWeapon& saved);
    SavedWeapon ToSavedWeapon() const;
  };

  explicit CWeaponInventory(CPlayerInfo* owner = nullptr) : LocalSaveClass(owner) {}

  std::shared_ptr<Weapon> GetWeaponByInvId(std::string_view invId, bool validOnly) const;
  std::vector<std::shared_ptr<Weapon>> GetWeaponByActionId(std::string_view actionId) const;
  std::vector<std::shared_ptr<Weapon>> GetAllWeapons(bool validOnly) const;
  bool WeaponExist(std::string_view actionId) const;
  int32_t GetWeaponSlot() const { return AdditionalSlot + kBaseWeaponSlot; }
  void CacheWeapon(const SavedWeapon& saved);
  void RemoveCache(std::string_view invId);
  void ClearCache();
  void OnLoaded() override;

  // Slots bought beyond the standard ones; not saved, so 0 after a start until a section says.
  int32_t AdditionalSlot = 0;

 protected:
  void OnReset() override { ClearCache(); }

 private:
  InsertionOrderedMap<std::shared_ptr<Weapon>> cachedWeapon;
  std::unordered_map<std::string, std::vector<std::shared_ptr<Weapon>>> cachedWeaponByActionId;
};

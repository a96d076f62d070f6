#pragma once
// The units the player owns and what the unit pages, team formation and branches read of them:
// levels and their limits, stars, stamina with its recovery and mood, the pieces of the next break.
// The record lives in the unit save file; two maps (by unit id and by inventory id) hold one
// object per unit, rebuilt from the record when the file is first read and re-made for every unit
// the "_unit" section of a reply touches (a page holding the old object keeps the old values).
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "engine/base/RecordFields.h"
#include "net/ItemUsage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_LocalSaveClass.h"
#include "player/CSaveManager.h"

class CB_Database_UnitData;

class CPlayerInfo::CUnitInventory : public CPlayerInfo::LocalSaveClass<CSaveManager::UnitInventory_SaveFile> {
 public:
  using SavedUnit = CSaveManager::UnitInventory_SaveFile::Unit;

  static constexpr int32_t MAX_STAMINA = 10000;
  static constexpr int32_t MAX_STAMINA_RECOVER_RATE_OVER_TIME = 10000;
  static constexpr float STAMINA_RECOVER_RATE = 0.33333334f;
  static constexpr float STAMINA_RECOVER_MINUTES = 500.0f;

  class Unit : public CPlayerInfo::CSelfAssetOwnership {
   public:
    // The saved mode travels as 1 for On and 0 for Off: the reverse of these values. Kept so, as
    // the save files and the wire both rely on it.
    enum class EExploreMode : int32_t { On = 0, Off = 1 };
    enum class EHappiness : int32_t { SHINING = 1, HAPPY = 0, DULL = -1, ANGRY = -2 };
    enum class ESkillType : int32_t { SKILL = 0, PASSIVE_1 = 1, PASSIVE_2 = 2, STAR = 3, DEFENSE = 4, BREAK = 5 };

    // An item spent on a level-up, as the request sends it.
    using ItemUsage = ::ItemUsage;
    // What the next upgrade of one kind costs.
    struct SkillUpMaterial {
      int32_t Coin = 0;
      std::vector<CPlayerInfo::CGeneralItem> Items;
    };

    static constexpr int32_t MAX_LEVEL[6] = {55, 65, 75, 85, 95, 100};
    static constexpr int32_t NextWeaponFragFromBreakLevel[10] = {70, 65, 60, 50, 50, 45, 40, 40, 40, 40};

    std::string UnitId;
    std::vector<std::string> WeaponInvIds;
    std::vector<std::string> AccessoryIds;

    virtual std::string InvId() const = 0;
    virtual int32_t TotalExp() const;
    virtual void TotalExp(int32_t value) { _totalExp = value; }
    virtual int32_t Stamina() = 0;
    virtual std::chrono::seconds TimeToRecoverFullStamina() = 0;
    virtual int32_t SkillLevel() const = 0;
    virtual void SkillLevel(int32_t v) = 0;
    virtual int32_t Passive1Level() const = 0;
    virtual void Passive1Level(int32_t v) = 0;
    virtual int32_t Passive2Level() const = 0;
    virtual void Passive2Level(int32_t v) = 0;
    virtual int32_t BreakLevel() const = 0;
    virtual void BreakLevel(int32_t v) = 0;
    virtual int32_t ExtraStarLevel() const = 0;
    virtual void ExtraStarLevel(int32_t v) = 0;
    virtual int32_t Favorability() const = 0;
    virtual void Favorability(int32_t v) = 0;
    virtual int32_t DefenseLevel() const = 0;
    virtual void DefenseLevel(int32_t v) = 0;
    virtual EExploreMode ExploreMode() const = 0;
    virtual CUnitLevel GetLevel() const;
    // The coins and items of the next upgrade of the kind; none here (a held unit answers).
    virtual std::optional<SkillUpMaterial> GetSkillUpMaterial(ESkillType type) const { return std::nullopt; }
    virtual std::shared_ptr<Unit> Clone() const = 0;

    // The unit table has a row for UnitId.
    bool Valid() const;
    // The unit's row, looked up once the unit table is loaded and kept; none before.
    std::shared_ptr<CB_Database_UnitData> UnitData() const;
    // Default stars of the row plus the extra stars, 1 to 5; 0 without a row.
    int32_t Star() const;
    int32_t MaxLevel() const;
    EHappiness Happiness() { return StaminaToHappiness(Stamina()); }
    static EHappiness StaminaToHappiness(int32_t stamina);
    bool StaminaAddingAvailable() { return ExploreMode() == EExploreMode::Off && Stamina() <= MAX_STAMINA; }

    // The class potions and materials are chosen by: the first class of the unit's row; empty
    // without a row.
    std::string UnitClass() const;
    // Experience the potions give this unit: each potion's experience for the unit's class times
    // its quantity.
    int32_t ExpFromItem(const std::vector<ItemUsage>& items) const;
    // A potion's experience for a unit class: the game constants' base experience of the item
    // times the class's factor, in single precision, truncated; kept for the process's life.
    static int32_t GetExpFromExpPotion(const std::string& itemId, const std::string& className);
    // Coins that using the potions costs: the weakest first, ten at a time at the price of the
    // level reached; potions left once the unit is at its maximum level cost nothing.
    int32_t CoinNeededForLevelUp(const std::vector<ItemUsage>& items) const;
    // The price of count potions at a level: count times ceiling(level x level x 0.2).
    static int32_t CoinNeededForSpecificLevel(int32_t count, int32_t level);
    // The price of one potion at a level.
    static int32_t PotionPrice(int32_t level);

   protected:
    int32_t _totalExp = 0;
    mutable std::shared_ptr<CB_Database_UnitData> _unitData;
  };

  // A held unit.
  class UnitConcrete : public Unit {
   public:
    // An upgrade's cost as the game constants write it: an item named by id, or by the unit's
    // class through "UpgradeMaterial_ItemByClass".
    struct SkillUpMaterialTemplate_Items {
      std::string ItemId;
      std::string ItemByClass;
      // The item kind's value (CInventory::EItemType; 0 an item), as the constants write it.
      int32_t Type = 0;
      int32_t Quantity = 0;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(SkillUpMaterialTemplate_Items, ItemId),
                          CLIENT_FIELD(SkillUpMaterialTemplate_Items, ItemByClass),
                          CLIENT_FIELD(SkillUpMaterialTemplate_Items, Type),
                          CLIENT_FIELD(SkillUpMaterialTemplate_Items, Quantity)};
      }
    };
    struct SkillUpMaterialTemplate {
      int32_t Coin = 0;
      std::vector<SkillUpMaterialTemplate_Items> Items;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(SkillUpMaterialTemplate, Coin), CLIENT_FIELD(SkillUpMaterialTemplate, Items)};
      }
    };

    std::string _InvId;
    int32_t _SkillLevel = 1, _Passive1Level = 1, _Passive2Level = 1, _BreakLevel = 0, _ExtraStarLevel = 0;
    int32_t _Favorability = 0, _DefenseLevel = 0;
    EExploreMode _exploreMode = EExploreMode::On;
    int32_t _Stamina = 0;
    // Whole seconds since 0001-01-01 00:00, device local time, as the save file keeps them.
    int64_t _StaminaSetTime = 0;
    int64_t _ExploreTimeEnd = 0;
    int32_t _ExploreStamina = 0;

    std::string InvId() const override { return _InvId; }
    // Reading the stamina of a full unit outside exploration moves its set time to now.
    int32_t Stamina() override;
    std::chrono::seconds TimeToRecoverFullStamina() override;
    int32_t SkillLevel() const override { return _SkillLevel; }
    void SkillLevel(int32_t v) override { _SkillLevel = Clamp(v, 1, 5); }
    int32_t Passive1Level() const override { return _Passive1Level; }
    void Passive1Level(int32_t v) override { _Passive1Level = Clamp(v, 1, 5); }
    int32_t Passive2Level() const override { return _Passive2Level; }
    void Passive2Level(int32_t v) override { _Passive2Level = Clamp(v, 1, 5); }
    int32_t BreakLevel() const override { return _BreakLevel; }
    void BreakLevel(int32_t v) override { _BreakLevel = Clamp(v, 0, 10); }
    int32_t ExtraStarLevel() const override { return _ExtraStarLevel; }
    void ExtraStarLevel(int32_t v) override { _ExtraStarLevel = Clamp(v, 0, 4); }
    int32_t Favorability() const override { return _Favorability; }
    void Favorability(int32_t v) override { _Favorability = v; }
    int32_t DefenseLevel() const override { return _DefenseLevel; }
    void DefenseLevel(int32_t v) override { _DefenseLevel = Clamp(v, 1, 5); }
    EExploreMode ExploreMode() const override { return _exploreMode; }
    // From the unit's own table in "UpgradeMaterial_Unit" when it names one long enough, else
    // from the general table of the kind; none without a design row or past the table's end.
    std::optional<SkillUpMaterial> GetSkillUpMaterial(ESkillType type) const override;
    std::shared_ptr<Unit> Clone() const override;

    void FromSavedUnit(const SavedUnit& saved);
    SavedUnit ToSavedUnit() const;

    // The server's clock on the save file's base: whole seconds since 0001-01-01, local time.
    static int64_t NowSeconds();

   private:
    static int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
  };

  // A unit no inventory holds (previews, other players' units).
  class FakeUnit : public UnitConcrete {
   public:
    EOwnership _Ownership = EOwnership::SELF;
    EOwnership Ownership() const override { return _Ownership; }
    std::shared_ptr<Unit> Clone() const override;
  };

  explicit CUnitInventory(CPlayerInfo* owner = nullptr) : LocalSaveClass(owner) {}

  std::shared_ptr<Unit> GetUnitByInvId(std::string_view invId) const;
  std::shared_ptr<Unit> GetUnitByUnitId(std::string_view unitId, bool validOnly) const;
  std::vector<std::shared_ptr<Unit>> GetAllUnit(bool validOnly) const;
  std::shared_ptr<Unit> GetHighestLevelUnit() const;
  int32_t NextCharWeaponFragFromBreakLevel(std::string_view unitId, int32_t breakLevel) const;
  void CacheUnit(const SavedUnit& saved);
  void ClearUnitCache();
  void OnLoaded() override;
  static std::shared_ptr<Unit> CreateFakeUnitRecord(const std::string& unitId, const CUnitLevel& level, EOwnership ownership,
                                                    const std::vector<std::string>* accessoryIds = nullptr);

 protected:
  void OnReset() override { ClearUnitCache(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<Unit>> unitIdCache;
  // In the order the units were first cached, so that lists follow the server's order.
  InsertionOrderedMap<std::shared_ptr<Unit>> unitInvIdCache;
};

#pragma once
// The local game server's raising rules: the experience of each potion for a unit's class, the
// coins a level-up takes, the unit level a skill upgrade needs and the material record of every
// upgrade, decided by the player state's own rule functions over the server's copy of the game
// constants and the unit table, so that a raise costs on the server exactly what the client's
// pages show. Read once; tests that change the resources reset it through the reset registry.
// Safe to use from several handler threads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "player/CPlayerInfo_CUnitInventory.h"

class CSON;

namespace server {

class RaisingDesign {
 public:
  using Material = CPlayerInfo::CUnitInventory::Unit::SkillUpMaterial;
  using ItemUsage = CPlayerInfo::CUnitInventory::Unit::ItemUsage;
  using ESkillType = CPlayerInfo::CUnitInventory::Unit::ESkillType;

  // What the rules need of a unit's design row.
  struct UnitRow {
    int32_t rarity = 0;
    std::string className;
    // The blueprint item of the unit's own weapon; empty when the row names none.
    std::string blueprint;
    // Every class of the unit, and its race ("Info"."Race" of its parameters).
    std::vector<std::string> classes;
    std::string race;
    // The id of the unit's presentation record (its pictures), which the chat shows as an icon.
    std::string assetId;
  };
  // A unit's present levels, as the server stores them.
  struct Levels {
    int32_t totalExp = 0, skill = 1, passive1 = 1, passive2 = 1, defense = 1, breakLevel = 0, extraStar = 0;
  };

  static std::shared_ptr<const RaisingDesign> Get();

  // The unit's row; null when the unit table has none.
  const UnitRow* Unit(const std::string& unitId) const;
  // Default stars plus extra stars, 1 to 5.
  static int32_t Star(const UnitRow& row, int32_t extraStar);
  static int32_t MaxLevel(const UnitRow& row, int32_t extraStar);
  // The stored experience as the player state reads it: 0 to the cap's experience plus one.
  static int32_t ClampedExp(const UnitRow& row, const Levels& levels);
  static int32_t UnitLevel(const UnitRow& row, const Levels& levels);

  // Whether the game constants name the item as an experience potion.
  bool IsExpPotion(const std::string& itemId) const;
  int32_t PotionExp(const std::string& itemId, const std::string& className) const;
  int32_t CoinNeededForLevelUp(const UnitRow& row, const Levels& levels, const std::vector<ItemUsage>& items) const;
  // The material record of the next upgrade of a kind at the unit's present levels; none when
  // the tables have no entry for it.
  std::optional<Material> NextMaterial(const std::string& unitId, const UnitRow& row, const Levels& levels,
                                       ESkillType type) const;
  // Whether the game constant is an array with at least one entry.
  bool HasEntries(const std::string& constant) const;

  RaisingDesign();
  ~RaisingDesign();

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<CSON> constants_;
  std::unordered_map<std::string, UnitRow> units_;
};

}  // namespace server

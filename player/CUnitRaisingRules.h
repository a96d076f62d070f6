#pragma once
// The rules of raising a unit, over a given set of game constants and design row: a potion's
// experience for a class, the coins a level-up takes, the unit level a skill upgrade needs, the
// material record of each upgrade and the blueprint of the unit's own weapon. The player state's
// units answer through them with the client's constants, and the game server, which keeps its
// own copy of the design data, charges through the same functions, so both sides agree to the coin.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/CPlayerInfo_CUnitInventory.h"

class CSON;
class CB_Database_UnitData;

class CUnitRaisingRules {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  using ItemUsage = Unit::ItemUsage;
  using SkillUpMaterial = Unit::SkillUpMaterial;
  using ESkillType = Unit::ESkillType;

  // The unit level a skill upgrade needs, by rarity 3, 4 and 5 and the skill's present level.
  static constexpr int32_t SKILL_UP_LEVEL_NEEDED[3][5] = {{0, 5, 25, 45, 65}, {0, 10, 30, 50, 70}, {0, 15, 35, 55, 75}};

  // The unit level needed to raise a skill that stands at skillLevel: the rarity's table at that
  // level (0 outside the table; rarities below 3 read as 3 and above 5 as 5).
  static int32_t SkillUpLevelNeeded(int32_t rarity, int32_t skillLevel);
  // The same for an owned unit by its design row (rarity 3 without one).
  static int32_t SkillUpLevelNeeded(const Unit& unit, int32_t skillLevel);

  // trunc(base x factor) in single precision: "ExpPotionExp"[item] times
  // "ExpPotionMultiple"[class][item] (1 when either is missing); 0 for a value out of range.
  static int32_t ExpFromPotion(const CSON& constants, const std::string& itemId, const std::string& className);
  using PotionExpOf = int32_t (*)(const CSON* constants, const std::string& itemId, const std::string& className);
  // The weakest potions first, ten at a time at the price of the level reached; potions left once
  // the unit is at maxLevel cost nothing.
  static int32_t CoinNeededForLevelUp(const CSON* constants, PotionExpOf expOf, const std::string& className,
                                      int32_t totalExp, int32_t maxLevel, const std::vector<ItemUsage>& items);
  // The index of the material record for a kind at the present levels: the level minus one for
  // the skills, the extra star level for a star, always the first entry for a break.
  static int32_t SkillUpMaterialIndex(ESkillType type, int32_t skillLevel, int32_t passive1, int32_t passive2,
                                      int32_t defense, int32_t extraStar);
  // The record at index of the kind's table: the unit's own template in "UpgradeMaterial_Unit"
  // when it names one, else the general table; none past the table's end. An item by class that
  // the class lacks keeps an empty id.
  static std::optional<SkillUpMaterial> SkillUpMaterialAt(const CSON& constants, const std::string& unitId,
                                                          const std::string& className, ESkillType type,
                                                          int32_t index);
  // The blueprint item of a unit's own weapon: the row's "SelfWeaponBlueprint" when set, else the
  // "SelfWeapon" action's description id with every "_Card_" turned into "_Item_Blueprint_";
  // empty when neither names one.
  static std::string SelfWeaponBlueprint(CB_Database_UnitData& row, const std::string& selfWeaponDescId);
  // The same for the client, reading the action table for the row's "SelfWeapon".
  static std::string SelfWeaponBlueprint(CB_Database_UnitData& row);
};

/*
 * Works out what raising a unit takes, from the constants and rows its callers hand in, and keeps
 * no state between calls. An upgrade's materials take two steps: SkillUpMaterialIndex turns the
 * present levels into an index, and SkillUpMaterialAt reads the record there, answering none for
 * an index outside the table. The level-up cost gets a potion's experience through a function
 * pointer, which an adapter around ExpFromPotion can fill. The one-argument SelfWeaponBlueprint
 * looks up the action's description id and leaves the choice to the two-argument one.
 */
#include "player/CUnitRaisingRules.h"

#include <algorithm>
#include <cmath>

#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"

int32_t CUnitRaisingRules::SkillUpLevelNeeded(int32_t rarity, int32_t skillLevel) {
  // Guards the five columns of the table. Level 0 also holds 0, so the result alone does not tell
  // it from a level outside the table.
  if (skillLevel < 0 || skillLevel > 4) return 0;
  // Rarity 6 clamps to 5 and reads row 2, so skill level 2 needs unit level 35.
  return SKILL_UP_LEVEL_NEEDED[std::clamp(rarity, 3, 5) - 3][skillLevel];
}

int32_t CUnitRaisingRules::SkillUpLevelNeeded(const Unit& unit, int32_t skillLevel) {
  auto row = unit.UnitData();
  return SkillUpLevelNeeded(row ? row->m_rarity : 3, skillLevel);
}

int32_t CUnitRaisingRules::ExpFromPotion(const CSON& constants, const std::string& itemId, const std::string& className) {
  const int32_t base = constants.GetObject("ExpPotionExp")->GetInt(itemId, 0);
  float factor = 1.0f;
  auto multiples = constants.GetObject("ExpPotionMultiple");
  // A class that is listed without this item still keeps the factor 1.
  if (multiples->ContainsKey(className)) factor = multiples->GetObject(className)->GetFloat(itemId, 1.0f);
  const float exp = static_cast<float>(base) * factor;
  // A factor from data that overflows or is not a number gives no experience.
  if (!std::isfinite(exp) || exp <= 0.0f || exp >= 2.0e9f) return 0;
  // The limit above lies under INT32_MAX, so the cast cannot overflow. A base of 2,000,000,000 at
  // factor 1 already gives 0.
  return static_cast<int32_t>(std::trunc(exp));
}

int32_t CUnitRaisingRules::CoinNeededForLevelUp(const CSON* constants, PotionExpOf expOf, const std::string& className,
                                                int32_t totalExp, int32_t maxLevel, const std::vector<ItemUsage>& items) {
  // A copy, because the loop below counts the quantities down.
  std::vector<ItemUsage> left = items;
  // Stable, so potions of equal experience keep the caller's order.
  std::stable_sort(left.begin(), left.end(), [&](const ItemUsage& a, const ItemUsage& b) {
    return expOf(constants, a.ItemId, className) < expOf(constants, b.ItemId, className);
  });
  int64_t exp = totalExp;
  int64_t coins = 0;
  size_t next = 0;
  while (next < left.size()) {
    const int32_t level = CPlayerInfo::GetUnitLevelFromTotalExp(static_cast<int32_t>(std::min<int64_t>(exp, INT32_MAX)));
    // The cap is looked at only between batches: a batch begun below maxLevel is charged whole,
    // even when it passes the cap.
    if (level >= maxLevel) break;
    // With 3 potions of 1,000 and 9 of 5,000 from experience 0, ten are charged at the starting
    // level's price and the last two at that of 38,000 experience.
    const int32_t price = Unit::PotionPrice(level);
    // Ten potions at this level's price, then the level is looked at again.
    int32_t budget = 10;
    while (budget > 0 && next < left.size()) {
      ItemUsage& entry = left[next];
      const int32_t each = expOf(constants, entry.ItemId, className);
      // A non-positive quantity uses nothing and costs nothing.
      if (entry.Quantity <= 0) {
        // Without this skip a quantity of -4 would take coins and experience away.
        ++next;
        continue;
      }
      const int32_t used = std::min(entry.Quantity, budget);
      coins += static_cast<int64_t>(used) * price;
      exp += static_cast<int64_t>(used) * each;
      entry.Quantity -= used;
      budget -= used;
      // A batch may span several entries, and an entry larger than the budget stays for the next
      // batch.
      if (entry.Quantity == 0) ++next;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(coins, INT32_MAX));
}

int32_t CUnitRaisingRules::SkillUpMaterialIndex(ESkillType type, int32_t skillLevel, int32_t passive1, int32_t passive2,
                                                int32_t defense, int32_t extraStar) {
  switch (type) {
    // Level 0 gives -1, which SkillUpMaterialAt answers with none.
    case ESkillType::SKILL: return skillLevel - 1;
    case ESkillType::PASSIVE_1: return passive1 - 1;
    case ESkillType::PASSIVE_2: return passive2 - 1;
    case ESkillType::DEFENSE: return defense - 1;
    case ESkillType::STAR: return extraStar;
    case ESkillType::BREAK: return 0;
  }
  return -1;
}

std::optional<CUnitRaisingRules::SkillUpMaterial> CUnitRaisingRules::SkillUpMaterialAt(const CSON& constants,
                                                                                     const std::string& unitId,
                                                                                     const std::string& className,
                                                                                     ESkillType type, int32_t index) {
  const char* name = type == ESkillType::SKILL       ? "Skill"
                     : type == ESkillType::PASSIVE_1 ? "Passive1"
                     : type == ESkillType::PASSIVE_2 ? "Passive2"
                     : type == ESkillType::DEFENSE   ? "Defense"
                     : type == ESkillType::STAR      ? "Star"
                                                     : "Break";
  using Template = CPlayerInfo::CUnitInventory::UnitConcrete::SkillUpMaterialTemplate;
  // The element at the index of a template array, when there is one.
  auto templateAt = [index](const CSON::CSONPtr& array) -> std::optional<Template> {
    if (!array || index < 0 || static_cast<size_t>(index) >= array->Elements().size()) return std::nullopt;
    const auto& element = array->Elements()[static_cast<size_t>(index)];
    if (!element || !element->Object()) return std::nullopt;
    Template read;
    CSON::ToObject(*element->Object(), read);
    return read;
  };
  std::optional<Template> chosen;
  auto own = constants.GetObject("UpgradeMaterial_Unit");
  if (own->ContainsKey(unitId)) {
    const std::string table = own->GetObject(unitId)->GetString(name, "");
    if (!table.empty()) {
      auto templates = constants.GetObject("UpgradeMaterial_Template");
      // A named template that does not exist ends the search, with no fall back to the general
      // table.
      if (!templates->ContainsKey(table)) return std::nullopt;
      chosen = templateAt(templates->GetArray(table));
    }
  }
  // Also reached when the unit's template exists but has no element at index; the general table is
  // then read at the same index.
  if (!chosen) {
    const char* general = type == ESkillType::BREAK  ? "UpgradeMaterial_Break"
                          : type == ESkillType::STAR ? "UpgradeMaterial_ExtraStar"
                                                     : "UpgradeMaterial_Skill";
    chosen = templateAt(constants.GetArray(general));
    if (!chosen) return std::nullopt;
  }
  SkillUpMaterial material;
  material.Coin = std::max(chosen->Coin, 0);
  auto byClass = constants.GetObject("UpgradeMaterial_ItemByClass")->GetObject(className);
  // An item by class that the class table does not resolve keeps an empty id: no one holds it, so
  // the upgrade is short of it.
  for (const auto& item : chosen->Items)
    material.Items.push_back(CPlayerInfo::CGeneralItem{
        item.ItemByClass.empty() ? item.ItemId : byClass->GetString(item.ItemByClass, ""), item.Type, item.Quantity});
  return material;
}

std::string CUnitRaisingRules::SelfWeaponBlueprint(CB_Database_UnitData& row, const std::string& selfWeaponDescId) {
  auto param = row.m_param();
  if (param && param->ContainsKey("SelfWeaponBlueprint")) {
    std::string own = param->GetString("SelfWeaponBlueprint", "");
    if (!own.empty()) return own;
  }
  if (selfWeaponDescId.empty()) return {};
  std::string id = selfWeaponDescId;
  const std::string from = "_Card_", to = "_Item_Blueprint_";
  // The search resumes behind the inserted text, so "A_Card_B" becomes "A_Item_Blueprint_B" and
  // the new trailing underscore cannot begin another match.
  for (size_t at = id.find(from); at != std::string::npos; at = id.find(from, at + to.size()))
    id.replace(at, from.size(), to);
  // A description id without the mark names no blueprint.
  return id == selfWeaponDescId ? std::string() : id;
}

std::string CUnitRaisingRules::SelfWeaponBlueprint(CB_Database_UnitData& row) {
  std::string descId;
  if (auto param = row.m_param(); param && CDatabase::Action().IsLoaded()) {
    const std::string weapon = param->GetString("SelfWeapon", "");
    if (auto action = weapon.empty() ? nullptr : CDatabase::Action().GetData(weapon); action && action->m_desc)
      descId = action->m_desc->m_id;
  }
  // Called even with an empty id, since the row's own "SelfWeaponBlueprint" needs no action table.
  return SelfWeaponBlueprint(row, descId);
}

#pragma once
// The skill panel of a unit: five boxes, one per kind of skill. The active skill (name, level,
// description, cost and charge), the passive, the property (further properties of a battle unit
// in copies of the property box), the break and the defense skill with the unit's defensive
// battle style, targets and cards per round. A box without content shows its "no skill" name.
//
// The boxes are the objects "Active", "Passive", "Property", "Break" and "Defense" under the
// panel, each with the texts "Title", "Level" and "Desc" ("Active" also "CD" and "Cost";
// "Property/Box" is the template of further property boxes, each with "Title", "Level" and
// "Desc"; "Defense/Info" holds "BattleStyle", "EnemyTarget", "AllyTarget", "ActionCount" and the
// icons "ActionCount1" to "ActionCount3").
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/RectTransform.h"
#include "ui/views/CActionDescription.h"
#include "ui/views/CB_CostView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CUnitInventory.h"

class CL_SkillBox : public engine::MonoBehaviour {
 public:
  enum class ESkillType : int32_t { ActiveSkill = 0, PassiveSkill = 1, PropertySkill = 2, BreakSkill = 3, DefenseSkill = 4 };

  struct PropertyBox {
    engine::Ref<engine::GameObject> BoxBase;
    engine::Ref<engine::Text> PropertyName, PropertyLevel, PropertyDesc;
  };
  // A further property of a battle unit: a unit-property buff of none of the four slots.
  struct OtherPropertyData {
    std::string PropertyTitle, PropertyLevel, PropertyDesc;
  };
  // The unit's defensive battle style and targets, from its parameters' "DefenseInfo".
  struct UnitDefenseInfo {
    std::string BattleStyle, EnemyTarget, AllyTarget;
  };

  // Fills every box from the unit's data and a unit object: a unit object with buffs (a battle
  // unit) fills the slots from its buffs, one without (or none) from the data's "Buff" entries.
  void SetUnit(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<CB_UnitObject> unitObject);
  void SetUnit(std::shared_ptr<CB_UnitData> unitData) { SetUnit(std::move(unitData), nullptr); }
  // The owned unit's skills: its data at the unit's own levels, with the accessories it wears.
  // False (the boxes unchanged) when the id has no unit data.
  bool SetUnit(const std::string& unitId, const CPlayerInfo::CUnitInventory::Unit& unitInv);
  // The unit as it would be after an upgrade (unitData), its five level texts orange where a
  // level differs from the owned unit's present one and white where it is the same.
  void SetUnitWithComparison(std::shared_ptr<CB_UnitData> unitData, const CPlayerInfo::CUnitInventory::Unit& unitInv);
  // Exactly the box of that kind visible among the five.
  void ShowSkillContent(ESkillType skillType);

  // A skill name that ends with a level mark ("Lv." and digits at the very end): the name before
  // the mark (with the blank before it) and the mark; the whole text and no mark without one.
  static std::string GetSkillName(const std::string& rawText);
  static std::string GetSkillLevel(const std::string& rawText);

  const std::shared_ptr<CB_UnitData>& UnitData() const { return unitData_; }
  const std::shared_ptr<CB_UnitObject>& UnitObject() const { return unitObject_; }

  bool activeSet = false, passiveSet = false, propertySet = false, breakSet = false, defenseSet = false;
  // The defense box shows the unit's defense information.
  bool showDefenseInfo = true;
  // The active skill's charge, written by whoever knows the battle's.
  engine::Ref<engine::Text> ActiveSkillCD;
  // The active skill's cost dial, and the description's rectangle with the widths it takes: the
  // short one beside the class emblem, the long one for an enemy, who has none.
  engine::Ref<CB_CostView> ActiveSkillCostView;
  // The active skill's facts grid (damage, bonus, targets, area, reach), shown beside its text.
  engine::Ref<CActionDescription> ActionDescription;
  engine::Ref<engine::RectTransform> ActiveSkillDescRect, ShortDescRect, LongDescRect;
  // The tags of the active skill's charge and action, in an enemy's look or a playable unit's.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> ChargeDetailSprite, ActionDetailSprite;
  std::string ChargeDetailSprite_Enemy = "UI_SkillBox_ChargeDetail_Enemy",
              ChargeDetailSprite_NonEnemy = "UI_SkillBox_ChargeDetail_NonEnemy";
  std::string ActionDetailSprite_Enemy = "UI_SkillBox_ActionDetail_Enemy",
              ActionDetailSprite_NonEnemy = "UI_SkillBox_ActionDetail_NonEnemy";
  std::vector<PropertyBox> PropertyBoxes;

  // A box's text as shown ("Active/Title", "Passive/Level"...), and its colour.
  std::string Text(const std::string& path) const;
  engine::Color TextColor(const std::string& path) const;

  static constexpr engine::Color kSameLevel{1, 1, 1, 1};
  static constexpr engine::Color kChangedLevel{1, 165.0f / 255.0f, 0, 1};

 private:
  enum Slot { kPassive = 0, kProperty = 1, kBreak = 2, kDefense = 3 };
  void Bind();
  void FillSlot(Slot slot, const std::string& buffDescId);
  void FillActive(const std::shared_ptr<CB_ActionData>& active, int32_t coolDown);
  void FillDefenseInfo();
  void ShowFurtherProperties(const std::vector<OtherPropertyData>& others);

  bool bound_ = false;
  std::shared_ptr<CB_UnitData> unitData_;
  std::shared_ptr<CB_UnitObject> unitObject_;
  std::array<bool, 4> slotSet_{};
};

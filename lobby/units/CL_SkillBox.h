#pragma once
// The skill panel of a unit: its active skill with the skill's charge, its passive, its properties
// (one box each, copied from the first), its break and its defense skill. Filling it tells which
// sections have something to show; it keeps the unit it was filled with. The sections are the
// objects "Active", "Passive", "Property", "Break" and "Defense" under the panel, each with a
// "Title" and a "Desc" text ("Active" also "CD"; "Property" holds the boxes, each with its "Desc").
#include <memory>
#include <string>
#include <vector>

#include "battle/core/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class CL_SkillBox : public engine::MonoBehaviour {
 public:
  struct PropertyBox {
    engine::Ref<engine::GameObject> BoxBase;
    engine::Ref<engine::Text> PropertyDesc;
  };

  // Fills the panel from the unit record and its live state (none: the record's own skills).
  void SetUnit(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<CB_UnitObject> unitObject);
  const std::shared_ptr<CB_UnitData>& UnitData() const { return unitData_; }
  const std::shared_ptr<CB_UnitObject>& UnitObject() const { return unitObject_; }

  bool activeSet = false, passiveSet = false, propertySet = false, breakSet = false, defenseSet = false;
  // The active skill's charge, written by whoever knows the battle's.
  engine::Ref<engine::Text> ActiveSkillCD;
  std::vector<PropertyBox> PropertyBoxes;

  // A section's text as shown ("Active/Title", "Passive/Desc"...).
  std::string Text(const std::string& path) const;

 private:
  void Bind();
  void Section(const char* name, bool set, const std::string& title, const std::string& desc);

  bool bound_ = false;
  std::shared_ptr<CB_UnitData> unitData_;
  std::shared_ptr<CB_UnitObject> unitObject_;
};

#pragma once
// What the battle's unit information panel asks of the unit detail's views: the model viewer and
// the skill box belong to the lobby's unit pages, which the battle may not include. The lobby
// installs them here once; without them the panel shows no model and no skill sections.
#include <memory>

#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

class CB_UnitData;
class CB_UnitObject;

class IBUI_UnitDetailViews {
 public:
  // Which sections of the skill box have something to show, and the text of the active skill's
  // charge (none without one).
  struct Skills {
    bool active = false, passive = false, property = false, breakSkill = false, defense = false;
    engine::Text* activeSkillCD = nullptr;
  };

  virtual ~IBUI_UnitDetailViews() = default;
  // Shows the unit's model in the viewer on that object.
  virtual engine::IEnumerator ShowModel(engine::GameObject* viewer, std::shared_ptr<CB_UnitData> unitData) = 0;
  // Fills the skill box on that object for the unit.
  virtual Skills FillSkills(engine::GameObject* box, std::shared_ptr<CB_UnitData> unitData,
                            std::shared_ptr<CB_UnitObject> unit) = 0;

  static IBUI_UnitDetailViews* Current() { return current_; }
  static void Install(IBUI_UnitDetailViews* views) { current_ = views; }

 private:
  static inline IBUI_UnitDetailViews* current_ = nullptr;
};

// The unit detail's model viewer and skill box, lent to the battle's unit information panel.
#include "battle/hud/IBUI_UnitDetailViews.h"
#include "engine/base/Debug.h"
#include "lobby/units/CL_SkillBox.h"
#include "lobby/units/CL_UnitDetail_3DController.h"

namespace {

// Finds the lobby components on the objects the battle hands in, so the battle needs only the
// interface. A null object or a missing component gives an empty result instead of a failure.
class CL_BattleUnitDetailViews final : public IBUI_UnitDetailViews {
 public:
  engine::IEnumerator ShowModel(engine::GameObject* viewer, std::shared_ptr<CB_UnitData> unitData) override {
    CL_UnitDetail_3DController* controller = viewer ? viewer->GetComponent<CL_UnitDetail_3DController>() : nullptr;
    if (!controller) {
      engine::Debug::LogWarning("The unit information has no model viewer");
      return {};
    }
    return controller->SetUp(std::move(unitData), nullptr);
  }
  Skills FillSkills(engine::GameObject* box, std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<CB_UnitObject> unit) override {
    Skills out;
    CL_SkillBox* skills = box ? box->GetComponent<CL_SkillBox>() : nullptr;
    if (!skills) return out;
    // Must come before the reads below: SetUnit resets and refills the set flags, and its first
    // run may also be what binds ActiveSkillCD.
    skills->SetUnit(std::move(unitData), std::move(unit));
    out.active = skills->activeSet;
    out.passive = skills->passiveSet;
    out.property = skills->propertySet;
    out.breakSkill = skills->breakSet;
    out.defense = skills->defenseSet;
    out.activeSkillCD = skills->ActiveSkillCD.Get();
    return out;
  }
};

CL_BattleUnitDetailViews gViews;
// The comma expression makes Install run during static initialisation. gViews is declared above
// it, so it is constructed before its address is handed out.
const bool kInstalled = (IBUI_UnitDetailViews::Install(&gViews), true);

}  // namespace

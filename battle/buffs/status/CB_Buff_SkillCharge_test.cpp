// Skill charge buffs over the sample game's action table: which skills they reach, the clamp of
// the charge, the number shown, and that neither stays on the unit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/status/CB_Buff_SkillCharge.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/units/UnitTestSupport.h"
#include "data/SampleTestSupport.h"
#include "engine/object/GameObject.h"

namespace {

using unittest::Params;
using Recorder = CB_BuffStepRecorder;

// Runs the buffs on a unit spawned in a real manager's world, with the sample tables loaded first
// because the category check looks up action rows.
class SkillChargeTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    owner = manager->TrueWorldData()->SpawnUnit(unittest::Record(), nullptr, CGridVector(), CRotation(),
                                                EB_Team::Player1, -1, "");
    ResetSkills();
  }
  // Restores the starting charges 2, 4 and 20 and empties the recorder, so that one case cannot
  // affect the charges or step counts of the next.
  void ResetSkills() {
    owner->m_skill.clear();
    // A card, two skills of category SKILL (cool-downs 10 and 20), one full.
    owner->m_skill.push_back(CB_Skill::FromValues("_Action_Slash", EWeaponQuality::NORMAL, 10, 10, 2, nullptr));
    owner->m_skill.push_back(CB_Skill::FromValues("_Action_SlashPlus", EWeaponQuality::NORMAL, 10, 10, 4, nullptr));
    owner->m_skill.push_back(CB_Skill::FromValues("_Action_BashPlus", EWeaponQuality::NORMAL, 20, 20, 20, nullptr));
    Recorder::Clear();
  }
  std::vector<int32_t> Charges() const {
    std::vector<int32_t> charges;
    for (const auto& skill : owner->m_skill) charges.push_back(skill->Charge());
    return charges;
  }
  // Returns the number of the latest charge step, or nothing when no such step was recorded, which
  // keeps "not shown" apart from a shown zero.
  std::optional<int32_t> Shown() const {
    std::optional<int32_t> shown;
    for (const auto& step : Recorder::Steps())
      if (step.kind == Recorder::EKind::SkillCharge) shown = step.number;
    return shown;
  }

  CB_Manager* manager = nullptr;
  CB_UnitObject::UnitPtr owner;
};

struct ChargeCase {
  const char* type;
  const char* params;
  std::vector<int32_t> charges;
  std::optional<int32_t> shown;
};

TEST_F(SkillChargeTest, ChargesTheChosenSkillsWithinTheirLimits) {
  // With 3, the card stays at 2 as it is not of category SKILL, 4 becomes 7 and the full skill
  // stays at 20. With -6, 4 stops at 0 while the number shown is still -6. At 33 percent,
  // cool-downs 10 and 20 give 3.3 and 6.6, rounded down to 3 and 6; the last one, 6, is shown.
  const std::vector<ChargeCase> cases = {
      {"SkillCharge", R"({"BaseStat":3})", {2, 7, 20}, 3},
      {"SkillCharge", R"({"BaseStat":-6})", {2, 0, 14}, -6},
      {"SkillCharge", R"({"BaseStat":5,"ActionId":"_Action_Slash"})", {7, 4, 20}, 5},
      {"SkillCharge", R"({"BaseStat":5,"ShowAnim":false})", {2, 9, 20}, std::nullopt},
      {"SkillCharge", R"({"BaseStat":5,"ActionId":"_Action_Nothing"})", {2, 4, 20}, std::nullopt},
      {"SkillChargePercent", R"({"Percent":33})", {2, 7, 20}, 6},
      {"SkillChargePercent", R"({"Percent":-50})", {2, 0, 10}, -10},
  };
  for (const ChargeCase& c : cases) {
    ResetSkills();
    SCOPED_TRACE(std::string(c.type) + " " + c.params);
    auto record = owner->AttachBuff(owner, c.type, Params(c.params));
    EXPECT_EQ(Charges(), c.charges);
    EXPECT_EQ(Shown(), c.shown);
    // Exactly one refresh is expected in every case, even when no skill matched and no number is
    // shown.
    EXPECT_EQ(Recorder::Count(Recorder::EKind::HudRefresh, owner->m_id), 1);
    EXPECT_TRUE(record->IsBuffDead());
    EXPECT_TRUE(owner->GetCurrentState().m_buff.empty());
  }
}

}  // namespace

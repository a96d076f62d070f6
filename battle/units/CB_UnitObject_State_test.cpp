/*
 * Checks the ways a unit's battle state is copied: captured by GetCurrentState, put back by
 * ResumeState, and duplicated by Clone. The capture first lets buffs write their own fields into
 * their parameters through OnGetState, and resuming makes new buff objects that read them back in
 * OnResumeState. The tests look mainly at what is shared and what is copied, since a shared
 * status, parameter or buff object lets a change on one unit reach another. Two small buffs, one
 * that counts and one that detaches itself, make the order of these steps visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData_True.h"
#include "data/CUnitLevel.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CDatabase.h"
#include "data/SampleTestSupport.h"
#include "engine/object/GameObject.h"

namespace {

using unittest::Params;
using unittest::TestProbeBuff;

// Keeps a counter in its parameters: written there when the state is taken, read back on resume.
class TestCounterBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestCounter"; }
  // The count lives in the buff object, not in the saved record, so it survives a capture just
  // because this hook writes it into the parameters before they are copied.
  void OnGetState() override {
    if (auto record = buffData()) record->m_param->SetInt("Count", count);
  }
  void OnResumeState() override {
    // The default of -1 tells a missing key apart from a saved count of 0.
    if (auto record = buffData()) count = record->m_param->GetInt("Count", -1);
    ++resumes;
  }
  int32_t count = 0;
  // Lets a test tell a buff resumed exactly once from one that was skipped or resumed twice.
  int resumes = 0;
};

// Leaves its unit as soon as it is resumed.
class TestLeaveOnResumeBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestLeaveOnResume"; }
  // Changes the unit's buff list while ResumeState is still working through the buffs.
  void OnResumeState() override { Detach(); }
};

// Buffs are made from their class name, both by AttachBuff and again on resume, so a name
// registered here has to match the one saved in the record.
CLIENT_REGISTER_BUFF(TestCounterBuff, "TestCounter");
CLIENT_REGISTER_BUFF(TestLeaveOnResumeBuff, "TestLeaveOnResume");

class UnitStateTest : public tabletest::SampleFixture {
 protected:
  // The sample tables are loaded before the manager exists, and the units and skills made below
  // take their data from them.
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  }

  // A sample unit at a few levels, with a card skill, a skill action and the level keys in its
  // status as spawning leaves them.
  CB_UnitObject::UnitPtr SpawnAria() {
    // The first number is the level that later shows up as "Level" 12 in the status.
    const CUnitLevel level(12, 3, 2, 1, 1, 0, 4, 1);
    auto record = CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", &level);
    EXPECT_TRUE(record);
    auto unit = manager->TrueWorldData()->SpawnUnit(record, nullptr, CGridVector(2.5f, -1.0f), CRotation(90.0f),
                                                    EB_Team::Player1, -1, "aria");
    unit->ReplaceUnitData(record);
    unit->m_skill.clear();
    // The second number is the maximum charge and the third the current one, so this skill holds 2
    // of 6. The clear above makes the indexes 0 to 2 certain, and the last of the three names an
    // action with no known data, to show that copying keeps it.
    unit->m_skill.push_back(CB_Skill::FromValues("_Action_Slash", EWeaponQuality::GOOD, 4, 6, 2, nullptr));
    unit->m_skill.push_back(CB_Skill::FromValues("_Action_SlashPlus", EWeaponQuality::NORMAL, 3, 3, 3, nullptr));
    unit->m_skill.push_back(CB_Skill::FromValues("_Action_Unknown_Here", EWeaponQuality::POOR, 1, 1, 0, nullptr));
    return unit;
  }

  // An empty unit entered in the world under the saved id, then resumed, as a loaded battle does.
  CB_UnitObject::UnitPtr Resume(const CB_UnitObject::State& state) {
    auto unit = std::make_shared<CB_UnitObject>();
    // The id must be set before the next call, because the world enters the unit under it.
    unit->m_id = state.m_id;
    manager->TrueWorldData()->PostResumeUnit(unit);
    unit->ResumeState(state);
    return unit;
  }

  CB_Manager* manager = nullptr;
};

TEST_F(UnitStateTest, ACapturedUnitResumesIntoAnEmptyObjectWithItsFieldsSkillsAndBuffs) {
  auto unit = SpawnAria();
  unit->m_hp = 321;
  unit->m_faintPoint = 7;
  unit->Sp = 5;
  unit->MoveCount = 1;
  unit->ActionCount = 2;
  unit->m_delay.m_fineDelay = 4321;
  unit->m_delay.m_offset = -20001;
  unit->Ownership = CPlayerInfo::EOwnership::FRIEND;
  unit->IsOwnerGuildMember = true;
  auto counter = unit->AttachBuff(unit, "TestCounter", Params(R"({"Kind":"c"})"));
  // Written to the buff object alone; the parameters do not hold it yet. Finding 9 in the capture
  // proves that OnGetState ran before the parameters were copied.
  unittest::BuffOf<TestCounterBuff>(counter).count = 9;
  unit->AttachBuff(unit, "TestProbe", Params(R"({"Priority":3})"));

  CB_UnitObject::State state = unit->GetCurrentState();
  // The capture holds its own copies: the live unit goes on changing without reaching it.
  unit->m_status->SetInt("Level", 99);
  counter->m_param->SetInt("Count", 1000);
  unit->m_skill[0]->Param->SetInt("Touched", 1);
  EXPECT_EQ(state.m_status->GetInt("Level", 0), 12);
  EXPECT_EQ(state.m_buff[0].m_param->GetInt("Count", 0), 9);
  EXPECT_FALSE(state.m_skill[0].Param->ContainsKey("Touched"));
  unit->m_status->SetInt("Level", 12);

  auto resumed = Resume(state);
  EXPECT_EQ(resumed->m_id, unit->m_id);
  EXPECT_EQ(resumed->m_name, std::optional<std::string>("aria"));
  EXPECT_EQ(resumed->m_hp, 321);
  EXPECT_EQ(resumed->m_faintPoint, 7);
  EXPECT_EQ(resumed->Sp, 5);
  EXPECT_EQ(resumed->MoveCount, 1);
  EXPECT_EQ(resumed->ActionCount, 2);
  EXPECT_EQ(resumed->m_delay, unit->m_delay);
  EXPECT_EQ(resumed->m_position, unit->m_position);
  EXPECT_FLOAT_EQ(resumed->m_rotation.degree, unit->m_rotation.degree);
  EXPECT_EQ(resumed->m_team, EB_Team::Player1);
  EXPECT_EQ(resumed->m_teamIndex, unit->m_teamIndex);
  EXPECT_EQ(resumed->Ownership, CPlayerInfo::EOwnership::FRIEND);
  EXPECT_TRUE(resumed->IsOwnerGuildMember);
  // Compares pointers: ResumeState takes over the status object of the State instead of copying
  // it. Resuming two units from one State would leave them sharing a status.
  EXPECT_EQ(resumed->m_status, state.m_status) << "the saved status object itself";
  ASSERT_TRUE(resumed->unitData);
  EXPECT_EQ(resumed->unitData->m_id, "_Unit_Aria");
  EXPECT_EQ(resumed->unitData->m_level, unit->unitData->m_level) << "rebuilt at the saved levels";
  EXPECT_TRUE(resumed->m_Collision());

  // Stops the test here on a wrong size, since the loop below indexes three entries.
  ASSERT_EQ(resumed->m_skill.size(), 3u);
  const int32_t charges[] = {2, 3, 0};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(resumed->m_skill[i]->Charge(), charges[i]) << i;
    EXPECT_EQ(resumed->m_skill[i]->Actionid, unit->m_skill[i]->Actionid) << i;
    EXPECT_EQ(resumed->m_skill[i]->SkillReplaceType, CB_Skill::ESkillReplaceType::None) << i;
  }
  EXPECT_EQ(resumed->m_skill[0]->Quality, EWeaponQuality::GOOD);
  EXPECT_EQ(resumed->m_skill[0]->MaxCharge, 6);

  ASSERT_EQ(resumed->m_buff.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(resumed->m_buff[i]->m_buffClassName, unit->m_buff[i]->m_buffClassName);
    EXPECT_EQ(resumed->m_buff[i]->m_buffInstanceID, unit->m_buff[i]->m_buffInstanceID);
    EXPECT_NE(resumed->m_buff[i]->m_buff(), unit->m_buff[i]->m_buff()) << "each buff is made afresh";
  }
  auto& again = unittest::BuffOf<TestCounterBuff>(resumed->m_buff[0]);
  EXPECT_EQ(again.count, 9);
  EXPECT_EQ(again.resumes, 1);
  // The buff must find the resumed object, although the original unit has the same id.
  EXPECT_EQ(again.unitObject(), resumed);
  EXPECT_TRUE(unittest::BuffOf<TestProbeBuff>(resumed->m_buff[1]).log.empty()) << "no attach hook or notification";
}

TEST_F(UnitStateTest, ABuffThatLeavesOnResumeDoesNotStopTheOthersFromResumingOnce) {
  auto unit = SpawnAria();
  // The leaving buffs stand first and third, each before a counter. Walking the live list by index
  // would go wrong: once entry 0 detaches, the counter with 4 moves into its place and the walk
  // goes on at 1, passing it over. Starting again after a removal would instead resume a counter
  // twice, which the check for exactly 1 catches.
  unit->AttachBuff(unit, "TestLeaveOnResume", Params("{}"));
  auto counter = unit->AttachBuff(unit, "TestCounter", Params("{}"));
  unittest::BuffOf<TestCounterBuff>(counter).count = 4;
  unit->AttachBuff(unit, "TestLeaveOnResume", Params("{}"));
  auto last = unit->AttachBuff(unit, "TestCounter", Params("{}"));
  unittest::BuffOf<TestCounterBuff>(last).count = 6;

  auto resumed = Resume(unit->GetCurrentState());
  ASSERT_EQ(resumed->m_buff.size(), 2u);
  for (const auto& record : resumed->m_buff) EXPECT_EQ(record->m_buffClassName, "TestCounter");
  EXPECT_EQ(unittest::BuffOf<TestCounterBuff>(resumed->m_buff[0]).count, 4);
  EXPECT_EQ(unittest::BuffOf<TestCounterBuff>(resumed->m_buff[0]).resumes, 1);
  EXPECT_EQ(unittest::BuffOf<TestCounterBuff>(resumed->m_buff[1]).count, 6);
  EXPECT_EQ(unittest::BuffOf<TestCounterBuff>(resumed->m_buff[1]).resumes, 1);
}

TEST_F(UnitStateTest, EachCloneModeTakesItsOwnShareOfBuffsAndSkills) {
  auto unit = SpawnAria();
  auto probe = unit->AttachBuff(unit, "TestProbe", Params("{}"));
  unit->AttachBuff(unit, "TestCounter", Params("{}"));

  auto mock = unit->Clone(EUnitCloneMode::MOCK);
  ASSERT_EQ(mock->m_buff.size(), 2u);
  EXPECT_NE(mock->m_buff[0], probe);
  EXPECT_NE(mock->m_buff[0]->m_param, probe->m_param) << "parameters are deep-copied";
  EXPECT_NE(mock->m_buff[0]->m_buff(), probe->m_buff()) << "a mock copy makes its own buffs";
  // Detaching on the mock copy must touch neither the original's buff object nor its list, so a
  // preview can end buffs freely.
  mock->m_buff[0]->m_buff()->Detach();
  EXPECT_FALSE(probe->IsBuffDead());
  EXPECT_EQ(unit->m_buff.size(), 2u);
  EXPECT_EQ(mock->m_status->GetInt("Level", 0), 12);
  EXPECT_NE(mock->m_status, unit->m_status);
  EXPECT_EQ(mock->m_skill.size(), 3u);

  auto normal = unit->Clone(EUnitCloneMode::NORMAL);
  ASSERT_EQ(normal->m_buff.size(), 2u);
  // Sharing means that a field changed inside the buff object is seen through both units. Just the
  // record and its parameters are separate in this mode.
  EXPECT_EQ(normal->m_buff[0]->m_buff(), probe->m_buff()) << "the other modes share the buff object";
  EXPECT_NE(normal->m_buff[0]->m_param, probe->m_param);

  // The card action goes; the skill action and the unknown one stay.
  auto animation = unit->Clone(EUnitCloneMode::ANIMATION);
  std::vector<std::string> kept;
  for (const auto& skill : animation->m_skill) kept.push_back(skill->Actionid);
  EXPECT_EQ(kept, (std::vector<std::string>{"_Action_SlashPlus", "_Action_Unknown_Here"}));
  // Index 0 of the copy matches index 1 of the original, because the card skill before it was
  // dropped. The kept skill is a new object.
  EXPECT_NE(animation->m_skill[0], unit->m_skill[1]);
}

TEST_F(UnitStateTest, ACloneIntoAnObjectWithCachedStatusesAnswersAfresh) {
  auto source = SpawnAria();
  auto target = SpawnAria();
  // Low but above 0, as a unit at 0 would answer "Dead" for reasons of its own.
  target->m_hp = 1;
  target->m_status->SetString("Health", "Stunned");
  target->CleanAllCachedStatus();
  // This query puts "Stunned" into the target's cache. If Clone left that cache in place, the
  // question after it would still get "Stunned" instead of the source's "Healthy".
  EXPECT_EQ(target->GetStatusString("Health"), "Stunned");
  EXPECT_GT(target->CachedStatusCount(), 0u);

  source->m_hp = 250;
  auto result = source->Clone(target, EUnitCloneMode::NORMAL);
  EXPECT_EQ(result, target);
  EXPECT_EQ(target->m_id, source->m_id);
  EXPECT_EQ(target->m_hp, 250);
  EXPECT_EQ(target->GetStatusString("Health"), "Healthy");
  EXPECT_EQ(target->m_Collision(), source->m_Collision());
}

}  // namespace

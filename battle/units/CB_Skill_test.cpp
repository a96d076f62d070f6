// Skills: the defaults of a read entry, the charge clamp, the random start charge, the merge of a
// replaced unit record and who may not use a skill. Entries name the sample game's actions.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "data/SampleTestSupport.h"
#include "engine/base/Debug.h"

namespace {

using tabletest::Yaml;
using EOwnership = CPlayerInfo::EOwnership;

class SkillTest : public tabletest::SampleFixture {
 protected:
  // The base fixture is set up first; the sample data must be loaded before a test reads an entry,
  // because Read looks each action id up in the action table.
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
  }
  // Goes through FromParam, so the results have passed the clamp and the MaxCharge rule. Without a
  // generator argument, null is handed on.
  static std::shared_ptr<CB_Skill> FromYaml(const std::string& yaml, CMath::Random* random = nullptr) {
    return CB_Skill::FromParam(*Yaml(yaml), "_Unit_Test", random);
  }
};

// Follows one charge rule through each way of making a skill: from an entry, by plain reading,
// from loose values, and by writing out and cloning.
TEST_F(SkillTest, EntryDefaultsAndTheChargeClamp) {
  struct Case {
    const char* entry;
    int32_t maxCharge, coolDown, charge;
  } cases[] = {
      {"{ActionId: _Action_Slash, CoolDown: 5}", 5, 5, 0},
      {"{ActionId: _Action_Slash, CoolDown: 5, CurrentCharge: 9}", 5, 5, 5},
      {"{ActionId: _Action_Slash, CoolDown: 3, MaxCharge: -1}", 3, 3, 0},
      {"{ActionId: _Action_Slash, CoolDown: 3, MaxCharge: 8, CurrentCharge: 6}", 8, 3, 6},
      {"{ActionId: _Action_Slash, CoolDown: 2, CurrentCharge: -4}", 2, 2, 0},
      {"{ActionId: _Action_Slash}", 0, 0, 0},
  };
  // The rows cover a missing MaxCharge taking the cooldown, a charge of 9 cut to 5, MaxCharge -1
  // replaced by 3, a maximum above the cooldown, a negative charge and an entry with no numbers.
  for (const auto& c : cases) {
    auto s = FromYaml(c.entry);
    ASSERT_TRUE(s) << c.entry;
    EXPECT_EQ(s->MaxCharge, c.maxCharge) << c.entry;
    EXPECT_EQ(s->FullCoolDown, c.coolDown) << c.entry;
    EXPECT_EQ(s->Charge(), c.charge) << c.entry;
    EXPECT_EQ(s->Quality, EWeaponQuality::NORMAL) << c.entry;
    // Param holds the entry itself, so its text can still be asked for by key.
    EXPECT_EQ(s->Param->GetString("ActionId", ""), "_Action_Slash") << c.entry;
  }

  // Reading keeps the stored charge as it is; writing through Charge clamps.
  CB_Skill read;
  // ToObject is called directly here, without FromParam, so the charge 9 stays above the maximum 5
  // that the cooldown supplies.
  CSON::ToObject(*Yaml("{ActionId: _Action_Slash, SkillName: Big, SkillReplaceType: AddSkill, CoolDown: 5, "
                       "CurrentCharge: 9, Quality: GREAT}"),
                 read);
  EXPECT_EQ(read.Charge(), 9);
  EXPECT_EQ(read.SkillName, "Big");
  EXPECT_EQ(read.SkillReplaceType, CB_Skill::ESkillReplaceType::AddSkill);
  EXPECT_EQ(read.Quality, EWeaponQuality::GREAT);
  read.Charge(12);
  EXPECT_EQ(read.Charge(), 5);
  // Leaves the charge at 0, which the written form below is checked against.
  read.Charge(-1);
  EXPECT_EQ(read.Charge(), 0);

  // Spending a cooldown.
  auto s = CB_Skill::FromValues("_Action_Slash", EWeaponQuality::GOOD, 5, 10, 7, nullptr);
  // Complete means the cooldown of 5 is reached, not the maximum of 10. One use takes 7 to 2.
  EXPECT_TRUE(s->ChargeComplete());
  s->SkillUsed();
  EXPECT_EQ(s->Charge(), 2);
  EXPECT_FALSE(s->ChargeComplete());
  s->Charge(3);
  // SkillUsed does not ask whether the charge suffices: 3 - 5 is -2, and the clamp makes it 0.
  s->SkillUsed();
  EXPECT_EQ(s->Charge(), 0);
  EXPECT_EQ(CB_Skill::FromValues("_Action_Slash", EWeaponQuality::GOOD, 4, -1, 9, nullptr)->MaxCharge, 4);

  // Written out and read back.
  CSON out;
  // The entry inside Param still says CurrentCharge 9, so reading 0 back proves that the live
  // charge is written over it. SkillName arrives only through that copy of Param.
  read.ToCSON(out);
  EXPECT_EQ(out.GetString("Quality", ""), "GREAT");
  EXPECT_EQ(out.GetInt("CurrentCharge", -1), 0);
  EXPECT_EQ(out.GetInt("MaxCharge", -1), 5);
  EXPECT_EQ(out.GetString("SkillName", ""), "Big");
  auto clone = read.Clone();
  clone->Param->SetInt("CoolDown", 1);
  EXPECT_EQ(read.Param->GetInt("CoolDown", 0), 5) << "a clone's parameters are its own";
}

// An entry without a usable action gives no skill, while a bad cooldown or quality gives a skill
// with defaults and a warning.
TEST_F(SkillTest, BadEntriesAreLoggedNeverHalfMade) {
  // Has to exist before the first entry is read, since the counts below are taken from it.
  engine::LogCapture log;
  EXPECT_FALSE(FromYaml("{ActionId: _Action_Nowhere, CoolDown: 2}"));
  EXPECT_FALSE(FromYaml("{CoolDown: 2}"));
  // One error comes from the unknown action and one from the missing id, which reads as empty.
  EXPECT_EQ(log.Count(engine::LogType::Error, "names no action"), 2u);
  auto s = FromYaml("{ActionId: _Action_Slash, CoolDown: -3, Quality: SHINY}");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->FullCoolDown, 0);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "CoolDown -3"), 1u);
  CB_Skill read;
  CSON::ToObject(*Yaml("{ActionId: _Action_Slash, Quality: SHINY}"), read);
  EXPECT_EQ(read.Quality, EWeaponQuality::NORMAL);
  // One warning comes from the FromYaml call and one from ToObject, so FromParam may read its
  // entry only once.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "SHINY"), 2u) << "once for each entry read";
}

TEST_F(SkillTest, RandomStartCharge) {
  // Each row gives charge, maximum, draw and expected charge. A draw of 2.0 counts as 1.0 and
  // reaches the maximum, and a charge already at its maximum stays there for a positive draw.
  struct Case {
    int32_t charge, max;
    float r;
    int32_t want;
  } cases[] = {{4, 10, 0.5f, 7}, {4, 10, -0.25f, 1}, {4, 10, 0.0f, 4}, {4, 10, 1.0f, 10}, {4, 10, -1.0f, 4} /* a whole share of the charge */,
               {4, 10, 2.0f, 10}, {3, 10, 0.1f, 3} /* 3.7 keeps its whole part */, {5, 5, 0.9f, 5}};
  for (const auto& c : cases) EXPECT_EQ(CB_Skill::RandomCharge(c.charge, c.max, c.r), c.want) << c.charge << " " << c.r;

  // The draw comes from the given generator: the same seed gives the same start charge.
  const char* entry = "{ActionId: _Action_Slash, CoolDown: 10, CurrentCharge: 4, CurrentChargeMode: RANDOM, "
                      "CurrentChargeModeSigma: 0.5}";
  // Two generators with one seed: b foretells the draw that a will make inside FromParam. The
  // arguments of the draw must match those used there, or the two part ways.
  CMath::Random a(123), b(123);
  const float r = CMath::GenerateNormalRandom(0.0f, 0.5f, -1, 1, &b);
  auto s = FromYaml(entry, &a);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Charge(), CB_Skill::RandomCharge(4, 10, r));
  // A normal entry draws nothing.
  CMath::Random c(123), d(123);
  // The skill is of no interest here; c and d giving the same next sample shows that c was not
  // advanced.
  FromYaml("{ActionId: _Action_Slash, CoolDown: 10, CurrentCharge: 4}", &c);
  EXPECT_EQ(c.NextSample(), d.NextSample());
}

TEST_F(SkillTest, MergeOfAReplacedUnitRecord) {
  std::vector<std::shared_ptr<CB_Skill>> skills;
  // With maximum 10 the charge 9 is stored whole, so its later fall to 6 can only come from the
  // merge.
  skills.push_back(CB_Skill::FromValues("_Action_Slash", EWeaponQuality::NORMAL, 5, 10, 9, nullptr));
  skills[0]->SkillName = "Main";
  // A mark in the old parameters, to show that replacing leaves Param alone.
  skills[0]->Param->SetInt("Kept", 1);
  auto param = Yaml("{Skill: [{ActionId: _Action_Bash, SkillName: Main, SkillReplaceType: ReplaceSameSkillName, "
                    "CoolDown: 3, MaxCharge: 6, Quality: GOOD},"
                    " {ActionId: _Action_Shot, SkillName: Other, SkillReplaceType: 1, CoolDown: 2},"
                    " {ActionId: _Action_Bolt, SkillReplaceType: AddSkill, CoolDown: 4, CurrentCharge: 1},"
                    " {ActionId: _Action_Stab, CoolDown: 4}]}");
  // Four entries, one of each outcome: the first replaces "Main"; the second, with the type given
  // as number 1, finds no skill called "Other" and adds nothing; the third is appended; the fourth
  // has no replace type and is ignored. No entry asks for a random charge, so a null generator
  // will do.
  CB_Skill::MergeSkills(skills, *param, "_Unit_Test", nullptr);
  ASSERT_EQ(skills.size(), 2u);
  EXPECT_EQ(skills[0]->Actionid, "_Action_Bash");
  EXPECT_EQ(skills[0]->MaxCharge, 6);
  EXPECT_EQ(skills[0]->FullCoolDown, 3);
  EXPECT_EQ(skills[0]->Quality, EWeaponQuality::GOOD);
  EXPECT_EQ(skills[0]->Charge(), 6) << "clamped to the new maximum";
  EXPECT_EQ(skills[0]->SkillName, "Main");
  EXPECT_EQ(skills[0]->Param->GetInt("Kept", 0), 1);
  EXPECT_EQ(skills[1]->Actionid, "_Action_Bolt");
  EXPECT_EQ(skills[1]->Charge(), 1);

  auto noSkills = Yaml("{Buff: []}");
  // The record has parameters but no "Skill" array, so the merge returns before touching the list.
  CB_Skill::MergeSkills(skills, *noSkills, "_Unit_Test", nullptr);
  EXPECT_EQ(skills.size(), 2u);
}

// The unit's own skill list: both adding forms, then a new record whose entries replace a skill
// of the same name and add another.
TEST_F(SkillTest, AUnitAddsSkillsAndANewRecordMergesIntoThem) {
  auto record = std::make_shared<CB_UnitData>();
  record->m_id = "_Unit_Test";
  CB_UnitObject unit(record);
  unit.AddSkill(*Yaml("{ActionId: _Action_Slash, SkillName: Big, CoolDown: 4, CurrentCharge: 9}"));
  unit.AddSkill(*Yaml("{ActionId: _Action_NoSuchRow, SkillName: Lost}"));
  ASSERT_EQ(unit.m_skill.size(), 1u) << "an entry naming no action row adds nothing";
  EXPECT_EQ(unit.m_skill[0]->Charge(), 4) << "the charge is clamped to the cooldown taken as maximum";
  // The result is the index of the new skill: 1, because the failed entry before it took no place.
  // MaxCharge -1 becomes the cooldown 3.
  EXPECT_EQ(unit.AddSkill("_Action_SlashPlus", EWeaponQuality::GREAT, 3, -1, 1, nullptr), 1);
  EXPECT_EQ(unit.m_skill[1]->MaxCharge, 3);

  auto next = std::make_shared<CB_UnitData>();
  next->m_id = "_Unit_Test";
  next->m_param = Yaml(
      "{Skill: [{ActionId: _Action_SlashGuard, SkillName: Big, SkillReplaceType: ReplaceSameSkillName, CoolDown: 2},"
      " {ActionId: _Action_Slash, SkillName: Extra, SkillReplaceType: AddSkill, CoolDown: 6},"
      " {ActionId: _Action_Slash, SkillName: Ignored}]}");
  // "Big" held charge 4 and its new maximum is the cooldown 2, so the clamp brings it to 2.
  // "Extra" lands behind the two present skills, at index 2, and "Ignored" has no replace type.
  unit.ReplaceUnitData(next);
  ASSERT_EQ(unit.m_skill.size(), 3u);
  EXPECT_EQ(unit.m_skill[0]->Actionid, "_Action_SlashGuard");
  EXPECT_EQ(unit.m_skill[0]->Charge(), 2) << "clamped again to the new maximum";
  EXPECT_EQ(unit.m_skill[2]->SkillName, "Extra");
}

// Locked depends on its arguments alone, so this test needs no sample data and no fixture.
TEST(SkillLock, WhoMayNotUseASkill) {
  const std::optional<std::string> owner = "OWNER", guild = "GUILD", other = "ANYTHING", noBattle;
  struct Case {
    bool statusLocked;
    EOwnership ownership;
    bool guildMember;
    std::optional<std::string> rule;
    bool locked;
  } cases[] = {
      {true, EOwnership::SELF, false, owner, true},         {false, EOwnership::SELF, false, guild, false},
      {false, EOwnership::NPC, false, guild, false},        {false, EOwnership::FRIEND, false, owner, false},
      {false, EOwnership::FRIEND, false, guild, true},      {false, EOwnership::FRIEND, true, guild, false},
      {false, EOwnership::STRANGER, false, owner, true},    {false, EOwnership::STRANGER, true, owner, true},
      {false, EOwnership::STRANGER, false, guild, true},    {false, EOwnership::STRANGER, true, guild, false},
      {false, EOwnership::STRANGER, false, noBattle, true}, {false, EOwnership::FRIEND, false, noBattle, false},
      {false, EOwnership::STRANGER, true, other, true},
  };
  // The message prints the ownership as a number and "-" for a missing rule, to tell the failing
  // row.
  for (const auto& c : cases)
    EXPECT_EQ(CB_Skill::Locked(c.statusLocked, c.ownership, c.guildMember, c.rule), c.locked)
        << static_cast<int>(c.ownership) << " " << c.rule.value_or("-") << " " << c.guildMember;
}

}  // namespace

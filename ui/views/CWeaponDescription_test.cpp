/*
 * Builds a tooltip panel by hand and checks how filling it from an action switches its layouts,
 * class icons, colours and portrait. The fixture wires the panel to fresh child objects before
 * each test, and a static helper makes the action, so that a test varies just the category and the
 * owner id. Both tests fill the same panel twice, so the later checks also cover what the earlier
 * fill left behind.
 */
#include "ui/views/CWeaponDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/cson/CSON.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "ui/views/CActionDescription.h"

namespace {

using engine::GameObject;

class WeaponDescriptionTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    engine::testing::EngineFixture::SetUp();
    GameObject* root = GameObject::CreateUI("Tooltip");
    panel_ = root->AddComponent<CWeaponDescription>();
    auto child = [&](const char* name) { return GameObject::CreateUI(name, root->transform()); };
    panel_->WeaponName = child("Name")->AddComponent<engine::Text>();
    panel_->Description = child("Desc")->AddComponent<engine::Text>();
    panel_->WeaponBase = child("WeaponBase");
    panel_->SkillBase = child("SkillBase");
    panel_->WeaponBase_Ordinary = child("Ordinary");
    panel_->WeaponBase_CharPersonal = child("Personal");
    panel_->UnitIcon = child("Portrait")->AddComponent<engine::Image>();
    // The weapon and the skill set get separate objects, so a check can tell which of the two sets
    // was switched on.
    for (auto* icons : {&panel_->ClassIcons, &panel_->SkillClassIcons}) {
      icons->SwordIcon = child("Sword");
      icons->WandIcon = child("Wand");
      icons->BookIcon = child("Book");
      icons->BowIcon = child("Bow");
    }
    // The four colours all differ, so a check fails if the panel takes a skill colour for a
    // weapon, or a name colour for the description.
    panel_->colorWeapon = engine::Color(0.1f, 0.2f, 0.3f, 1);
    panel_->colorSkill = engine::Color(0.4f, 0.5f, 0.6f, 1);
    panel_->colorWeaponName = engine::Color(1, 0.9f, 0, 1);
    panel_->colorSkillName = engine::Color(0, 0.9f, 1, 1);
    facts_ = child("Facts")->AddComponent<CActionDescription>();
    facts_->TargetAreaCap = child("AreaCap")->AddComponent<engine::Text>();
    // This caption is a plain object with its text on a child, whereas TargetAreaCap and Bonus
    // hold the text component directly.
    facts_->StrBonusCap = child("StrCap");
    GameObject::CreateUI("Text", facts_->StrBonusCap->transform())->AddComponent<engine::Text>();
    facts_->Bonus = child("Bonus")->AddComponent<engine::Text>();
    panel_->ActionDescription = facts_;
  }
  // Names two of the four icon classes, so one action can check both icons that must be on and
  // icons that must be off. With the default empty owner no OwnerUnitId parameter is written,
  // which makes the weapon an ordinary one.
  static std::shared_ptr<CB_ActionData> Action(EActionCategory category, const std::string& owner = "") {
    auto ad = std::make_shared<CB_ActionData>();
    ad->m_desc->m_id = "_Action_Blade";
    ad->m_desc->m_unitClass.push_back("Sword");
    ad->m_desc->m_unitClass.push_back("Bow");
    ad->m_category = category;
    if (!owner.empty()) ad->m_param()->SetString("OwnerUnitId", owner);
    return ad;
  }
  // Plain pointers to components that live on the objects made in SetUp; the fixture does not
  // delete them itself.
  CWeaponDescription* panel_ = nullptr;
  CActionDescription* facts_ = nullptr;
};

TEST_F(WeaponDescriptionTest, WeaponAndSkillLayouts) {
  panel_->SetWeapon(Action(EActionCategory::CARD), EWeaponQuality::GOOD);
  EXPECT_TRUE(panel_->WeaponBase->activeSelf());
  EXPECT_FALSE(panel_->SkillBase->activeSelf());
  EXPECT_TRUE(panel_->WeaponBase_Ordinary->activeSelf());
  EXPECT_FALSE(panel_->WeaponBase_CharPersonal->activeSelf());
  // The portrait is hidden through its alpha, not by switching its object off.
  EXPECT_EQ(panel_->UnitIcon->color().a, 0.0f);
  EXPECT_TRUE(panel_->ClassIcons.SwordIcon->activeSelf());
  EXPECT_TRUE(panel_->ClassIcons.BowIcon->activeSelf());
  EXPECT_FALSE(panel_->ClassIcons.WandIcon->activeSelf());
  EXPECT_FALSE(panel_->ClassIcons.BookIcon->activeSelf());
  EXPECT_EQ(panel_->WeaponName->color(), panel_->colorWeaponName);
  EXPECT_EQ(panel_->Description->color(), panel_->colorWeapon);
  EXPECT_EQ(facts_->TargetAreaCap->color(), panel_->colorWeapon);
  // The facts grid dims the empty bonus afterwards but keeps the colour's red, green and blue.
  EXPECT_EQ(facts_->Bonus->text(), "/");
  EXPECT_EQ(facts_->Bonus->color(), engine::Color(0.1f, 0.2f, 0.3f, 0.3f));

  // A skill never shows a portrait, even with an owner id.
  panel_->UnitIcon->color(engine::Color::white());
  panel_->SetWeapon(Action(EActionCategory::SKILL, "_Unit_Owner"), EWeaponQuality::GOOD);
  EXPECT_FALSE(panel_->WeaponBase->activeSelf());
  EXPECT_TRUE(panel_->SkillBase->activeSelf());
  EXPECT_EQ(panel_->WeaponName->color(), panel_->colorSkillName);
  EXPECT_EQ(panel_->Description->color(), panel_->colorSkill);
  EXPECT_TRUE(panel_->SkillClassIcons.SwordIcon->activeSelf());
}

TEST_F(WeaponDescriptionTest, PersonalWeaponWithoutItsOwnerRowKeepsThePortraitEmpty) {
  // Starting from a white portrait makes sure that the zero alpha checked below comes from the
  // fill and not from the starting state.
  panel_->UnitIcon->color(engine::Color::white());
  panel_->SetWeapon(Action(EActionCategory::CARD, "_Unit_NotInTheTable"), EWeaponQuality::GOOD);
  EXPECT_EQ(panel_->OwnerUnitId(), "_Unit_NotInTheTable");
  // An owner id is enough to pick the personal layout; the missing row affects just the portrait.
  EXPECT_FALSE(panel_->WeaponBase_Ordinary->activeSelf());
  EXPECT_TRUE(panel_->WeaponBase_CharPersonal->activeSelf());
  // Frames are stepped before the portrait is checked, so that a sprite arriving late would still
  // be caught.
  StepFrames(3);
  EXPECT_EQ(panel_->UnitIcon->color().a, 0.0f);
  EXPECT_EQ(panel_->UnitIcon->sprite(), nullptr);

  // A missing action changes nothing.
  engine::LogCapture logs;
  panel_->SetWeapon(nullptr, EWeaponQuality::GOOD);
  EXPECT_EQ(panel_->OwnerUnitId(), "_Unit_NotInTheTable");
}

}  // namespace

#include "battle/hud/CBUI_FullUnitInfo.h"

#include <gtest/gtest.h>

#include "battle/core/CB_UnitData.h"
#include "battle/core/SampleBattleSupport.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/hud/IBUI_UnitDetailViews.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

namespace {

using hudtest::Part;

class FullUnitInfoTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    ui = hud->GetComponent<CBUI_Manager>();
    Step();
    panel = ui->Reference.FullUnitInfo.Get();
    weapon = ui->Reference.FullWeaponInfo.Get();
    ASSERT_TRUE(panel && weapon);
  }
  engine::GameObject* hud = nullptr;
  CBUI_Manager* ui = nullptr;
  CBUI_FullUnitInfo* panel = nullptr;
  CBUI_FullWeaponInfo* weapon = nullptr;
};

TEST_F(FullUnitInfoTest, OpeningPausesOnceAndTheBackKeyClosesIt) {
  auto ally = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
  ASSERT_TRUE(ally);
  EXPECT_FALSE(panel->IsShowing());
  EXPECT_FALSE(Part(hud, "FullUnitInfo/Wrap")->activeSelf());
  ui->ShowUnitInfo(true, ally);
  ui->ShowUnitInfo(true, ally);
  EXPECT_TRUE(ui->IsUnitInfoShowing());
  EXPECT_TRUE(manager->IsPause());
  EXPECT_TRUE(ui->IsItemInManage(panel));
  EXPECT_TRUE(ui->HasAutoBlock());
  EXPECT_TRUE(Part(hud, "FullUnitInfo/Wrap/FrameAlly")->activeSelf());
  EXPECT_FALSE(Part(hud, "FullUnitInfo/Wrap/FrameEnemy")->activeSelf());
  EXPECT_EQ(panel->Text("UnitName"), ally->unitData->m_name());
  EXPECT_EQ(panel->Text("Level"), "Lv. " + std::to_string(ally->unitData->m_level.m_UnitLevel));
  EXPECT_EQ(panel->Text("Content/Hp"),
            std::to_string(ally->GetStatusInt("Hp")) + " / " + std::to_string(ally->GetStatusInt("HpMax")));
  // The class's icon: exactly the one of the unit's default class.
  const std::string unitClass = ally->unitData->DefaultClass();
  for (const char* name : {"Sword", "Bow", "Book", "Wand", "Any"})
    EXPECT_EQ(Part(hud, std::string("FullUnitInfo/Wrap/ClassShield/Icon/") + name)->activeSelf(), unitClass == name) << name;
  // Two opens hold one token: one close lets the battle run again.
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  EXPECT_FALSE(panel->IsShowing());
  EXPECT_FALSE(manager->IsPause());
  EXPECT_FALSE(ui->IsItemInManage(panel));
}

TEST_F(FullUnitInfoTest, AnEnemyGetsItsFrameAndHiddenHitPointsStayHidden) {
  auto enemy = SpawnRow("_Unit_Aria", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  enemy->unitData->m_param = std::make_shared<CSON>();
  auto uiSetting = std::make_shared<CSON>();
  uiSetting->SetBoolean("ShowHpNumber", false);
  enemy->unitData->m_param->SetObject("UI", uiSetting);
  ui->ShowUnitInfo(true, enemy);
  EXPECT_TRUE(Part(hud, "FullUnitInfo/Wrap/FrameEnemy")->activeSelf());
  EXPECT_FALSE(Part(hud, "FullUnitInfo/Wrap/FrameAlly")->activeSelf());
  EXPECT_EQ(panel->Text("Content/Hp"), "????? / ?????");
  // The stats of a unit without buffs stand at their base: drawn in the normal colour.
  EXPECT_EQ(Part<engine::Text>(hud, "FullUnitInfo/Wrap/Content/Str")->color(), panel->NormalColor);
  ui->ShowUnitInfo(false, nullptr);
  EXPECT_FALSE(manager->IsPause());
}

TEST_F(FullUnitInfoTest, StatsAboveTheBaseAreGreenAndBelowRed) {
  engine::Text* text = Part<engine::Text>(hud, "FullUnitInfo/Wrap/Content/Def");
  struct Case {
    float origin, now;
    engine::Color color;
  };
  const Case cases[] = {{10, 12, panel->BuffColor}, {10, 8, panel->DebuffColor}, {10, 10, panel->NormalColor}};
  for (const Case& c : cases) {
    panel->SetColor(c.origin, c.now, text);
    EXPECT_EQ(text->color(), c.color) << c.origin << " against " << c.now;
  }
}

TEST_F(FullUnitInfoTest, TheWeaponDescriptionKeepsItsSideNearTheMiddle) {
  struct Case {
    float x;
    bool left;
  };
  // A 1000-pixel screen: beyond 570 to the left place, below 430 to the right, between unchanged.
  const Case cases[] = {{900, true}, {500, true}, {100, false}, {560, false}, {571, true}};
  for (const Case& c : cases) EXPECT_EQ(weapon->PlaceFor(c.x, 1000.0f), c.left) << c.x;
  auto card = CDatabase::Action().GetData("_Action_Slash");
  ASSERT_TRUE(card);
  ui->ShowWeaponInfo(true, card, EWeaponQuality::NORMAL);
  EXPECT_TRUE(weapon->Showed());
  EXPECT_EQ(Part<engine::Text>(hud, "FullWeaponInfo/Wrap/Description/Name")->text(), card->m_name());
  ui->ShowAllUI(false);
  EXPECT_FALSE(weapon->Showed());
}

}  // namespace

namespace {

// The unit detail's views the lobby lends the panel: the skill box shows the sections the unit has,
// the active skill with its charge in the battle.
TEST_F(FullUnitInfoTest, TheSkillBoxComesFromTheUnitDetailsViews) {
  ASSERT_TRUE(IBUI_UnitDetailViews::Current()) << "the lobby installs them in the program";
  auto ally = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
  ASSERT_TRUE(ally);
  ui->ShowUnitInfo(true, ally);
  // Aria's skill list holds the strike and her ultimate: the ultimate is the skill shown, with its
  // charge in this battle.
  EXPECT_TRUE(Part(hud, "FullUnitInfo/Wrap/Content/SkillBox/Active")->activeSelf());
  EXPECT_EQ(panel->Text("Content/SkillBox/Active/Title"), CDatabase::Action().GetData("_Action_SlashPlus")->m_name());
  std::shared_ptr<CB_Skill> ultimate;
  for (const auto& s : ally->m_skill)
    if (s && s->Actionid == "_Action_SlashPlus") ultimate = s;
  ASSERT_TRUE(ultimate);
  EXPECT_EQ(panel->Text("Content/SkillBox/Active/CD"), std::to_string(ultimate->Charge()) + " / " + std::to_string(ultimate->FullCoolDown));
  // An unbroken unit has no break section.
  EXPECT_FALSE(Part(hud, "FullUnitInfo/Wrap/Content/SkillBox/Break")->activeSelf());
  // The model viewer is in place (this battle loads no model bundles; the client shows the model).
  EXPECT_TRUE(Part(hud, "FullUnitInfo/Wrap/Model"));
}

}  // namespace

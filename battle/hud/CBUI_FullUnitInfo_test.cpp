#include "battle/hud/CBUI_FullUnitInfo.h"

#include <gtest/gtest.h>

#include "data/CB_UnitData.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/hud/IBUI_UnitDetailViews.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/views/ActionDescriptionTestSupport.h"
#include "ui/views/CB_CostView.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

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
  for (const std::string& name : CClassIcon::ClassNames()) {
    engine::GameObject* icon = Part(hud, "FullUnitInfo/Wrap/ClassShield/Icon/" + name);
    ASSERT_TRUE(icon) << name;
    EXPECT_EQ(icon->activeSelf(), unitClass == name) << name;
  }
  // The shown icon is the class's emblem, not a block.
  auto* emblem = Part<CUI_UGUIAtlasSpriteAssigner>(hud, "FullUnitInfo/Wrap/ClassShield/Icon/" + unitClass);
  ASSERT_TRUE(emblem) << unitClass;
  EXPECT_EQ(emblem->SpriteName(), CClassIcon::EmblemSprite(unitClass));
  EXPECT_TRUE(emblem->AtlasCache) << "the emblem is looked up in an atlas";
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

// While the player aims or drags, the description stays open only with the player's "weapon
// information while in control" setting, keeping away from the pointer.
TEST_F(FullUnitInfoTest, TheWeaponDescriptionWhileInControlFollowsThePlayersSetting) {
  auto card = CDatabase::Action().GetData("_Action_Slash");
  ASSERT_TRUE(card);
  const bool kept = CPlayerSetting_GameSetting::ShowWeaponInfoInControl();
  for (const bool on : {true, false}) {
    CPlayerSetting_GameSetting::ShowWeaponInfoInControl(on);
    ui->ShowWeaponInfo(true, card, EWeaponQuality::NORMAL);
    weapon->WhileControlling(100.0f, 1000.0f);
    EXPECT_EQ(weapon->Showed(), on) << "setting " << on;
    EXPECT_EQ(Part(hud, "FullWeaponInfo/Wrap")->activeSelf(), on) << "setting " << on;
    EXPECT_FALSE(weapon->LastLeft()) << "the pointer at the left puts it at the right";
    weapon->PlaceFor(900.0f, 1000.0f);
  }
  CPlayerSetting_GameSetting::ShowWeaponInfoInControl(kept);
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

namespace {

// The skill sections are laid out on the frame after the panel is filled: a description grows to
// its text and its section with it, and the shown sections stack from the top of the skill box,
// a hidden one taking no room.
TEST_F(FullUnitInfoTest, SkillSectionsGrowWithTheirDescriptionsAndStackWithoutGaps) {
  auto ally = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
  ASSERT_TRUE(ally);
  ui->ShowUnitInfo(true, ally);
  EXPECT_TRUE(panel->LayoutPending());
  engine::Transform* box = Part(hud, "FullUnitInfo/Wrap/Content/SkillBox")->transform();
  auto rectOf = [box](const char* name) { return dynamic_cast<engine::RectTransform*>(box->Find(name)); };
  engine::RectTransform* passive = rectOf("Passive");
  ASSERT_TRUE(passive && passive->gameObject()->activeSelf()) << "Aria has a passive skill";
  engine::Text* passiveDesc = Part<engine::Text>(passive->gameObject(), "Desc");
  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "A long description that cannot fit on one line of the section. ";
  passiveDesc->text(longText);
  Step();
  EXPECT_FALSE(panel->LayoutPending());

  // The description reaches its measured height; its section holds it and the spacing.
  auto* descRect = dynamic_cast<engine::RectTransform*>(passiveDesc->transform());
  EXPECT_NEAR(descRect->rect().height, passiveDesc->preferredHeight(), 0.5f);
  EXPECT_GT(descRect->rect().height, 100.0f) << "several lines";
  EXPECT_NEAR(passive->rect().height,
              CBUI_FullUnitInfo::SectionHeight(descRect->rect().height, 1.0f, descRect->anchoredPosition().y, 1.0f,
                                               panel->SkillBoxSpacing),
              0.5f);

  // Shown sections follow one another; Break (an unbroken unit has none) takes no room.
  ASSERT_FALSE(rectOf("Break")->gameObject()->activeSelf());
  float y = 0.0f;
  int shown = 0;
  for (const char* name : {"Active", "Passive", "Property", "Break", "Defense"}) {
    engine::RectTransform* section = rectOf(name);
    if (!section->gameObject()->activeSelf()) continue;
    ++shown;
    EXPECT_NEAR(section->anchoredPosition().y, -y, 0.5f) << name;
    y += section->rect().height;
  }
  EXPECT_GE(shown, 2);
  EXPECT_NEAR(dynamic_cast<engine::RectTransform*>(box)->rect().height, y, 0.5f);
}

// The active skill's row shows its facts grid, filled as on the unit detail, in room of its own:
// under the description, clear of the name, the text and the charge, inside the row.
TEST_F(FullUnitInfoTest, TheActiveSkillsRowShowsItsFactsGridClearOfItsTexts) {
  auto ally = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
  ASSERT_TRUE(ally);
  ui->ShowUnitInfo(true, ally);
  Step();
  engine::GameObject* active = Part(hud, "FullUnitInfo/Wrap/Content/SkillBox/Active");
  ASSERT_TRUE(active && active->activeSelf());
  actiondesctest::ExpectShownInsideAndClear(Part<CActionDescription>(active, "ActionDescription"), active->transform(),
                                            {"Title", "Desc", "CD"});
  // The text and the charge share the row's first line without covering each other.
  EXPECT_FALSE(actiondesctest::Overlap(actiondesctest::CanvasBox(active->transform()->Find("Desc")),
                                       actiondesctest::CanvasBox(active->transform()->Find("CD"))));
}

// A skill row: the base by kind and side, the action's texts, its cost on a dial made once, its
// charge; a passive row hides dial and charge; the description hangs under the title by its height.
class FullUnitInfoSkillItemTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    engine::GameObject* root = engine::GameObject::CreateUI("SkillItem");
    item = root->AddComponent<CBUI_FullUnitInfo_SkillItem>();
    auto child = [root](const char* name, float height) {
      engine::GameObject* go = engine::GameObject::CreateUI(name, root->transform());
      dynamic_cast<engine::RectTransform*>(go->transform())->sizeDelta({400.0f, height});
      return go;
    };
    item->BaseType = child("Base", 120.0f)->AddComponent<engine::Image>();
    item->Title = child("Title", 40.0f)->AddComponent<engine::Text>();
    item->Discription = child("Desc", 143.0f)->AddComponent<engine::Text>();
    item->Cooldown = child("CD", 40.0f)->AddComponent<engine::Text>();
    item->CostViewTrs = child("CostTrs", 0.0f)->transform();
    engine::GameObject* dial = engine::GameObject::CreateUI("CostViewTemplate");
    dial->AddComponent<CB_CostView>()->Pointer = engine::GameObject::CreateUI("Pointer", dial->transform())->transform();
    item->CostViewPerfab = dial;
    for (auto* sprite : {&item->ActiveSkillType, &item->PassiveSkillType, &item->EnemyType})
      *sprite = std::make_shared<engine::Sprite>();
  }
  float DialPointer() { return item->CostView()->Pointer->localEulerAngles().z; }
  CBUI_FullUnitInfo_SkillItem* item = nullptr;
};

TEST_F(FullUnitInfoSkillItemTest, RowsShowTheSkillForItsSide) {
  auto ally = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
  auto enemy = SpawnRow("_Unit_Aria", EB_Team::Enemy, 1);
  ASSERT_TRUE(ally && enemy);
  std::shared_ptr<CB_Skill> ultimate;
  for (const auto& s : ally->m_skill)
    if (s && s->Actionid == "_Action_SlashPlus") ultimate = s;
  ASSERT_TRUE(ultimate);
  auto ad = CDatabase::Action().GetData("_Action_SlashPlus");

  item->SetActiveSkill(ally, ultimate);
  EXPECT_EQ(item->BaseType->sprite(), item->ActiveSkillType);
  EXPECT_EQ(item->Title->text(), ad->m_name());
  EXPECT_EQ(item->Discription->text(), ad->m_description());
  EXPECT_EQ(item->Cooldown->text(), std::to_string(ultimate->Charge()) + "/" + std::to_string(ultimate->FullCoolDown));
  CB_CostView* dial = item->CostView();
  ASSERT_TRUE(dial);
  EXPECT_EQ(dial->transform()->parent(), item->CostViewTrs.Get());
  EXPECT_TRUE(dial->gameObject()->activeSelf());
  // Its cost of 5 of the dial's 12 steps.
  EXPECT_NEAR(DialPointer(), 360.0f - 5.0f / 12.0f * 360.0f, 1e-3f);

  item->SetActiveSkill(enemy, ultimate);
  EXPECT_EQ(item->BaseType->sprite(), item->EnemyType);
  EXPECT_EQ(item->CostView(), dial) << "one dial, made on first use";

  item->SetPassiveSkill(ally, "Guard", "Takes less damage.");
  EXPECT_EQ(item->BaseType->sprite(), item->PassiveSkillType);
  EXPECT_EQ(item->Title->text(), "Guard");
  EXPECT_EQ(item->Discription->text(), "Takes less damage.");
  EXPECT_FALSE(dial->gameObject()->activeSelf());
  EXPECT_FALSE(item->Cooldown->gameObject()->activeSelf());
  item->SetPassiveSkill(enemy, "Guard", "");
  EXPECT_EQ(item->BaseType->sprite(), item->EnemyType);

  // A 143-unit description hangs 0.27972028 of its height and 68 more under the title; the row is
  // half the base, a quarter of the description and half the hang, plus 5.
  item->UpdatePosition();
  auto* desc = dynamic_cast<engine::RectTransform*>(item->Discription->transform());
  EXPECT_NEAR(desc->anchoredPosition().y, -108.0f, 1e-3f);
  EXPECT_NEAR(item->Height(), 60.0f + 35.75f + 54.0f + 5.0f, 1e-3f);
}

}  // namespace

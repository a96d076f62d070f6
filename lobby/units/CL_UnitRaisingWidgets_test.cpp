// The arithmetic and texts of the raising pages: the experience tab's quantity cap and auto-pick,
// the break tab's name and level split and blueprint bar, the status box's move rounding and
// the star announcement's lines.
#include <gtest/gtest.h>

#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"

#include "engine/render/Mesh.h"

#include "engine/render/Renderer.h"

#include <string>
#include <vector>

#include "data/CB_UnitData.h"
#include "lobby/units/CL_SkillBox.h"
#include "lobby/units/CL_StatusBox.h"
#include "lobby/units/CL_UnitBredPage_UnitExp.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitBredPage_UnitBreak.h"
#include "lobby/units/CL_UnitBredPage_UnitStar.h"
#include "lobby/units/CL_UnitRaisingFlow.h"
#include "player/CPlayerInfo.h"

namespace {

using Flow = CL_UnitRaisingFlow;

TEST(UnitRaisingWidgetsTest, TheQuantityCapStopsAtTheExperienceTheCapStillTakes) {
  const int32_t cap65 = CPlayerInfo::GetTotalExplFromLevel(65);
  EXPECT_EQ(Flow::QuantityCap(cap65, 0, 0, 1000, 5000), 2702);
  EXPECT_EQ(Flow::QuantityCap(cap65, 0, 0, 1000, 40), 40) << "the free count when smaller";
  EXPECT_EQ(Flow::QuantityCap(cap65, cap65, 0, 1000, 40), 0) << "nothing fits at the cap";
  EXPECT_EQ(Flow::QuantityCap(cap65, 0, 0, 0, 40), 0) << "an item worth nothing";
}

TEST(UnitRaisingWidgetsTest, AutoPickTakesTheBestKindWithoutOvershootThenOneMore) {
  // Need 2,500, the best kind worth 1,000 with 5 free: 2, then 1 more of the same kind.
  auto picked = Flow::AutoPick(2500, {{"_Item_ExpPotion", 1000, 5}, {"_Item_Small", 100, 50}});
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].ItemId, "_Item_ExpPotion");
  EXPECT_EQ(picked[0].Quantity, 3);
  // A kind that runs out hands over to the next: 2 elixirs, then 5 potions, then stop.
  picked = Flow::AutoPick(14500, {{"_Item_ExpElixir", 5000, 2}, {"_Item_ExpPotion", 1000, 10}});
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[0].Quantity, 2);
  EXPECT_EQ(picked[1].Quantity, 5);
  // An exact need takes no extra item; a need met already takes none; ten kinds chosen take none.
  EXPECT_EQ(Flow::AutoPick(3000, {{"_Item_ExpPotion", 1000, 5}})[0].Quantity, 3);
  EXPECT_TRUE(Flow::AutoPick(0, {{"_Item_ExpPotion", 1000, 5}}).empty());
  const std::vector<std::string> tenChosen{"_K0", "_K1", "_K2", "_K3", "_K4", "_K5", "_K6", "_K7", "_K8", "_K9"};
  EXPECT_TRUE(Flow::AutoPick(5000, {{"_Item_ExpPotion", 1000, 5}}, tenChosen).empty());
  EXPECT_TRUE(Flow::AutoPick(5000, {{"_K9", 1000, 5}}, tenChosen).empty()) << "not even more of a chosen kind";
  EXPECT_TRUE(Flow::AutoPick(5000, {{"_Item_Nothing", 0, 5}}).empty()) << "no division by an item worth nothing";
}

// The chosen list holds ten kinds at most: a kind already in it counts once when the pick takes
// more of it, and the take that brings the tenth kind in is the pick's last.
TEST(UnitRaisingWidgetsTest, AutoPickCountsEachChosenKindOnceAndEndsWithTheTenthKind) {
  const std::vector<std::string> nineChosen{"_Item_ExpPotion", "_K1", "_K2", "_K3", "_K4", "_K5", "_K6", "_K7", "_K8"};
  auto picked = Flow::AutoPick(100000, {{"_Item_ExpPotion", 1000, 2}, {"_Item_Small", 100, 50}, {"_Item_Tiny", 10, 50}},
                               nineChosen);
  ASSERT_EQ(picked.size(), 2u) << "more potions keep nine kinds; the small items are the tenth";
  EXPECT_EQ(picked[0].ItemId, "_Item_ExpPotion");
  EXPECT_EQ(picked[0].Quantity, 2);
  EXPECT_EQ(picked[1].ItemId, "_Item_Small");
  EXPECT_EQ(picked[1].Quantity, 50);

  const std::vector<std::string> nineOthers{"_K0", "_K1", "_K2", "_K3", "_K4", "_K5", "_K6", "_K7", "_K8"};
  picked = Flow::AutoPick(2500, {{"_Item_ExpPotion", 1000, 5}}, nineOthers);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].Quantity, 2) << "the tenth kind's first take ends the pick: no extra item";
}

TEST(UnitRaisingWidgetsTest, ABuffNameSplitsIntoTheNameAndItsLevelMark) {
  using Break = CL_UnitBredPage_UnitBreak;
  const struct {
    const char* raw;
    const char* name;
    const char* level;
  } cases[] = {{"Iron Will Lv.3", "Iron Will ", "Lv.3"},
               {"Iron Will Lv.12", "Iron Will ", "Lv.12"},
               {"Iron Will", "Iron Will", ""},
               {"Lv.3 Iron Will", "Lv.3 Iron Will", ""},
               {"Iron WillLv.", "Iron WillLv.", ""},
               {"Lv.3", "Lv.3", "Lv.3"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Break::GetSkillName(c.raw), c.name) << c.raw;
    EXPECT_EQ(Break::GetSkillLevel(c.raw), c.level) << c.raw;
  }
}

TEST(UnitRaisingWidgetsTest, TheBlueprintBarFillsTowardsAWholeWeapon) {
  using Break = CL_UnitBredPage_UnitBreak;
  auto [fill, label] = Break::FragmentBar(45);
  EXPECT_FLOAT_EQ(fill, 0.45f);
  EXPECT_EQ(label, "45/100");
  auto [full, more] = Break::FragmentBar(130);
  EXPECT_FLOAT_EQ(full, 1.0f);
  EXPECT_EQ(more, "130/100");
  // The pieces a break from a level grants.
  const int32_t* pieces = CPlayerInfo::CUnitInventory::Unit::NextWeaponFragFromBreakLevel;
  EXPECT_EQ(pieces[0], 70);
  EXPECT_EQ(pieces[3], 50);
  EXPECT_EQ(pieces[5], 45);
  EXPECT_EQ(pieces[9], 40);
}

TEST(UnitRaisingWidgetsTest, MoveDistancesShowTwoDecimalsAtMostWithHalvesToEven) {
  const struct {
    float move;
    const char* text;
  } cases[] = {{3.0f, "3"}, {2.5f, "2.5"}, {2.125f, "2.12"}, {2.375f, "2.38"}, {2.05f, "2.05"}, {-0.5f, "-0.5"}};
  for (const auto& c : cases) EXPECT_EQ(CL_StatusBox::MoveText(c.move), c.text) << c.move;
}

TEST(UnitRaisingWidgetsTest, TheStarAnnouncementLeadsWithTheLevelCapAndListsWhatChanged) {
  CB_UnitData before, after;
  before.m_hpMax = 1000;
  after.m_hpMax = 1100;
  before.m_physicalAttackPower = after.m_physicalAttackPower = 50;
  before.m_baseDelay = 100;
  after.m_baseDelay = 98;
  before.m_fireResistance = 0;
  after.m_fireResistance = 250;
  before.m_magicalDefence = 40;
  after.m_magicalDefence = 35;
  auto lines = CL_UnitBredPage_UnitStar::AnnouncementLines(before, after, 3, 4);
  // 3 stars cap at 85, 4 at 95; the label ids fall back to their keys without texts loaded.
  EXPECT_NE(lines.firstLineBigFontMessage.find("+10"), std::string::npos) << lines.firstLineBigFontMessage;
  ASSERT_EQ(lines.extraLineSmallFontMessages.size(), 4u);
  EXPECT_NE(lines.extraLineSmallFontMessages[0].find("+100"), std::string::npos);
  EXPECT_NE(lines.extraLineSmallFontMessages[1].find("-5"), std::string::npos) << "RES, a loss";
  EXPECT_NE(lines.extraLineSmallFontMessages[2].find("+2"), std::string::npos) << "SPD, a lower delay";
  EXPECT_NE(lines.extraLineSmallFontMessages[3].find("+2"), std::string::npos) << "fire, in whole hundreds";
  auto same = CL_UnitBredPage_UnitStar::AnnouncementLines(before, before, 5, 5);
  EXPECT_NE(same.firstLineBigFontMessage.find("+0"), std::string::npos);
  EXPECT_TRUE(same.extraLineSmallFontMessages.empty());
}

TEST(UnitRaisingWidgetsTest, TheSkillBoxSplitsOnlyAMarkAtTheEndOfALine) {
  const struct {
    const char* raw;
    const char* name;
    const char* level;
  } cases[] = {{"Blaze Lv.3", "Blaze ", "Lv.3"},        {"Blaze", "Blaze", ""},
               {"Lv.3", "Lv.3", "Lv.3"},                {"Lv.3 Blaze", "Lv.3 Blaze", ""},
               {"Blaze Lv.12", "Blaze ", "Lv.12"},      {"First\nSecond Lv.2", "Second ", "Lv.2"},
               {"Blaze Lv.3\nmore", "Blaze ", "Lv.3"}, {"Blaze\nLv.3", "Blaze\nLv.3", "Lv.3"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CL_SkillBox::GetSkillName(c.raw), c.name) << c.raw;
    EXPECT_EQ(CL_SkillBox::GetSkillLevel(c.raw), c.level) << c.raw;
  }
}

TEST(UnitRaisingWidgetsTest, ThePreviewStepsQuicklyForShortMovesAndInHalfASecondForLongOnes) {
  using Exp = CL_UnitBredPage_UnitExp;
  EXPECT_FLOAT_EQ(Exp::PreviewStepSeconds(1, 4, 1), 0.05f) << "fewer than ten levels";
  EXPECT_FLOAT_EQ(Exp::PreviewStepSeconds(1, 21, 1), 0.025f) << "twenty levels from the unit's";
  EXPECT_FLOAT_EQ(Exp::PreviewStepSeconds(30, 10, 5), 0.1f) << "back down, timed from the unit's level";
  // Back to the unit's own level from far: the move's own distance serves, never a division by 0.
  EXPECT_FLOAT_EQ(Exp::PreviewStepSeconds(25, 5, 5), 0.025f);
  EXPECT_FLOAT_EQ(Exp::PreviewStepSeconds(7, 7, 7), 0.05f);
}

TEST(UnitRaisingWidgetsTest, TheViewerTellsTapsFromDragsAndScalesTallModelsDown) {
  using Viewer = CL_UnitDetail_3DController;
  EXPECT_TRUE(Viewer::IsTap(0.15f, 40.0f));
  EXPECT_FALSE(Viewer::IsTap(0.15f, 60.0f)) << "moved too far";
  EXPECT_FALSE(Viewer::IsTap(0.3f, 10.0f)) << "held too long";
  EXPECT_FLOAT_EQ(Viewer::BoundRescale(1.7f, 1.0f, 0.85f), 0.5f);
  EXPECT_FLOAT_EQ(Viewer::BoundRescale(0.8f, 1.0f, 0.85f), 1.0f);
  EXPECT_FLOAT_EQ(Viewer::BoundRescale(0.0f, 1.0f, 0.85f), 1.0f) << "no renderer, no scaling";
  // The eyes keep to the camera right after a line, then wander with the head's turn.
  EXPECT_FLOAT_EQ(Viewer::EyeShare(1.0f, 1.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(Viewer::EyeShare(0.25f, 1.0f, 0.0f), 0.0f);
}

// Each of the viewer's look settings is the template's to set: a page template that names them
// gets them, read through the template reader the pages are made with.
TEST(UnitRaisingWidgetsTest, APageTemplateSetsEachOfTheViewersLookSettings) {
  using Viewer = CL_UnitDetail_3DController;
  std::string error;
  const auto made = engine::ObjectTemplate::Parse("Viewer", R"(name: Viewer
active: false
components:
  - type: CL_UnitDetail_3DController
    fields: {tex2DBiasValue: -0.5, RenderMaxHeight: 1.25, weaponBlackFaceDitherRadiusMultiplier: 2.5,
             allowFrameBufferMSAA: false, shouldRescaleByBound: false, shouldEnableCharEyeLookAtCamera: false}
)", "viewer.template.yaml", error);
  ASSERT_TRUE(made) << error;
  engine::GameObject* go = made->Instantiate();
  ASSERT_NE(go, nullptr);
  Viewer* viewer = go->GetComponent<Viewer>();
  ASSERT_NE(viewer, nullptr);
  const struct {
    const char* field;
    float read, defaultValue, set;
  } numbers[] = {{"tex2DBiasValue", viewer->tex2DBiasValue, 0.0f, -0.5f},
                 {"RenderMaxHeight", viewer->RenderMaxHeight, 0.85f, 1.25f},
                 {"weaponBlackFaceDitherRadiusMultiplier", viewer->weaponBlackFaceDitherRadiusMultiplier, 1.0f, 2.5f}};
  for (const auto& n : numbers) EXPECT_FLOAT_EQ(n.read, n.set) << n.field << " (default " << n.defaultValue << ")";
  const struct {
    const char* field;
    bool read;
  } switches[] = {{"allowFrameBufferMSAA", viewer->allowFrameBufferMSAA},
                  {"shouldRescaleByBound", viewer->shouldRescaleByBound},
                  {"shouldEnableCharEyeLookAtCamera", viewer->shouldEnableCharEyeLookAtCamera}};
  for (const auto& b : switches) EXPECT_FALSE(b.read) << b.field << " is on by default and the template turned it off";
  engine::Object::DestroyImmediate(go);
}

TEST(UnitRaisingWidgetsTest, TheViewerMeasuresAModelsTopFromItsRenderersBoxes) {
  using Viewer = CL_UnitDetail_3DController;
  // A body as the sample models have it: a capsule of height 2 at 0.9, scaled 0.9 high, tops out
  // at 1.8 in the model's own space, whatever the model's own scale; a higher box elsewhere wins
  // while the model has no unit view naming its main renderer.
  engine::GameObject* model = engine::GameObject::Create("Model");
  model->transform()->localScale({2.0f, 2.0f, 2.0f});
  EXPECT_FLOAT_EQ(Viewer::ModelTop(model), 0.0f) << "no renderer: no top";
  engine::GameObject* body = engine::GameObject::Create("Body");
  body->transform()->SetParent(model->transform(), false);
  body->transform()->localPosition({0.0f, 0.9f, 0.0f});
  body->transform()->localScale({0.8f, 0.9f, 0.8f});
  body->AddComponent<engine::MeshFilter>()->primitive = "Capsule";
  body->AddComponent<engine::MeshRenderer>();
  EXPECT_NEAR(Viewer::ModelTop(model), 1.8f, 1e-4f);
  engine::GameObject* plume = engine::GameObject::Create("Plume");
  plume->transform()->SetParent(model->transform(), false);
  plume->AddComponent<engine::MeshRenderer>()->localBounds({{0.0f, 2.0f, 0.0f}, {0.2f, 1.0f, 0.2f}});
  EXPECT_NEAR(Viewer::ModelTop(model), 2.5f, 1e-4f) << "the placeholder box of a renderer without triangles counts";
  // Scaled down to the viewer's highest top, on every axis alike.
  EXPECT_NEAR(Viewer::BoundRescale(Viewer::ModelTop(model), 1.0f, 0.85f), 0.34f, 1e-4f);
  engine::Object::Destroy(model);
}

TEST(UnitRaisingWidgetsTest, TheSpinningWeaponShrinksOnNarrowScreensOnly) {
  using Break = CL_UnitBredPage_UnitBreak;
  EXPECT_FLOAT_EQ(Break::WeaponFitScale(1000.0f, 1.7777778f), 1000.0f);
  EXPECT_NEAR(Break::WeaponFitScale(1000.0f, 4.0f / 3.0f), 750.0f, 0.01f);
  EXPECT_FLOAT_EQ(Break::WeaponFitScale(1000.0f, 21.0f / 9.0f), 1000.0f);
}

}  // namespace

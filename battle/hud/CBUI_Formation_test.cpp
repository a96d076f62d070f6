// The pre-battle placement on the first sample stage, through the shipped battle HUD, the stage's
// own battle scene and the real unit views: the units stand in the area, the pointer drags and taps
// them, and the confirmation hands back one offset per team slot before the battle goes on.
#include "battle/hud/CBUI_Formation.h"

#include <gtest/gtest.h>

#include "battle/input/CBUI_ViewControl.h"

#include "assets/bundles/Utility.h"
#include "battle/core/CB_Camera.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_FormationSet.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/ViewTestSupport.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/SceneAsset.h"
#include "engine/input/InputSystem.h"
#include "battle/hud/CBUI_MenuBar.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using UnitPtr = CB_UnitObject::UnitPtr;

class PreBattlePlacementTest : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    engine::InputSystem::ResetForTests();
    engine::Screen::SetResolution(1920, 1080);
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
    manager->ResetCardRandom(20260101);
    const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                             AssetBundles::Utility::GetPlatformName() + "/scenes_battle";
    std::string error;
    bundle = engine::AssetBundle::LoadFromFile("scenes_battle", path, 0, error);
    ASSERT_NE(bundle, nullptr) << error;
    auto scene = bundle->LoadAsset<engine::SceneAsset>("field_plains");
    ASSERT_NE(scene, nullptr);
    scene->Build();
    MakeCamera();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    Step();
    panel = CBUI_Manager::Instance()->Reference.Formation.Get();
    ASSERT_TRUE(panel) << "the HUD's placement panel takes its place in the manager";
  }

  // The battle camera looking down on the floor from the west, as the field's setting places it.
  void MakeCamera() {
    engine::GameObject* rigGo = engine::GameObject::Create("Rig");
    engine::GameObject* arm = engine::GameObject::Create("Camera");
    arm->transform()->SetParent(rigGo->transform(), false);
    auto* rig = rigGo->AddComponent<CB_Camera>();
    auto* camera = arm->AddComponent<engine::Camera>();
    rig->mainCamera = engine::Ref<engine::Camera>(camera);
    arm->transform()->position({0.0f, 14.0f, 0.0f});
    arm->transform()->eulerAngles({90.0f, 0.0f, 0.0f});
  }

  std::shared_ptr<CB_Manager::CBattleParam> Param() {
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_C1S1";
    param->chapterStageId = "_Stage_C1S1";
    param->loadscene = false;
    // Two units whose stored offsets put them on one point, and a third at its slot.
    param->teamData = {battletest::Team(
        EB_Team::Player1, {{"_Unit_Aria", {"_Action_Slash", "_Action_Slash", "_Action_Slash"}, CGridVector(0, 0)},
                           {"_Unit_Cael", {"_Action_Shot", "_Action_Shot", "_Action_Shot"}, CGridVector(0, 5)}})};
    param->formationCallback = [this](const std::vector<CGridVector>& offsets) {
      handedBack = offsets;
      return true;
    };
    return param;
  }

  void StartPlacement() {
    manager->StartCoroutine(manager->Setup(Param()));
    for (int frame = 0; frame < 2000 && !panel->IsReady(); ++frame) Step(0.016f, 0.016);
    ASSERT_TRUE(panel->IsReady());
  }

  engine::Vector2 ScreenOf(CGridVector at) {
    const engine::Vector3 p = CB_Camera::Instance()->mainCamera.Get()->WorldToScreenPoint(at.ToVector3());
    return {p.x, p.y};
  }
  void Press(CGridVector at, int holdFrames, CGridVector to) {
    engine::Mouse& mouse = engine::InputSystem::mouse();
    mouse.MoveTo(ScreenOf(at));
    Step(0.016f, 0.016);
    mouse.Press("leftButton");
    Step(0.016f, 0.016);
    mouse.MoveTo(ScreenOf(to));
    for (int i = 0; i < holdFrames; ++i) Step(0.016f, 0.016);
    mouse.Release("leftButton");
    Step(0.016f, 0.016);
    Step(0.016f, 0.016);
  }
  std::shared_ptr<CBS_FieldAreaData_OBB> Area() {
    return CBS_Manager::Instance()->GetFormationSet("Player1")->GetAreaData();
  }

  std::shared_ptr<engine::AssetBundle> bundle;
  engine::GameObject* hud = nullptr;
  CBUI_Formation* panel = nullptr;
  std::optional<std::vector<CGridVector>> handedBack;
};

TEST_F(PreBattlePlacementTest, TheUnitsStandApartInTheAreaAndTheConfirmationHandsBackTheirOffsets) {
  StartPlacement();
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::FORMATION);
  EXPECT_EQ(CBUI_Manager::Instance()->UIState(), IB_BattleUI::EUIState::Formation);
  CBUI_ViewControl* view = CBUI_ViewControl::Instance();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->enabled()) << "the player looks around the field while placing";
  auto area = Area();
  ASSERT_TRUE(area);
  EXPECT_FALSE(panel->AllowedPoints().empty());
  for (const CGridVector& p : panel->AllowedPoints()) EXPECT_TRUE(area->Inscribe(p, CGridUnit::zero()));

  // The stored offsets of both units name one point: the second snaps to the nearest free one.
  const auto units = panel->PlacedUnits();
  ASSERT_EQ(units.size(), 2u);
  for (const auto& unit : units) EXPECT_TRUE(area->Inscribe(unit->m_position, unit->m_radius));
  const float apart = (units[0]->m_position - units[1]->m_position).magnitudeFloat();
  EXPECT_GE(apart, units[0]->m_radius.unit + units[1]->m_radius.unit);

  // The border covers the area: 12 (y) by 6 (x) grid units against the 16 by 12 it is drawn for.
  ASSERT_TRUE(panel->BorderShown());
  auto* border = hud->GetComponentInChildren<CBUI_Formation_Border>(true);
  ASSERT_TRUE(border);
  EXPECT_NEAR(border->GridTiling().x, 12.0f / 16.0f, 1e-6f);
  EXPECT_NEAR(border->GridTiling().y, 6.0f / 12.0f, 1e-6f);
  EXPECT_NEAR(border->GridOffset().x, 0.125f, 1e-6f);
  EXPECT_NEAR(border->GridOffset().y, 0.25f, 1e-6f);

  // Confirmed: each slot's offset from its default place in the area's frame; empty slots stay zero.
  const CGridVector first = units[0]->m_position;
  ASSERT_TRUE(panel->ConfirmButton());
  panel->ConfirmButton()->SimulateClickOnce();
  for (int frame = 0; frame < 200 && manager->gamePhase() <= CB_Manager::EGamePhase::FORMATION; ++frame) Step();
  ASSERT_TRUE(handedBack.has_value());
  ASSERT_EQ(handedBack->size(), 4u);
  const CGridVector expected = CGridVector::Rotate(first - area->GridPosition(), CRotation::FromDegree(-area->Rotation)) -
                               CB_FormationSet::DEFAULT_POS[static_cast<size_t>(units[0]->m_teamIndex)];
  EXPECT_TRUE((*handedBack)[static_cast<size_t>(units[0]->m_teamIndex)] == expected);
  EXPECT_TRUE((*handedBack)[3] == CGridVector());
  EXPECT_FALSE(panel->BorderShown());
  EXPECT_FALSE(panel->IsPlacing());
  EXPECT_NE(manager->gamePhase(), CB_Manager::EGamePhase::FORMATION);
  EXPECT_FALSE(view->enabled()) << "the confirmed placement hands the camera back to the battle";
}

TEST_F(PreBattlePlacementTest, APressHeldAndMovedDragsTheUnitWhileATapLeavesItAndOpensItsInfoButton) {
  StartPlacement();
  const auto units = panel->PlacedUnits();
  ASSERT_FALSE(units.empty());
  const UnitPtr unit = units[0];
  const CGridVector start = unit->m_position;
  ASSERT_EQ(panel->UnitAtScreen(ScreenOf(start)), unit)
      << ScreenOf(start).x << "," << ScreenOf(start).y << " floor "
      << CB_Camera::Instance()->ToFloorPosition(ScreenOf(start)).x << ","
      << CB_Camera::Instance()->ToFloorPosition(ScreenOf(start)).z << " unit " << start.ToVector3().x << ","
      << start.ToVector3().z;

  // A quick short press: the unit stays and its information button opens.
  Press(start, 1, start);
  EXPECT_TRUE(unit->m_position == start);
  EXPECT_TRUE(ViewOf(unit)->hud()->UnitInfoBtnShown());

  // Held past a tap and moved one grid step: the unit follows to the snapped point.
  const CGridVector to = start + CGridVector(CGridUnit(0.0f), CGridUnit(1.0f));
  Press(start, 30, to);
  EXPECT_FALSE(panel->IsDragging());
  EXPECT_TRUE(unit->m_position == to) << unit->m_position.x.unit << ", " << unit->m_position.y.unit;
  EXPECT_EQ(ViewOf(unit)->transform()->position(), to.ToVector3());

  // The first reset puts the dragged unit back where the placement began.
  panel->ResetBtnCB();
  EXPECT_TRUE(unit->m_position == start);

  // Leaving by the return button hands the placement back as it began; the listeners leave the HUDs.
  panel->ReturnBtnCB();
  for (int frame = 0; frame < 200 && !handedBack; ++frame) Step();
  ASSERT_TRUE(handedBack.has_value());
  EXPECT_FALSE(panel->IsPlacing());
  EXPECT_EQ(ViewOf(unit)->hud()->HudEventListenerCount(), 0u);
}

}  // namespace

namespace {

// Once the battle is set up, the back key opens the battle menu where the bar shows it, and
// closes it again.
TEST_F(PreBattlePlacementTest, TheBackKeyOpensAndClosesTheBattleMenu) {
  StartPlacement();
  CBUI_Manager* ui = CBUI_Manager::Instance();
  ASSERT_TRUE(CB_Manager::SetUpEnded());
  ui->SetUIState(CBUI_Manager::EState::PlayerTurn, false);
  auto* bar = hudtest::Part(hud, "MenuBar")->GetComponent<CBUI_MenuBar>();
  ASSERT_TRUE(bar && bar->IsShowing());
  while (ui->HasOverlayUI()) ui->DismissLastOverlayItem();
  EXPECT_TRUE(ui->OnBack());
  EXPECT_TRUE(bar->IsMenuShowing());
  EXPECT_TRUE(ui->OnBack());
  EXPECT_FALSE(bar->IsMenuShowing());
}

}  // namespace

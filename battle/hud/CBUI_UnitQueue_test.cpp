/*
 * Checks the turn-order bar on the shipped HUD, first with three spawned units whose delays are
 * set by hand, then with real unit views and a camera rig. Apart from the clock test, each test
 * sets delays and a queue, hands a turn to SetTurnQueue, steps frames and reads the icons back by
 * unit id. The frames matter, because icons slide, shrink and grow over time and a check made too
 * early would read a position on the way. Previews, targeting and presses start from a bar that
 * already shows a turn.
 */
#include "battle/hud/CBUI_UnitQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "battle/core/CB_Camera.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "battle/views/CB_UnitView.h"
#include "battle/views/ViewTestSupport.h"
#include "engine/render/Camera.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "engine/object/RectTransform.h"

namespace {

// Leaves each test with a, b and c queued in that order and a acting, but with nothing yet given
// to the bar, so a test has to call SetTurnQueue itself before it reads the icons.
class UnitQueueLookTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    Step();
    bar = CBUI_UnitQueue::Instance();
    ASSERT_TRUE(bar);
    a = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    b = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
    c = SpawnRow("_Unit_Cael", EB_Team::Enemy, 1);
    ASSERT_TRUE(a && b && c);
    // Delays count in steps of 1800, twelve of which make the 21600 of a full clock: a stands at
    // 0, b at 2 and c at 5. The gap between b and c is where the preview test sends a.
    a->m_delay.m_fineDelay = 0;
    b->m_delay.m_fineDelay = 1800 * 2;
    c->m_delay.m_fineDelay = 1800 * 5;
    CB_WorldData::UnitList queue{a, b, c};
    CB_Manager::ProcessUnitQueue(queue, true);
    // Names a as the acting unit; the tests expect the lit frame on its icon alone.
    manager->TrueWorldData()->m_currentUnitId = a->m_id;
    turn = std::make_shared<CB_TurnData_True>(1);
  }
  // Null when the id has no icon or the icon has no RectTransform. The tests use the result
  // unchecked, so pass an id whose icon is known to exist.
  engine::RectTransform* IconRect(int32_t id) {
    CBUI_UnitQueueElement* icon = bar->GetUnitQueueIcon(id);
    return icon ? dynamic_cast<engine::RectTransform*>(icon->transform()) : nullptr;
  }

  engine::GameObject* hud = nullptr;
  CBUI_UnitQueue* bar = nullptr;
  std::shared_ptr<CB_UnitObject> a, b, c;
  std::shared_ptr<CB_TurnData> turn;
};

TEST_F(UnitQueueLookTest, IconsTakeTheirSlotsTeamColoursClocksAndTheActingUnitsDrop) {
  bar->SetTurnQueue(turn);
  // Sixty frames let the icons come to rest, since the slot check below allows an error of just a
  // hundredth.
  StepFrames(60);
  engine::Transform* icons = hudtest::Part(hud, "UnitQueue/Icons")->transform();
  ASSERT_EQ(icons->childCount(), 3);
  // The front of the queue is drawn last, over the icons behind it.
  EXPECT_EQ(icons->GetChild(0)->gameObject(), bar->GetUnitQueueIcon(c->m_id)->gameObject());
  // Slots follow the delays, so a wrong order in the queue shows up here as a wrong x.
  for (const auto& [unit, slot] : {std::pair{a, 0}, std::pair{b, 1}, std::pair{c, 2}}) {
    CBUI_UnitQueueElement* icon = bar->GetUnitQueueIcon(unit->m_id);
    ASSERT_TRUE(icon);
    EXPECT_NEAR(IconRect(unit->m_id)->anchoredPosition().x, bar->_GetItemPos(slot, 0), 1e-2f);
    EXPECT_EQ(icon->unitid, unit->m_id);
    EXPECT_EQ(icon->NameText()->text(), CBUI_Utility::UnitLabel(*unit));
    // The base in the team's colour; the frame lit in it only for the acting unit.
    const bool blue = unit->m_team == EB_Team::Player1;
    EXPECT_EQ(icon->BaseSpriteName(), blue ? icon->SpName_BaseBlue : icon->SpName_BaseRed);
    EXPECT_EQ(icon->FrameSpriteName(), unit != a ? icon->SpName_FrameNonFocus
                                       : blue    ? icon->SpName_FrameBlueFocus
                                                 : icon->SpName_FrameRedFocus);
    // The bar empties as the delay grows: a at 0 is full, b at 3600 of 21600 leaves about 0.833
    // and c at 9000 about 0.583.
    EXPECT_NEAR(icon->SPBar()->fillAmount(), 1.0f - static_cast<float>(unit->m_delay.m_fineDelay) / 21600.0f, 1e-3f);
  }
  CBUI_UnitQueueElement* acting = bar->GetUnitQueueIcon(a->m_id);
  EXPECT_TRUE(acting->CurrentUnit());
  // The drop and the 1.3 scale sit on the inner Wrap, so the acting icon's own rect still gives
  // the plain slot x checked in the loop.
  EXPECT_NEAR(dynamic_cast<engine::RectTransform*>(acting->Wrap())->anchoredPosition().y, -46.0f, 1e-2f);
  EXPECT_NEAR(acting->Wrap()->localScale().x, 1.3f, 1e-3f);
  EXPECT_TRUE(acting->FocusArrow(false)->activeSelf());
  EXPECT_FALSE(bar->GetUnitQueueIcon(b->m_id)->FocusArrow(true)->activeSelf());
  // Over the dropped icon the arrows keep the height of their mark.
  engine::Transform* up = acting->transform()->Find("FocusArrowUp");
  // The mark is looked up under the icon itself, not under Wrap, so the drop does not carry it
  // along. World heights are compared because arrow and mark need not share a parent.
  ASSERT_TRUE(up);
  EXPECT_NEAR(acting->FocusArrow(false)->transform()->position().y, up->position().y, 1e-3f);
  EXPECT_NEAR(acting->FocusArrow(true)->transform()->position().y, up->position().y, 1e-3f);

  bar->SetTargetedUnit(true, b->m_id);
  EXPECT_TRUE(bar->GetUnitQueueIcon(b->m_id)->Targeting());
  bar->SetTargetedUnit(true, 99999);  // no icon: nothing happens
}

// A unit that is channelling carries the channelling mark on its icon, drawn by its picture; the
// mark goes when the channel is launched (its buff gone).
TEST_F(UnitQueueLookTest, AChannellingUnitsIconCarriesTheChannellingMark) {
  // The buff goes to b alone, so a and c show that the mark is not simply lit on every icon.
  auto channel = b->AttachBuff(b, "Channel", CSON::FromJSON("{}"));
  ASSERT_TRUE(channel);
  bar->SetTurnQueue(turn);
  StepFrames(5);
  for (const auto& [unit, marked] : {std::pair{a, false}, std::pair{b, true}, std::pair{c, false}}) {
    // Unmarked icons must have the mark object too, just inactive, so its picture can be checked
    // on all three.
    engine::GameObject* mark = bar->GetUnitQueueIcon(unit->m_id)->BuffState();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->activeSelf(), marked) << unit->m_id;
    const auto* picture = mark->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
    ASSERT_TRUE(picture) << "the mark is drawn as a picture, not a block";
    EXPECT_EQ(picture->SelectedSpriteName, "UI_QueueChannelMark");
  }
  b->DetachBuff(channel);
  // The bar is given the turn again after the buff goes, so what is checked is the refreshed icon;
  // the test does not ask the mark to vanish without a refresh.
  bar->SetTurnQueue(turn);
  StepFrames(5);
  EXPECT_FALSE(bar->GetUnitQueueIcon(b->m_id)->BuffState()->activeSelf());
}

TEST_F(UnitQueueLookTest, APreviewTakesTheActingIconUnderTheOthersToItsNewSlot) {
  bar->SetTurnQueue(turn);
  StepFrames(60);
  // At 3 ticks a falls behind b at 2 and ahead of c at 5, so the preview has to put it in slot 1.
  bar->SetSPUsing(turn, a, 0, 3);
  // Mid-way the icon travels below the bar.
  StepFrames(3);
  // At rest the icon's y is back at 0, as the checks after the longer wait show, so a y under -50
  // can come only from the move itself.
  EXPECT_LT(IconRect(a->m_id)->anchoredPosition().y, -50.0f);
  StepFrames(60);
  EXPECT_NEAR(IconRect(a->m_id)->anchoredPosition().x, bar->_GetItemPos(1, 1), 1e-2f);
  EXPECT_NEAR(IconRect(a->m_id)->anchoredPosition().y, 0.0f, 1e-2f);
  // The clock shows the previewed delay, 1 - 3/12 = 0.75, although the test never changes a's
  // m_fineDelay from 0.
  EXPECT_NEAR(bar->GetUnitQueueIcon(a->m_id)->SPBar()->fillAmount(), 1.0f - 3.0f / 12.0f, 1e-3f);
}

// The bar's dark plate holds its whole row of icons, the acting unit's raised icon as much as the
// last in the queue, whether the acting unit stands first or a preview has moved it back.
TEST_F(UnitQueueLookTest, TheDarkPlateHoldsTheWholeRowOfIcons) {
  struct Case {
    const char* what;
    bool preview;
  };
  // Both cases run on one bar, so each sets the turn's queue first and the preview is then laid
  // over a settled row.
  for (const Case& row : {Case{"the turn's queue", false}, Case{"a preview moving the acting unit back", true}}) {
    SCOPED_TRACE(row.what);
    bar->SetTurnQueue(turn);
    StepFrames(60);
    if (row.preview) {
      bar->SetSPUsing(turn, a, 0, 3);
      StepFrames(60);
    }
    auto* deco = dynamic_cast<engine::RectTransform*>(hudtest::Part(hud, "UnitQueue/Deco")->transform());
    ASSERT_TRUE(deco);
    std::array<engine::Vector3, 4> plate{};
    deco->GetWorldCorners(plate);
    // The parts under Wrap are measured, not the icon's root, because Wrap carries the acting
    // unit's larger scale and the root's corners would miss it.
    for (const auto& unit : {a, b, c})
      for (const char* part : {"Wrap/Base", "Wrap/ClockBase"}) {
        auto* drawn = dynamic_cast<engine::RectTransform*>(bar->GetUnitQueueIcon(unit->m_id)->transform()->Find(part));
        ASSERT_TRUE(drawn) << part;
        std::array<engine::Vector3, 4> icon{};
        drawn->GetWorldCorners(icon);
        // Corner 0 gives the left edge and corner 2 the right. Just the x values are compared, so
        // a change to the plate's height would not be caught here.
        EXPECT_LE(plate[0].x, icon[0].x + 1e-3f) << unit->m_id << " " << part;
        EXPECT_GE(plate[2].x, icon[2].x - 1e-3f) << unit->m_id << " " << part;
      }
  }
}

TEST_F(UnitQueueLookTest, AUnitLeavingShrinksAwayAndComesBackOnTheSameIcon) {
  bar->SetTurnQueue(turn);
  StepFrames(30);
  // This pointer is used again while the unit is out of the queue and after its return, so the bar
  // has to deactivate the icon and keep it, not destroy it.
  CBUI_UnitQueueElement* leaving = bar->GetUnitQueueIcon(b->m_id);
  // The same turn object is passed again below; the change reaches the bar through the world's
  // queue.
  manager->TrueWorldData()->SetUnitQueue(CB_WorldData::UnitList{a, c});
  bar->SetTurnQueue(turn);
  StepFrames(30);
  EXPECT_FALSE(leaving->gameObject()->activeSelf());

  manager->TrueWorldData()->SetUnitQueue(CB_WorldData::UnitList{a, b, c});
  bar->SetTurnQueue(turn);
  StepFrames(30);
  EXPECT_EQ(bar->GetUnitQueueIcon(b->m_id), leaving);
  EXPECT_TRUE(leaving->gameObject()->activeSelf());
  // The shrink must be undone on return, or the reused icon would be active but too small to see.
  // The count after it shows that no fourth icon was made.
  EXPECT_NEAR(leaving->transform()->localScale().x, 1.0f, 1e-3f);
  EXPECT_EQ(hudtest::Part(hud, "UnitQueue/Icons")->transform()->childCount(), 3);
}

}  // namespace

namespace {

// The bar's icons over real unit views and the battle camera: pressing an icon highlights its
// unit with its info button, letting go selects it back, and a click brings the camera to it.
class UnitQueueTapTest : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // The camera hangs on a child arm, so the rig's own position can stand for the point looked
    // at, which the click test compares with the unit's position.
    engine::GameObject* rigGo = engine::GameObject::Create("Rig");
    engine::GameObject* arm = engine::GameObject::Create("Camera");
    arm->transform()->SetParent(rigGo->transform(), false);
    auto* rig = rigGo->AddComponent<CB_Camera>();
    rig->mainCamera = engine::Ref<engine::Camera>(arm->AddComponent<engine::Camera>());
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    Step();
    bar = CBUI_UnitQueue::Instance();
    ASSERT_TRUE(bar);
  }
  engine::GameObject* hud = nullptr;
  CBUI_UnitQueue* bar = nullptr;
};

TEST_F(UnitQueueTapTest, PressingAnIconHighlightsItsUnitAndAClickBringsTheCameraToIt) {
  auto acting = Spawn("Aria", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
  auto foe = Spawn("Bram", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, "_Unit_Bram");
  ASSERT_TRUE(acting && foe);
  foe->m_position = CGridVector(4, 6);
  acting->m_delay.m_fineDelay = 0;
  foe->m_delay.m_fineDelay = 1800 * 3;
  CB_WorldData::UnitList queue{acting, foe};
  CB_Manager::ProcessUnitQueue(queue, true);
  manager->TrueWorldData()->m_currentUnitId = acting->m_id;
  bar->SetTurnQueue(std::make_shared<CB_TurnData_True>(1));
  StepFrames(30);
  CBUI_UnitQueueElement* icon = bar->GetUnitQueueIcon(foe->m_id);
  ASSERT_TRUE(icon);
  CUI_UGUIButton* button = icon->Button();
  ASSERT_TRUE(button) << "each icon of the shipped bar is a button";
  CB_UnitView* view = ViewOf(foe);
  ASSERT_TRUE(view && view->hud());

  // Down, up and pressed are sent one at a time, so the effect of each can be checked before the
  // next.
  button->CallOnDown();
  EXPECT_EQ(view->SelectionMode(), CB_UnitView::ESelectionMode::Highlight);
  EXPECT_TRUE(view->hud()->UnitInfoBtnShown());
  EXPECT_TRUE(icon->Targeting()) << "the icon pulses while the unit's info button is offered";
  button->CallOnUp();
  EXPECT_EQ(view->SelectionMode(), CB_UnitView::ESelectionMode::None) << "not the acting unit";

  button->CallOnPressed();
  EXPECT_TRUE(CB_Camera::Instance()->IsFocusing());
  // The check above shows that the focus move began; 400 frames give it time to arrive.
  StepFrames(400);
  const engine::Vector3 to = foe->m_position.ToVector3();
  const engine::Vector3 at = CB_Camera::Instance()->transform()->position();
  // Just x and z are compared, the ground plane, so the rig's height is free to differ from the
  // unit's.
  EXPECT_NEAR(at.x, to.x, 0.05f);
  EXPECT_NEAR(at.z, to.z, 0.05f);

  // The acting unit's icon hands its unit back to its turn's selection.
  CUI_UGUIButton* own = bar->GetUnitQueueIcon(acting->m_id)->Button();
  ASSERT_TRUE(own);
  // The same down and up left the foe at None; here they end in CurrentTurn, because
  // m_currentUnitId names this unit.
  own->CallOnDown();
  own->CallOnUp();
  EXPECT_EQ(ViewOf(acting)->SelectionMode(),
            CB_UnitView::ESelectionMode::CurrentTurn);
}

// The clock's hand turns with the delay: a quarter of the twelve ticks is a quarter turn.
TEST_F(UnitQueueTapTest, TheClocksHandTurnsWithTheDelay) {
  auto unit = Spawn("Aria", EB_Team::Player1);
  ASSERT_TRUE(unit);
  // No turn is handed to the bar in this test; spawning the unit has to be enough for an icon to
  // be had.
  CBUI_UnitQueueElement* icon = bar->GetUnitQueueIcon(unit->m_id);
  ASSERT_TRUE(icon && icon->Pointer());
  for (const auto& [t, degrees] : {std::pair{0.25f, 90.0f}, std::pair{0.5f, 180.0f}, std::pair{1.5f, 0.0f}}) {
    icon->SetSPInner(t);
    const float z = icon->Pointer()->localEulerAngles().z;
    // Adding 360 before the remainder brings a negative angle into range. For 1.5 the expected 0
    // is that of a full turn, not the 180 that an unlimited 540 degrees would give.
    EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), degrees, 0.05f) << t;
  }
}

}  // namespace

/*
 * Drives the two shared tooltip panels and reads back their positions, texts and stack state.
 * SetUp makes one world unit equal one screen pixel with the origin in the middle of the view, so
 * expected positions can be worked out by hand: x runs from -640 to 640 and y from -360 to 360.
 * The tests go from placing the panel directly, through a holder and its button, to the ways an
 * open panel closes: new input and the back action.
 */
#include "ui/widgets/CUI_Tooltip.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::Vector3;

// A 1280 × 720 screen seen by an orthographic camera whose world units are pixels, centred.
class TooltipTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
    tip = ui->Tooltip.Get();
    small = ui->TooltipSmall.Get();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(small, nullptr);
    engine::Camera* cam = tip->uiCamera.Get();
    ASSERT_EQ(cam, overlay->reanderCamera.Get());
    cam->orthographic(true);
    // The orthographic size is half the view height, so 360 makes 720 units span the 720 pixels.
    cam->orthographicSize(360.0f);
    cam->transform()->position({0.0f, 0.0f, -10.0f});
  }
  static Vector3 Pos(engine::Component* c) { return c->transform()->position(); }
  static float LocalY(engine::Component* c) { return c->transform()->localPosition().y; }
  // An element of the given size at a world position, with a holder.
  CUI_TooltipHolder* Element(Vector3 at, engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::CreateUI("Element");
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    rt->sizeDelta(size);
    go->transform()->position(at);
    // The holder's Start has not run yet when this returns, so a test can still set its fields
    // before the next Step.
    return go->AddComponent<CUI_TooltipHolder>();
  }

  CUI_Tooltip* tip = nullptr;
  CUI_Tooltip* small = nullptr;
};

TEST_F(TooltipTest, PanelStaysInsideTheScreenAndFlipsBelowNearTheTop) {
  // The built-in panel is 480 × 200 with its pivot in the middle: half a panel is 240 pixels.
  struct Case {
    const char* what;
    Vector3 element;
    float panelX;
    bool below;
  } cases[] = {
      {"centre", {0, 0, 0}, 0, false},
      {"right edge: shifted left until it meets the edge", {500, -100, 0}, 1280 / 2 - 240, false},
      {"left edge: shifted right", {-600, -100, 0}, -1280 / 2 + 240, false},
      {"just fits under the top", {0, 360 - 250, 0}, 0, false},
      {"near the top: opens below", {0, 360 - 249, 0}, 0, true},
      {"top right corner: both", {620, 300, 0}, 400, true},
  };
  // In the corner, 620 + 240 - 640 = 220 is too far right, so the panel lands at 620 - 220 = 400.
  // For the top, y 110 is screen y 470, and 470 + 200 + 50 = 720 just fits; y 111 gives 721 and
  // flips.
  for (const Case& c : cases) {
    tip->SetWrapY(30.0f);
    tip->SetTipFrameSize(60, 60);
    tip->Show(c.element);
    EXPECT_TRUE(tip->gameObject()->activeSelf()) << c.what;
    EXPECT_NEAR(Pos(tip).x, c.panelX, 1e-3f) << c.what;
    EXPECT_NEAR(Pos(tip).y, c.element.y, 1e-3f) << c.what;
    EXPECT_NEAR(Pos(tip->TipFrame.Get()).x, c.element.x, 1e-3f) << c.what << ": the frame stays on the element";
    EXPECT_EQ(LocalY(tip->Wrap.Get()), c.below ? -30.0f : 30.0f) << c.what;
    EXPECT_EQ(LocalY(tip->Background.Get()), c.below ? -100.0f : 100.0f) << c.what;
    EXPECT_TRUE(overlay->IsItemInManage(tip));
    // Each row has to end closed, since it is Dismiss that puts the wrap and the background back
    // above for the next one.
    tip->Dismiss();
    EXPECT_FALSE(tip->gameObject()->activeSelf());
    EXPECT_FALSE(tip->TipFrame->gameObject()->activeSelf());
    EXPECT_EQ(LocalY(tip->Wrap.Get()), 30.0f) << c.what << ": the next show starts above again";
    EXPECT_EQ(LocalY(tip->Background.Get()), 100.0f);
    EXPECT_FALSE(overlay->IsItemInManage(tip));
  }
}

TEST_F(TooltipTest, PanelSizeCountsInReferencePixelsAndASecondShowOnlyMoves) {
  auto* scaler = engine::GameObject::Create("Scaler")->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution({640, 360});  // the 480-wide panel covers 960 screen pixels
  tip->canvasScaler = scaler;
  // At twice the scale the panel is 960 × 400 pixels, so each side needs 480 of the 640 available
  // and x 0 stays put.
  tip->Show({0, -300, 0});
  EXPECT_NEAR(Pos(tip).x, 0, 1e-3f);
  // 300 + 480 - 640 = 140 is too far right, which leaves the panel at 160.
  tip->Show({300, -300, 0});
  EXPECT_NEAR(Pos(tip).x, 640 - 480, 1e-3f);
  EXPECT_EQ(overlay->ItemCount(), 1) << "shown twice, stacked once";
  // Show would move and flip the panel here; this call takes the position as it is.
  tip->ShowWithoutBound({630, 350, 0});
  EXPECT_EQ(Pos(tip), (Vector3{630, 350, 0})) << "no edge handling, no flip";
  EXPECT_EQ(LocalY(tip->Background.Get()), 100.0f);
}

TEST_F(TooltipTest, HolderFillsFramesAndPlacesThePanelForItsElement) {
  CPlayerSetting::Language("en");
  WriteTexts("en", {{"Tip..name", "Nameless"}, {"Tip.Stamina.desc", "Refills over time"}});
  CUI_TooltipHolder* h = Element({100, -200, 0}, {80, 60});
  // The y scale doubles the wrap height but not the frame, which is sized from the unscaled
  // rectangle: 80 + 40 by 60 + 25.
  h->transform()->localScale({1, 2, 1});
  h->needLocalizationKey = true;
  h->needTipFrame = true;
  h->stringNameId = {"Tip", "", "name"};  // a missing part counts as empty
  h->stringDescId = {"Tip", "Stamina", "desc"};
  Step();
  h->ShowTooltip("ignored", "ignored");
  EXPECT_EQ(tip->Name->text(), "Nameless");
  EXPECT_EQ(tip->Desc->text(), "Refills over time");
  auto* frame = dynamic_cast<engine::RectTransform*>(tip->TipFrame->transform());
  EXPECT_EQ(frame->sizeDelta(), engine::Vector2(120, 85));
  EXPECT_TRUE(frame->gameObject()->activeSelf());
  EXPECT_EQ(tip->WrapOriginY, 60.0f) << "height × world scale y × 0.5";
  EXPECT_NEAR(Pos(tip).x, 100, 1e-3f);

  CUI_TooltipHolder* plain = Element({0, 0, 0}, {50, 50});
  Step();
  // Without needLocalizationKey the given texts are shown as they are.
  plain->ShowTooltip("Gem", "Shiny", CUI_TooltipHolder::ToolTipType::Small);
  EXPECT_EQ(small->Name->text(), "Gem");
  EXPECT_TRUE(small->gameObject()->activeSelf());
  plain->HideTooltip();
  EXPECT_TRUE(small->gameObject()->activeSelf()) << "hiding always closes the normal panel";
  EXPECT_FALSE(tip->gameObject()->activeSelf());
}

TEST_F(TooltipTest, AButtonOpensItAndTheTooltipFollowsATrackedElement) {
  CPlayerSetting::Language("en");
  WriteTexts("en", {{"Tip.A", "Alpha"}});
  CUI_TooltipHolder* h = Element({-100, -100, 0}, {40, 40});
  // The button has to be set before the Step, as the holder subscribes to it in Start.
  h->button = h->gameObject()->AddComponent<CUI_UGUIButton>();
  h->needLocalizationKey = true;
  h->needPosTracking = true;
  h->stringNameId = {"Tip", "A"};
  Step();
  h->button->SimulateClickOnce();
  EXPECT_EQ(tip->Name->text(), "Alpha");
  EXPECT_TRUE(tip->gameObject()->activeSelf());
  // ShowTooltip is not called again; the panel's LateUpdate picks up the new position during the
  // Step.
  h->transform()->position({-50, -120, 0});
  Step();
  EXPECT_NEAR(Pos(tip).x, -50, 1e-3f);
  EXPECT_NEAR(Pos(tip).y, -120, 1e-3f);
  tip->Dismiss();
  EXPECT_EQ(tip->trackingTransform.Get(), nullptr);
}

TEST_F(TooltipTest, AnyNewKeyButtonOrTouchClosesIt) {
  struct Case {
    const char* what;
    void (*input)();
  } cases[] = {
      {"key", [] { engine::InputSystem::keyboard().Tap("x"); }},
      {"mouse button", [] { engine::InputSystem::mouse().Press("rightButton"); }},
      {"touch", [] { engine::InputSystem::touchscreen().BeginTouch(3, {1200, 700}); }},
  };
  for (const Case& c : cases) {
    // Clears what the previous row pressed, so that it cannot close the panel before this row's
    // own input.
    engine::InputSystem::ResetForTests();
    tip->Show({0, 0, 0});
    // Frames without new input must leave the panel open.
    Step();
    Step();
    ASSERT_TRUE(tip->gameObject()->activeSelf()) << c.what;
    c.input();
    Step();
    EXPECT_FALSE(tip->gameObject()->activeSelf()) << c.what;
  }
  engine::InputSystem::ResetForTests();
  tip->dismissOnInput = false;
  tip->Show({0, 0, 0});
  engine::InputSystem::keyboard().Tap("x");
  Step();
  EXPECT_TRUE(tip->gameObject()->activeSelf());
}

TEST_F(TooltipTest, BackClosesOnlyTheTooltip) {
  int answers = 0;
  CUI_MessageBox* box = ui->MessageBox("Below", CUI_MessageBox::MessageBoxType::OK,
                                       [&](CUI_MessageBox*, CUI_MessageBox::Result) { ++answers; });
  StepFrames(20);
  // The tooltip is stacked after the box, so the first back action goes to the tooltip and the box
  // gives its answer only on the second.
  tip->Show({0, 0, 0});
  ui->Back();
  EXPECT_FALSE(tip->gameObject()->activeSelf());
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(box->isDismissed());
  ui->Back();
  EXPECT_EQ(answers, 1) << "the next back reaches the box";
}

}  // namespace

/*
 * Tests the scene, UI and input helpers against a live engine scene on a screen set to 800 by 600
 * for each test. One factory makes the canvases, on request with a camera that maps world units to
 * pixels one to one, so the expected rectangles can be worked out by hand. Where a result depends
 * on frame work, such as canvas rebuilds or new input, the test steps the engine before it checks.
 */
#include <gtest/gtest.h>

#include "core/base/CStandaloneOnly.h"
#include "core/base/CUtility.h"
#include "core/math/RectTransformExtension.h"
#include "core/text/TextExtension.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/object/RectTransform.h"
#include "engine/app/Screen.h"
#include "engine/ui/Text.h"

using engine::GameObject;

namespace {

// The corners pass through a camera projection in floats, hence the tolerance. A failure is
// reported at these lines, not at the caller's.
void ExpectNear(const engine::Rect& actual, const engine::Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class SceneUtilityTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(800, 600);
  }
  // A canvas seen by an orthographic camera whose world units are screen pixels.
  engine::Canvas* MakeCanvas(bool withCamera = true) {
    auto* canvas = GameObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
    if (withCamera) {
      auto* camGo = GameObject::Create("UICamera");
      camGo->transform()->position({400, 300, -10});
      auto* cam = camGo->AddComponent<engine::Camera>();
      cam->orthographic(true);
      // The orthographic size is half the height of the view: 300 gives 600 units for 600 pixels,
      // and the 800 by 600 aspect makes the width 800. Centred on (400, 300), the view starts at
      // world (0, 0), the bottom left pixel.
      cam->orthographicSize(300);
      canvas->worldCamera(cam);
      canvas->renderMode(engine::RenderMode::ScreenSpaceCamera);
    }
    return canvas;
  }
};

TEST_F(SceneUtilityTest, RectanglesInGuiAndScreenSpace) {
  engine::Canvas* canvas = MakeCanvas();
  auto* panel = static_cast<engine::RectTransform*>(GameObject::CreateUI("Panel", canvas->transform())->transform());
  panel->sizeDelta({100, 50});
  panel->position({200, 100, 0});
  // A 100 by 50 panel centred on (200, 100) has its left edge at 150 and its bottom at 75. Its
  // top, at 125, becomes 600 - 125 = 475 in GUI space.
  ExpectNear(CUtility::GetScreenSpaceRect(panel, canvas), {150, 75, 100, 50});
  ExpectNear(CUtility::GetGuiSpaceRect(panel, canvas), {150, 475, 100, 50});
  EXPECT_EQ(RectTransformExtension::GetGlobalGuiRect(panel, canvas), CUtility::GetGuiSpaceRect(panel, canvas));
  EXPECT_EQ(RectTransformExtension::GetGlobalScreenRect(panel, canvas), CUtility::GetScreenSpaceRect(panel, canvas));
  EXPECT_EQ(CUtility::GetGameObjectPath(panel), "Canvas/Panel");

  engine::Canvas* overlay = MakeCanvas(false);
  EXPECT_EQ(CUtility::GetGuiSpaceRect(panel, overlay), engine::Rect{});
  EXPECT_EQ(CUtility::GetScreenSpaceRect(panel, nullptr), engine::Rect{});
}

TEST_F(SceneUtilityTest, CanvasRebuildSuspendedAndResumed) {
  const int32_t start = engine::Canvas::rebuildCount();
  // Has to come before the first skip in the process, because the flag it tests stays set once
  // SkipCanvasUpdate has run.
  CUtility::ResumeCanvasUpdate();  // never skipped: nothing to put back
  Step();
  EXPECT_EQ(engine::Canvas::rebuildCount(), start + 1);
  CUtility::SkipCanvasUpdate();
  CUtility::SkipCanvasUpdate();  // a second skip keeps the hook saved by the first
  StepFrames(3);
  // Three frames without the hook leave the count alone; the frame after the resume adds one, so
  // missed rebuilds are not made up.
  EXPECT_EQ(engine::Canvas::rebuildCount(), start + 1);
  CUtility::ResumeCanvasUpdate();
  Step();
  EXPECT_EQ(engine::Canvas::rebuildCount(), start + 2);
}

TEST_F(SceneUtilityTest, LatestTouchOrElseTheMouse) {
  engine::InputSystem::mouse().MoveTo({7, 9});
  Step();
  EXPECT_EQ(CUtility::GetLatestTouchPosition(), (engine::Vector3{7, 9, 0}));
  engine::InputSystem::touchscreen().BeginTouch(1, {10, 20});
  engine::InputSystem::touchscreen().BeginTouch(2, {30, 40});
  Step();
  // The mouse is still at (7, 9), so this also shows that a touch wins over it. Of the two
  // touches, the one at the end of the list counts.
  EXPECT_EQ(CUtility::GetLatestTouchPosition(), (engine::Vector3{30, 40, 0}));
}

TEST_F(SceneUtilityTest, EllipsisWhereTheTextLeavesItsBox) {
  struct Case {
    const char* text;
    float scale;
    bool wrap;
    const char* shown;
    bool outOfBoundLog;
  };
  // The box is 20 × 10 at font size 10: four Latin letters (5 each) on one line.
  const Case cases[] = {
      {"ABCD", 1, false, "ABCD", false},
      {"ABCDEFG", 1, false, "A...", false},
      {"ABCDEFG", 2, false, "A...", false},
      {"AB CD", 1, false, "A...", false},
      {"ABCDEFGHIJ", 1, true, "A...", true},  // the fifth letter wraps onto a line the box cuts off
      {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 1, false, "\xE4\xB8\xAD\xE6\x96\x87...", false},
      {"", 1, false, "", false},
  };
  for (const auto& c : cases) {
    engine::Canvas* canvas = MakeCanvas(false);
    canvas->scaleFactor(c.scale);
    GameObject* label = GameObject::CreateUI("Label", canvas->transform());
    static_cast<engine::RectTransform*>(label->transform())->sizeDelta({20, 10});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize(10);
    if (!c.wrap) {
      text->horizontalOverflow(engine::HorizontalWrapMode::Overflow);
      text->verticalOverflow(engine::VerticalWrapMode::Overflow);
    }
    engine::LogCapture log;
    TextExtension::SetTextWithEllipsis(text, c.text);
    EXPECT_EQ(text->text(), c.shown) << c.text << " at " << c.scale;
    // Checks both ways: the message must appear in the wrapped row and be absent from the others.
    EXPECT_EQ(log.Contains("unexpected out of bound for realVertex, at E index: 4, i: 4"), c.outOfBoundLog) << c.text;
  }
}

TEST_F(SceneUtilityTest, StandaloneOnlyHidesItsObject) {
  GameObject* go = GameObject::Create("DesktopOnlyButton");
  go->AddComponent<CStandaloneOnly>();
  // No frame is stepped before this check, so the object has to be hidden while the component is
  // being added.
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace

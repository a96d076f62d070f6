/*
 * Drives the drag area, and at the end the drag detector, through simulated mouse and touch input.
 * The helpers set the input state, step one frame and then call the mouse callbacks by hand, so
 * that frame's LateUpdate has already run when a callback acts. Drags and pinches are therefore
 * read right after the callback, easing and gliding from the frames that follow. The long
 * StepFrames runs let a glide and the easing finish before the next case.
 */
#include "ui/widgets/CUI_DraggableScalableArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/widgets/CUI_DragDetector.h"

namespace {

using engine::Vector2;

// The positioning camera sees the 1280 × 720 screen with world units equal to pixels, so a
// movement of the pointer by n pixels is a movement of n world units.
class DragTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->orthographic(true);
    cam->orthographicSize(360);
    // With a half height of 360 this position puts the screen's corner at world {0, 0}, so the
    // bounds in these tests lose nothing to the view's size.
    cam->transform()->position({640, 360, -10});
    engine::GameObject* go = engine::GameObject::CreateUI("Map");
    engine::GameObject* wrap = engine::GameObject::CreateUI("Wrap", go->transform());
    auto* rt = dynamic_cast<engine::RectTransform*>(wrap->transform());
    rt->sizeDelta({1000, 1000});
    // The area copies Wrap's pivot in Awake, so the object stays inactive until Wrap is set.
    go->SetActive(false);
    area = go->AddComponent<CUI_DraggableScalableArea>();
    area->Wrap = rt;
    area->cameraForPositioning = cam;
    go->SetActive(true);
    area->OnDown.Add([this](CUI_DraggableScalableArea*) { ++downs; });
    area->OnUp.Add([this](CUI_DraggableScalableArea*) { ++taps; });
    area->OnDrag.Add([this](CUI_DraggableScalableArea*) { ++drags; });
    Step(kDt);
  }
  // Four frames make up the 0.2 s of HoldTime, and an easing speed of 5 closes a quarter of the
  // gap per frame.
  static constexpr float kDt = 0.05f;
  static engine::Mouse& mouse() { return engine::InputSystem::mouse(); }
  static engine::Touchscreen& touch() { return engine::InputSystem::touchscreen(); }
  // The engine's mouse callbacks, delivered after the frame they belong to.
  void Press(Vector2 at) {
    mouse().MoveTo(at);
    mouse().Press("leftButton");
    Step(kDt);
    area->OnMouseDown();
  }
  void DragTo(Vector2 at) {
    mouse().MoveTo(at);
    Step(kDt);
    area->OnMouseDrag();
  }
  void Release(Vector2 at) {
    // OnMouseUp takes a drag step itself, so a release at a new point counts as movement in the
    // last frame.
    mouse().MoveTo(at);
    mouse().Release("leftButton");
    Step(kDt);
    area->OnMouseUp();
  }
  Vector2 Pos() const { return area->Wrap->anchoredPosition(); }
  float Scale() const { return area->Wrap->localScale().x; }

  engine::Camera* cam = nullptr;
  CUI_DraggableScalableArea* area = nullptr;
  int downs = 0, taps = 0, drags = 0;
};

TEST_F(DragTest, OnlyAShortStillPressIsATap) {
  struct Case {
    const char* what;
    int heldFrames;
    Vector2 releaseAt;
    bool pinch;
    bool tap;
  } cases[] = {
      {"released within 0.2 s in place", 2, {300, 300}, false, true},
      {"held 0.3 s", 6, {300, 300}, false, false},
      {"moved in its last frame", 1, {340, 300}, false, false},
      {"a pinch", 1, {300, 300}, true, false},
  };
  // Each DragTo and the release last one frame: two held frames make 0.15 s, six make 0.35 s. The
  // last two cases are short enough for a tap and fail only through the movement of 40 and the
  // second finger.
  for (const Case& c : cases) {
    taps = 0;
    if (c.pinch) {
      touch().BeginTouch(0, {300, 300});
      touch().BeginTouch(1, {500, 300});
      Step(kDt);
      area->OnMouseDown();
      touch().MoveTouch(1, {520, 300});
      Step(kDt);
      area->OnMouseDrag();
      touch().EndTouch(0);
      touch().EndTouch(1);
      Step(kDt);
      area->OnMouseUp();
    } else {
      Press({300, 300});
      for (int f = 0; f < c.heldFrames; ++f) DragTo({300, 300});
      Release(c.releaseAt);
    }
    EXPECT_EQ(taps, c.tap ? 1 : 0) << c.what;
    StepFrames(40, kDt);
  }
}

TEST_F(DragTest, ATouchMustMoveBeyondTheThresholdTheMouseNeedNot) {
  touch().BeginTouch(4, {300, 300});
  Step(kDt);
  area->OnMouseDown();
  EXPECT_EQ(downs, 1);
  // Three steps of 4 stay under the threshold of 5 and are lost, yet the tracked point follows
  // them to 312. The next step is therefore measured as {6, 10}, not {18, 10}.
  for (int f = 1; f <= 3; ++f) {
    touch().MoveTouch(4, {300.0f + 4.0f * f, 300});
    Step(kDt);
    area->OnMouseDrag();
  }
  EXPECT_EQ(Pos(), Vector2(0, 0)) << "4 units a frame stay below the threshold";
  EXPECT_EQ(drags, 3) << "each step still reports a drag";
  touch().MoveTouch(4, {318, 310});
  Step(kDt);
  area->OnMouseDrag();
  EXPECT_EQ(Pos(), Vector2(6, 10));
  touch().EndTouch(4);
  Step(kDt);
  area->OnMouseUp();
  StepFrames(40, kDt);

  const Vector2 start = Pos();
  Press({600, 300});
  DragTo({601, 300});
  DragTo({602, 301});
  EXPECT_EQ(Pos() - start, Vector2(2, 1)) << "the mouse moves the content at any speed";
}

TEST_F(DragTest, APinchZoomsBetweenThePracticeBoundsAndEasesBackAfterRelease) {
  // The change is 100 × 0.003 = 0.3: 1.0 reaches 1.3, while 2.0 would reach 2.3 and stops at the
  // practice maximum of 2.2.
  struct Case {
    float from, to;
  } cases[] = {{1.0f, 1.3f}, {2.0f, 2.2f}};
  for (const Case& c : cases) {
    area->Wrap->localScale({c.from, c.from, 1});
    touch().BeginTouch(0, {540, 360});
    touch().BeginTouch(1, {740, 360});
    Step(kDt);
    area->OnMouseDown();
    Step(kDt);
    area->OnMouseDrag();  // the first step with two fingers only measures them
    EXPECT_EQ(area->lastTouchDistance, 200.0f);
    touch().MoveTouch(1, {840, 360});  // 100 pixels wider in one frame
    Step(kDt);
    area->OnMouseDrag();
    EXPECT_NEAR(Scale(), c.to, 1e-5f);
    touch().EndTouch(0);
    touch().EndTouch(1);
    Step(kDt);
    area->OnMouseUp();
    // The release repeats the pinch step with an unchanged distance, so the scale stays.
    EXPECT_NEAR(Scale(), c.to, 1e-5f);
    std::vector<float> eased;
    for (int f = 0; f < 3; ++f) {
      Step(kDt);
      eased.push_back(Scale());
    }
    if (c.to > 2.0f) {
      // Each frame closes 5 × 0.05 of the remaining distance to the soft maximum.
      EXPECT_NEAR(eased[0], 2.2f - 0.2f * 0.25f, 1e-4f);
      // From 2.2 the scale goes to 2.15, 2.1125 and 2.0844, although the glide started by the
      // release is still running.
      EXPECT_NEAR(eased[1], 2.0f + 0.2f * 0.75f * 0.75f, 1e-4f);
      EXPECT_NEAR(eased[2], 2.0f + 0.2f * 0.75f * 0.75f * 0.75f, 1e-4f);
    } else {
      EXPECT_NEAR(eased[2], c.to, 1e-5f) << "inside the soft bounds nothing pulls";
    }
    StepFrames(60, kDt);
  }
}

TEST_F(DragTest, AHeldWheelNotchZoomsAboutTheMouse) {
  area->OnMouseEnter();
  mouse().MoveTo({640, 360});
  for (int f = 0; f < 5; ++f) {
    mouse().Scroll({0, 1});
    Step(kDt);
  }
  EXPECT_NEAR(Scale(), 1.15f, 1e-4f) << "5 × 10 × 0.003";
  // A frame without scrolling adds nothing, and 1.15 lies inside the soft bounds, so it is not
  // eased either.
  Step(kDt);
  EXPECT_NEAR(Scale(), 1.15f, 1e-4f);
  area->OnMouseExit();
  mouse().Scroll({0, -1});
  Step(kDt);
  EXPECT_NEAR(Scale(), 1.15f, 1e-4f) << "outside the area the wheel does nothing";
  EXPECT_EQ(area->Wrap->pivot(), engine::Vector2(0.5f, 0.5f)) << "the pivot is back at the end of the frame";
}

TEST_F(DragTest, ASwipeGlidesTenFramesThenSlowsAndHardBoundsStopIt) {
  for (bool bounded : {false, true}) {
    // The unbounded round ends near 574, so the bounded one has to start from 0 again.
    area->Wrap->anchoredPosition({0, 0});
    area->useAbsBoundary = bounded;
    area->xAbsMax = 200;
    Press({100, 300});
    DragTo({130, 300});
    Release({160, 300});  // moved 30 in its last frame
    std::vector<float> steps;
    float x = Pos().x;
    for (int f = 0; f < 30; ++f) {
      Step(kDt);
      steps.push_back(Pos().x - x);
      x = Pos().x;
    }
    if (!bounded) {
      // The drag gives 60, ten full steps give 300 and the fifteen slowed ones about 214.4. The
      // end near 574.4 lies inside the soft bound of 1370, so no easing disturbs the sum.
      EXPECT_NEAR(x, 60 + 30 * 10 + 30 * 0.9f * (1 - std::pow(0.9f, 15.0f)) / 0.1f, 1e-2f);
      // The first glide step comes with the release; nine more at full speed, then fifteen slower.
      for (int f = 0; f < 9; ++f) EXPECT_NEAR(steps[f], 30.0f, 1e-4f) << f;
      float k = 1.0f;
      for (int f = 9; f < 24; ++f) {
        k *= 0.9f;
        EXPECT_NEAR(steps[f], 30.0f * k, 1e-3f) << f;
      }
      for (int f = 24; f < 30; ++f) EXPECT_EQ(steps[f], 0.0f) << f;
    } else {
      // 60 from the drag, then 90, 120, … 210 is the first beyond 200: the glide stops there.
      EXPECT_NEAR(x, 210.0f, 1e-4f);
      EXPECT_FALSE(area->IsGliding());
    }
    StepFrames(40, kDt);
  }
}

TEST_F(DragTest, SoftBoundsPullTheContentBackOnceReleased) {
  area->Wrap->anchoredPosition({2000, -1500});
  Step(kDt);
  // One frame closes a quarter of the gap: 2000 goes to 1842.5 and -1500 to -1467.5.
  EXPECT_NEAR(Pos().x, 2000 + 0.25f * (1370 - 2000), 1e-3f);
  EXPECT_NEAR(Pos().y, -1500 + 0.25f * (-1370 + 1500), 1e-3f);
  Press({300, 300});
  // Read only after Press, because the frame inside it still eases the content before OnMouseDown
  // clears holdEnd.
  const Vector2 held = Pos();
  Step(kDt);
  EXPECT_EQ(Pos(), held) << "no pull while pressed";
  Release({300, 300});
  area->cameraForPositioning = nullptr;
  engine::LogCapture log;
  StepFrames(40, kDt);  // past the glide that every release starts
  EXPECT_GT(log.Count(engine::LogType::Warning, "cameraForPositioning is null!"), 0u);
}

TEST_F(DragTest, ADisabledAreaRaisesNoDownOrTapButStillDrags) {
  area->setEnable(false);
  const engine::Vector3 tracked = area->mousePos;
  Press({400, 300});
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(area->mousePos, tracked) << "tracking is not reset";
  // This step counts from the old tracked point, since the press did not reset it.
  DragTo({410, 300});
  EXPECT_NE(Pos(), Vector2(0, 0)) << "dragging still moves the content";
  EXPECT_EQ(drags, 1);
  // A second step in place makes the release still, and 0.15 s is short, so the tap is withheld
  // only because the area is disabled.
  DragTo({410, 300});
  Release({410, 300});
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(area->IsGliding());
  // This clears OnUp alone; OnDown keeps its handler, so the next press is still counted.
  area->CleanUpEvt();
  area->setEnable(true);
  Press({410, 300});
  Release({410, 300});
  EXPECT_EQ(taps, 0) << "the tap handlers were dropped";
  EXPECT_EQ(downs, 1);
}

TEST_F(DragTest, TheDetectorReportsMovementsScaledAndResetsOnAnotherFinger) {
  auto* detector = engine::GameObject::Create("Detector")->AddComponent<CUI_DragDetector>();
  detector->cameraForPositioning = cam;
  detector->dragCoefficient = 2.0f;
  std::vector<Vector2> moved;
  int downsSeen = 0, releases = 0;
  detector->OnDrag = [&](Vector2 d) { moved.push_back(d); };
  detector->OnDown = [&] { ++downsSeen; };
  detector->OnRelease = [&] { ++releases; };
  touch().BeginTouch(1, {100, 100});
  Step(kDt);
  detector->OnMouseDown();
  touch().MoveTouch(1, {104, 100});
  Step(kDt);
  detector->OnMouseDrag();
  touch().MoveTouch(1, {110, 103});
  Step(kDt);
  detector->OnMouseDrag();
  // The second step is {6, 3}, about 6.7 long, and is reported times 2.
  EXPECT_EQ(moved, std::vector<Vector2>{Vector2(12, 6)}) << "4 is below the threshold; the next step counts from 104";
  touch().EndTouch(1);
  Step(kDt);  // an ended touch stays for the frame it ended in
  touch().BeginTouch(2, {500, 500});
  Step(kDt);
  detector->OnMouseDrag();
  EXPECT_EQ(detector->trackingFingerID, 2);
  EXPECT_EQ(moved.size(), 1u) << "a new finger only resets the tracking";
  touch().EndTouch(2);
  Step(kDt);
  // Once the touch has left the touchscreen, the detector reads the mouse again.
  StepFrames(2, kDt);
  mouse().MoveTo({10, 10});
  Step(kDt);
  detector->OnMouseDown();
  mouse().MoveTo({11, 10});
  Step(kDt);
  detector->OnMouseUp();
  EXPECT_EQ(moved.back(), Vector2(2, 0)) << "the release takes one more step; the mouse has no threshold";
  EXPECT_EQ(downsSeen, 2);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(detector->holdEnd);
}

}  // namespace

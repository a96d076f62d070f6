// The guidance widgets' geometry: where the dialogue and the finger go for a target in each part
// of the screen, the ring's ellipse, the eye spark's curve, and the area a highlighted button
// gets from its graphics.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"
#include "story/tutorial/QvTutorial2DRingHintParticleController.h"
#include "story/tutorial/QvTutorialCUIButtonRef.h"
#include "story/tutorial/QvTutorialChapterLogic.h"
#include "story/tutorial/QvTutorialDialogController.h"
#include "story/tutorial/QvTutorialEyeHintParticleController.h"
#include "story/tutorial/QvTutorialPointingButtonFinger.h"

namespace {

using engine::Vector3;

// ex and ey are half sizes, so the defaults make a box 100 wide and 40 high around (x, y).
QvTutorialBounds At(float x, float y, float ex = 50.0f, float ey = 20.0f) { return {{x, y, 0.0f}, {ex, ey, 0.0f}}; }

// The finger starts from the area's centre minus its extents. Below the middle, y adds the extent
// and the finger is mirrored in y; left of centre, x does the same unless the target is on the
// middle line. For bottom left that gives -400 + 50 = -350 and -300 + 20 = -280, mirrored both
// ways; for the middle line's left, -450 and -20, unmirrored.
TEST(TutorialWidgetPlacement, DialogueAndFingerFollowTheTargetsQuadrant) {
  struct Case {
    const char* where;
    QvTutorialBounds area;
    Vector3 dialogue;
    Vector3 finger;       // position
    Vector3 fingerScale;  // from (1, 1, 1)
  } cases[] = {
      {"bottom left", At(-400, -300), {-100, 200, 0}, {-350, -280, 0}, {-1, -1, 1}},
      {"top right", At(400, 300), {-100, -350, 0}, {350, 280, 0}, {1, 1, 1}},
      {"top left", At(-400, 300), {-100, -350, 0}, {-350, 280, 0}, {-1, 1, 1}},
      {"bottom right", At(400, -300), {-100, 200, 0}, {350, -280, 0}, {1, -1, 1}},
      {"centre line, top", At(0, 300), {-100, -350, 0}, {-50, 280, 0}, {1, 1, 1}},
      {"centre line, bottom", At(0, -300), {-100, 200, 0}, {-50, -280, 0}, {1, -1, 1}},
      {"middle line, left", At(-400, 0), {300, -350, 0}, {-450, -20, 0}, {1, 1, 1}},
      {"middle line, right", At(400, 0), {-100, 200, 0}, {350, -20, 0}, {1, 1, 1}},
      {"screen centre", At(0, 0), {-100, 200, 0}, {-50, -20, 0}, {1, 1, 1}},
      {"area of size zero", At(300, 200, 0, 0), {-100, -350, 0}, {300, 200, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // The dialogue goes to the half the target is not in: y is -350 for targets above the middle
    // and 200 for those below. On the middle line a target at the left sends it to (300, -350),
    // and one at the centre or right to (-100, 200).
    EXPECT_EQ(QvTutorialDialogController::PositionFor(c.area), c.dialogue);
    // Starting from a scale of one makes each mirror show up as a -1 in the result.
    const auto placed = QvTutorialPointingButtonFinger::PlacementFor(c.area, Vector3::one());
    EXPECT_EQ(placed.position, c.finger);
    EXPECT_EQ(placed.scale, c.fingerScale);
  }
  // A mirror set by one placement is kept by a later one that sets none.
  const auto kept = QvTutorialPointingButtonFinger::PlacementFor(At(400, 300), {-1, -1, 1});
  EXPECT_EQ(kept.scale, (Vector3{-1, -1, 1}));
}

class TutorialWidgetTest : public engine::testing::EngineFixture {};

TEST_F(TutorialWidgetTest, TheRingRunsAnEllipseThroughTheAreasEdgeMidpoints) {
  auto* ring = engine::GameObject::Create("Ring")->AddComponent<QvTutorial2DRingHintParticleController>();
  // The area given below has z 0, so finding 7 in the points shows that the ring keeps its own
  // depth.
  ring->transform()->position({0, 0, 7});
  ring->SetPointsFromGameObjectBoundXY({{100, 50, 0}, {80, 30, 0}});
  struct Case {
    // A hundred indices make one turn, counter-clockwise from the right. Index 25 is a quarter
    // turn, the top: x stays 100 and y is 50 + 30 = 80.
    int index;
    Vector3 at;
  } cases[] = {{0, {180, 50, 7}}, {25, {100, 80, 7}}, {50, {20, 50, 7}}, {75, {100, 20, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_NEAR(ring->allPosInCircle[c.index].x, c.at.x, 1e-3f);
    EXPECT_NEAR(ring->allPosInCircle[c.index].y, c.at.y, 1e-3f);
    EXPECT_FLOAT_EQ(ring->allPosInCircle[c.index].z, c.at.z);
  }
  // A point off the axes, where both radii matter: 13 hundredths of a turn is 46.8 degrees, giving
  // about (154.8, 71.9). The four points above would also fit a diamond.
  const float a = 13.0f / 100.0f * 2.0f * std::numbers::pi_v<float>;
  EXPECT_NEAR(ring->allPosInCircle[13].x, 100 + 80 * std::cos(a), 1e-3f);
  EXPECT_NEAR(ring->allPosInCircle[13].y, 50 + 30 * std::sin(a), 1e-3f);
  // An area of size zero collapses the ring on its centre.
  ring->SetPointsFromGameObjectBoundXY({{-40, 10, 0}, {0, 0, 0}});
  // Compared exactly, since radii of zero leave nothing to round; the depth is still the ring's
  // own.
  for (const Vector3& p : ring->allPosInCircle) EXPECT_EQ(p, (Vector3{-40, 10, 7}));
}

// The curve is a quadratic Bezier whose control point lies at the target's x on the origin's
// height, so the spark moves sideways first and then bends towards the target.
TEST(TutorialWidgetCurve, TheEyeSparkCurvesFromTheOriginThroughTheTargetsX) {
  const Vector3 target{300, -200, 0};
  const auto points = QvTutorialEyeHintParticleController::Curve(target);
  // Both ends are compared exactly, so the first point must be at t = 0 and the last at t = 1.
  EXPECT_EQ(points.front(), (Vector3{0, 0, 0}));
  EXPECT_EQ(points.back(), target);
  for (int i = 0; i < QvTutorialEyeHintParticleController::kCurvePoints; ++i) {
    SCOPED_TRACE(i);
    // For i = 3, t is 1/3: x is 133.3 + 33.3 = 166.7, over half of the way, while y is only -22.2
    // of -200.
    const float t = i / 9.0f;
    // B(t) = (1-t)^2 P0 + 2(1-t)t P1 + t^2 P2 with P1 = (target x, 0).
    EXPECT_NEAR(points[i].x, 2 * (1 - t) * t * 300 + t * t * 300, 1e-3f);
    EXPECT_NEAR(points[i].y, t * t * -200, 1e-3f);
  }
}

// A button of a raycast background with a larger icon that takes no presses.
class TutorialButtonAreaTest : public engine::testing::EngineFixture {
 protected:
  // The background spans 200 by 80 and the icon 300 by 40 around the same centre, so each is
  // larger than the other in one direction and the area shows which of them were counted.
  void SetUp() override {
    EngineFixture::SetUp();
    button = engine::GameObject::CreateUI("Button");
    static_cast<engine::RectTransform*>(button->transform())->sizeDelta({200, 80});
    button->transform()->position({100, 50, 0});
    background = button->AddComponent<engine::Image>();
    engine::GameObject* icon = engine::GameObject::CreateUI("Icon", button->transform());
    static_cast<engine::RectTransform*>(icon->transform())->sizeDelta({300, 40});
    iconImage = icon->AddComponent<engine::Image>();
    iconImage->raycastTarget(false);
    ref = button->AddComponent<QvTutorialCUIButtonRef>();
  }
  engine::GameObject* button = nullptr;
  engine::Image* background = nullptr;
  engine::Image* iconImage = nullptr;
  QvTutorialCUIButtonRef* ref = nullptr;
};

TEST_F(TutorialButtonAreaTest, TheAreaIsThePointerTargetsUnlessNoneOrAllAreAskedFor) {
  const QvTutorialBounds onlyBackground{{100, 50, 0}, {100, 40, 0}};
  // The box around both graphics takes its half width from the icon, 300 / 2 = 150, and its half
  // height from the background, 80 / 2 = 40.
  const QvTutorialBounds both{{100, 50, 0}, {150, 40, 0}};
  EXPECT_EQ(QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref), onlyBackground);
  ref->circleIncludeNonRaycastGraphicAreaAlso = true;
  EXPECT_EQ(QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref), both);
  ref->circleIncludeNonRaycastGraphicAreaAlso = false;
  // No pointer target at all: the second pass counts every graphic.
  background->raycastTarget(false);
  EXPECT_EQ(QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref), both);
  const auto first = QvTutorialChapterLogic::GetListOfBoundsFromTutorialButton(ref, false);
  ASSERT_EQ(first.size(), 2u);
  // A graphic that takes no presses keeps an empty entry instead of being left out, so the size of
  // the list does not tell whether any area was found.
  EXPECT_FALSE(first[0].has_value());
  // Neither a graphic nor a sprite: the reference's own rectangle.
  engine::Object::DestroyImmediate(iconImage);
  engine::Object::DestroyImmediate(background);
  // The button's rectangle has the size of the background, 200 by 80, hence the same expected box.
  EXPECT_EQ(QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref), onlyBackground);
}

}  // namespace

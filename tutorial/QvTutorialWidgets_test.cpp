// The guidance widgets' geometry: where the dialogue and the finger go for a target in each part
// of the screen, the ring's ellipse, the eye spark's curve, and the area a highlighted button
// gets from its graphics.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"
#include "tutorial/QvTutorial2DRingHintParticleController.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "tutorial/QvTutorialDialogBoxAreaSetter.h"
#include "tutorial/QvTutorialDialogController.h"
#include "engine/render/SpriteRenderer.h"
#include "tutorial/QvTutorialDragLineController.h"
#include "engine/object/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "tutorial/QvTutorialEyeHintParticleController.h"
#include "tutorial/QvTutorialPointingButtonFinger.h"

namespace {

using engine::Vector3;

// Builds an area from its centre and half sizes, so the defaults describe a target 100 wide and 40
// high.
QvTutorialBounds At(float x, float y, float ex = 50.0f, float ey = 20.0f) { return {{x, y, 0.0f}, {ex, ey, 0.0f}}; }

// The finger goes to the corner of the area nearest the screen's centre and is mirrored to match:
// for the centre (400, 300) with half sizes (50, 20) that is (350, 280). On the vertical centre
// line only the up or down choice remains. On the horizontal one neither axis is mirrored and the
// lower left corner is used, hence (-450, -20) for a target at (-400, 0).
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
    EXPECT_EQ(QvTutorialDialogController::PositionFor(c.area), c.dialogue);
    // The scale passed in matters, because a placement changes only the signs it needs; starting
    // from ones makes each case show just its own mirroring.
    const auto placed = QvTutorialPointingButtonFinger::PlacementFor(c.area, Vector3::one());
    EXPECT_EQ(placed.position, c.finger);
    EXPECT_EQ(placed.scale, c.fingerScale);
  }
  // A mirror set by one placement is kept by a later one that sets none.
  const auto kept = QvTutorialPointingButtonFinger::PlacementFor(At(400, 300), {-1, -1, 1});
  EXPECT_EQ(kept.scale, (Vector3{-1, -1, 1}));
}

class TutorialWidgetTest : public engine::testing::EngineFixture {};

// The ring's points are spread by angle over a full turn of 100, starting at the right edge and
// going up first. Index 25 is therefore a quarter turn, the middle of the top edge: (100, 50 +
// 30).
TEST_F(TutorialWidgetTest, TheRingRunsAnEllipseThroughTheAreasEdgeMidpoints) {
  auto* ring = engine::GameObject::Create("Ring")->AddComponent<QvTutorial2DRingHintParticleController>();
  // The depth comes from the ring's own transform and not from the area, whose z is 0; a distinct
  // 7 makes a mix-up visible.
  ring->transform()->position({0, 0, 7});
  ring->SetPointsFromGameObjectBoundXY({{100, 50, 0}, {80, 30, 0}});
  struct Case {
    int index;
    Vector3 at;
  } cases[] = {{0, {180, 50, 7}}, {25, {100, 80, 7}}, {50, {20, 50, 7}}, {75, {100, 20, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_NEAR(ring->allPosInCircle[c.index].x, c.at.x, 1e-3f);
    EXPECT_NEAR(ring->allPosInCircle[c.index].y, c.at.y, 1e-3f);
    EXPECT_FLOAT_EQ(ring->allPosInCircle[c.index].z, c.at.z);
  }
  // Index 13 lies between the axes, where both the cosine and the sine count, so a swapped or
  // linear formula that still hits the four midpoints fails here. The angle is about 0.817, which
  // gives roughly (154.8, 71.9).
  const float a = 13.0f / 100.0f * 2.0f * std::numbers::pi_v<float>;
  EXPECT_NEAR(ring->allPosInCircle[13].x, 100 + 80 * std::cos(a), 1e-3f);
  EXPECT_NEAR(ring->allPosInCircle[13].y, 50 + 30 * std::sin(a), 1e-3f);
  // An area of size zero collapses the ring on its centre.
  ring->SetPointsFromGameObjectBoundXY({{-40, 10, 0}, {0, 0, 0}});
  // Exact comparison works because both half sizes are zero and cancel the cosine and sine terms,
  // leaving the centre itself.
  for (const Vector3& p : ring->allPosInCircle) EXPECT_EQ(p, (Vector3{-40, 10, 7}));
}

// A line of n points has n - 1 gaps, so 100 points over (99, -198) step by exactly (1, -2), and
// three points put the second at the half, (49.5, -99). Counts below two are lifted to two.
TEST(TutorialDragLine, PointsRunEvenlyFromStartToEnd) {
  struct Case {
    int32_t count;
    size_t size;
    Vector3 second;
  } cases[] = {
      {100, 100, {1, -2, 0}},
      {3, 3, {49.5f, -99, 0}},
      {2, 2, {99, -198, 0}},
      // Too few points still give a line between both ends.
      {1, 2, {99, -198, 0}},
      {0, 2, {99, -198, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const auto points = QvTutorialDragLineController::LinePoints({0, 0}, {99, -198}, c.count);
    // Stops the test on a wrong size, since the checks below read the ends and index 1, which a
    // shorter list would not have.
    ASSERT_EQ(points.size(), c.size);
    EXPECT_EQ(points.front(), (Vector3{0, 0, 0}));
    EXPECT_EQ(points.back(), (Vector3{99, -198, 0}));
    EXPECT_NEAR(points[1].x, c.second.x, 1e-4f);
    EXPECT_NEAR(points[1].y, c.second.y, 1e-4f);
  }
}

// Builds the drag line by hand, with the renderer and controller on one root and the rings, head
// and finger as its children, so a test can look at each part without a template.
class TutorialDragLineTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::GameObject* root = engine::GameObject::Create("DragLine");
    line = root->AddComponent<engine::LineRenderer>();
    // Switched off here so that a test can tell that starting the drag is what switches the line
    // on.
    line->enabled(false);
    drag = root->AddComponent<QvTutorialDragLineController>();
    auto child = [root](const char* name) {
      engine::GameObject* go = engine::GameObject::Create(name);
      go->transform()->SetParent(root->transform());
      return go;
    };
    hit = child("Hit")->AddComponent<engine::ParticleSystem>();
    release = child("Release")->AddComponent<engine::ParticleSystem>();
    head = child("Head")->transform();
    engine::GameObject* finger = child("Finger");
    fingerImage = finger->AddComponent<engine::SpriteRenderer>();
    // The references are filled in before the first step, so the controller's first frame already
    // finds all its parts.
    drag->lineRenderer = line;
    drag->hitRingPS = hit;
    drag->relaseRingPS = release;
    drag->arrowHeadRenderer = head;
    drag->fingerRenderer = finger->transform();
    drag->fingerSpriteRenderer = fingerImage;
    Step();
  }
  Vector3 Finger() const { return drag->fingerRenderer->position(); }

  // Plain pointers to components that belong to the scene's objects; the fixture neither deletes
  // them nor keeps them alive.
  engine::LineRenderer* line = nullptr;
  QvTutorialDragLineController* drag = nullptr;
  engine::ParticleSystem* hit = nullptr;
  engine::ParticleSystem* release = nullptr;
  engine::Transform* head = nullptr;
  engine::SpriteRenderer* fingerImage = nullptr;
};

// Checks the placement right after the start, then plays the animation frame by frame and measures
// it from outside, through the rings' play counts and the finger's position, scale and opacity.
TEST_F(TutorialDragLineTest, TheFingerKeepsShowingTheDragWithABurstAtEachEnd) {
  drag->StartRenderLineNow({-200, -100}, {200, 100}, true);
  EXPECT_TRUE(line->enabled());
  EXPECT_TRUE(line->useWorldSpace);
  EXPECT_EQ(line->positionCount(), 100);
  EXPECT_EQ(hit->transform()->position(), (Vector3{-200, -100, 0}));
  EXPECT_EQ(release->transform()->position(), (Vector3{200, 100, 0}));
  // Before the first press the finger hovers away from the start point, here by (100, 200) from
  // (-200, -100), and comes down to it later.
  EXPECT_EQ(Finger(), (Vector3{-100, 100, 0}));
  Step();
  // The line and the rings are in place as soon as the drag is started, but the arrow head is read
  // only after a frame has run.
  EXPECT_EQ(head->position(), (Vector3{200, 100, 0}));

  // Frame by frame through two cycles, noting where the finger is when each burst goes off.
  const float dt = 0.016f;
  float now = 0.0f;
  std::vector<float> hits, releases;
  Vector3 beforeRelease{};
  float maxAlpha = 0.0f;
  // Ends at the second press, expected near 0.78 + 3.18 = 3.96 s. The limit of 500 frames, 8 s at
  // this step, keeps a burst that never comes from hanging the test.
  for (int frame = 0; frame < 500 && hits.size() < 2; ++frame) {
    // Taken before the step because the frame that fires the release may already have moved the
    // finger on; the position one frame earlier shows where the drag ended.
    const Vector3 before = Finger();
    // A burst has no event to listen to here, so a play count that differs after the step marks
    // the frame in which it went off.
    const int32_t h = hit->PlayCount();
    const int32_t r = release->PlayCount();
    Step(dt);
    now += dt;
    maxAlpha = std::max(maxAlpha, fingerImage->color().a);
    if (hit->PlayCount() != h) {
      hits.push_back(now);
      EXPECT_EQ(Finger(), (Vector3{-200, -100, 0})) << "pressed down at the start";
      // The finger is shrunk to 0.8 while pressing, and the burst must coincide with the end of
      // that shrinking.
      EXPECT_NEAR(drag->fingerRenderer->localScale().x, 0.8f, 1e-3f);
    }
    if (release->PlayCount() != r) {
      releases.push_back(now);
      beforeRelease = before;
    }
  }
  // Both sizes must hold before the entries are indexed below. The loop stops at the second press,
  // so exactly one release can lie between the two.
  ASSERT_EQ(hits.size(), 2u);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_NEAR(beforeRelease.x, 200.0f, 1e-2f);
  EXPECT_NEAR(beforeRelease.y, 100.0f, 1e-2f);
  // 0.6 + 0.18 to the press, 0.5 + 1 + 0.2 more to the release, a cycle of 3.18 s; a frame or
  // two between phases.
  EXPECT_NEAR(hits[0], 0.78f, 0.12f);
  // The press at 0.78 plus 1.7 makes 2.48 s. The tolerance of 0.15 s is about nine frames, room
  // for the frames lost between phases.
  EXPECT_NEAR(releases[0], 2.48f, 0.15f);
  EXPECT_NEAR(hits[1] - hits[0], 3.18f, 0.15f);
  EXPECT_NEAR(maxAlpha, 1.0f, 1e-3f);
}

// A move too small to see must leave the stored ends and the drawn points alone, while a real one
// shifts the line and both rings within the call and the head by the next frame.
TEST_F(TutorialDragLineTest, TheEndsMoveOnlyForARealMove) {
  drag->StartRenderLineNow({0, 0}, {100, 0}, false);
  Step();
  drag->UpdatePosition({0.000001f, 0}, {100, 0.000001f});
  // The exact comparison is the point: had the tiny move been taken over, the start would now be
  // 0.000001 and not 0.
  EXPECT_EQ(drag->from.x, 0.0f);
  EXPECT_EQ(line->positions.back(), (Vector3{100, 0, 0}));
  drag->UpdatePosition({10, 20}, {110, 20});
  EXPECT_EQ(drag->from.x, 10.0f);
  EXPECT_EQ(line->positions.front(), (Vector3{10, 20, 0}));
  EXPECT_EQ(line->positions.back(), (Vector3{110, 20, 0}));
  EXPECT_EQ(hit->transform()->localPosition(), (Vector3{10, 20, 0}));
  EXPECT_EQ(release->transform()->localPosition(), (Vector3{110, 20, 0}));
  Step();
  EXPECT_EQ(head->localPosition(), (Vector3{110, 20, 0}));
}

// The lobby's drag hint as shipped, read through the template reader, draws a line at once.
TEST_F(TutorialDragLineTest, TheShippedTemplateIsWired) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/lobby/TutorialDragLineController.template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("TutorialDragLineController", text.str(), file, error);
  ASSERT_TRUE(tpl) << error;
  auto* shipped = tpl->Instantiate()->GetComponent<QvTutorialDragLineController>();
  ASSERT_TRUE(shipped);
  // A part the template fails to connect would be null here, so the test ends before the calls
  // below use it.
  ASSERT_TRUE(shipped->lineRenderer && shipped->arrowHeadRenderer && shipped->fingerRenderer && shipped->hitRingPS &&
              shipped->relaseRingPS && shipped->fingerSpriteRenderer);
  shipped->StartRenderLineNow({0, 0}, {0, 300}, false);
  // Long enough for the finger to come down once but not for a second cycle, hence a single play
  // of the hit ring further down.
  StepFrames(60);
  EXPECT_EQ(shipped->lineRenderer->positionCount(), 100);
  EXPECT_EQ(shipped->arrowHeadRenderer->localPosition(), (Vector3{0, 300, 0}));
  EXPECT_EQ(shipped->hitRingPS->PlayCount(), 1);
}

// The guide as shipped, read through the template reader, shows the picture of each expression
// on its eye, mouth and body layers, from the sample's own sprites.
TEST_F(TutorialWidgetTest, TheGuideShowsEachExpressionsPictureOnItsLayers) {
  // Set before the template is read and instantiated, so the sprites it names are looked up among
  // the sample's resources; the root is emptied again at the end.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/lobby/TutorialDialogPrefab.template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("TutorialDialogPrefab", text.str(), file, error);
  ASSERT_TRUE(tpl) << error;
  auto* guide = tpl->Instantiate()->GetComponent<QvTutorialDialogController>();
  ASSERT_TRUE(guide && guide->tutorialCharEyeSprite && guide->tutorialCharMouthSprite && guide->tutorialCharBodySprite);
  using E = QvTutorialDialogController::EyeExpression;
  using M = QvTutorialDialogController::MouthExpression;
  using B = QvTutorialDialogController::BodyExpression;
  // The second case changes the body and the third changes it back, so a layer that kept an
  // earlier picture would show up.
  struct Case {
    E eye;
    M mouth;
    B body;
    const char *eyeSprite, *mouthSprite, *bodySprite;
  } cases[] = {
      {E::Happy, M::BigSmile, B::Default, "tutorial_guide_eye_Happy", "tutorial_guide_mouth_BigSmile", "tutorial_guide_body_Default"},
      {E::EyeGlass, M::OMouth, B::HandTouchFace, "tutorial_guide_eye_EyeGlass", "tutorial_guide_mouth_OMouth",
       "tutorial_guide_body_handTouchFace"},
      {E::BigEye, M::SmallSmile, B::Default, "tutorial_guide_eye_BigEye", "tutorial_guide_mouth_SmallSmile", "tutorial_guide_body_Default"},
  };
  for (const Case& c : cases) {
    // The same guide is started again for each case, and the layers are read before any frame
    // runs: the pictures have to change within this call.
    guide->StartNow(QvTutorialBounds{}, "Hello", c.eye, c.mouth, c.body, false);
    const auto name = [](const engine::Ref<engine::SpriteRenderer>& layer) {
      const auto& sprite = layer->sprite();
      // A sprite counts only if its texture was loaded too; otherwise a right name on a missing
      // picture would pass.
      return sprite && sprite->texture ? sprite->name : std::string("(none)");
    };
    EXPECT_EQ(name(guide->tutorialCharEyeSprite), c.eyeSprite);
    EXPECT_EQ(name(guide->tutorialCharMouthSprite), c.mouthSprite);
    EXPECT_EQ(name(guide->tutorialCharBodySprite), c.bodySprite);
    Step();
  }
  engine::Resources::SetRoot("");
}

// The shipped guide's box is a sliced sprite whose height follows the text: half the measured
// height plus the fixed part, plus the offset, with the text block lifted to the half height.
TEST_F(TutorialWidgetTest, TheGuidesBoxIsASlicedSpriteThatGrowsWithItsText) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/lobby/TutorialDialogPrefab.template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("TutorialDialogPrefab", text.str(), file, error);
  ASSERT_TRUE(tpl) << error;
  auto* guide = tpl->Instantiate()->GetComponent<QvTutorialDialogController>();
  ASSERT_TRUE(guide && guide->areaSetter && guide->areaSetter->boxArea && guide->areaSetter->textRoot);
  QvTutorialDialogBoxAreaSetter& setter = *guide->areaSetter;
  engine::SpriteRenderer& box = *setter.boxArea;
  EXPECT_EQ(box.drawMode(), engine::SpriteDrawMode::Sliced);
  const float width = box.size().x;
  float shorter = 0.0f;
  for (const char* message : {"One line.", "A first line.\nA second line.\nA third line."}) {
    SCOPED_TRACE(message);
    // The 100 is the fixed part and the 12 the offset. A text measured 60 high would return 60 / 2
    // + 100 = 130 and leave the box 142 high; the offset is in the box's height but not in the
    // returned one.
    const float h = setter.SetArea(message, 100, 12);
    // On the first pass the limit is the fixed 100, so the text must add something; on the second
    // it is the height of the one-line message.
    EXPECT_GT(h, std::max(100.0f, shorter)) << "taller with more text";
    EXPECT_FLOAT_EQ(box.size().y, h + 12);
    EXPECT_FLOAT_EQ(box.size().x, width) << "the width is kept";
    // The sprite's size and its rectangle are separate values, so both are checked against the
    // same height.
    EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(box.transform())->sizeDelta().y, h + 12) << "the drawn rectangle follows";
    EXPECT_FLOAT_EQ(setter.textRoot->localPosition().y, h);
    EXPECT_EQ(setter.contentText->text(), "") << "the measure is cleared again";
    shorter = h;
  }
}

TEST(TutorialWidgetCurve, TheEyeSparkCurvesFromTheOriginThroughTheTargetsX) {
  const Vector3 target{300, -200, 0};
  const auto points = QvTutorialEyeHintParticleController::Curve(target);
  EXPECT_EQ(points.front(), (Vector3{0, 0, 0}));
  EXPECT_EQ(points.back(), target);
  for (int i = 0; i < QvTutorialEyeHintParticleController::kCurvePoints; ++i) {
    SCOPED_TRACE(i);
    // Ten points have nine gaps, so the last one lands on t = 1, the target. At i = 3, t is 1/3: x
    // = 133.3 + 33.3 = 166.7 and y = -200 / 9 = -22.2, so the spark runs sideways first and drops
    // late.
    const float t = i / 9.0f;
    // B(t) = (1-t)^2 P0 + 2(1-t)t P1 + t^2 P2 with P1 = (target x, 0).
    EXPECT_NEAR(points[i].x, 2 * (1 - t) * t * 300 + t * t * 300, 1e-3f);
    EXPECT_NEAR(points[i].y, t * t * -200, 1e-3f);
  }
}

// A button of a raycast background with a larger icon that takes no presses.
class TutorialButtonAreaTest : public engine::testing::EngineFixture {
 protected:
  // The icon is wider than the background (300 against 200) but lower (40 against 80) and shares
  // its centre. An area covering both takes its width from one and its height from the other,
  // which tells it apart from either alone.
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
  // Half sizes again: 200 by 80 becomes (100, 40), and the union of 300 by 80 becomes (150, 40).
  const QvTutorialBounds onlyBackground{{100, 50, 0}, {100, 40, 0}};
  const QvTutorialBounds both{{100, 50, 0}, {150, 40, 0}};
  EXPECT_EQ(QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref), onlyBackground);
  ref->circleIncludeNonRaycastGraphicAreaAlso = true;
  EXPECT_EQ(QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref), both);
  // Switched back so that the larger area in the next check can come only from the second pass and
  // not from this flag.
  ref->circleIncludeNonRaycastGraphicAreaAlso = false;
  // No pointer target at all: the second pass counts every graphic.
  background->raycastTarget(false);
  EXPECT_EQ(QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref), both);
  // One entry per graphic comes back even when it does not count: the list keeps its size of two
  // and the first entry is simply empty. That is how the caller can tell that a second pass is
  // needed.
  const auto first = QvTutorialChapterLogic::GetListOfBoundsFromTutorialButton(ref, false);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_FALSE(first[0].has_value());
  // Neither a graphic nor a sprite: the reference's own rectangle.
  engine::Object::DestroyImmediate(iconImage);
  engine::Object::DestroyImmediate(background);
  // Equal to the background's area only because the button's own rectangle has the same 200 by 80
  // size and position.
  EXPECT_EQ(QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref), onlyBackground);
}

}  // namespace

#include "engine/ui/Image.h"
#include "tutorial/QvInputAreaDarkenBlockWithHole.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class TutorialDarkenHoleTest : public engine::testing::EngineFixture {};

// The shipped darkening with an opening: hidden until asked, then its panels stand round the
// band, clear, and fade to the asked darkness, raising its end once in a later frame.
TEST_F(TutorialDarkenHoleTest, ThePanelsStandRoundTheBandAndFadeToTheAskedDarkness) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/lobby/Lobby_TutorialLayer.template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("Lobby_TutorialLayer", text.str(), file, error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* layer = tpl->Instantiate();
  ASSERT_TRUE(layer);
  // The blocks live under this container, so it is switched on and given a frame before the
  // instance is asked for.
  layer->transform()->Find("TutorialContainer")->gameObject()->SetActive(true);
  Step();
  QvInputAreaDarkenBlockWithHole* hole = QvInputAreaDarkenBlockWithHole::Instance();
  ASSERT_TRUE(hole);
  ASSERT_TRUE(hole->rootHolder && hole->topRectTransform && hole->bottomRectTransform && hole->leftRectTransform &&
              hole->rightRectTransform);
  ASSERT_EQ(hole->allUGUIImages.size(), 4u);
  EXPECT_FALSE(hole->rootHolder->gameObject()->activeSelf()) << "it starts hidden";

  // The rectangle is given as x, y, width and height, so the band reaches from -80 up to -80 + 200
  // = 120. These are the heights at which the bottom and top panels must stand.
  hole->StartBlockExceptHoleNow(engine::Rect(-500.0f, -80.0f, 1000.0f, 200.0f));
  EXPECT_TRUE(hole->rootHolder->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(hole->topRectTransform->localPosition().y, 120.0f);
  EXPECT_FLOAT_EQ(hole->bottomRectTransform->localPosition().y, -80.0f);
  // The side panels are shifted far down and far up instead of being fitted to the band's ends, so
  // the opening runs across the whole width.
  EXPECT_FLOAT_EQ(hole->leftRectTransform->localPosition().y, -QvInputAreaDarkenBlockWithHole::kSideAway);
  EXPECT_FLOAT_EQ(hole->rightRectTransform->localPosition().y, QvInputAreaDarkenBlockWithHole::kSideAway);
  for (const auto& image : hole->allUGUIImages) {
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
  }
  // The side panels' input colliders move up by 333 (across they stay); the top and bottom ones
  // take the presses above and below the band and none inside it.
  ASSERT_TRUE(hole->topInputCollider && hole->bottomInputCollider && hole->leftInputCollider && hole->rightInputCollider);
  EXPECT_EQ(hole->leftInputCollider->offset, (engine::Vector2{-10000.0f, 333.0f}));
  EXPECT_EQ(hole->rightInputCollider->offset, (engine::Vector2{10000.0f, 333.0f}));
  // Turns a height measured from a panel's own origin into a world point, which is what the
  // colliders are asked about.
  const auto world = [](engine::RectTransform* panel, float up) {
    const engine::Vector3 p = panel->TransformPoint(engine::Vector3(0.0f, up, 0.0f));
    return engine::Vector2{p.x, p.y};
  };
  EXPECT_TRUE(hole->topInputCollider->OverlapPoint(world(hole->topRectTransform.Get(), 50.0f)));
  EXPECT_TRUE(hole->bottomInputCollider->OverlapPoint(world(hole->bottomRectTransform.Get(), -50.0f)));
  // The bottom panel's origin is the band's lower edge, so 100 above it is -80 + 100 = 20, well
  // inside the band.
  const engine::Vector2 inBand = world(hole->bottomRectTransform.Get(), 100.0f);
  EXPECT_FALSE(hole->topInputCollider->OverlapPoint(inBand));
  EXPECT_FALSE(hole->bottomInputCollider->OverlapPoint(inBand));

  int finished = 0;
  hole->OnDarkenFinish.Add([&] { ++finished; });
  hole->TweenToDarkenScreen(0.3f, 0.7f);
  EXPECT_EQ(finished, 0) << "the end comes in a later frame";
  // Forty frames outlast the 0.3 s fade, so a count of exactly one also shows that the end is not
  // raised again in the frames after it.
  StepFrames(40);
  EXPECT_EQ(finished, 1);
  for (const auto& image : hole->allUGUIImages) EXPECT_NEAR(image->color().a, 0.7f, 1e-4f);
  // At once: dark in the next frame.
  hole->StartBlockExceptHoleNow(engine::Rect(0.0f, 0.0f, 10.0f, 10.0f));
  // With a duration of zero the end still waits for the next frame. The handler added earlier is
  // still attached, so the count goes on to two.
  hole->TweenToDarkenScreen(0.0f, 0.5f);
  Step();
  EXPECT_EQ(finished, 2);
  for (const auto& image : hole->allUGUIImages) EXPECT_FLOAT_EQ(image->color().a, 0.5f);

  hole->ClearAll();
  EXPECT_FALSE(hole->rootHolder->gameObject()->activeSelf());
  // Starting the block switches on the panels as well as their root, so clearing has to switch off
  // both.
  for (const auto& rect : hole->allRectTransforms) EXPECT_FALSE(rect->gameObject()->activeSelf());
}

// The shipped full-screen block: its black sprite fades to the asked darkness, and its button is
// pressed anywhere on the screen while the sprite shows and nowhere once it is cleared.
TEST_F(TutorialDarkenHoleTest, TheFullScreenSpriteDarkensAndItsButtonTakesPressesOnlyWhileShown) {
  // Fixes the screen's size so that the pixel positions pressed below are known to be its middle
  // and its corners.
  engine::Screen::SetResolution(1000, 500);
  auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/lobby/Lobby_TutorialLayer.template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("Lobby_TutorialLayer", text.str(), file, error);
  ASSERT_TRUE(tpl) << error;
  // The lobby lays the layer over its canvas.
  engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* layer = tpl->Instantiate(canvas->transform());
  ASSERT_TRUE(layer);
  layer->transform()->Find("TutorialContainer")->gameObject()->SetActive(true);
  StepFrames(3);
  QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance();
  ASSERT_TRUE(blocker && blocker->darkenBlocker && blocker->darkenClickButton);
  int presses = 0;
  blocker->darkenClickButton->OnPressed.Add([&](IUI_Button*) { ++presses; });
  // The canvases are brought up to date first so that the click is tested against the current
  // layout, and two frames then let the press reach its handler.
  const auto press = [&](engine::Vector2 at) {
    engine::Canvas::ForceUpdateCanvases();
    events->Click(at, engine::EventSystem::kMouseLeft);
    StepFrames(2);
  };
  EXPECT_FALSE(blocker->darkenBlocker->enabled()) << "it starts clear";

  // This block takes its darkness here and only the duration in the fade call, unlike the block
  // with an opening, which takes both when it fades.
  blocker->SetToFullScreenInputBlockNow(0.6f);
  int finished = 0;
  blocker->OnDarkenFinish.Add([&] { ++finished; });
  blocker->TweenToDarkenScreen(0.3f);
  StepFrames(40);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(blocker->darkenBlocker->enabled());
  const engine::Color dark = blocker->darkenBlocker->color();
  // No channel is expected below zero, so a sum of zero means all three are zero.
  EXPECT_EQ(dark.r + dark.g + dark.b, 0.0f) << "black";
  EXPECT_NEAR(dark.a, 0.6f, 1e-4f);
  // The middle and two opposite corners, three pixels in from the edges of 1000 by 500, show that
  // the button covers the screen and not just the sprite's centre.
  for (const engine::Vector2 at : {engine::Vector2{500, 250}, engine::Vector2{3, 3}, engine::Vector2{997, 497}}) {
    SCOPED_TRACE(::testing::Message() << "pressed at " << at.x << ", " << at.y);
    const int before = presses;
    press(at);
    EXPECT_EQ(presses, before + 1);
  }

  blocker->ClearAll();
  EXPECT_FALSE(blocker->darkenBlocker->enabled());
  // Counted afresh because the three presses above are already in the total; the click below must
  // add nothing.
  const int before = presses;
  press({500, 250});
  EXPECT_EQ(presses, before) << "a cleared block takes no press";
  // The resolution is static state that outlives the test's objects, so it is put back for the
  // tests that follow.
  engine::Screen::ResetForTests();
}

}  // namespace

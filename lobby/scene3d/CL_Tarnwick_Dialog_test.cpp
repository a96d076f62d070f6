/*
 * Follows a teammate's line from the tap to the bubble and checks which line is said, how long it
 * stays and where on the screen it sits. The fixture builds the dialog, its bubble, a camera and
 * two teammates, and the tests reach them through its members. A typical test writes the speaker's
 * lines, taps it and then steps frames, because the tap chooses the line while the frames place
 * the bubble. Moving the model carries its head along, so screen positions can be worked out from
 * the model's world position.
 */
#include "lobby/scene3d/CL_Tarnwick_Dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "graphics/characters/CB_HierarchyHelper.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "lobby/scene3d/CL_Tarnwick_Teammate.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using engine::GameObject;

// A plain object under a parent.
GameObject* DialogChild(const char* name, engine::Transform* parent) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}
using Key = CL_Tarnwick_Dialog::KeyResult;

// The dialog layer over the lobby scene, a teammate of the sample unit "_Unit_Aria" with its
// model's head, and the unit's lines written as the content tool writes localisation tables.
class TeammateDialogTest : public announcetest::AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    LoadSampleContent();
    // Seeds the engine's random numbers, so draws from them repeat from run to run.
    engine::Random::InitState(11);
    GameObject* layer = GameObject::Create("DialogLayer");
    // A tap finds the dialog through CL_Tarnwick_Dialog::Instance(), so the component has to exist
    // before the first tap.
    dialog = layer->AddComponent<CL_Tarnwick_Dialog>();
    GameObject* bubbleGo = GameObject::CreateUI("Bubble", canvas->transform());
    bubble = bubbleGo->AddComponent<CUI_Dialog>();
    bubble->Background = engine::Ref<engine::Image>(GameObject::CreateUI("Bg", bubbleGo->transform())->AddComponent<engine::Image>());
    bubble->Name = engine::Ref<engine::Text>(GameObject::CreateUI("Name", bubbleGo->transform())->AddComponent<engine::Text>());
    bubble->Message = engine::Ref<engine::Text>(GameObject::CreateUI("Msg", bubbleGo->transform())->AddComponent<engine::Text>());
    // The bubble starts hidden, so an active bubble later in a test means that a line was shown.
    bubbleGo->SetActive(false);
    dialog->Dialog = engine::Ref<CUI_Dialog>(bubble);
    dialog->Point = engine::Ref<engine::Transform>(GameObject::Create("Point")->transform());
    dialog->LeftDialogPos = {-100, 50, 0};
    dialog->RightDialogPos = {100, 50, 0};
    // An orthographic camera at the origin looking along +z: world (0, 0) is the screen's middle
    // and one world unit is 72 pixels.
    auto* cam = GameObject::Create("SceneCam")->AddComponent<engine::Camera>();
    cam->orthographic(true);
    cam->transform()->position({0, 0, -10});
    dialog->_camera = engine::Ref<engine::Camera>(cam);

    speaker = MakeTeammate("_Unit_Aria", cam);
    other = MakeTeammate("_Unit_Bram", cam);
    // A tap passes on the target's unit id, so a tap on the speaker counts as talking to
    // _Unit_Bram. Only the speaker gets canTalk; the other teammate keeps the default of false.
    speaker->targetUnit = engine::Ref<CL_Tarnwick_Teammate>(other);
    speaker->canTalk = true;
  }

  // Builds the model with its head one unit above its origin and lists the head as the third entry
  // of parts, after two empty ones. SetUp then hangs the model on the spot at local zero, so with
  // the spot at the world's origin a model at (x, 0, 0) has its head at (x, 1, 0).
  CL_Tarnwick_Teammate* MakeTeammate(const std::string& unitId, engine::Camera* cam) {
    auto* t = GameObject::Create("Spot")->AddComponent<CL_Tarnwick_Teammate>();
    t->_camera = engine::Ref<engine::Camera>(cam);
    GameObject* model = GameObject::Create("Model");
    auto* view = model->AddComponent<CB_UnitViewRef>();
    auto* parts = model->AddComponent<CB_HierarchyHelper>();
    GameObject* head = DialogChild("Head", model->transform());
    head->transform()->localPosition({0, 1, 0});
    parts->parts = {{}, {}, engine::Ref<engine::Transform>(head->transform())};
    view->hierarchyHelper = engine::Ref<CB_HierarchyHelper>(parts);
    t->SetUp(unitId, view);
    return t;
  }
  // Takes only the last part of each key and puts the speaker's prefix before it, so "a" becomes
  // "Unit._Unit_Aria.TarnwickDialog.a".
  void Lines(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [key, text] : lines) texts.emplace_back("Unit._Unit_Aria.TarnwickDialog." + key, text);
    // The lines are read in the language in use, which an earlier test may have changed.
    WriteTexts(CPlayerSetting::Language(), texts);
  }
  // Calls the click handler directly, so no pointer or collider is needed, yet the handler's own
  // checks and its choice of target still run.
  void Tap(CL_Tarnwick_Teammate* t) { t->OnMouseUpAsButton(); }

  CL_Tarnwick_Dialog* dialog = nullptr;
  CUI_Dialog* bubble = nullptr;
  CL_Tarnwick_Teammate* speaker = nullptr;
  CL_Tarnwick_Teammate* other = nullptr;
};

TEST_F(TeammateDialogTest, ALinesKeyAsksWhoIsTalkedToAndWhichUnitsThePlayerOwns) {
  OwnUnit("_Unit_Bram");
  struct Case {
    const char* key;
    bool canTalk;
    const char* target;
    Key expected;
  };
  // _Unit_Bram is the one unit granted here. A condition may be given by name or by number, so
  // "-0" reads as TALKTO, while 7, lower case and an empty condition are unreadable. Parts joined
  // by "|" must hold together: "_Unit_Cael-TALKTO|_Unit_Bram-HAVE" holds when talking to Cael, but
  // asking for Dara instead fails it. TALKTO and EXCEPT also need canTalk, whereas HAVE holds
  // without it, and empty parts around a "|" are ignored.
  const Case cases[] = {
      {"Hello", true, "_Unit_Bram", Key::Holds},
      {"_Unit_Bram-TALKTO", true, "_Unit_Bram", Key::Holds},
      {"_Unit_Bram-0", true, "_Unit_Bram", Key::Holds},
      {"_Unit_Bram-TALKTO", false, "_Unit_Bram", Key::Fails},
      {"_Unit_Bram-TALKTO", true, "_Unit_Cael", Key::Fails},
      {"_Unit_Bram-HAVE", false, "", Key::Holds},
      {"_Unit_Cael-HAVE", true, "_Unit_Cael", Key::Fails},
      {"_Unit_Cael-EXCEPT", true, "_Unit_Bram", Key::Holds},
      {"_Unit_Bram-EXCEPT", true, "_Unit_Bram", Key::Fails},
      {"_Unit_Cael-EXCEPT", false, "_Unit_Bram", Key::Fails},
      {"_Unit_Cael-TALKTO|_Unit_Bram-HAVE", true, "_Unit_Cael", Key::Holds},
      {"_Unit_Cael-TALKTO|_Unit_Dara-HAVE", true, "_Unit_Cael", Key::Fails},
      {"_Unit_Cael-TALKTO|_Unit_Bram-HAVE", false, "_Unit_Cael", Key::Fails},
      {"||_Unit_Bram-TALKTO||", true, "_Unit_Bram", Key::Holds},
      {"_Unit_Bram-7", true, "_Unit_Bram", Key::Abort},
      {"_Unit_Bram-7|_Unit_Bram-HAVE", true, "", Key::Holds},
      {"_Unit_Bram-talkto", true, "_Unit_Bram", Key::Abort},
      {"_Unit_Bram-TALKTO|Hello", true, "_Unit_Bram", Key::Abort},
      {"_Unit_Bram-", true, "_Unit_Bram", Key::Abort},
  };
  for (const Case& c : cases) {
    // CheckKey reads canTalk from the teammate but takes the target as an argument, so the
    // speaker's own targetUnit plays no part in these cases.
    speaker->canTalk = c.canTalk;
    EXPECT_EQ(CL_Tarnwick_Dialog::CheckKey(c.key, *speaker, c.target), c.expected)
        << c.key << " canTalk " << c.canTalk << " target " << c.target;
  }
}

TEST_F(TeammateDialogTest, TheSameSpeakerNeverSaysItsLastLineAgainAtOnce) {
  Lines({{"a", "One"}, {"b", "Two"}, {"c", "Three"}});
  std::vector<int32_t> said;
  // Thirty taps with no frame between them, so each choice follows directly on the one before.
  for (int i = 0; i < 30; ++i) {
    Tap(speaker);
    said.push_back(dialog->lastDialog);
  }
  // Starts at 1 because each entry is compared with the one before it.
  for (size_t i = 1; i < said.size(); ++i) EXPECT_NE(said[i], said[i - 1]) << i;
  // Indices 0 and 2 are the ends of the three lines; a random range one too short at either end
  // would never reach one of them.
  EXPECT_NE(std::count(said.begin(), said.end(), 0), 0);
  EXPECT_NE(std::count(said.begin(), said.end(), 2), 0) << "the last line is reachable";
  EXPECT_EQ(bubble->Name->text(), CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr)->dbData->m_name());
}

TEST_F(TeammateDialogTest, OnlyALineWhoseConditionsHoldIsSaidAndAllFailingSaysNothing) {
  Lines({{"_Unit_Cael-TALKTO", "Not to you"}, {"_Unit_Bram-TALKTO|_Unit_Dara-HAVE", "Needs Dara"},
         {"_Unit_Bram-EXCEPT", "Not Bram"}});
  for (int i = 0; i < 5; ++i) {
    Tap(speaker);
    EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "every line fails, and the choice ends";
  }
  OwnUnit("_Unit_Dara");
  for (int i = 0; i < 5; ++i) {
    dialog->lastTeammateId.clear();
    Tap(speaker);
    EXPECT_TRUE(bubble->gameObject()->activeSelf());
    EXPECT_EQ(dialog->lastDialog, 1);
  }
}

TEST_F(TeammateDialogTest, NoLinesNoUnitOrAnUnreadableKeyShowNoBubble) {
  Tap(speaker);  // no record
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  // Two different reasons for silence: condition number 9 lies outside 0 to 2, so the key cannot
  // be read, and the other line has a key without conditions but no text. Several taps give the
  // random choice a chance to meet both.
  Lines({{"_Unit_Bram-9", "Never"}, {"Empty", ""}});
  for (int i = 0; i < 6; ++i) {
    dialog->lastTeammateId.clear();
    Tap(speaker);
    EXPECT_FALSE(bubble->gameObject()->activeSelf());
  }
  // SetUp was never called on this teammate, so it has no UnitData and the click handler returns
  // before it reaches the dialog.
  auto* empty = GameObject::Create("EmptySpot")->AddComponent<CL_Tarnwick_Teammate>();
  Tap(empty);
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
}

TEST_F(TeammateDialogTest, ATwentyLetterLineShowsForFourSecondsAndFollowsTheHead) {
  // The twenty digits are the letters the test's name counts; the bold tags around them are not
  // part of that length.
  Lines({{"a", "<b>01234567890123456789</b>"}});
  speaker->Unitview->transform()->position({1, 0, 0});
  Tap(speaker);
  EXPECT_FLOAT_EQ(dialog->timerOut, 4.0f);
  EXPECT_FLOAT_EQ(dialog->MouthSeconds(), 3.5f);
  ASSERT_TRUE(bubble->gameObject()->activeSelf());
  Step(kDt);
  // The head at world (1, 1) is in the right half (x = 712 of 1280): the bubble sits on the right.
  EXPECT_EQ(bubble->transform()->localPosition(), dialog->RightDialogPos);
  EXPECT_NEAR(dialog->Point->position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(dialog->Point->position().y, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(dialog->Point->localPosition().z, 0.0f);
  // The head is now at world x = -2, which is 640 - 2 * 72 = 496 on the screen and so in the left
  // half.
  speaker->Unitview->transform()->position({-2, 0, 0});
  Step(kDt);
  EXPECT_EQ(bubble->transform()->localPosition(), dialog->LeftDialogPos);
  // 3.3 seconds and the two steps before them stay under the four seconds of the line; the further
  // 0.8 brings the total past 4.1.
  Run(3.3f);
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  Run(0.8f);
  EXPECT_FALSE(dialog->_teammate) << "forgotten after its four seconds";

  // The speaker has a single line and has just said it, so it must count as a new speaker to say
  // it again.
  dialog->lastTeammateId.clear();
  Tap(speaker);
  Step(kDt);
  // World x = -20 falls at 640 - 20 * 72 = -800. Leaving the screen has to end the line on the
  // next frame, long before its time is up.
  speaker->Unitview->transform()->position({-20, 0, 0});  // off the screen's left edge
  Step(kDt);
  EXPECT_FALSE(dialog->_teammate);
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
}

// Under load the lobby camera draws a smaller part of its picture, stretched over the screen: the
// bubble still takes the side of the screen where the head shows, and follows the head there.
TEST_F(TeammateDialogTest, TheBubbleTakesTheSideWhereTheHeadShowsWhileTheCameraDrawsASmallerPicture) {
  Lines({{"a", "Ready."}});
  engine::Camera* cam = dialog->_camera.Get();
  // With the whole viewport this point shows at x = 712, right of the middle at 640.
  const float wholeX = cam->WorldToScreenPoint({1, 1, 0}).x;
  ASSERT_GT(wholeX, static_cast<float>(engine::Screen::width() / 2));
  // What the dynamic resolution leaves on the camera: its viewport cut to a part of the screen.
  cam->rect(engine::Rect(0.0f, 0.0f, 0.5f, 0.5f));
  // Halving the viewport moves the same point to about 356, left of the middle. The raw screen
  // point would therefore pick the wrong side, which is what makes the check below meaningful.
  ASSERT_LT(cam->WorldToScreenPoint({1, 1, 0}).x, static_cast<float>(engine::Screen::width() / 2));
  speaker->Unitview->transform()->position({1, 0, 0});
  Tap(speaker);
  Step(kDt);
  ASSERT_TRUE(dialog->_teammate);
  EXPECT_EQ(bubble->transform()->localPosition(), dialog->RightDialogPos) << "the head shows right of the middle";
  EXPECT_NEAR(dialog->Point->position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(dialog->Point->position().y, 1.0f, 1e-3f);
  // Guards against a dialog that changes the viewport for its own measuring and leaves it changed.
  EXPECT_EQ(cam->rect(), engine::Rect(0.0f, 0.0f, 0.5f, 0.5f)) << "the camera keeps its framing";
}

// A speaker near an edge keeps the whole of its bubble inside the screen's safe area (off a notch
// too); a bubble already inside stays where its side puts it.
TEST_F(TeammateDialogTest, TheBubbleStaysInsideTheScreensSafeArea) {
  Lines({{"a", "Ready."}});
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // The sign of headX decides which offset is used, and the other one stays zero. An offset of 0.6
  // of the screen goes beyond the half that reaches the edge: 768 against 640 for a width of 1280.
  // The safe area is given as x, y, width and height with y pointing up, so a height of h - 90
  // cuts the top and a y of 40 cuts the bottom.
  struct Case {
    const char* what;
    float headX;  // world x of the speaker
    engine::Vector3 left, right;
    engine::Rect safe;
  } cases[] = {
      {"past the right edge", 1, {0, 0, 0}, {w * 0.6f, 0, 0}, {0, 0, w, h}},
      {"past the left edge, beside a notch", -1, {-w * 0.6f, 0, 0}, {0, 0, 0}, {60, 0, w - 60, h}},
      {"over the top, under a notch", -1, {0, h * 0.6f, 0}, {0, 0, 0}, {0, 0, w, h - 90}},
      {"below the bottom", 1, {0, 0, 0}, {0, -h * 0.6f, 0}, {0, 40, w, h - 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Screen::SetSafeArea(c.safe);
    dialog->LeftDialogPos = c.left;
    dialog->RightDialogPos = c.right;
    // The cases share one line, so the last speaker is cleared to let it be said again in each of
    // them.
    dialog->lastTeammateId.clear();
    speaker->Unitview->transform()->position({c.headX, 0, 0});
    Tap(speaker);
    Step(kDt);
    ASSERT_TRUE(dialog->_teammate);
    const engine::Rect at = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(bubble->transform()));
    // An empty rectangle could satisfy the four limits below without showing anything about the
    // bubble.
    ASSERT_GT(at.width, 0.0f);
    EXPECT_GE(at.xMin(), c.safe.xMin() - 0.5f);
    EXPECT_LE(at.xMax(), c.safe.xMax() + 0.5f);
    EXPECT_GE(at.yMin(), c.safe.yMin() - 0.5f);
    EXPECT_LE(at.yMax(), c.safe.yMax() + 0.5f);
    // Kept in, not pulled back to the middle: the side it leaned to touches the area's edge.
    const float gap = std::min({at.xMin() - c.safe.xMin(), c.safe.xMax() - at.xMax(), at.yMin() - c.safe.yMin(),
                                c.safe.yMax() - at.yMax()});
    // The gap is the smallest of the four distances to the area's edges, so zero means that one
    // side touches; a bubble moved back to the middle would leave a wide gap.
    EXPECT_NEAR(gap, 0.0f, 0.5f);
  }
}

}  // namespace

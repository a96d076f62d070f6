/*
 * Checks the speech bubble's typing, fading, mirroring and sizing, then its renderer, the camera
 * tilt and the component that destroys its object on start. The fixture builds bubbles in code
 * instead of loading a template, and time moves only when a test steps frames, so every wait is a
 * known number of them. Checks made right after a call, with no frame between, therefore show what
 * that call does at once.
 */
#include "ui/widgets/CUI_Dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Accelerometer.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CL_CameraGyroControl.h"
#include "lobby/shell/CL_DestoryOnStart.h"
#include "lobby/shell/CUI_DialogRenderer.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

class DialogTest : public engine::testing::EngineFixture {
 protected:
  // Null for an object without a RectTransform, and callers don't check, so pass objects made by
  // CreateUI.
  static RectTransform* Rect(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

  // A bubble with its three parts, active, as a template would make it.
  CUI_Dialog* MakeBubble(engine::Transform* parent = nullptr) {
    GameObject* root = GameObject::CreateUI("Bubble", parent);
    // The height test relies on this size: 500 must stay as the width, and 294 is the floor it
    // expects.
    Rect(root)->sizeDelta({500, 294});
    auto* dialog = root->AddComponent<CUI_Dialog>();
    dialog->Background = engine::Ref<engine::Image>(GameObject::CreateUI("Background", root->transform())->AddComponent<engine::Image>());
    dialog->Name = engine::Ref<engine::Text>(GameObject::CreateUI("Name", root->transform())->AddComponent<engine::Text>());
    dialog->Message = engine::Ref<engine::Text>(GameObject::CreateUI("Message", root->transform())->AddComponent<engine::Text>());
    return dialog;
  }
  // Seconds of frames of 0.05 s.
  void Run(float seconds) {
    // Rounds to the nearest whole frame, so a quotient that falls just short in float doesn't lose
    // one: 0.45 s gives 9 frames.
    int frames = static_cast<int>(seconds / 0.05f + 0.5f);
    for (int i = 0; i < frames; ++i) Step(0.05f);
  }
  // Counts visible letters and leaves tags out, so the result compares directly with a typing
  // rate.
  static int Typed(CUI_Dialog* d) { return engine::TypedLength(d->Message->text(), true); }
};

TEST_F(DialogTest, TypesVisibleLettersAtTwentyASecondAndKeepsTagsWhole) {
  // 40 visible letters, with a colour tag and padding that neither counts nor types.
  const std::string line = "  0123456789<color=#ff0000>0123456789</color>01234567890123456789 \n";
  const std::string trimmed = "0123456789<color=#ff0000>0123456789</color>01234567890123456789";
  CUI_Dialog* d = MakeBubble();
  // Starts hidden, so the check after Show proves that Show itself activates the bubble.
  d->gameObject()->SetActive(false);
  d->Show("Aster", line);
  EXPECT_TRUE(d->gameObject()->activeSelf());
  EXPECT_EQ(d->Name->text(), "Aster");
  EXPECT_EQ(d->Message->text(), "");
  EXPECT_FLOAT_EQ(d->Message->color().a, 0.0f);

  // One second at twenty letters a second reaches about the 20th letter, the last one inside the
  // colour tag; the tolerance of 1 allows for the frame on which a letter lands.
  Run(1.0f);
  EXPECT_NEAR(Typed(d), 20, 1);
  // Half way the colour tag is open: the shown text closes it rather than showing tag text.
  EXPECT_NE(d->Message->text().find("<color=#ff0000>"), std::string::npos);
  // The last 8 characters are the length of the closing tag.
  EXPECT_EQ(d->Message->text().substr(d->Message->text().size() - 8), "</color>");
  EXPECT_FLOAT_EQ(d->Message->color().a, 1.0f);

  // 40 letters take 2 s; the extra 0.05 s is one more frame for the sequence to finish and clear
  // showSeq.
  Run(1.05f);
  EXPECT_EQ(d->Message->text(), trimmed);
  EXPECT_EQ(d->showSeq, nullptr);
}

TEST_F(DialogTest, AutomaticHideAndWhatInterruptsIt) {
  {
    SCOPED_TRACE("hides 3 s after the call, colours back to those the bubble was made with");
    CUI_Dialog* d = MakeBubble();
    // A light bubble with dark texts, as a template tints it.
    const Color paper(0.98f, 0.97f, 0.93f, 0.95f), ink(0.3f, 0.2f, 0.1f, 1.0f), line(0.2f, 0.2f, 0.25f, 1.0f);
    // The paper's alpha is 0.95, so restoring the colour with full opacity instead of the original
    // alpha would fail below.
    d->Background->color(paper);
    d->Name->color(ink);
    d->Message->color(line);
    d->Show("A", "hi", 3.0f);
    Run(2.9f);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    // This brings the total to 3.35 s: the wait of 3 s plus time for the fade to end and
    // deactivate the bubble.
    Run(0.45f);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_EQ(d->Background->color(), paper);
    EXPECT_EQ(d->Name->color(), ink);
    EXPECT_EQ(d->Message->color(), line);
    // The next line reads as the first did: its message fades in to the same dark ink.
    d->Show("A", "again");
    Run(1.0f);
    EXPECT_EQ(d->Message->color(), line);
    EXPECT_EQ(d->Background->color(), paper);
  }
  {
    SCOPED_TRACE("a new line before the hide reopens the bubble, and no hide follows");
    CUI_Dialog* d = MakeBubble();
    d->Show("A", "first", 3.0f);
    Run(1.0f);
    d->Show("B", "second");
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_EQ(d->Name->text(), "B");
    EXPECT_EQ(d->waitSeq, nullptr);
    EXPECT_EQ(d->hideSeq, nullptr);
    // The first line's hide was due at 3 s. This runs to 4 s, so a wait left over from it would
    // have closed the bubble.
    Run(3.0f);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_EQ(d->Message->text(), "second");
  }
  {
    SCOPED_TRACE("a hide before the automatic one fades at once and the wait is gone");
    CUI_Dialog* d = MakeBubble();
    d->Show("A", "first", 3.0f);
    Run(0.5f);
    d->Hide();
    EXPECT_EQ(d->waitSeq, nullptr);
    // Ends at 0.8 s, well before the automatic hide at 3 s, so the explicit Hide must have closed
    // it.
    Run(0.3f);
    EXPECT_FALSE(d->gameObject()->activeSelf());
  }
}

TEST_F(DialogTest, HideWhileTypingShowsTheWholeLineThenFades) {
  CUI_Dialog* d = MakeBubble();
  d->Show("A", "a line long enough to be typing still");
  // At twenty letters a second about four are typed by now, so the full text after Hide comes from
  // completing the line.
  Run(0.2f);
  d->Hide();
  EXPECT_EQ(d->Message->text(), "a line long enough to be typing still");
  EXPECT_TRUE(d->gameObject()->activeSelf());
  // The fade is caught part way here, then finished 0.3 s after Hide.
  Run(0.1f);
  EXPECT_LT(d->Background->color().a, 1.0f);
  Run(0.2f);
  EXPECT_FALSE(d->gameObject()->activeSelf());
}

TEST_F(DialogTest, CompleteAllShowTweenNowShowsTheWholeLine) {
  CUI_Dialog* d = MakeBubble();
  d->Show("A", "<b>bold</b> words");
  // No frame has run since Show, so the text is still empty and the message transparent; this call
  // has to finish both the typing and the fade.
  d->CompleteAllShowTweenNow();
  EXPECT_EQ(d->Message->text(), "<b>bold</b> words");
  EXPECT_FLOAT_EQ(d->Message->color().a, 1.0f);
}

TEST_F(DialogTest, PointerDirectionMirrorsTheBackground) {
  struct Case {
    CUI_Dialog::PointerDirection direction;
    engine::Vector3 scale;
  };
  // Left directions flip x and lower ones flip y, so UpperRight is the unmirrored picture.
  const Case cases[] = {{CUI_Dialog::PointerDirection::UpperLeft, {-1, 1, 1}},
                        {CUI_Dialog::PointerDirection::UpperRight, {1, 1, 1}},
                        {CUI_Dialog::PointerDirection::LowerLeft, {-1, -1, 1}},
                        {CUI_Dialog::PointerDirection::LowerRight, {1, -1, 1}}};
  CUI_Dialog* d = MakeBubble();
  for (const Case& c : cases) {
    d->SetPointerDirection(c.direction);
    EXPECT_EQ(d->Background->transform()->localScale(), c.scale) << static_cast<int>(c.direction);
  }
  // 7 is outside the named directions; such a value gives the same scale as LowerRight.
  d->SetPointerDirection(static_cast<CUI_Dialog::PointerDirection>(7));
  EXPECT_EQ(d->Background->transform()->localScale(), (engine::Vector3{1, -1, 1}));
}

TEST_F(DialogTest, HeightFollowsTheMessageWithAFloor) {
  struct Case {
    float messageHeight, messageScaleY, expected;
  };
  // The expected height is message height times its y scale plus 155, but at least 294: 300 × 0.5
  // + 155 = 305, while 100 + 155 = 255 is raised to 294.
  const Case cases[] = {{300, 1, 455}, {300, 0.5f, 305}, {100, 1, 294}, {400, 0.8f, 475}};
  for (const Case& c : cases) {
    CUI_Dialog* d = MakeBubble();
    Rect(d->Message->gameObject())->sizeDelta({400, c.messageHeight});
    d->Message->transform()->localScale({1, c.messageScaleY, 1});
    Step(0.016f);
    EXPECT_FLOAT_EQ(Rect(d->gameObject())->rect().height, c.expected) << c.messageHeight;
    EXPECT_FLOAT_EQ(Rect(d->gameObject())->rect().width, 500);
  }
}

TEST_F(DialogTest, RendererMakesTheBubbleOnItsOwnLayer) {
  CUI_Dialog* templ = MakeBubble();
  templ->gameObject()->SetActive(false);
  // An offset on the template, so the zero position checked below proves that Init resets it.
  templ->transform()->localPosition({5, 6, 7});
  GameObject* owner = GameObject::Create("View");
  // A layer set on the owner alone; finding it on the copy's Message shows that it reaches the
  // children as well as the root.
  owner->layer(9);
  GameObject* parent = GameObject::CreateUI("Parent");
  auto* renderer = owner->AddComponent<CUI_DialogRenderer>();
  renderer->dialogParent = engine::Ref<engine::Transform>(parent->transform());
  renderer->dialogPrefabRootScriptRef = engine::Ref<CUI_Dialog>(templ);
  EXPECT_EQ(renderer->DialogPrefabRootScript(), nullptr);
  renderer->Stop();  // nothing made yet: nothing to do

  renderer->Init();
  CUI_Dialog* made = renderer->DialogPrefabRootScript();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made, templ);
  EXPECT_EQ(made->transform()->parent(), parent->transform());
  EXPECT_EQ(made->transform()->localPosition(), engine::Vector3::zero());
  EXPECT_FALSE(made->gameObject()->activeSelf());
  EXPECT_EQ(made->gameObject()->layer(), 9);
  EXPECT_EQ(made->Message->gameObject()->layer(), 9);
  // The copy's parts are its own, not the template's.
  ASSERT_TRUE(made->Message);
  EXPECT_NE(made->Message.Get(), templ->Message.Get());
  EXPECT_EQ(made->Message->transform()->parent(), made->transform());

  made->Show("A", "hello");
  EXPECT_TRUE(made->gameObject()->activeSelf());
  // Hides without a fade: the bubble is inactive with no frame stepped.
  renderer->Stop();
  EXPECT_FALSE(made->gameObject()->activeSelf());
}

TEST_F(DialogTest, CameraTiltFollowsTheAccelerometer) {
  GameObject* cam = GameObject::Create("Camera");
  // Starts turned away, so facing straight ahead afterwards is the component's doing.
  cam->transform()->localEulerAngles({10, 20, 0});
  auto* gyro = cam->AddComponent<CL_CameraGyroControl>();
  {
    SCOPED_TRACE("lying flat, it settles facing straight ahead");
    engine::Accelerometer::SetAcceleration({0.0f, 0.0f, -1.0f});
    StepFrames(120, 0.05f);
    engine::Vector3 forward = cam->transform()->localRotation() * engine::Vector3(0, 0, 1);
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    EXPECT_EQ(gyro->buffer, (engine::Vector3{0, 0, 0}));
  }
  {
    SCOPED_TRACE("a strong tilt is capped at 0.3 and y is mirrored");
    // The x and y pull (3, 4) has length 5, so capping it at 0.3 scales it by 0.06 to (0.18,
    // 0.24), and mirroring y gives -0.24.
    engine::Accelerometer::SetAcceleration({3.0f, 4.0f, 0.0f});
    StepFrames(200, 0.05f);
    EXPECT_NEAR(gyro->buffer.x, 0.18f, 1e-5f);
    EXPECT_NEAR(gyro->buffer.y, -0.24f, 1e-5f);
    engine::Vector3 forward = cam->transform()->localRotation() * engine::Vector3(0, 0, 1);
    // The camera looks along (buffer.x, buffer.y, 15), so dividing by this length gives the unit
    // forward vector to compare with.
    float n = engine::Vector3(0.18f, -0.24f, 15.0f).magnitude();
    EXPECT_NEAR(forward.x, 0.18f / n, 1e-4f);
    EXPECT_NEAR(forward.y, -0.24f / n, 1e-4f);
    engine::Vector3 up = cam->transform()->localRotation() * engine::Vector3(0, 1, 0);
    // The pitch is slight, about 0.24 in 15, so up.y stays within 0.001 of 1.
    EXPECT_NEAR(up.x * 0 + up.y, 1.0f, 1e-3f);
  }
}

TEST_F(DialogTest, DestroyOnStartRemovesItsObject) {
  GameObject* go = GameObject::Create("EditorOnly");
  go->AddComponent<CL_DestoryOnStart>();
  // The Ref doesn't keep the object alive; it tests false once the object is destroyed.
  engine::Ref<GameObject> ref(go);
  Step(0.016f);
  Step(0.016f);
  EXPECT_FALSE(ref);
}

}  // namespace

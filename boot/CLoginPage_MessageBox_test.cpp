/*
 * Tests the login screen's message box through its buttons, and the small pair of texts beside it.
 * The box fixture wires three buttons and a transition that switches a frame, so the frame shows
 * whether the box is open. Answers are gathered in a list, which reveals a second answer as well
 * as a wrong one.
 */
#include "boot/CLoginPage_MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "boot/CLoginPage_TextPair.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using Result = CLoginPage_MessageBox::Result;

class LoginMessageBoxTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* root = engine::GameObject::CreateUI("LoginBox");
    // Awake connects the buttons, so the object may become active only after they have been
    // assigned.
    root->SetActive(false);
    box = root->AddComponent<CLoginPage_MessageBox>();
    auto child = [&](const char* name) { return engine::GameObject::CreateUI(name, root->transform()); };
    frame = child("Frame");
    auto* transition = root->AddComponent<CUI_Transition>();
    CUI_Transition::CTransitionData shown;
    shown.TransitionType = CUI_Transition::ETransitionType::GAMEOBJECT_ACTIVE;
    shown.GameObjectForTransition = frame;
    transition->TransitionData.push_back(shown);
    // The frame starts hidden, so that a test can tell an opened box from one that was never
    // shown.
    frame->SetActive(false);
    box->Transition = transition;
    ok = child("Ok")->AddComponent<CUI_UGUIButton>();
    yes = child("Yes")->AddComponent<CUI_UGUIButton>();
    no = child("No")->AddComponent<CUI_UGUIButton>();
    box->OkBtn = ok;
    box->YesBtn = yes;
    box->NoBtn = no;
    box->messageText = child("Message")->AddComponent<engine::Text>();
    root->SetActive(true);
    Step();
  }

  CLoginPage_MessageBox* box = nullptr;
  engine::GameObject* frame = nullptr;
  CUI_UGUIButton* ok = nullptr;
  CUI_UGUIButton* yes = nullptr;
  CUI_UGUIButton* no = nullptr;
};

TEST_F(LoginMessageBoxTest, TheFirstPressAnswersAndClosesTheBox) {
  std::vector<Result> answers;
  box->Set("Leave?", CLoginPage_MessageBox::MessageBoxType::YES_NO, [&](Result r) { answers.push_back(r); });
  EXPECT_EQ(box->messageText->text(), "Leave?");
  EXPECT_TRUE(yes->gameObject()->activeSelf() && no->gameObject()->activeSelf());
  EXPECT_FALSE(ok->gameObject()->activeSelf());
  // Set opens the box with its animation, so the frame is checked only after 30 frames.
  StepFrames(30);
  EXPECT_TRUE(frame->activeSelf());

  // Three clicks in a row without a frame between them: the first takes _canPress down, so the
  // other two add no answer even though the box is still visible.
  yes->SimulateClickOnce();
  no->SimulateClickOnce();
  yes->SimulateClickOnce();
  EXPECT_EQ(answers, std::vector<Result>{Result::YES});
  EXPECT_FALSE(box->canPress());
  EXPECT_TRUE(frame->activeSelf()) << "the box closes with its animation";
  StepFrames(30);
  EXPECT_FALSE(frame->activeSelf());

  // Set again: OK alone, and a press answers again.
  box->Set("Done", CLoginPage_MessageBox::MessageBoxType::OK, [&](Result r) { answers.push_back(r); });
  EXPECT_TRUE(ok->gameObject()->activeSelf());
  EXPECT_FALSE(yes->gameObject()->activeSelf() || no->gameObject()->activeSelf());
  ok->SimulateClickOnce();
  // The list still holds one YES from the first question, followed by the one OK of the second.
  EXPECT_EQ(answers, (std::vector<Result>{Result::YES, Result::OK}));
}

TEST_F(LoginMessageBoxTest, APressBeforeAnySetDoesNothing) {
  no->SimulateClickOnce();
  // Leaves time for any animation, so that a box opened by mistake would be seen.
  StepFrames(30);
  EXPECT_FALSE(frame->activeSelf());
}

class LoginTextPairTest : public engine::testing::EngineFixture {};

TEST_F(LoginTextPairTest, SetsOneOrBothTexts) {
  auto* go = engine::GameObject::CreateUI("Pair");
  auto* pair = go->AddComponent<CLoginPage_TextPair>();
  pair->_text1 = engine::GameObject::CreateUI("A", go->transform())->AddComponent<engine::Text>();
  pair->_text2 = engine::GameObject::CreateUI("B", go->transform())->AddComponent<engine::Text>();
  pair->SetText("one", "two");
  EXPECT_EQ(pair->_text1->text(), "one");
  EXPECT_EQ(pair->_text2->text(), "two");
  // Each text is now changed alone: SetText with one argument touches the second text and must
  // leave "uno" in the first.
  pair->SetText1("uno");
  pair->SetText("dos");
  EXPECT_EQ(pair->_text1->text(), "uno");
  EXPECT_EQ(pair->_text2->text(), "dos");
}

}  // namespace

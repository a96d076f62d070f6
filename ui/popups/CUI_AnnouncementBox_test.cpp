#include "ui/popups/CUI_AnnouncementBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/widgets/IUI_Button.h"

namespace {

using Result = CUI_AnnouncementBox::Result;

// Letters of the box's 36-point type are 18 wide and blanks 9, so a text of n letters with the
// six-blank gap is 18 n + 54 wide; the strip is 927 wide, so 100 letters are exactly twice it.
class AnnouncementBoxTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
    ui->AnnouncementBoxPerfabProxy = [](engine::Transform* parent) {
      CUI_AnnouncementBox* box = CUI_BuiltinBoxes::NewAnnouncementBox(parent);
      box->viewPort->sizeDelta({927.0f, 60.0f});
      return box;
    };
  }
  CUI_AnnouncementBox* Open(int letters, int32_t loops) {
    ui->AnnouncementBox(std::string(static_cast<size_t>(letters), 'A'),
                        [this](CUI_AnnouncementBox* box, Result r) {
                          answers.push_back(r);
                          last = box;
                        },
                        loops);
    return Current();
  }
  static CUI_AnnouncementBox* Current() {
    engine::GameObject* go = engine::GameObject::Find("CUI_AnnouncementBox");
    return go ? go->GetComponent<CUI_AnnouncementBox>() : nullptr;
  }
  static float MessageX(CUI_AnnouncementBox* box) { return box->_messageRectTransform->anchoredPosition().x; }

  std::vector<Result> answers;
  CUI_AnnouncementBox* last = nullptr;
};

TEST_F(AnnouncementBoxTest, AShortTextStandsStillAndClosesAfterTwentyRealSeconds) {
  CUI_AnnouncementBox* box = Open(100, 2);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Message->text(), std::string(100, 'A') + "      ");
  EXPECT_TRUE(overlay->IsItemInManage(box));
  EXPECT_EQ(box->anim->currentStateName(), "") << "the opening state starts at the next update";
  Step();
  EXPECT_EQ(box->anim->currentStateName(), "AnnouncementBoxIn");
  EXPECT_EQ(box->_messageRectTransform->pivot(), engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(MessageX(box), 0.0f);
  EXPECT_EQ(box->_cloneMessage.Get(), nullptr);
  engine::Time::timeScale(0.0f);  // real time goes on regardless
  for (int s = 0; s < 19; ++s) Step(0.016f, 1.0);
  EXPECT_FALSE(box->isDismissed());
  Step(0.016f, 1.0);
  EXPECT_TRUE(box->isDismissed());
  EXPECT_FALSE(overlay->IsItemInManage(box));
  engine::Time::timeScale(1.0f);
  StepFrames(70);
  EXPECT_EQ(Current(), nullptr) << "destroyed 1 s after closing";
}

TEST_F(AnnouncementBoxTest, ALongTextTicksAndClosesAfterItsPasses) {
  CUI_AnnouncementBox* box = Open(101, 2);
  ASSERT_NE(box->_cloneMessage.Get(), nullptr);
  auto* copy = dynamic_cast<engine::RectTransform*>(box->_cloneMessage->transform());
  EXPECT_EQ(copy->parent(), box->_messageRectTransform.Get());
  EXPECT_EQ(copy->anchorMin(), engine::Vector2(1.0f, 0.5f));
  EXPECT_EQ(copy->pivot(), engine::Vector2(0.0f, 0.5f));
  EXPECT_EQ(copy->anchoredPosition(), engine::Vector2(0.0f, 0.0f));
  StepFrames(59, 0.05f);
  EXPECT_EQ(MessageX(box), 0.0f) << "still for 3 s";
  StepFrames(2, 0.05f);
  EXPECT_LT(MessageX(box), 0.0f);
  // 200 units a second; a pass ends beyond half of the 1872-wide text.
  float previous = MessageX(box);
  int closedAtPass = -1;
  for (int frame = 0; frame < 400 && !box->isDismissed(); ++frame) {
    Step(0.05f);
    if (box->isDismissed()) closedAtPass = box->_loopCount;
    if (!box->isDismissed()) {
      EXPECT_LT(box->_loopCount, 2);
    }
    previous = MessageX(box);
  }
  EXPECT_EQ(closedAtPass, 2);
  Step(0.05f);
  EXPECT_LT(MessageX(box), previous) << "the ticker keeps moving while the box closes";
}

TEST_F(AnnouncementBoxTest, EndlessTickersStayAndALimitOfZeroEndsAfterTheStandingTime) {
  CUI_AnnouncementBox* endless = Open(150, -1);
  for (int s = 0; s < 60; ++s) StepFrames(10, 0.1f);
  EXPECT_FALSE(endless->isDismissed());
  EXPECT_GT(endless->_loopCount, 5);
  endless->Dismiss();
  StepFrames(70);

  CUI_AnnouncementBox* zero = Open(150, 0);
  for (int s = 0; s < 19; ++s) StepFrames(10, 0.1f);
  EXPECT_FALSE(zero->isDismissed());
  EXPECT_TRUE(zero->isScrolling());
  StepFrames(11, 0.1f);
  EXPECT_TRUE(zero->isDismissed());
}

TEST_F(AnnouncementBoxTest, ThePlayerClosesOnlyAfterTheOpeningAndNotAfterDismissal) {
  CUI_AnnouncementBox* box = Open(10, -1);
  Step();
  box->Exit->SimulateClickOnce();
  EXPECT_TRUE(answers.empty()) << "a press within 0.3 s does nothing";
  StepFrames(20);
  box->Exit->SimulateClickOnce();
  ui->Back();
  EXPECT_EQ(answers, (std::vector<Result>{Result::EXIT, Result::EXIT}));
  EXPECT_EQ(last, box);
  EXPECT_FALSE(box->isDismissed()) << "the callback decides";
  box->Dismiss();
  box->Exit->SimulateClickOnce();
  ui->Back();
  EXPECT_EQ(answers.size(), 2u);
  StepFrames(2);
  EXPECT_EQ(box->anim->currentStateName(), "AnnouncementBoxOut");
}

TEST_F(AnnouncementBoxTest, TheConsoleCommandOpensABoxThatItsCloseButtonDismisses) {
  CUI_AnnouncementBox command;
  EXPECT_EQ(command.CommandName(), "AnnouncementBox");
  engine::IEnumerator run = command.Request("Maintenance at 04:00");
  while (run.MoveNext()) {
  }
  EXPECT_EQ(command.GetRespondMessage(), "OK");
  EXPECT_FALSE(command.GetErrorMessage().has_value());
  CUI_AnnouncementBox* box = Current();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->_loopLimit, -1);
  EXPECT_EQ(box->Message->text(), "Maintenance at 04:00      ");
  StepFrames(20);
  box->Exit->SimulateClickOnce();
  EXPECT_TRUE(box->isDismissed());
}

}  // namespace

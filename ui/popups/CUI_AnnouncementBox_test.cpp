/*
 * Drives one announcement box through its life, from ignored early presses, through answers passed
 * to the callback, to dismissal and delayed destruction.
 */
#include "ui/popups/CUI_AnnouncementBox.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/popups/PopupTestSupport.h"

namespace {

using Result = CUI_AnnouncementBox::Result;

class AnnouncementBoxTest : public popuptest::PopupFixture {};

TEST_F(AnnouncementBoxTest, ClosingAnswersExitOnlyAfterTheOpeningAndNeverAfterDismiss) {
  std::vector<Result> answers;
  CUI_AnnouncementBox* box =
      ui->AnnouncementBox("Server maintenance", [&](CUI_AnnouncementBox*, Result r) { answers.push_back(r); }, -1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Message->text(), "Server maintenance      ");
  EXPECT_EQ(box->loopLimit(), -1);
  EXPECT_TRUE(overlay->IsItemInManage(box));
  Step();
  box->Exit->SimulateClickOnce();
  EXPECT_TRUE(answers.empty()) << "a press within 0.3 s is ignored";
  StepFrames(20);
  box->Exit->SimulateClickOnce();
  // Back goes through the same Answer() as the button, and canPress stays true until Dismiss, so
  // one click plus one back gives two EXITs.
  box->OnBackBtn();
  EXPECT_EQ(answers, (std::vector<Result>{Result::EXIT, Result::EXIT}));
  EXPECT_FALSE(box->isDismissed()) << "the callback decides whether the box goes";

  box->Dismiss();
  EXPECT_FALSE(overlay->IsItemInManage(box));
  // The box can still be pressed here because Dismiss destroys its object only after 1 s; the
  // cleared canPress is what stops the answer.
  box->Exit->SimulateClickOnce();
  EXPECT_EQ(answers.size(), 2u) << "no answers after Dismiss";
  StepFrames(70);
  EXPECT_EQ(engine::GameObject::Find("CUI_AnnouncementBox"), nullptr) << "destroyed 1 s after closing";
}

}  // namespace

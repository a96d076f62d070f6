#include "publish/kits/CPublishKit_None.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "publish/kits/CPublishManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

class CPublishKitNoneTest : public client_testing::GlobalManagerFixture {};

TEST_F(CPublishKitNoneTest, ExitAsksThePlayerAndQuitsOnlyOnYes) {
  CGlobalManager* gm = Boot();
  auto init = gm->StartCoroutine(CGlobalManager::Publish()->Init());
  ASSERT_TRUE(init.IsDone());
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::vector<bool> answers;
  for (auto [answer, quits] : {std::pair{CUI_MessageBox::Result::NO, false}, std::pair{CUI_MessageBox::Result::YES, true}}) {
    gm->Exit([&answers](bool ok) { answers.push_back(ok); });
    Step();
    auto boxes = ui->OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->BoxType, CUI_MessageBox::Type::YES_NO);
    EXPECT_EQ(boxes[0]->Text, CPublishKit_None::kExitText);
    boxes[0]->Press(answer);
    StepFrames(2);
    EXPECT_EQ(engine::Application::IsQuitRequested(), quits);
    EXPECT_FALSE(ui->IsLoadingBoxShown());
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

}  // namespace

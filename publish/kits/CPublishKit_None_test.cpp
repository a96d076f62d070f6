/*
 * Boots the game with its publish manager and drives the exit question through both answers. Each
 * round opens the box, clicks a button and checks the quit request and the reported answer.
 */
#include "publish/kits/CPublishKit_None.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "publish/kits/CPublishManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class CPublishKitNoneTest : public client_testing::GlobalManagerFixture {};

TEST_F(CPublishKitNoneTest, ExitAsksThePlayerAndQuitsOnlyOnYes) {
  CGlobalManager* gm = Boot();
  auto init = gm->StartCoroutine(CGlobalManager::Publish()->Init());
  ASSERT_TRUE(init.IsDone());
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::vector<bool> answers;
  // NO goes first, while no quit request stands yet; after YES a refusal could not be checked.
  for (auto [answer, quits] : {std::pair{CUI_MessageBox::Result::NO, false}, std::pair{CUI_MessageBox::Result::YES, true}}) {
    gm->Exit([&answers](bool ok) { answers.push_back(ok); });
    Step();
    auto boxes = ui->OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // A yes/no question shows the Yes button and hides the single Ok button.
    EXPECT_TRUE(boxes[0]->Yes->gameObject()->activeSelf());
    EXPECT_FALSE(boxes[0]->Ok->gameObject()->activeSelf());
    EXPECT_EQ(boxes[0]->MessageText(), CPublishKit_None::kExitText);
    StepFrames(20);  // the box takes answers 0.3 s after it opened
    (answer == CUI_MessageBox::Result::YES ? boxes[0]->Yes : boxes[0]->No)->SimulateClickOnce();
    StepFrames(2);
    EXPECT_EQ(engine::Application::IsQuitRequested(), quits);
    EXPECT_FALSE(ui->IsLoadingBoxShown());
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

}  // namespace

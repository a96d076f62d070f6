// The chapters that only talk, played on the lobby with the sample content's tutorial layer and
// texts: each line over the darkened screen in its order, the page they lead to (or the page left
// as it was), and one finish. Also the fixed ids of the message box's answers that chapters
// point at.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "data/CLocalizationManager.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "tutorial/QvTutorialDialogController.h"
#include "tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"
#include "tutorial/QvTutorialMasterManager.h"
#include "tutorial/QvTutorial_FreePlayStart.h"
#include "tutorial/QvTutorial_InBattleExample.h"
#include "tutorial/TutorialChapterTestSupport.h"

namespace dialogue_chapters_test {

using engine::GameObject;

QvTutorialDialogController* LiveDialog() { return tutorial_testing::LiveOne<QvTutorialDialogController>(); }

class DialogueChaptersTest : public tutorial_testing::ChapterFixture {
 protected:
  // The line shown whole by a press while it is typed, then the step ended by a press on the
  // darkened screen. Empty when no dialogue came.
  std::string ReadLine() {
    tutorial_testing::ChapterPlayer player = Player("");
    player.expectDarkened = true;
    return player.ReadLine();
  }
};

TEST_F(DialogueChaptersTest, EachLineComesInOrderOnItsPageAndTheChapterFinishesOnce) {
  struct Case {
    const char* chapter;
    int lines;
    const char* startPage;
    const char* pageDuringTheLines;  // the page the chapter leads to, or the one it was started on
  } cases[] = {
      {"FreePlayStart", 4, "Lobby/Team", "Lobby/StageSelect/Main/Stage"},
      {"InBattleExample", 3, "Lobby/Team", "Lobby/Team"},
      {"InBattleExample", 3, "Lobby", "Lobby"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chapter) + " from " + c.startPage);
    finishes = 0;
    GoAndSettle(c.startPage);
    ASSERT_EQ(History().CurrentUrl().url, c.startPage);
    tutorials->StartPlayChapterNow(c.chapter);
    ASSERT_EQ(tutorials->PlayingChapter(), std::optional<std::string>(c.chapter));
    for (int i = 1; i <= c.lines; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "Dialog_%03d00", i);
      const std::string expected = CLocalizationManager::GetString({"TutorialDialog", c.chapter, id});
      ASSERT_FALSE(expected.empty()) << id;
      EXPECT_EQ(ReadLine(), expected) << id;
      EXPECT_EQ(History().CurrentUrl().url, c.pageDuringTheLines) << id;
    }
    ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
    EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
    EXPECT_FALSE(tutorials->containerRoot->activeSelf());
    Step();
    EXPECT_EQ(LiveDialog(), nullptr) << "no line beyond the chapter's last";
    EXPECT_EQ(finishes, 1);
  }
}

// The event chapter's last step waits for the stage page's category button (the sample page has
// none: the fixture places one, as a page with event stages would) and ends on its press, which
// reaches the real button.
TEST_F(DialogueChaptersTest, TheEventChapterTalksOnTheStagePageAndEndsAtThePressOnTheCategoryButton) {
  tutorials->StartPlayChapterNow("Event");
  ASSERT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("Event"));
  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300", "Dialog_00400"}) {
    const std::string expected = CLocalizationManager::GetString({"TutorialDialog", "Event", id});
    ASSERT_FALSE(expected.empty()) << id;
    EXPECT_EQ(ReadLine(), expected) << id;
    EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/Stage") << id;
  }
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(finishes, 0) << "the step waits for its button";
  CL_StageSelect_MainPage_Overlay* page = nullptr;
  for (auto* found : GameObject::FindObjectsOfType<CL_StageSelect_MainPage_Overlay>(false)) page = found;
  ASSERT_NE(page, nullptr);
  GameObject* button = GameObject::CreateUI("CategoryBtn", page->transform());
  static_cast<engine::RectTransform*>(button->transform())->sizeDelta({200.0f, 80.0f});
  button->AddComponent<engine::Image>();
  auto* real = button->AddComponent<CUI_UGUIButton>();
  int realPresses = 0;
  real->OnPressed.Add([&](IUI_Button*) { ++realPresses; });
  button->AddComponent<QvTutorialCUIUGUIButtonRef>()->ID = "StageSelectPage_CategoryBtn";

  QvTutorialGOFollowTargetGlobalXYPos* copy = nullptr;
  ASSERT_TRUE(StepFramesUntil([&] {
    for (auto* found : GameObject::FindObjectsOfType<QvTutorialGOFollowTargetGlobalXYPos>(false))
      if (!found->IsPendingDestroy()) copy = found;
    return copy != nullptr;
  }));
  auto* copied = copy->gameObject()->GetComponent<QvTutorialCUIUGUIButtonRef>();
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied->Button(), nullptr);
  EXPECT_NE(copied->Button(), real);
  QvTutorialDialogController* dialog = LiveDialog();
  ASSERT_NE(dialog, nullptr) << "the button's line";
  StepFramesUntil([&] { return dialog->TextComplete(); }, 240);
  EXPECT_EQ(dialog->messageText->text(), CLocalizationManager::GetString({"TutorialDialog", "Event", "Dialog_00500"}));
  copied->Button()->SimulateClickOnce();
  EXPECT_EQ(realPresses, 1);
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
}

// A chapter points at a message box's answer by its fixed id; the highlighted copy's press reaches
// the real answer through its reference, so the box closes with that answer.
TEST_F(DialogueChaptersTest, TheMessageBoxAnswersCarryTheirIdsAndAPressThroughTheReferenceAnswersTheBox) {
  using Type = CUI_MessageBox::MessageBoxType;
  using Result = CUI_MessageBox::Result;
  struct Case {
    const char* id;
    Type type;
    Result answer;
  } cases[] = {
      {"MessageBoxYes", Type::YES_NO, Result::YES},
      {"MessageBoxNo", Type::YES_NO, Result::NO},
      {"MessageBoxOK", Type::OK, Result::OK},
  };
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_NE(ui, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<Result> answers;
    CUI_MessageBox* box = ui->MessageBox("Sure?", c.type, [&](CUI_MessageBox* answered, Result r) {
      answers.push_back(r);
      answered->Dismiss();  // as the box's caller closes it
    });
    ASSERT_NE(box, nullptr);
    StepFramesUntil([&] { return box->canPress(); }, 120);
    ASSERT_TRUE(QvTutorialChapterLogic::isButtonReady<QvTutorialCUIUGUIButtonRef>(c.id));
    EXPECT_EQ(QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>(c.id), nullptr) << "found only under its own kind";
    auto* ref = QvTutorialChapterLogic::getButton<QvTutorialCUIUGUIButtonRef>(c.id);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->gameObject()->GetComponentInParent<CUI_MessageBox>(), box);
    ref->TriggerClickToRealButton();
    StepFramesUntil([&] { return !answers.empty(); }, 120);
    EXPECT_EQ(answers, std::vector<Result>{c.answer});
    StepFrames(90, 1.0f / 60.0f);  // the box closes and goes
    EXPECT_FALSE(QvTutorialChapterLogic::isButtonReady<QvTutorialCUIUGUIButtonRef>(c.id));
  }
}

}  // namespace dialogue_chapters_test

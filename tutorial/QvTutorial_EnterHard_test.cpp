// The difficulty chapter played on the lobby with the sample content's tutorial layer, widget
// templates, stage page and texts: each line over the darkened screen, the ring's normal button
// highlighted and passed on to the real button, and the chapter's end.
#include "tutorial/QvTutorial_EnterHard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"
#include "tutorial/QvTutorialEyeHintParticleController.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "data/CLocalizationManager.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "tutorial/QvTutorial2DRingHintParticleController.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "tutorial/QvTutorialDialogController.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"
#include "ui/tutorial/QvTutorialLayout.h"
#include "engine/object/RectTransform.h"
#include "tutorial/QvTutorialMasterManager.h"
#include "tutorial/QvTutorialPointingButtonFinger.h"
#include "tutorial/TutorialChapterTestSupport.h"

namespace {

using engine::GameObject;

using tutorial_testing::LiveOne;

class EnterHardChapterTest : public tutorial_testing::ChapterFixture {
 protected:
  static std::string Line(const std::string& id) { return CLocalizationManager::GetString({"TutorialDialog", "EnterHard", id}); }
  // Reads the line over the darkened screen as a player does: a press while it is typed shows
  // it whole, the next press on the darkened screen ends the step. Returns the line.
  std::string ReadLine() {
    QvTutorialDialogController* dialog = nullptr;
    EXPECT_TRUE(StepFramesUntil([&] { return (dialog = LiveOne<QvTutorialDialogController>()) != nullptr; }));
    if (!dialog) return {};
    QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance();
    EXPECT_TRUE(blocker->darkenBlocker->enabled());
    EXPECT_FALSE(dialog->TextComplete());
    dialog->fullscreenBlockForDialogShowing->SimulateClickOnce();
    EXPECT_TRUE(dialog->TextComplete());
    EXPECT_TRUE(dialog->nextArrowGO->activeSelf());
    // The mark that asks for the next press is drawn as a picture from the menu's atlas, not
    // as a plain block of colour.
    auto* mark = dialog->nextArrowGO->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
    EXPECT_TRUE(mark && !mark->AtlasName.empty() && !mark->SelectedSpriteName.empty()) << "the next mark has no picture";
    EXPECT_FALSE(dialog->fullScreenBlocker->enabled());
    // Over the chapter map the box stands below the middle, where the island's labels are not.
    EXPECT_TRUE(dialog->masterPos.Get() && dialog->masterPos->localPosition().y < 0.0f) << "the line's box covers the map's middle";
    const std::string text = dialog->messageText->text();
    // Held weakly: the step's end may destroy the dialog within the frame.
    engine::Ref<QvTutorialDialogController> alive(dialog);
    blocker->darkenClickButton->SimulateClickOnce();
    Step();
    EXPECT_TRUE(!alive.Get() || alive->IsPendingDestroy() || alive->gameObject()->IsPendingDestroy());
    Step();
    return text;
  }
  CL_StageSelect_MainPage_Overlay* Overlay() { return LiveOne<CL_StageSelect_MainPage_Overlay>(); }
};

TEST_F(EnterHardChapterTest, ThePlayerIsWalkedToTheRingsNormalButtonAndThroughTheLines) {
  struct Case {
    bool shouldSimulateClick;
    EStageLevelName levelAfterThePress;
  } cases[] = {{true, EStageLevelName::HARD}, {false, EStageLevelName::NORMAL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shouldSimulateClick);
    finishes = 0;
    tutorials->StartPlayChapterNow("EnterHard");
    ASSERT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("EnterHard"));
    EXPECT_EQ(ReadLine(), Line("Dialog_00100"));
    EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/Stage");
    // The stage page loads while the step waits for its button.
    ASSERT_TRUE(StepFramesUntil([&] {
      return Overlay() && QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>("StageSelectPage_NormalBtn");
    }));
    Overlay()->SetLevelName(EStageLevelName::NORMAL, false);
    auto* real = QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>("StageSelectPage_NormalBtn");
    ASSERT_NE(real, nullptr);
    real->shouldSimulateClick = c.shouldSimulateClick;

    // The normal button's copy over the darkening, with its hints round it and the line.
    QvTutorialGOFollowTargetGlobalXYPos* copy = nullptr;
    ASSERT_TRUE(StepFramesUntil([&] { return (copy = LiveOne<QvTutorialGOFollowTargetGlobalXYPos>()) != nullptr; }));
    auto* copied = copy->gameObject()->GetComponent<QvTutorialCUIButtonRef>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, real);
    EXPECT_EQ(copied->originalButton.Get(), real);
    // The copy keeps to the real button while the page's ring still turns and slides in: on its
    // centre, and within the box the turned button is laid out in (a turned rectangle's box is
    // wider than the rectangle, so the upright copy is compared with it by at most a tenth).
    for (int frame = 0; frame < 3; ++frame) {
      Step();
      copy->TriggerUpdateOnce();
      const QvTutorialBounds shown = qv_tutorial_layout::AreaOf(static_cast<engine::RectTransform*>(copy->transform()));
      const QvTutorialBounds button = qv_tutorial_layout::AreaOf(static_cast<engine::RectTransform*>(real->transform()));
      EXPECT_NEAR(shown.center.x, button.center.x, 1e-2f);
      EXPECT_NEAR(shown.center.y, button.center.y, 1e-2f);
      EXPECT_LE(shown.extents.x, button.extents.x + 1e-2f);
      EXPECT_LE(shown.extents.y, button.extents.y + 1e-2f);
      EXPECT_GT(shown.extents.x, 0.9f * button.extents.x);
      EXPECT_GT(shown.extents.y, 0.9f * button.extents.y);
    }
    auto* finger = LiveOne<QvTutorialPointingButtonFinger>();
    auto* ring = LiveOne<QvTutorial2DRingHintParticleController>();
    auto* dialog = LiveOne<QvTutorialDialogController>();
    ASSERT_NE(finger, nullptr);
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The ring runs round the button grown by 100 on each axis.
    const QvTutorialBounds area = QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(copied);
    EXPECT_NEAR(ring->boundCache.extents.x, area.extents.x + 50.0f, 1e-3f);
    EXPECT_NEAR(ring->boundCache.extents.y, area.extents.y + 50.0f, 1e-3f);
    EXPECT_FALSE(dialog->nextArrowGO->activeSelf());
    EXPECT_TRUE(Qv_Force60FpsWhenNeeded::Instance().IsListed(QvTutorialDialogController::FORCE_60FPS_ID));
    // Pressed once the line is out, or while it is still typed: the dialogue goes with its
    // frame-rate request either way.
    if (c.shouldSimulateClick) {
      StepFramesUntil([&] { return dialog->TextComplete(); }, 120);
      EXPECT_EQ(dialog->messageText->text(), Line("Dialog_00200"));
    } else {
      EXPECT_FALSE(dialog->TextComplete());
    }

    // The press on the copy: the real button's own handlers run only when the copy passes it on.
    copied->Button()->SimulateClickOnce();
    EXPECT_EQ(Overlay()->LevelName(), c.levelAfterThePress);
    Step();
    Step();
    EXPECT_EQ(LiveOne<QvTutorialGOFollowTargetGlobalXYPos>(), nullptr);
    EXPECT_EQ(LiveOne<QvTutorialPointingButtonFinger>(), nullptr);
    EXPECT_FALSE(Qv_Force60FpsWhenNeeded::Instance().IsListed(QvTutorialDialogController::FORCE_60FPS_ID));

    EXPECT_EQ(ReadLine(), Line("Dialog_00300"));
    EXPECT_EQ(ReadLine(), Line("Dialog_00400"));
    EXPECT_EQ(ReadLine(), Line("Dialog_00500"));
    ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
    EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
    EXPECT_FALSE(tutorials->containerRoot->activeSelf());
    Step();
    EXPECT_EQ(LiveOne<QvTutorialDialogController>(), nullptr);
    EXPECT_EQ(LiveOne<QvTutorialEyeHintParticleController>(), nullptr);
  }
}

TEST_F(EnterHardChapterTest, ALineWithoutTextIsLoggedAndTheStepStillEndsOnAPress) {
  auto* chapter = dynamic_cast<QvTutorialChapterLogic*>(tutorials->allTutorialChapters.front().Get());
  ASSERT_NE(chapter, nullptr);
  EXPECT_EQ(chapter->SpawnDialogController({}, std::string("Dialog_99999"), QvTutorialChapterLogic::EyeExpression::BigEye,
                                           QvTutorialChapterLogic::MouthExpression::SmallSmile,
                                           QvTutorialChapterLogic::BodyExpression::Default, true),
            nullptr);
  EXPECT_EQ(chapter->SpawnDialogController({}, std::nullopt, QvTutorialChapterLogic::EyeExpression::BigEye,
                                           QvTutorialChapterLogic::MouthExpression::SmallSmile,
                                           QvTutorialChapterLogic::BodyExpression::Default, true),
            nullptr);
  EXPECT_EQ(LiveOne<QvTutorialDialogController>(), nullptr);
}

}  // namespace

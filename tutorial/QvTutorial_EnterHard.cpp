/*
 * Runs five steps as a coroutine, each yielded and ended by a press before the next one is built.
 * Four show a line over the whole darkened screen; the second highlights a button and can pass the
 * press on to it. Each step fills its own ProcessParam, so a face or timing set for one does not
 * carry into the next.
 */
#include "tutorial/QvTutorial_EnterHard.h"

#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_EnterHard);

engine::IEnumerator QvTutorial_EnterHard::DoHardcodedConcreteChapterLogic() {
  qv_tutorial_actions::ChapterOneStagePage();
  // The lines over the chapter map stand below its middle, clear of the island's chapter and base
  // labels they talk about.
  QvTutorialBounds overTheMap;
  // The bounds mark a spot above the middle, and the box goes to the other side: with y at 200 its
  // local y comes out below zero.
  overTheMap.center = {0.0f, 200.0f, 0.0f};
  overTheMap.extents = {0.5f, 0.5f, 0.5f};
  ProcessParam first;
  first.bounds = overTheMap;
  first.DialogMessageID = "Dialog_00100";
  first.waitBeforeDarken = 0.5f;
  first.mouthExpression = MouthExpression::OMouth;
  first.bodyExpression = BodyExpression::HandTouchFace;
  auto step1 = FullScreenBlockClick(first);
  co_yield step1;

  ProcessParam normal;
  normal.DialogMessageID = "Dialog_00200";
  normal.waitBeforeDarken = 0.0f;
  normal.darkenDuration = 0.0f;
  // The page may still be loading, so the step waits for this button. With shouldSimulateClick
  // off, the press ends the step but leaves the difficulty unchanged.
  auto step2 = ButtonBlockClick<QvTutorialCUIButtonRef>("StageSelectPage_NormalBtn", normal);
  co_yield step2;

  ProcessParam third;
  third.bounds = overTheMap;
  third.DialogMessageID = "Dialog_00300";
  third.eyeExpression = EyeExpression::EyeGlass;
  third.bodyExpression = BodyExpression::HandTouchFace;
  auto step3 = FullScreenBlockClick(third);
  co_yield step3;

  ProcessParam fourth;
  fourth.bounds = overTheMap;
  fourth.DialogMessageID = "Dialog_00400";
  fourth.waitBeforeDarken = 0.0f;
  fourth.darkenDuration = 0.0f;
  fourth.eyeExpression = EyeExpression::Happy;
  fourth.mouthExpression = MouthExpression::BigSmile;
  auto step4 = FullScreenBlockClick(fourth);
  co_yield step4;

  ProcessParam fifth;
  fifth.bounds = overTheMap;
  fifth.DialogMessageID = "Dialog_00500";
  fifth.waitBeforeDarken = 0.0f;
  fifth.darkenDuration = 0.0f;
  fifth.eyeExpression = EyeExpression::Happy;
  auto step5 = FullScreenBlockClick(fifth);
  co_yield step5;
}

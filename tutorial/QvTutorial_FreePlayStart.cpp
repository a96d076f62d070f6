/*
 * Speaks four lines over chapter 1's stage page, yielding them one after another so that a click
 * on the screen leads to the next.
 */
#include "tutorial/QvTutorial_FreePlayStart.h"

#include "tutorial/QvTutorialChapterActions.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_FreePlayStart);

engine::IEnumerator QvTutorial_FreePlayStart::DoHardcodedConcreteChapterLogic() {
  qv_tutorial_actions::ChapterOneStagePage();
  // Leaves the darkening times at their defaults, so the page darkens in the ordinary way before
  // the first line.
  ProcessParam first;
  first.DialogMessageID = "Dialog_00100";
  first.mouthExpression = MouthExpression::OMouth;
  auto step1 = FullScreenBlockClick(first);
  co_yield step1;

  ProcessParam second;
  second.DialogMessageID = "Dialog_00200";
  // Zero wait and zero duration carry the darkness over from the line before; the later lines do
  // the same.
  second.waitBeforeDarken = 0.0f;
  second.darkenDuration = 0.0f;
  auto step2 = FullScreenBlockClick(second);
  co_yield step2;

  ProcessParam third;
  third.DialogMessageID = "Dialog_00300";
  third.waitBeforeDarken = 0.0f;
  third.darkenDuration = 0.0f;
  third.eyeExpression = EyeExpression::EyeGlass;
  third.bodyExpression = BodyExpression::HandTouchFace;
  auto step3 = FullScreenBlockClick(third);
  co_yield step3;

  // A fresh parameter set, so the eyes and body chosen for the third line do not carry into this
  // one.
  ProcessParam fourth;
  fourth.DialogMessageID = "Dialog_00400";
  fourth.waitBeforeDarken = 0.0f;
  fourth.darkenDuration = 0.0f;
  fourth.mouthExpression = MouthExpression::BigSmile;
  auto step4 = FullScreenBlockClick(fourth);
  co_yield step4;
}

/*
 * Plays three guide lines in turn, with no page change before them and no button to find.
 */
#include "tutorial/QvTutorial_InBattleExample.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_InBattleExample);

engine::IEnumerator QvTutorial_InBattleExample::DoHardcodedConcreteChapterLogic() {
  ProcessParam first;
  first.DialogMessageID = "Dialog_00100";
  // Holds the first line back a little, giving the screen beneath time to be seen before it
  // darkens.
  first.waitBeforeDarken = 1.0f;
  first.mouthExpression = MouthExpression::OMouth;
  auto step1 = FullScreenBlockClick(first);
  co_yield step1;

  ProcessParam second;
  second.DialogMessageID = "Dialog_00200";
  // The screen is already dark from the first line, so this one and the next follow without a
  // pause.
  second.waitBeforeDarken = 0.0f;
  second.darkenDuration = 0.0f;
  second.eyeExpression = EyeExpression::Happy;
  second.mouthExpression = MouthExpression::OMouth;
  second.bodyExpression = BodyExpression::HandTouchFace;
  auto step2 = FullScreenBlockClick(second);
  co_yield step2;

  ProcessParam third;
  third.DialogMessageID = "Dialog_00300";
  third.waitBeforeDarken = 0.0f;
  third.darkenDuration = 0.0f;
  third.mouthExpression = MouthExpression::BigSmile;
  auto step3 = FullScreenBlockClick(third);
  co_yield step3;
}

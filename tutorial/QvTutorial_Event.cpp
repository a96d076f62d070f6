/*
 * Speaks four lines over the darkened stage page and then has the player press the category
 * button. The page is requested before the first step, so the lines appear over it and the button
 * can be found. Each step waits for its press before the next begins.
 */
#include "tutorial/QvTutorial_Event.h"

#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_Event);

engine::IEnumerator QvTutorial_Event::DoHardcodedConcreteChapterLogic() {
  qv_tutorial_actions::ChapterOneStagePage();
  ProcessParam first;
  first.DialogMessageID = "Dialog_00100";
  auto step1 = FullScreenBlockClick(first);
  co_yield step1;

  ProcessParam second;
  second.DialogMessageID = "Dialog_00200";
  // Zero wait and zero duration keep the screen from fading again between lines that follow one
  // another directly.
  second.waitBeforeDarken = 0.0f;
  second.darkenDuration = 0.0f;
  second.mouthExpression = MouthExpression::OMouth;
  auto step2 = FullScreenBlockClick(second);
  co_yield step2;

  ProcessParam third;
  third.DialogMessageID = "Dialog_00300";
  third.waitBeforeDarken = 0.0f;
  third.darkenDuration = 0.0f;
  auto step3 = FullScreenBlockClick(third);
  co_yield step3;

  ProcessParam fourth;
  fourth.DialogMessageID = "Dialog_00400";
  fourth.waitBeforeDarken = 0.0f;
  fourth.darkenDuration = 0.0f;
  fourth.eyeExpression = EyeExpression::Happy;
  fourth.mouthExpression = MouthExpression::BigSmile;
  auto step4 = FullScreenBlockClick(fourth);
  co_yield step4;

  ProcessParam category;
  category.DialogMessageID = "Dialog_00500";
  category.waitBeforeDarken = 0.5f;
  category.mouthExpression = MouthExpression::BigSmile;
  // The lookup goes by reference kind as well as id, so this must stay the kind the category
  // button registers with.
  auto step5 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectPage_CategoryBtn", category);
  co_yield step5;
}

/*
 * Walks the player from a stage button to the team page, has the stamina bar pressed, speaks five
 * lines and ends on the button into the battle. Every step is described by a ProcessParam, and the
 * coroutine yields the steps in order. The spoken lines come from a local table, so their order
 * there is the order on screen.
 */
#include "tutorial/QvTutorial_Stamina.h"

#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_Stamina);

engine::IEnumerator QvTutorial_Stamina::DoHardcodedConcreteChapterLogic() {
  qv_tutorial_actions::ChapterOneStagePage();
  // The list is put at a fixed scroll position before the step highlights a button inside it.
  qv_tutorial_actions::ScrollStageList(0.0f);
  // The stage lists register their buttons with this reference kind.
  auto step1 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s02n", ProcessParam{});
  co_yield step1;

  ProcessParam start;
  // Zero wait and zero duration darken the screen at once, with no fade between steps.
  start.waitBeforeDarken = 0.0f;
  start.darkenDuration = 0.0f;
  auto step2 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleStartButton", start);
  co_yield step2;

  ProcessParam bar;
  bar.DialogMessageID = "Dialog_00050";
  bar.waitBeforeDarken = 0.0f;
  bar.darkenDuration = 0.0f;
  auto step3 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("TeamSelect_Unit0_BronzeStamina", bar);
  co_yield step3;

  // The lines stand against a small box above and right of the centre, clear of the stamina bar.
  QvTutorialBounds dontBlockArea;
  dontBlockArea.center = {200.0f, 200.0f, 0.0f};
  dontBlockArea.extents = {0.5f, 0.5f, 0.5f};
  struct Line {
    const char* id;
    EyeExpression eye;
    MouthExpression mouth;
    BodyExpression body;
  };
  const Line lines[] = {
      {"Dialog_00100", EyeExpression::Happy, MouthExpression::BigSmile, BodyExpression::Default},
      {"Dialog_00200", EyeExpression::BigEye, MouthExpression::OMouth, BodyExpression::HandTouchFace},
      {"Dialog_00300", EyeExpression::EyeGlass, MouthExpression::SmallSmile, BodyExpression::HandTouchFace},
      {"Dialog_00400", EyeExpression::BigEye, MouthExpression::BigSmile, BodyExpression::Default},
      {"Dialog_00500", EyeExpression::BigEye, MouthExpression::SmallSmile, BodyExpression::Default},
  };
  // A fresh ProcessParam for each row keeps one line's expressions from carrying over into the
  // next.
  for (const Line& line : lines) {
    ProcessParam talk;
    talk.DialogMessageID = std::string(line.id);
    talk.waitBeforeDarken = 0.0f;
    talk.darkenDuration = 0.0f;
    talk.eyeExpression = line.eye;
    talk.mouthExpression = line.mouth;
    talk.bodyExpression = line.body;
    // The box steers only where the dialogue stands; the press is still taken on the full screen.
    talk.bounds = dontBlockArea;
    auto step = FullScreenBlockClick(talk);
    co_yield step;
  }

  ProcessParam go;
  go.DialogMessageID = "Dialog_00600";
  go.waitBeforeDarken = 0.0f;
  go.darkenDuration = 0.0f;
  go.eyeExpression = EyeExpression::Happy;
  go.mouthExpression = MouthExpression::BigSmile;
  // Three button steps and five lines come before this one, which makes it the ninth.
  auto step9 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleRealGOButton", go);
  co_yield step9;
}

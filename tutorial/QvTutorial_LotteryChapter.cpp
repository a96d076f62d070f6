/*
 * Takes the player from the stage page to a confirmed lottery draw in one coroutine, yielding each
 * step before building the next. It first sets up the page history, then alternates spoken lines
 * with button presses. The tutorial layer's place above the message box is state on the shared
 * manager, so it is switched on and off around the last two steps.
 */
#include "tutorial/QvTutorial_LotteryChapter.h"

#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialMasterManager.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_LotteryChapter);

engine::IEnumerator QvTutorial_LotteryChapter::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  // Starting from an empty history puts a known pair of pages under step4's exit press, whatever
  // the player had open before.
  qv_tutorial_actions::EmptyHistory();
  goToURL("Lobby/StageSelect");
  goToURL("Lobby/StageSelect/Stage");
  auto step1 = FullScreenBlockClick(Param("Dialog_00100", 1.0f, 0.25f, E::BigEye, M::OMouth));
  co_yield step1;
  auto step2 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::Happy, M::OMouth, B::HandTouchFace));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00300", 0.0f, 0.0f, E::BigEye, M::BigSmile));
  co_yield step3;
  auto step4 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param(std::nullopt, 0.5f));
  co_yield step4;

  qv_tutorial_actions::OpenMenu();
  auto step5 = ButtonBlockClick<QvTutorialCUIButtonRef>(
      "LotteryButton", Param("Dialog_00600", 0.25f, 0.25f, E::EyeGlass, M::SmallSmile, B::HandTouchFace));
  co_yield step5;
  auto step6 = ButtonBlockClick<QvTutorialCUIButtonRef>("LotterySingleButton", Param("Dialog_00700", 1.0f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step6;

  // The draw asks for its confirmation in a message box: the layer goes above it meanwhile.
  QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance();
  if (manager) manager->SetHigherThanMessageBox(true);
  auto step7 = FullScreenBlockClick(Param("Dialog_00800", 1.0f));
  co_yield step7;
  auto step8 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param("Dialog_00900", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step8;
  // The manager is looked up again because the two steps above span many frames, and the earlier
  // pointer may no longer be valid.
  if ((manager = QvTutorialMasterManager::Instance())) manager->SetHigherThanMessageBox(false);
}

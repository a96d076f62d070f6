/*
 * Guides the player out of the stage page, through the team tab and on to a character's level-up,
 * ending with the confirming message box. Most steps highlight a button whose press brings up what
 * the next step needs, so they cannot be reordered freely. Steps given std::nullopt show no line.
 */
#include "tutorial/QvTutorial_ExpUp.h"

#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_ExpUp);

engine::IEnumerator QvTutorial_ExpUp::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  // Set before any page is opened, because the tenth step picks a unit by its place in this order.
  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  qv_tutorial_actions::ChapterOneStagePage();
  auto step1 = FullScreenBlockClick(Param("Dialog_00100", 0.25f, 0.25f, E::BigEye, M::OMouth));
  co_yield step1;
  auto step2 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00300", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step3;
  auto step4 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_00400", 0.5f));
  co_yield step4;
  // The same button is pressed twice in a row: the first press, with a line, leaves one page, and
  // this one leaves the next without a word.
  auto step5 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param(std::nullopt));
  co_yield step5;
  qv_tutorial_actions::OpenMenu();
  auto step6 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamTab", Param("Dialog_00500"));
  co_yield step6;
  auto step7 = ButtonBlockClick<QvTutorialCUIButtonRef>("RaiseButton", Param(std::nullopt));
  co_yield step7;
  auto step8 = ButtonBlockClick<QvTutorialCUIButtonRef>("CharExpLevelUpButton", Param(std::nullopt));
  co_yield step8;
  auto step9 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharExpLevelUp_SelectCharButton", Param("Dialog_00600", 0.25f, 0.25f, E::EyeGlass));
  co_yield step9;
  // Index 0 means the first unit in ascending obtain order, so the choice depends on the sorting
  // requested at the start.
  auto step10 = UnitSelectPageCharBlockClick_SortByObtainOrderAscending("TeamUnitItem_0", std::nullopt);
  co_yield step10;
  auto step11 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharExpLevelUp_InsertExpItemButton",
                                                             Param("Dialog_00700", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step11;
  auto step12 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharExpLevelUp_SelectTargetExpItemButton0",
                                                             Param("Dialog_00800", 0.25f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step12;
  auto step13 = FullScreenBlockClick(Param("Dialog_00900", 0.25f, 0.25f, E::EyeGlass));
  co_yield step13;
  auto step14 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharExpLevelUp_ConfirmExpUpgradeButton",
                                                             Param("Dialog_01000", 0.0f, 0.0f, E::EyeGlass, M::BigSmile));
  co_yield step14;
  // Raise and Lower enclose the message box step alone; Lower runs once the press on yes has ended
  // it.
  qv_tutorial_steps::Raise();
  auto step15 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt));
  co_yield step15;
  qv_tutorial_steps::Lower();
  // Reached only after the last step, so a chapter ended earlier is not recorded here.
  qv_tutorial_actions::Record(chapterID);
}

/*
 * Walks the player through raising a unit: four lines, the choice of the unit, the item, and two
 * confirmations. The sort order and the page history are set up before the first step, and the
 * chapter is recorded after the last one. Steps that press a message box button stand between
 * Raise and Lower, which have to stay paired.
 */
#include "tutorial/QvTutorialV2_ExpUp.h"

#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"

CLIENT_REGISTER_COMPONENT(QvTutorialV2_ExpUp);

engine::IEnumerator QvTutorialV2_ExpUp::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  // Sets the order the unit list is shown in before it is used, so that TeamUnitItem_0 below means
  // the unit obtained first.
  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  qv_tutorial_actions::EmptyHistory();
  goToURL("Lobby/Team");
  // Opened on top of the team page, which therefore lies beneath it in the history.
  goToURL("Lobby/Team/Bred");
  auto step1 = FullScreenBlockClick(Param("Dialog_00100", 0.25f, 0.25f, E::BigEye, M::OMouth));
  co_yield step1;
  auto step2 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00300", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step3;
  auto step4 = FullScreenBlockClick(Param("Dialog_00600", 0.0f, 0.0f));
  co_yield step4;
  auto step5 = UnitSelectPageCharBlockClick_SortByObtainOrderAscending("TeamUnitItem_0", std::nullopt);
  co_yield step5;
  auto step6 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharExpLevelUp_InsertExpItemButton",
                                                            Param("Dialog_00700", 1.0f, 1.0f, E::Happy, M::BigSmile));
  co_yield step6;
  auto step7 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharExpLevelUp_SelectTargetExpItemButton0",
                                                            Param("Dialog_00800", 0.25f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step7;
  // Called before the step that points into the message box; Lower follows once the press is done,
  // so the ordinary page buttons are highlighted at the usual level again.
  qv_tutorial_steps::Raise();
  auto step8 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param("Dialog_00900", 0.25f, 0.25f, E::EyeGlass));
  co_yield step8;
  qv_tutorial_steps::Lower();
  auto step9 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("UnitBred_ConfirmUpgradeButton",
                                                            Param("Dialog_01000", 0.0f, 0.0f, E::EyeGlass, M::BigSmile));
  co_yield step9;
  qv_tutorial_steps::Raise();
  auto step10 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt));
  co_yield step10;
  qv_tutorial_steps::Lower();
  // Stands after the second confirmation, so a player who leaves earlier does not reach this
  // record.
  qv_tutorial_actions::Record(chapterID);
}

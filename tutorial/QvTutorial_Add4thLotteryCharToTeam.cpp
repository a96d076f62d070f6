/*
 * Scripts a chapter that starts on the lottery page, fills a team place and ends at a battle's
 * start button. It yields its steps one after another, with direct calls between them for
 * navigation, menu and list position. The unit list's order is fixed at the very start because a
 * later step picks its unit by position. Progress is recorded midway, once the unit is placed, and
 * not at the end.
 */
#include "tutorial/QvTutorial_Add4thLotteryCharToTeam.h"

#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_Add4thLotteryCharToTeam);

engine::IEnumerator QvTutorial_Add4thLotteryCharToTeam::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  // Must come before the unit list is used: the step on TeamUnitItem_4 relies on ascending order
  // of obtaining, and under another order the same index would point at a different unit.
  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  auto step1 = fullScreenInputBlockWait(2.0f);
  co_yield step1;

  // The history is emptied before the jump, not after, so the lottery page is entered on a cleared
  // history.
  qv_tutorial_actions::EmptyHistory();
  goToURL("Lobby/Lottery");
  auto step2 = FullScreenBlockClick(Param("Dialog_00100", 1.0f));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::BigEye, M::BigSmile));
  co_yield step3;

  qv_tutorial_actions::OpenMenu();
  // Dialogue ids and step numbers do not run in parallel: the lines go from 00200 to 00400 here,
  // so neither can be worked out from the other.
  auto step4 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamTab", Param("Dialog_00400"));
  co_yield step4;
  qv_tutorial_actions::TeamZero();
  auto step5 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamButton", Param(std::nullopt));
  co_yield step5;
  // Counting from zero, 0_3 is the first team's fourth place.
  auto step6 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("TeamUnitThumb_0_3", Param("Dialog_00500"));
  co_yield step6;
  // Index 4 is the fifth unit obtained. This helper takes the line's id directly instead of a
  // parameter block.
  auto step7 = UnitSelectPageCharBlockClick_SortByObtainOrderAscending("TeamUnitItem_4", "Dialog_00600");
  co_yield step7;

  // The unit is placed: from here on the chapter counts as done even if it is left.
  qv_tutorial_actions::Record(chapterID);
  auto step8 = FullScreenBlockClick(Param("Dialog_00700", 0.25f, 0.25f, E::Happy, M::BigSmile));
  co_yield step8;
  auto step9 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_00800"));
  co_yield step9;
  auto step10 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param(std::nullopt));
  co_yield step10;

  qv_tutorial_actions::OpenMenu();
  auto step11 = ButtonBlockClick<QvTutorialCUIButtonRef>("StageSelectTab", Param(std::nullopt));
  co_yield step11;
  auto step12 = ButtonBlockClick<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_1", Param(std::nullopt, 0.5f));
  co_yield step12;
  // The third stage sits below the list's first screen: the list is held where it shows.
  qv_tutorial_actions::ScrollStageList(0.35f);
  // The stage lists register their buttons with this reference kind.
  auto step13 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s03n", Param(std::nullopt));
  co_yield step13;
  auto step14 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleStartButton", Param(std::nullopt));
  co_yield step14;
  // Spoken between the two battle buttons, so the last button is pointed at only after the player
  // has clicked this line away.
  auto step15 = FullScreenBlockClick(Param("Dialog_00900", 0.25f, 0.25f, E::Happy, M::BigSmile));
  co_yield step15;
  auto step16 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleRealGOButton", Param(std::nullopt, 0.0f, 0.5f));
  co_yield step16;
}

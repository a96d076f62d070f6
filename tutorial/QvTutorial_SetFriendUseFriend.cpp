/*
 * Teaches support units in two halves within one coroutine: the player's own unit is set on the
 * friend page, then a friend's unit is taken on the way into a stage. Steps are yielded in turn,
 * and the chapter is recorded between the halves, so leaving during the second still counts. The
 * id of the last button to press is not fixed: it is worked out from the current page's parameters
 * when that step is built.
 */
#include "tutorial/QvTutorial_SetFriendUseFriend.h"

#include <optional>

#include "core/cson/CSON.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_SetFriendUseFriend);

// Builds the id from the current URL's parameters, so it must be called while the page that
// carries TeamIndex is the current one. Places count from zero, which makes 3 the fourth:
// TeamIndex 1 gives TeamUnitThumb_1_3_Overlay.
std::string QvTutorial_SetFriendUseFriend::FriendSlotID() {
  // Kept optional because 0 is a real team index: a missing value gives TeamUnitThumb__3_Overlay
  // and not the id of team 0.
  std::optional<int32_t> team;
  if (auto* history = CLobbyManager::History()) {
    const CUI_URL::URL current = history->CurrentUrl();
    // A URL can come without parameters, so the pointer is tested before it is read.
    if (current.cson) team = current.cson->GetInt("TeamIndex");
  }
  return "TeamUnitThumb_" + (team ? std::to_string(*team) : std::string()) + "_3_Overlay";
}

engine::IEnumerator QvTutorial_SetFriendUseFriend::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  // Fixes the list order that step8 relies on when it names the unit by position, TeamUnitItem_4
  // being the fifth.
  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  qv_tutorial_actions::EmptyHistory();
  // The home page is laid under the stage page so that the exit pressed in step1 lands on it.
  // Dialog ids do not follow the playing order: 00300 is spoken before 00100.
  goToURL("Lobby");
  goToURL("Lobby/StageSelect/Main");
  auto step1 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_00300", 0.5f));
  co_yield step1;

  qv_tutorial_actions::OpenMenu();
  auto step2 = FullScreenBlockClick(Param("Dialog_00100", 1.0f, 0.25f, E::BigEye, M::OMouth));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step3;
  auto step4 = ButtonBlockClick<QvTutorialCUIButtonRef>("FriendTab", Param("Dialog_00400"));
  co_yield step4;
  auto step5 = FullScreenBlockClick(Param("Dialog_00500"));
  co_yield step5;
  auto step6 = ButtonBlockClick<QvTutorialCUIButtonRef>("SetSupportUnitButton", Param("Dialog_00600", 0.25f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step6;
  // The line stands against a box left of the unit card, clear of it.
  ProcessParam thumb = Param("Dialog_00610", 1.0f);
  QvTutorialBounds beside;
  beside.center = {300.0f, 540.0f, 0.0f};
  beside.extents = {50.0f, 50.0f, 50.0f};
  thumb.bounds = beside;
  auto step7 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("SupportUnitThumb", thumb);
  co_yield step7;
  auto step8 = UnitSelectPageCharBlockClick_SortByObtainOrderAscending("TeamUnitItem_4", std::nullopt);
  co_yield step8;

  // The support unit is set: from here on the chapter counts as done even if it is left.
  qv_tutorial_actions::Record(chapterID);
  auto step9 = FullScreenBlockClick(Param("Dialog_00700", 0.0f, 0.0f));
  co_yield step9;
  auto step10 = FullScreenBlockClick(Param("Dialog_00800", 0.0f, 0.0f, E::BigEye, M::OMouth));
  co_yield step10;
  auto step11 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_00900", 0.0f, 0.0f));
  co_yield step11;
  // A second exit is needed because the support page was opened from the friend page, so one press
  // only goes back to the latter.
  auto step12 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param(std::nullopt));
  co_yield step12;

  qv_tutorial_actions::OpenMenu();
  // Input stays blocked for a moment after the menu is opened, before the tab is pointed at.
  auto step13 = fullScreenInputBlockWait(1.0f);
  co_yield step13;
  auto step14 = ButtonBlockClick<QvTutorialCUIButtonRef>("StageSelectTab", Param("Dialog_01000"));
  co_yield step14;
  auto step15 = ButtonBlockClick<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_2", Param(std::nullopt, 0.5f));
  co_yield step15;
  // Scrolled before step16 is built, so that the stage button is in view when it is pointed at.
  qv_tutorial_actions::ScrollStageList(0.0f);
  auto step16 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c02s02n", Param("Dialog_01100"));
  co_yield step16;
  auto step17 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleStartButton", Param(std::nullopt));
  co_yield step17;
  auto step18 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("SelectFriendUnitSupportButton",
                                                             Param("Dialog_01400", 0.25f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step18;
  // The team the friend list was opened for names the place to point at.
  auto step19 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>(FriendSlotID(), Param("Dialog_01600"));
  co_yield step19;
  auto step20 = FullScreenBlockClick(Param("Dialog_01700", 0.25f, 0.25f, E::Happy, M::BigSmile));
  co_yield step20;
  auto step21 = FullScreenBlockClick(Param("Dialog_01800", 0.25f, 0.25f, E::Happy, M::BigSmile));
  co_yield step21;
}

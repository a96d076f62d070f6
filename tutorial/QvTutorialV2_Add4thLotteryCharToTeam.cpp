#include "tutorial/QvTutorialV2_Add4thLotteryCharToTeam.h"

#include "core/cson/CSON.h"
#include "lobby/CUI_URL.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"

CLIENT_REGISTER_COMPONENT(QvTutorialV2_Add4thLotteryCharToTeam);

engine::IEnumerator QvTutorialV2_Add4thLotteryCharToTeam::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  // Past the stage this chapter leads to, there is nothing left to show.
  if (qv_tutorial_actions::OwnsFlag("_Chapter_001_02")) co_return;

  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  auto step1 = fullScreenInputBlockWait(2.0f);
  co_yield step1;

  qv_tutorial_actions::EmptyHistory();
  goToURL("Lobby/Lottery");
  auto step2 = FullScreenBlockClick(Param("Dialog_00100", 1.0f));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::BigEye, M::BigSmile));
  co_yield step3;

  qv_tutorial_actions::OpenMenu();
  qv_tutorial_actions::TeamZero();
  qv_tutorial_actions::EmptyHistory();
  CSON::CSONPtr stagePage = CSON::New();
  stagePage->SetBoolean("Animated", true);
  stagePage->SetString("Chapter", "_Chapter_1");
  stagePage->SetString("StageLevel", "NORMAL");
  CUI_URL::Go("Lobby/StageSelect/Main/Stage", stagePage);
  qv_tutorial_actions::ScrollStageList(0.35f);
  auto step4 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s02n", Param(std::nullopt));
  co_yield step4;
  auto step5 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleStartButton", Param(std::nullopt));
  co_yield step5;
  auto step6 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("TeamUnitThumb_0_3", Param("Dialog_00500"));
  co_yield step6;
  auto step7 = UnitSelectPageCharBlockClick_SortByObtainOrderAscending("TeamUnitItem_4", "Dialog_00600");
  co_yield step7;

  // The unit is placed: from here on the chapter counts as done even if it is left.
  qv_tutorial_actions::Record(chapterID);
  auto step8 = FullScreenBlockClick(Param("Dialog_00700", 0.25f, 0.25f, E::Happy, M::BigSmile));
  co_yield step8;
  auto step9 = FullScreenBlockClick(Param("Dialog_00900", 0.25f, 0.25f, E::Happy, M::BigSmile));
  co_yield step9;
  auto step10 = ButtonBlockClick<QvTutorialCUIButtonRef>("BattleRealGOButton", Param(std::nullopt, 0.0f, 0.5f));
  co_yield step10;
}

/*
 * Leads the player through raising one unit's skill, as a single coroutine that registers itself
 * as a component. Steps are built into named locals and yielded one after another, with the
 * navigation calls and the chapter record placed between them. The last part leaves button presses
 * behind and waits on the announcement itself before a closing line.
 */
#include "tutorial/QvTutorial_SkillUp.h"

#include <memory>

#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"
#include "lobby/presentations/QvCharSkillLevelUpPrefab.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_SkillUp);

engine::IEnumerator QvTutorial_SkillUp::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  // Set before the pages open, because step 7 picks its unit by place: TeamUnitItem_0 means the
  // first entry under this sort order.
  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  qv_tutorial_actions::ChapterOneStagePage();
  auto step1 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_00100", 0.5f));
  co_yield step1;
  auto step2 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_00200", 0.5f, 0.25f, E::BigEye, M::OMouth, B::HandTouchFace));
  co_yield step2;
  qv_tutorial_actions::OpenMenu();
  auto step3 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamTab", Param("Dialog_00300"));
  co_yield step3;
  auto step4 = ButtonBlockClick<QvTutorialCUIButtonRef>("RaiseButton", Param(std::nullopt));
  co_yield step4;
  auto step5 = ButtonBlockClick<QvTutorialCUIButtonRef>("CharSkillLevelUpButton", Param("Dialog_00400", 0.25f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step5;
  // The template argument has to match the reference kind the button carries; the id alone does
  // not find it.
  auto step6 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharSkillLevelUp_SelectCharButton", Param(std::nullopt));
  co_yield step6;
  auto step7 = UnitSelectPageCharBlockClick_SortByObtainOrderAscending("TeamUnitItem_0", "Dialog_00600");
  co_yield step7;
  auto step8 = FullScreenBlockClick(Param("Dialog_00610"));
  co_yield step8;
  auto step9 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharLevelUp_UpgradeNowButton", Param("Dialog_00700", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step9;
  qv_tutorial_steps::Raise();
  auto step10 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt));
  co_yield step10;
  qv_tutorial_steps::Lower();
  // The skill is raised: from here on the chapter counts as done even if it is left.
  qv_tutorial_actions::Record(chapterID);
  // The handler below needs a live announcement to attach to, so its instance is awaited first.
  auto step11 = qv_tutorial_steps::Until([] { return QvCharSkillLevelUpPrefab::IsInstanceExist(); });
  co_yield step11;
  // Shared between the event handler and the wait condition, so the flag stays valid for the
  // handler even if this coroutine is gone when the announcement finishes.
  auto shown = std::make_shared<bool>(false);
  if (QvCharSkillLevelUpPrefab* announcement = QvCharSkillLevelUpPrefab::Instance())
    announcement->OnAllFinished.Add([shown] { *shown = true; });
  auto step12 = qv_tutorial_steps::Until([shown] { return *shown; });
  co_yield step12;
  auto step13 = FullScreenBlockClick(Param("Dialog_01100", 0.0f, 0.0f, E::EyeGlass));
  co_yield step13;
}

/*
 * Leads the player through raising a unit's active skill, as one coroutine of yielded steps. A
 * step is built and then yielded, so the next begins only once the player's press or the awaited
 * condition has ended it. The chapter is recorded between the confirmation and the announcement,
 * so the last waits no longer decide whether it counts.
 */
#include "tutorial/QvTutorialV2_SkillUp.h"

#include <memory>

#include "core/cson/CSON.h"
#include "lobby/CUI_URL.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"
#include "lobby/presentations/QvCharSkillLevelUpPrefab.h"

CLIENT_REGISTER_COMPONENT(QvTutorialV2_SkillUp);

engine::IEnumerator QvTutorialV2_SkillUp::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  qv_tutorial_actions::EmptyHistory();
  goToURL("Lobby/Team");
  CSON::CSONPtr upgrade = CSON::New();
  upgrade->SetString("UpgradeType", "ActiveSkill");
  CUI_URL::Go("Lobby/Team/Upgrade", upgrade);
  auto step1 = FullScreenBlockClick(Param("Dialog_00400"));
  co_yield step1;
  auto step2 = UnitSelectPageCharBlockClick_SortByObtainOrderAscending("TeamUnitItem_0", "Dialog_00600");
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00610"));
  co_yield step3;
  auto step4 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("CharLevelUp_UpgradeNowButton", Param("Dialog_00700", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step4;
  // Only the step that points at the message box's own button runs raised; it is lowered again
  // before anything else is shown.
  qv_tutorial_steps::Raise();
  auto step5 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt));
  co_yield step5;
  qv_tutorial_steps::Lower();
  // The skill is raised: from here on the chapter counts as done even if it is left.
  qv_tutorial_actions::Record(chapterID);
  auto step6 = qv_tutorial_steps::Until([] { return QvCharSkillLevelUpPrefab::IsInstanceExist(); });
  co_yield step6;
  // Handler, wait and coroutine share the flag, so a late announcement still writes to live memory
  // if the chapter was stopped first.
  auto shown = std::make_shared<bool>(false);
  if (QvCharSkillLevelUpPrefab* announcement = QvCharSkillLevelUpPrefab::Instance())
    announcement->OnAllFinished.Add([shown] { *shown = true; });
  auto step7 = qv_tutorial_steps::Until([shown] { return *shown; });
  co_yield step7;
  auto step8 = FullScreenBlockClick(Param("Dialog_01100", 0.0f, 0.0f, E::EyeGlass));
  co_yield step8;
}

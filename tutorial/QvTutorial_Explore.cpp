/*
 * Runs the exploring lesson as one coroutine: each step is built into a local, yielded, and the
 * next line runs once that step is over. Control passes from three spoken lines to a chain of
 * button presses, with the message box presses bracketed by Raise and Lower. The collect is
 * different, since it ends by events: two shared flags are set by listeners on the explore page
 * and on the item popup, and polling steps wait for them. The chapter is recorded right after the
 * first level-up, well before its last step.
 */
#include "tutorial/QvTutorial_Explore.h"

#include <memory>

#include "core/base/CLog.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_ExplorePage.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_Explore);

engine::IEnumerator QvTutorial_Explore::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  using qv_tutorial_steps::Lower;
  using qv_tutorial_steps::Raise;
  // Must come before step9, which picks a unit by its position in the list: TeamUnitItem_0 is the
  // intended unit only while the list is in the order set here.
  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  qv_tutorial_actions::ChapterOneStagePage();
  auto step1 = FullScreenBlockClick(Param("Dialog_00100"));
  co_yield step1;
  auto step2 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::EyeGlass));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00300", 0.0f, 0.0f, E::EyeGlass, M::BigSmile, B::HandTouchFace));
  co_yield step3;
  auto step4 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("StageSelectPage_ExploreChapterBtn", Param("Dialog_00400", 0.5f, 0.25f, E::Happy));
  co_yield step4;
  // A step given std::nullopt for its dialog id points at its button without a spoken line.
  auto step5 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_LevelUpButton", Param(std::nullopt));
  co_yield step5;
  // Raise stands before the step that points into the message box and Lower after it; every
  // confirmation in this chapter keeps the pair, so a new exit between the two would leave the
  // raised state behind.
  Raise();
  auto step6 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt, 1.0f));
  co_yield step6;
  Lower();
  // The branch is raised: from here on the chapter counts as done even if it is left.
  qv_tutorial_actions::Record(chapterID);
  auto step7 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_AddWork0Btn", Param(std::nullopt));
  co_yield step7;
  auto step8 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_WorkScheme0_SelectBtn", Param(std::nullopt));
  co_yield step8;
  auto step9 = UnitSelectPageCharBlockClick_SortByObtainOrderAscending("TeamUnitItem_0", std::nullopt);
  co_yield step9;
  // A unit that stands in a team is asked about first.
  if (qv_tutorial_steps::IsTeamMember("_Unit_c0004")) {
    // The pair sits inside the branch together with the press, so a unit that is in no team skips
    // all three and the next step starts lowered either way.
    Raise();
    auto step10 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt, 1.0f));
    co_yield step10;
    Lower();
  }
  auto step11 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_WorkScheme0_BoostBtn", Param(std::nullopt));
  co_yield step11;
  Raise();
  auto step12 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt, 1.0f));
  co_yield step12;
  Lower();

  // Watch the collect: the explore page reports when everything collected has been handed out.
  auto collected = std::make_shared<bool>(false);
  // Tells whether a listener was really attached. It stays false both when the stage page does not
  // exist and when its explore page is null or of another type, and it decides below whether
  // step16 runs.
  bool watching = false;
  if (CL_StageSelectPage::IsInstanceExist())
    if (auto* explore = dynamic_cast<CL_StageSelect_ExplorePage*>(CL_StageSelectPage::Instance()->ExplorePage.Get())) {
      // Attached before step13 presses the collect button, so a report that comes at once is not
      // missed. The lambda holds its own share of the flag, so it still writes to live memory if
      // the coroutine is dropped before the event fires.
      explore->OnCollectFinishedCompletely.Add([collected] { *collected = true; });
      watching = true;
    }
  // Only logged: the chapter goes on, as the button steps do not need this pointer.
  if (!watching) CLog::Error("CL_StageSelect_ExplorePage.Instance is null");
  auto step13 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_WorkScheme0_GetAllBtn", Param(std::nullopt));
  co_yield step13;
  // The popup appears some time after the press, so its instance is awaited before a listener can
  // be attached to it.
  auto step14 = qv_tutorial_steps::Until([] { return Qv_GenericGetItemsPrefabMasterController::IsInstanceExist(); });
  co_yield step14;
  auto gotItems = std::make_shared<bool>(false);
  if (Qv_GenericGetItemsPrefabMasterController* items = Qv_GenericGetItemsPrefabMasterController::Instance())
    items->OnFinish.Add([gotItems] { *gotItems = true; });
  auto step15 = qv_tutorial_steps::Until([gotItems] { return *gotItems; });
  co_yield step15;
  // Without the explore page nothing would ever report the collect: the wait is passed over.
  if (watching) {
    // The report may already have come while the popup was showing; the flag remembers it, so the
    // condition then holds at the first check.
    auto step16 = qv_tutorial_steps::Until([collected] { return *collected; });
    co_yield step16;
  }
  auto step17 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_LevelUpButton", Param(std::nullopt));
  co_yield step17;
  Raise();
  auto step18 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt, 1.0f));
  co_yield step18;
  Lower();
}

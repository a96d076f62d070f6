/*
 * Takes the player through raising a branch and running its first work, from opening the explore
 * page to collecting the result. The pages are opened with parameters, then the steps press their
 * way through, and the chapter is recorded halfway, once the branch is raised. After the unit is
 * chosen the path depends on its state: up to two message boxes are answered, and the checks here
 * have to agree with the boxes the game shows, or a step would wait for a button that is not
 * there.
 */
#include "tutorial/QvTutorialV2_Explore.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "lobby/CUI_URL.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"

CLIENT_REGISTER_COMPONENT(QvTutorialV2_Explore);

namespace {

// Whether the unit lacks the stamina the branch's first work asks for. A work missing from the
// branch table asks for nothing.
bool ShortOfStamina(CPlayerInfo::CUnitInventory::Unit* unit) {
  // No unit means no rest prompt to answer, so the caller skips that step.
  if (!unit) return false;
  auto scheme = CDatabase::Branch().GetWorkSchemeData("_BWS_01_01");
  if (!scheme) {
    CLog::Error("Tutorial: the work scheme _BWS_01_01 is not in the branch table; the unit counts as rested enough");
    return false;
  }
  // Having exactly the stamina asked for is enough: if the work asks for 10, a unit with 9 is
  // short and one with 10 is not.
  return unit->Stamina() < scheme->Stamina;
}

}  // namespace

engine::IEnumerator QvTutorialV2_Explore::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  using qv_tutorial_steps::Lower;
  using qv_tutorial_steps::Raise;
  // Comes before the unit page opens, because step9 picks by position and item 0 has to be the
  // unit obtained first.
  UpdateUnitSelectPrefabSortByObtainOrderAscending();
  qv_tutorial_actions::EmptyHistory();
  goToURL("Lobby/StageSelect/Main");
  CSON::CSONPtr stage = CSON::New();
  stage->SetString("Chapter", "_Chapter_1");
  stage->SetString("StageLevel", "NORMAL");
  // The chapter's stage page goes into the history before the explore page, with the chapter and
  // level it is to show.
  CUI_URL::Go("Lobby/StageSelect/Main/Stage", stage);
  CSON::CSONPtr branch = CSON::New();
  branch->SetString("BranchId", "_Branch_01");
  CUI_URL::Go("Lobby/StageSelect/Main/Explore", branch);
  auto step1 = FullScreenBlockClick(Param("Dialog_00100"));
  co_yield step1;
  auto step2 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::EyeGlass));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00300", 0.0f, 0.0f, E::EyeGlass, M::BigSmile, B::HandTouchFace));
  co_yield step3;
  auto step4 = FullScreenBlockClick(Param("Dialog_00400", 0.25f, 0.25f, E::Happy));
  co_yield step4;
  auto step5 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_LevelUpButton", Param(std::nullopt));
  co_yield step5;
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

  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // The prompts are predicted from _Unit_c0004 while step9 picks the first unit in obtain order,
  // so both must be the same unit for the branches below to match. A null result is passed on and
  // counts as not short of stamina.
  auto invUnit = info ? info->UnitInventory()->GetUnitByUnitId("_Unit_c0004", true) : nullptr;
  // A unit that stands in a team is asked about first; a tired one is offered a rest, declined.
  if (qv_tutorial_steps::IsTeamMember("_Unit_c0004")) {
    Raise();
    auto step10 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt, 1.0f));
    co_yield step10;
    Lower();
  }
  // Checked separately from the team question, since both can apply: a tired team member gets Yes
  // for the first box and No for the second, a rested unit outside the teams gets neither.
  if (ShortOfStamina(invUnit.get())) {
    Raise();
    auto step11 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxNo", Param(std::nullopt, 1.0f));
    co_yield step11;
    Lower();
  }
  auto step12 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_WorkScheme0_BoostBtn", Param(std::nullopt));
  co_yield step12;
  // The boost asks for confirmation as well, so the step is bracketed like the earlier message
  // boxes.
  Raise();
  auto step13 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param(std::nullopt, 1.0f));
  co_yield step13;
  Lower();
  auto step14 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("Explore_WorkScheme0_GetAllBtn", Param(std::nullopt));
  co_yield step14;
}

/*
 * Scripts the forging chapter in two nested coroutines, one that crafts and collects a weapon and
 * one that equips it. The entry coroutine prepares the pages and the team, then yields the two in
 * that order. The second depends on the first twice over: it needs the crafted weapon, and it
 * starts from the menu that the first leaves open. Steps that more than pointing at a button
 * requires, such as collecting and dragging, come from shared step helpers that are handed this
 * chapter.
 */
#include "tutorial/QvTutorial_CreateWeaponAndInstall.h"

#include <string>

#include "core/base/CLog.h"
#include "lobby/team/CTeamSelectPage.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"
#include "ui/tutorial/QvTutorialUGUIButtonRef.h"

CLIENT_REGISTER_COMPONENT(QvTutorial_CreateWeaponAndInstall);

namespace {

// Reads the count once, so the logged number and the returned one are the same.
int32_t LoggedWeaponCount() {
  const int32_t count = qv_tutorial_steps::GetAllWeaponCount();
  CLog::Debug("Tutorial weapon count: " + std::to_string(count));
  return count;
}

}  // namespace

engine::IEnumerator QvTutorial_CreateWeaponAndInstall::DoHardcodedConcreteChapterLogic() {
  qv_tutorial_actions::EmptyHistory();
  // The parent page is visited before its stage page, on a history that has just been emptied, so
  // the visits are made in the order a player would walk them.
  goToURL("Lobby/StageSelect");
  goToURL("Lobby/StageSelect/Stage");
  // Done before the first line is spoken. The install half later opens thumb 0_0, which is this
  // same place, so another unit or place here would change whose deck is edited.
  qv_tutorial_steps::PutUnitIntoFirstTeamFirstPlace("_Unit_c0004");
  auto create = createNewSwordWeapon();
  co_yield create;
  auto install = installNewSwordWeapon();
  co_yield install;
}

// Ends with the menu open, as installNewSwordWeapon expects. Leaving the chapter before the craft
// is paid leaves it unrecorded by this function.
engine::IEnumerator QvTutorial_CreateWeaponAndInstall::createNewSwordWeapon() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  auto step1 = FullScreenBlockClick(Param("Dialog_00100", 1.0f));
  co_yield step1;
  auto step2 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::BigEye, M::BigSmile, B::HandTouchFace));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00300", 0.0f, 0.0f));
  co_yield step3;
  auto step4 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_00400", 0.5f, 0.25f, E::Happy, M::BigSmile));
  co_yield step4;
  qv_tutorial_actions::OpenMenu();
  auto step5 = ButtonBlockClick<QvTutorialCUIButtonRef>("ForgeTab", Param("Dialog_00600", 0.25f, 0.25f, E::BigEye, M::OMouth));
  co_yield step5;
  auto step6 = FullScreenBlockClick(Param("Dialog_00700", 1.0f));
  co_yield step6;
  auto step7 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("ForgeRequestListItem_0", Param(std::nullopt));
  co_yield step7;
  auto step8 = FullScreenBlockClick(Param("Dialog_00900", 0.5f));
  co_yield step8;
  // The recipe list stays readable behind the highlight.
  ProcessParam recipe = Param("Dialog_01000", 0.5f, 0.25f, E::BigEye, M::OMouth);
  recipe.darkenIntensity = 0.05f;
  // This recipe entry is looked up under a third reference kind, unlike the other forge buttons in
  // this method.
  auto step9 = ButtonBlockClick<QvTutorialUGUIButtonRef>("ForgeRequestItemList__Recipe_sw001v2", recipe);
  co_yield step9;
  auto step10 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("ForgeMakeButton", Param("Dialog_01100", 0.5f));
  co_yield step10;
  auto step11 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("ForgePayAndStartCraftButton", Param(std::nullopt, 0.5f));
  co_yield step11;

  // The craft is paid: from here on the chapter counts as done even if it is left.
  qv_tutorial_actions::Record(chapterID);
  // The baseline for the collecting step, so it has to be read before that step runs. For example,
  // with 3 weapons owned at this point, 3 is what the helper receives. Despite the variable's
  // name, the number comes from the count of all weapons.
  const int32_t originalSwordCountOwned = LoggedWeaponCount();
  auto collect = qv_tutorial_steps::CollectCraftedWeapon(*this, originalSwordCountOwned);
  co_yield collect;

  auto step14 = FullScreenBlockClick(Param("Dialog_01400", 1.25f, 0.25f, E::BigEye, M::OMouth));
  co_yield step14;
  auto step15 = FullScreenBlockClick(Param("Dialog_01500", 0.0f, 0.0f, E::BigEye, M::BigSmile));
  co_yield step15;
  auto step16 = FullScreenBlockClick(Param("Dialog_01700", 0.0f, 0.0f, E::EyeGlass));
  co_yield step16;
  auto step17 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_01800", 0.5f));
  co_yield step17;
  // Without this call the next coroutine's first step would point at TeamTab with no menu opened
  // for it.
  qv_tutorial_actions::OpenMenu();
}

// Expects the menu to be open already, since its first step goes straight to TeamTab.
engine::IEnumerator QvTutorial_CreateWeaponAndInstall::installNewSwordWeapon() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  auto step1 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamTab", Param("Dialog_02000"));
  co_yield step1;
  qv_tutorial_actions::TeamZero();
  auto step2 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamButton", Param("Dialog_02100"));
  co_yield step2;
  // The press on the team button does not guarantee that the page exists yet, so the chapter polls
  // for it before touching it.
  auto step3 = qv_tutorial_steps::Until([] { return CTeamSelectPage::IsInstanceExist(); });
  co_yield step3;
  // The instance is fetched afresh and checked for null. A page already showing weapons is put
  // back to units first, because the next step has the player press the unit/weapon switch, which
  // should lead to the weapon side.
  if (CTeamSelectPage* page = CTeamSelectPage::Instance())
    if (page->PageType() == CTeamSelectPage::Page::WEAPON) page->SetPage(CTeamSelectPage::Page::UNIT, true);
  auto step4 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamSwitchUnitWeapon", Param("Dialog_02200", 1.0f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step4;
  // Zero-based again: first team, first place.
  auto step5 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("TeamUnitWeaponEditThumb_0_0", Param("Dialog_02300", 1.0f));
  co_yield step5;
  auto step6 = FullScreenBlockClick(Param("Dialog_02400"));
  co_yield step6;
  // This step is a drag, not a press. Its positions are literals, so a change to the page's layout
  // has to be carried over here by hand.
  auto step7 = qv_tutorial_steps::DragInstallWeapon(*this, 0.35f, {-275.0f, 215.0f}, {660.0f, 320.0f});
  co_yield step7;
  auto step8 = FullScreenBlockClick(Param("Dialog_02500"));
  co_yield step8;
  auto step9 = FullScreenBlockClick(Param("Dialog_02700", 0.0f, 0.0f, E::EyeGlass, M::SmallSmile, B::HandTouchFace));
  co_yield step9;
}

/*
 * Plays the forging chapter as one coroutine made of two halves run in sequence: crafting a sword
 * at the forge, then dragging it into a unit's deck. The entry method prepares the pages and the
 * team, then yields each half and resumes when that half has ended. The halves share no fields;
 * the second relies on the menu the first opens at its end and on the unit placed in the first
 * team beforehand.
 */
#include "tutorial/QvTutorialV2_CreateWeaponAndInstall.h"

#include "lobby/team/CTeamSelectPage.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialChapterSteps.h"
#include "ui/tutorial/QvTutorialUGUIButtonRef.h"

CLIENT_REGISTER_COMPONENT(QvTutorialV2_CreateWeaponAndInstall);

engine::IEnumerator QvTutorialV2_CreateWeaponAndInstall::DoHardcodedConcreteChapterLogic() {
  qv_tutorial_actions::EmptyHistory();
  goToURL("Lobby/Forge");
  goToURL("Lobby/Forge/ForgeRequest");
  // Done before either half runs, because the install half points at the deck button ending in
  // _0_0, that is team 0, place 0, and needs a unit standing there.
  qv_tutorial_steps::PutUnitIntoFirstTeamFirstPlace("_Unit_c0004");
  auto create = createNewSwordWeapon();
  co_yield create;
  auto install = installNewSwordWeapon();
  co_yield install;
}

engine::IEnumerator QvTutorialV2_CreateWeaponAndInstall::createNewSwordWeapon() {
  using E = EyeExpression;
  using M = MouthExpression;
  auto step1 = FullScreenBlockClick(Param("Dialog_00600", 1.0f, 0.25f, E::BigEye, M::OMouth));
  co_yield step1;
  // With nullopt instead of a dialog id the step highlights the button and waits for the press
  // without a spoken line.
  auto step2 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("ForgeRequestListItem_0", Param(std::nullopt));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00900", 0.5f));
  co_yield step3;
  // The recipe list stays readable behind the highlight.
  ProcessParam recipe = Param("Dialog_01000", 0.5f, 0.25f, E::BigEye, M::OMouth);
  recipe.darkenIntensity = 0.05f;
  auto step4 = ButtonBlockClick<QvTutorialUGUIButtonRef>("ForgeRequestItemList__Recipe_sw001v2", recipe);
  co_yield step4;
  auto step5 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("ForgeMakeButton", Param("Dialog_01100", 0.5f));
  co_yield step5;
  auto step6 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("ForgePayAndStartCraftButton", Param(std::nullopt, 0.5f));
  co_yield step6;

  // The craft is paid: from here on the chapter counts as done even if it is left.
  qv_tutorial_actions::Record(chapterID);
  // Counted before the collect step starts, which takes it as the number to compare with; counted
  // afterwards it could already include the new sword.
  const int32_t originalSwordCountOwned = qv_tutorial_steps::GetAllWeaponCount();
  auto collect = qv_tutorial_steps::CollectCraftedWeapon(*this, originalSwordCountOwned);
  co_yield collect;

  auto step9 = FullScreenBlockClick(Param("Dialog_01400", 2.75f, 0.25f, E::BigEye, M::OMouth));
  co_yield step9;
  auto step10 = FullScreenBlockClick(Param("Dialog_01500", 0.0f, 0.0f, E::BigEye, M::BigSmile));
  co_yield step10;
  auto step11 = FullScreenBlockClick(Param("Dialog_01700", 0.0f, 0.0f, E::EyeGlass));
  co_yield step11;
  // Leaving the forge comes before OpenMenu, since the next half begins by pressing TeamTab.
  auto step12 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param("Dialog_01800", 0.5f));
  co_yield step12;
  qv_tutorial_actions::OpenMenu();
}

engine::IEnumerator QvTutorialV2_CreateWeaponAndInstall::installNewSwordWeapon() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  auto step1 = ButtonBlockClick<QvTutorialCUIButtonRef>("TeamTab", Param("Dialog_02000"));
  co_yield step1;
  qv_tutorial_actions::TeamZero();
  // The tab press and the page's creation need not fall in the same frame, so the chapter waits
  // here before it asks for the page instance.
  auto step2 = qv_tutorial_steps::Until([] { return CTeamSelectPage::IsInstanceExist(); });
  co_yield step2;
  // A page standing on WEAPON is turned to UNIT before the next step points at a unit's quick deck
  // button; a page in another view is left as it is.
  if (CTeamSelectPage* page = CTeamSelectPage::Instance())
    if (page->PageType() == CTeamSelectPage::Page::WEAPON) page->SetPage(CTeamSelectPage::Page::UNIT, true);
  auto step3 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("TeamUnitFastWeaponDeckEditButton_0_0", Param("Dialog_02300", 1.0f));
  co_yield step3;
  auto step4 = FullScreenBlockClick(Param("Dialog_02400"));
  co_yield step4;
  // Blocked outside the band, but nothing darkened.
  auto step5 = qv_tutorial_steps::DragInstallWeapon(*this, 0.0f, {-450.0f, 215.0f}, {610.0f, 150.0f});
  co_yield step5;
  auto step6 = FullScreenBlockClick(Param("Dialog_02500"));
  co_yield step6;
  auto step7 = FullScreenBlockClick(Param("Dialog_02700", 0.0f, 0.0f, E::EyeGlass, M::SmallSmile, B::HandTouchFace));
  co_yield step7;
}

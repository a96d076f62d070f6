/*
 * Brings a player with few units to the lottery and through a single draw, or ends without showing
 * anything for one who owns more. The unit count read at the start decides between the two paths.
 * The short path grants two progress flags; the long one goes from the stage map through the menu
 * to the unit pool and then confirms the draw in a message box, with the tutorial lifted above
 * that box for its last two steps.
 */
#include "tutorial/QvTutorialV2_LotteryChapter.h"

#include <string>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "lobby/CUI_URL.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterActions.h"
#include "tutorial/QvTutorialMasterManager.h"

CLIENT_REGISTER_COMPONENT(QvTutorialV2_LotteryChapter);

engine::IEnumerator QvTutorialV2_LotteryChapter::DoHardcodedConcreteChapterLogic() {
  using E = EyeExpression;
  using M = MouthExpression;
  using B = BodyExpression;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // Without player info the count is 0, which leads to the full walk.
  const size_t unitLen = info ? info->UnitInventory()->GetAllUnit(true).size() : 0;
  CLog::Debug("[QvTutorialV2_LotteryChapter] DoHardcodedConcreteChapterLogic: unitLen:" + std::to_string(unitLen) + ",");
  // Three units still get the walk; a fourth makes the chapter pass over.
  if (unitLen > 3) {
    // Drawn already: the lottery's flags are granted one after the other, and nothing is shown.
    for (const char* flag : {"_Flag_LotteryEntered", "Tut2_Gacha2"}) {
      CGameProgressManager* progress = CGlobalManager::GameProgress();
      // With no progress manager the remaining flags are skipped and the chapter still ends
      // normally.
      if (!progress) break;
      auto grant = progress->SetFlag(flag, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
      // Yielding here makes the second flag wait until the request for the first has ended.
      co_yield grant;
    }
    co_return;
  }

  qv_tutorial_actions::EmptyHistory();
  goToURL("Lobby");
  goToURL("Lobby/StageSelect/Main");
  auto step1 = FullScreenBlockClick(Param("Dialog_00100", 1.0f, 0.25f, E::BigEye, M::OMouth));
  co_yield step1;
  auto step2 = FullScreenBlockClick(Param("Dialog_00200", 0.0f, 0.0f, E::Happy, M::OMouth, B::HandTouchFace));
  co_yield step2;
  auto step3 = FullScreenBlockClick(Param("Dialog_00300", 0.0f, 0.0f, E::BigEye, M::BigSmile));
  co_yield step3;
  auto step4 = ButtonBlockClick<QvTutorialCUIButtonRef>("TopLeftExit", Param(std::nullopt, 0.5f));
  co_yield step4;

  qv_tutorial_actions::OpenMenu();
  auto step5 = ButtonBlockClick<QvTutorialCUIButtonRef>(
      "LotteryButton", Param("Dialog_00600", 0.25f, 0.25f, E::EyeGlass, M::SmallSmile, B::HandTouchFace));
  co_yield step5;

  CSON::CSONPtr pool = CSON::New();
  pool->SetString("LotteryPoolId", "gpUnit");
  // The button press has already led to the lottery page; going there again with a pool id selects
  // gpUnit before its single draw button is highlighted.
  CUI_URL::Go("Lobby/Lottery", pool);
  auto step6 = ButtonBlockClick<QvTutorialCUIButtonRef>("LotterySingleButton", Param("Dialog_00700", 1.0f, 0.25f, E::BigEye, M::BigSmile));
  co_yield step6;

  QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance();
  // Lifted once for both steps below, because the line and the Yes button are shown while the
  // message box is open.
  if (manager) manager->SetHigherThanMessageBox(true);
  auto step7 = FullScreenBlockClick(Param("Dialog_00800", 1.0f));
  co_yield step7;
  auto step8 = ButtonBlockClick<QvTutorialCUIUGUIButtonRef>("MessageBoxYes", Param("Dialog_00900", 0.0f, 0.0f, E::Happy, M::BigSmile));
  co_yield step8;
  // Fetched anew since the two steps span many frames; the level is put back so that it does not
  // outlast the chapter.
  if ((manager = QvTutorialMasterManager::Instance())) manager->SetHigherThanMessageBox(false);
}

/*
 * Puts the lobby into a known place for tutorial chapters, and grants or checks progress flags.
 * The functions keep no state of their own and act on the shared lobby, camera and player objects.
 * ResetLobby and ChapterOneStagePage both empty the page history before they open a page.
 */
#include "tutorial/QvTutorialChapterActions.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "lobby/team/CTeamSelectPage_TeamList.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "lobby/CUI_URL.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "tutorial/QvTutorialChapterLogic.h"

namespace qv_tutorial_actions {

void EmptyHistory() {
  if (auto* history = CLobbyManager::History()) history->Clear();
}

void ChapterOneStagePage() {
  EmptyHistory();
  QvTutorialChapterLogic::goToURL("Lobby/StageSelect");
  QvTutorialChapterLogic::goToURL("Lobby/StageSelect/Stage");
  // Only this last move carries options, which name the chapter and the level the page is to show.
  CSON::CSONPtr options = CSON::New();
  options->SetBoolean("Animated", true);
  options->SetString("Chapter", "_Chapter_1");
  options->SetString("StageLevel", "NORMAL");
  CUI_URL::Go("Lobby/StageSelect/Main/Stage", options);
}

void ResetLobby() {
  EmptyHistory();
  QvTutorialChapterLogic::goToURL("Lobby");
  CLobbyManager* lobby = CLobbyManager::Instance();
  // Without a lobby the menu pointer is null and this step is skipped; the camera is looked up on
  // its own and can still move.
  if (CL_BottomMenu* menu = lobby ? lobby->BottomMenu.Get() : nullptr) menu->SetPage(0);
  if (CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance())
    camera->CurrentPage(static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::Entrance));
  OpenMenu();
}

void OpenMenu() {
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (CL_BottomMenu* menu = lobby ? lobby->BottomMenu.Get() : nullptr) menu->SetOpened(true, true);
}

void TeamZero() { CTeamSelectPage_TeamList::SetDefaultTeam(0); }

void Record(const std::string& chapterID) {
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress) return;
  // The coroutine runs on the progress manager, so the caller gets no result of the grant back.
  progress->StartCoroutine(progress->SetFlag(chapterID, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX));
}

void ScrollStageList(float normalizedY) {
  CB_Coroutine::StartNewCoroutine(QvTutorialChapterLogic::moveChapterScrollToTargetNormalizedYPos(normalizedY));
}

bool OwnsFlag(const std::string& flag) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  using Inv = CPlayerInfo::CInventory;
  // A flag is looked up as an inventory item of the flag type; with no player info the answer is
  // false, just as for a flag not owned.
  return info && info->Inventory()->ItemExist(flag, Inv::EItemType::flag, Inv::EInventoryType::REGULAR);
}

}  // namespace qv_tutorial_actions

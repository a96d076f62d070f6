#pragma once
// What the progress script's operations ask of the scenes and pages above the player's state:
// where the player is, the scene changes, and the lobby's announcements and pointers. The
// composition root installs the one implementation at start-up. Until it has (a unit test with no
// global manager) every question has its empty answer, every scene change does nothing and every
// announcement logs that it cannot be shown and lets the step go on, as the operations did when
// the controller or the page was absent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "player/CGameProgressManager.h"

class COperationResult;

class CGameProgressManager::IPresenter {
 public:
  // One page of a tutorial box, its texts already localised.
  struct TutorialPage {
    std::string title, message, imageId, videoId;
  };

  virtual ~IPresenter() = default;

  // ---- where the player is
  // The level id of the battle being played (its manager lives or its scene is loaded); empty
  // outside a battle.
  virtual std::string CurrentBattleLevelId() = 0;
  // The battle controller is loading a battle.
  virtual bool IsBattleLoading() = 0;
  // The lottery is being loaded, or its character scene is the active one.
  virtual bool IsInLottery() = 0;
  // The lobby is the active scene, no longer loading, and its manager is ready.
  virtual bool IsLobbyReady() = 0;

  // ---- scene changes; each starts the load and returns at once
  // The story of that id: a chapter stage's story when the id names a chapter stage, else the
  // story id itself. Nothing without a story controller.
  virtual void LoadStory(const std::string& storyId) = 0;
  // The lobby scene; false without a lobby controller.
  virtual bool LoadLobby() = 0;
  // A scene by name behind the loading screen of that mode; nothing without its controller.
  virtual void LoadScene(const std::string& sceneName, int32_t loadingScreenMode) = 0;
  // The script's battle entered through the battle controller, boxes aside: the chapter stage and
  // level that FlagOperation_Battle::EntryOf names, the team, the enter request and the start of
  // the stage load. result->err is set when it failed.
  virtual engine::IEnumerator EnterBattle(std::shared_ptr<COperationResult> result, std::string battleId) = 0;
  // The lobby goes back one address, when there is a lobby.
  virtual void LobbyUrlBack() = 0;
  // The lobby tutorial to run on the next lobby visit.
  virtual void SetLobbyTutorial(const std::string& tutorialId) = 0;

  // ---- announcements and pointers; each routine ends once the player has closed it, or at once
  // with a log line when it cannot be shown
  virtual engine::IEnumerator ShowNewUnit(std::string unitId) = 0;
  virtual engine::IEnumerator ShowDiffUnlock(std::string chapterId, int32_t levelName) = 0;
  // Leads the campaign map from the old chapter to the new one around the announcement.
  virtual engine::IEnumerator ShowChapterUnlock(std::string chapterId, std::string fromChapterId) = 0;
  virtual engine::IEnumerator ShowExploreUnlock(std::string branchId) = 0;
  virtual engine::IEnumerator ShowFunctionUnlock(std::string spriteId, std::string textId) = 0;
  // Points at the function's entry in the lobby's bottom menu (callers check that the lobby is
  // ready first).
  virtual engine::IEnumerator ShowFunctionInMenu(std::string flag) = 0;
  // Opens the lobby address and points at the function there (callers check that the lobby is
  // ready first).
  virtual engine::IEnumerator ShowFunctionInUrl(std::string flag, std::string url, CSON::CSONPtr param) = 0;
  // Shows the tutorial box of the pages; onClosed hears the player close it. False when no box
  // could be made (then onClosed never comes).
  virtual bool ShowTutorialBox(std::vector<TutorialPage> pages, std::function<void()> onClosed) = 0;
};

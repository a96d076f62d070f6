/*
 * Answers the login sequence's questions through replaceable functions, with built-in answers
 * where none is set. The title's sequence calls GetSavedBattleState first, then JumpOpening, then
 * CheckFlag; the last two both ask ShouldPlayOpening, so they decide by the same rule whether the
 * opening is still to come. The replaceable functions live in two function-local statics, which
 * Reset empties.
 */
#include "boot/CTitleLoginHooks.h"

#include <string_view>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CLog.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "player/CGameProgressManager.h"
#include "engine/base/ResetRegistry.h"
#include "engine/scene/SceneManager.h"
#include "boot/COpeningManager.h"

namespace {

// Built on first use, so that SetSavedBattle also works while other static objects are still being
// constructed.
CTitleLoginHooks::SavedBattle& Saved() {
  static CTitleLoginHooks::SavedBattle saved;
  return saved;
}

std::function<bool()>& Opening() {
  static std::function<bool()> decide;
  return decide;
}

const engine::ResetRegistry::Registration kReset_CTitleLoginHooks{"CTitleLoginHooks", &CTitleLoginHooks::Reset};

}  // namespace

engine::IEnumerator CTitleLoginHooks::GetSavedBattleState(std::shared_ptr<EStageState> out) {
  *out = EStageState::NONE;
  // A copy, so that the function and what it captured outlive the wait even if SetSavedBattle
  // replaces the answers meanwhile.
  if (auto query = Saved().Query) {
    co_yield query(out);
    co_return;
  }
  *out = Saved().State ? Saved().State() : EStageState::NONE;
}

void CTitleLoginHooks::ResumeSavedBattle() {
  if (Saved().Resume) Saved().Resume();
  else CLog::Error("No saved battle can be resumed in this build");
}

void CTitleLoginHooks::ClearSavedGameState() {
  if (Saved().Clear) Saved().Clear();
}

bool CTitleLoginHooks::ShouldPlayOpening() {
  if (Opening()) return Opening()();
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  return progress && !progress->GetFlag(COpeningManager::kOpeningFlag) && OpeningSceneInBuild();
}

bool CTitleLoginHooks::OpeningSceneInBuild() {
  for (int32_t i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    if (engine::SceneManager::GetSceneNameByBuildIndex(i) == COpeningManager::kSceneName) return true;
  return false;
}

void CTitleLoginHooks::CleanGameProgressCache() {
  if (CGameProgressManager* progress = CGlobalManager::GameProgress()) progress->CleanCache();
}

engine::IEnumerator CTitleLoginHooks::JumpOpening() {
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress) co_return;
  // When no opening will play, the progress manager's own JumpOpening takes the whole prologue.
  if (!ShouldPlayOpening()) {
    co_yield progress->JumpOpening();
    co_return;
  }
  // A new player: the parts of the prologue before the opening that the login road passes over
  // are recorded; the opening itself is played before the lobby.
  // A part that is a stage of the tables is left to its battle, which records it.
  for (const char* flag : CGameProgressManager::kOpeningFlags) {
    // The order of kOpeningFlags matters: the loop stops at the opening's own flag, so the flag
    // that ShouldPlayOpening reads is not set here.
    if (std::string_view(flag) == COpeningManager::kOpeningFlag) break;
    if (CDatabase::Chapter().GetChapterStageData(flag)) continue;
    co_yield progress->SetFlag(flag, CGameProgressManager::ELoadingMode::NONE);
  }
}

engine::IEnumerator CTitleLoginHooks::CheckFlag(std::function<void()> normalAction) {
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress) {
    // Without a progress manager there is nothing to check, and the player goes straight on.
    if (normalAction) normalAction();
    co_return;
  }
  if (ShouldPlayOpening()) {
    // The opening runs the progress check itself once it has played, and enters the lobby.
    CLog::Warn("A new player: the opening plays before the lobby", "CTitleManager");
    // With no scene object to load through, control falls to the progress check below, so the
    // login still goes on.
    if (CGlobalManager::CSimpleScene* scene = CGlobalManager::SimpleScene()) {
      scene->param.SceneName = COpeningManager::kSceneName;
      scene->param.LoadingScreenMode = static_cast<int32_t>(CLoadingScreen::EMode::FULL);
      scene->load();
      co_return;
    }
  }
  co_yield progress->CheckFlag(std::move(normalAction), CGameProgressManager::ELoadingMode::NONE);
}

void CTitleLoginHooks::SetSavedBattle(SavedBattle savedBattle) { Saved() = std::move(savedBattle); }
void CTitleLoginHooks::SetShouldPlayOpening(std::function<bool()> decide) { Opening() = std::move(decide); }

void CTitleLoginHooks::Reset() {
  Saved() = {};
  Opening() = nullptr;
}

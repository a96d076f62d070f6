/*
 * Answers the title's questions about a saved battle and the opening, through functions that can
 * be installed from outside. With none installed, each question falls back on the game progress
 * manager or on a neutral answer. The installed functions live in two function-local statics,
 * which Reset empties through the reset registry.
 */
#include "publish/boot/CTitleLoginHooks.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "player/CGameProgressManager.h"
#include "engine/base/ResetRegistry.h"

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
CTitleLoginHooks::SavedBattle& Saved() {
  static CTitleLoginHooks::SavedBattle saved;
  return saved;
}

std::function<bool()>& Opening() {
  static std::function<bool()> decide;
  return decide;
}

const engine::ResetRegistry::Registration kReset{"CTitleLoginHooks", &CTitleLoginHooks::Reset};

}  // namespace

// The state is delivered through out, which must not be null; with no State function it is NONE.
engine::IEnumerator CTitleLoginHooks::GetSavedBattleState(std::shared_ptr<EStageState> out) {
  *out = Saved().State ? Saved().State() : EStageState::NONE;
  co_return;
}

void CTitleLoginHooks::ResumeSavedBattle() {
  if (Saved().Resume) Saved().Resume();
  else CLog::Error("No saved battle can be resumed in this build");
}

void CTitleLoginHooks::ClearSavedGameState() {
  if (Saved().Clear) Saved().Clear();
}

// An installed function decides alone. Otherwise the opening is due while the prologue flag is
// unset, and not due when there is no progress manager.
bool CTitleLoginHooks::ShouldPlayOpening() {
  if (Opening()) return Opening()();
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  return progress && !progress->GetFlag("ProgressModifier_Prologue");
}

void CTitleLoginHooks::CleanGameProgressCache() {
  if (CGameProgressManager* progress = CGlobalManager::GameProgress()) progress->CleanCache();
}

engine::IEnumerator CTitleLoginHooks::JumpOpening() {
  // No opening scene is built: a new player's opening flags are granted so the road goes on.
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress || !ShouldPlayOpening()) co_return;
  CLog::Warn("No opening scene is built: the opening's flags are granted and the lobby entered");
  co_yield progress->JumpOpening();
}

// Without a progress manager there are no flags to check, so the normal action runs directly and
// the caller's flow goes on.
engine::IEnumerator CTitleLoginHooks::CheckFlag(std::function<void()> normalAction) {
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress) {
    if (normalAction) normalAction();
    co_return;
  }
  co_yield progress->CheckFlag(std::move(normalAction), CGameProgressManager::ELoadingMode::NONE);
}

void CTitleLoginHooks::SetSavedBattle(SavedBattle savedBattle) { Saved() = std::move(savedBattle); }
void CTitleLoginHooks::SetShouldPlayOpening(std::function<bool()> decide) { Opening() = std::move(decide); }

void CTitleLoginHooks::Reset() {
  Saved() = {};
  Opening() = nullptr;
}

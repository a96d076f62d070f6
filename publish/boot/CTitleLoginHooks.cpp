#include "publish/boot/CTitleLoginHooks.h"

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"

namespace {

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

bool CTitleLoginHooks::ShouldPlayOpening() { return Opening() ? Opening()() : false; }

engine::IEnumerator CTitleLoginHooks::JumpOpening() { co_return; }

engine::IEnumerator CTitleLoginHooks::CheckFlag(std::function<void()> normalAction) {
  if (ShouldPlayOpening()) CLog::Warn("The opening is asked for, but no opening scene is built: entering the lobby");
  if (normalAction) normalAction();
  co_return;
}

void CTitleLoginHooks::SetSavedBattle(SavedBattle savedBattle) { Saved() = std::move(savedBattle); }
void CTitleLoginHooks::SetShouldPlayOpening(std::function<bool()> decide) { Opening() = std::move(decide); }

void CTitleLoginHooks::Reset() {
  Saved() = {};
  Opening() = nullptr;
}

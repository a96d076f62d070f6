#pragma once
// The wiring of the player's state to the rooms above it: the progress script's presenter (scene
// changes, lobby pages and announcements). Installed once the global manager wakes, before
// anything can run a progress step.
namespace player_hooks {

// Installs every hook of the player's state.
void Install();

// root/PlayerProgressHooks.cpp
void InstallProgressPresenter();

}  // namespace player_hooks

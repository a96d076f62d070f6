#pragma once
// The wiring of the player's state to the rooms above it: the progress script's presenter (scene
// changes, lobby pages and announcements) and the player state's own pages and dialogs. Installed
// once the global manager wakes, before anything can run a progress step or open a dialog.
namespace PlayerHooks {

// Installs both.
void Install();

// root/PlayerProgressHooks.cpp
void InstallProgressPresenter();
// root/PlayerInfoHooks.cpp
void InstallPlayerInfoPresenter();

}  // namespace PlayerHooks

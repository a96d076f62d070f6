#pragma once
// Lobby moves that several chapters make before a step.
namespace qv_tutorial_actions {

// Forgets the lobby's page history.
void EmptyHistory();
// The stage page of chapter 1 in normal mode, with the history emptied first.
void ChapterOneStagePage();
// The lobby's home: history emptied, the home page, the bottom menu and the camera on the
// entrance, the menu opened.
void ResetLobby();
// Opens the bottom menu, animated.
void OpenMenu();

}  // namespace qv_tutorial_actions

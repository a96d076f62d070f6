#pragma once
// Lobby moves that several chapters make before a step.
#include <string>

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
// The team page next shows the first team.
void TeamZero();
// Grants the chapter's own progress flag through the server beside the script, which does not
// wait for it; nothing is sent when the flag is owned.
void Record(const std::string& chapterID);
// Holds the stage list on show at that normalised height beside the script, until the next
// scene change.
void ScrollStageList(float normalizedY);
// Whether the player owns the progress flag.
bool OwnsFlag(const std::string& flag);

}  // namespace qv_tutorial_actions

#pragma once
// Lobby moves that several chapters make before a step.
namespace qv_tutorial_actions {

// Forgets the lobby's page history.
void EmptyHistory();
// The stage page of chapter 1 in normal mode, with the history emptied first.
void ChapterOneStagePage();

}  // namespace qv_tutorial_actions

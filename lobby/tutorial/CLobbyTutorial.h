#pragma once
// Runs the lobby tutorial chapter that a game-progress flag asked for, once the lobby is ready,
// and when the chapter finishes grants the chapter's flag through the server. The waiting chapter
// (TutorialId) survives scene changes until a chapter finishes.
#include <string>

#include "core/base/CSingleton.h"
#include "engine/loop/IEnumerator.h"

class CLobbyTutorial : public CSingleton<CLobbyTutorial> {
 public:
  // Remembers the chapter and, with a lobby tutorial in the scene, starts waiting for the lobby.
  static void SetTutorialId(std::string id);
  static const std::string& TutorialId();

  // Grants the flag with the loading box, then runs the progress check.
  static engine::IEnumerator SetFlag(std::string flag);

  void OnChapterFinish();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Starts the wait for the lobby unless one runs: a request made while the scene is being built
  // and the component's own start would otherwise both start the chapter.
  void Wait();
  engine::IEnumerator WaitLobbyReady();
  void Unsubscribe();
  int32_t subscription_ = 0;
  bool waiting_ = false;
};

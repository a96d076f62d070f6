#pragma once
// The lobby's tutorials: which one the lobby runs next. The progress script names it; the lobby
// reads it when it is ready.
#include <string>

class CLobbyTutorial {
 public:
  static void SetTutorialId(std::string id);
  static const std::string& TutorialId();
};

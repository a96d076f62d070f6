#pragma once
// The tutorial player: it plays one tutorial chapter at a time from the chapters the story
// content holds and reports each chapter's end. An unknown chapter is logged and not played.
#include <optional>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Event.h"

class QvTutorialMasterManager : public CSingleton<QvTutorialMasterManager> {
 public:
  // The chapter ids of the story content.
  std::vector<std::string> chapterIds;
  engine::Event<> OnChapterFinish;

  void StartPlayChapterNow(const std::string& chapterId);
  // Ends the chapter that plays (its last step calls this) and raises OnChapterFinish.
  void FinishChapter();
  const std::optional<std::string>& PlayingChapter() const { return playing_; }

 private:
  std::optional<std::string> playing_;
};

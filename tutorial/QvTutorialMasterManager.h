#pragma once
// The tutorial player: it plays one lobby chapter at a time, found by id among the chapter
// components of the scene, shows the tutorial layer while it plays, lets a stuck player skip a
// skippable chapter (many presses over a long wait bring up a question) and reports each end,
// finished or skipped, through OnChapterFinish.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/render/Camera.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorialMasterManager : public engine::Cloneable<QvTutorialMasterManager, CSingleton<QvTutorialMasterManager>> {
 public:
  static constexpr int32_t CLICK_SUM_THRESHOLD = 5;
  static constexpr float WAIT_TIME_SUM_THRESHOLD = 5.0f;

  engine::Event<> OnChapterFinish;
  std::vector<engine::Ref<QvTutorialChapterLogic>> allTutorialChapters;
  engine::Ref<engine::GameObject> containerRoot;
  engine::Ref<engine::Camera> camera;

  static constexpr auto Fields() {
    using R = QvTutorialMasterManager;
    return record::FieldList{CLIENT_FIELD(R, allTutorialChapters), CLIENT_FIELD(R, containerRoot),
                             CLIENT_FIELD(R, camera)};
  }

  // Plays the chapter with that id; an unknown id, or a second chapter while one plays, is
  // logged and changes nothing.
  void StartPlayChapterNow(const std::string& chapterID);
  // Ends the playing chapter at once: its steps stop, what they placed is destroyed, input and
  // the lobby's back action come back, and OnChapterFinish is raised.
  void FinishChapter();
  // The skip detector counts only while armed; arming starts its count afresh.
  void EnableEarlyExitChecking();
  void DisableEarlyExitChecking();
  // Draws the tutorial layer above the message boxes (depth 99) or below them (89).
  void SetHigherThanMessageBox(bool shouldHigher);

  QvTutorialChapterLogic* currentChapterCache() const { return currentChapterCache_.Get(); }
  // The id of the chapter that plays now, if one does.
  std::optional<std::string> PlayingChapter() const;
  bool nowAllowEarlyExitLogic() const { return nowAllowEarlyExitLogic_; }
  float waitTimeSum() const { return waitTimeSum_; }
  int32_t clickCount() const { return clickCount_; }
  bool isDialogBoxOpened() const { return isDialogBoxOpened_; }

 protected:
  void Update() override;

 private:
  engine::IEnumerator fullChapterPlay(QvTutorialChapterLogic* chapter, uint32_t playNumber);
  void OpenSkipQuestion();

  engine::Coroutine coro_;
  // Counts starts, so a chapter task can tell whether `coro_` is still its own handle.
  uint32_t plays_ = 0;
  bool playing_ = false;
  engine::Ref<QvTutorialChapterLogic> currentChapterCache_;
  bool nowAllowEarlyExitLogic_ = false;
  float waitTimeSum_ = 0;
  int32_t clickCount_ = 0;
  bool isDialogBoxOpened_ = false;
};

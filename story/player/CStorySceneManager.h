#pragma once
// The story scene's component: it loads the story's assets, makes the story player from its
// template, plays the story and, when it has ended, records it as seen (the chapter stage's flag,
// or the story's own) and returns to the lobby through the progress check; in debug mode it plays
// the story again instead.
#include <memory>
#include <string>

#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "story/player/QvStory_PrefabMasterController.h"

class CStorySceneManager : public engine::Cloneable<CStorySceneManager, CSingleton<CStorySceneManager>> {
 public:
  engine::Ref<QvStory_PrefabMasterController> storyPrefabInProject;
  engine::Ref<QvStory_PrefabMasterController> editorOnlyStoryPrefabInScene;
  bool Debug = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CStorySceneManager, storyPrefabInProject),
                             CLIENT_FIELD(CStorySceneManager, editorOnlyStoryPrefabInScene)};
  }
  CStorySceneManager() = default;
  CStorySceneManager(const CStorySceneManager& o)
      : Cloneable(o), storyPrefabInProject(o.storyPrefabInProject), editorOnlyStoryPrefabInScene(o.editorOnlyStoryPrefabInScene) {}

  // The player that plays the story, once made.
  QvStory_PrefabMasterController* Player() const { return player_.Get(); }
  void StoryPrefab_OnFinish();
  // Grants the flag when asked, then runs the progress check, whose normal action loads the lobby.
  static engine::IEnumerator SaveItem(std::string flagId, bool shouldSave);

 protected:
  void Start() override;

 private:
  engine::IEnumerator StartUp();
  engine::Ref<QvStory_PrefabMasterController> player_;
  std::string chapterStageId_;
  std::string storyId_;
};

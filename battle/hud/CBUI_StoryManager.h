#pragma once
// The battle's story holder: a scene singleton made from the asset "_BattleStoryManager" when a
// story is first told in a battle. It makes the story player from its template, under itself, on
// first use and again once the player of the previous story has destroyed itself.
#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"

class QvStory_PrefabMasterController;

class CBUI_StoryManager : public engine::Cloneable<CBUI_StoryManager, CSingleton<CBUI_StoryManager>> {
 public:
  static constexpr const char* ASSET_ID = "_BattleStoryManager";

  engine::Ref<QvStory_PrefabMasterController> StoryControllerPrefab;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBUI_StoryManager, StoryControllerPrefab)}; }

  CBUI_StoryManager() = default;
  CBUI_StoryManager(const CBUI_StoryManager& o) : Cloneable(o), StoryControllerPrefab(o.StoryControllerPrefab) {}

  // The holder, made from its asset when none exists; null (logged) when the asset is missing.
  static CBUI_StoryManager* GetInstance();
  // The story player, made from the template when there is none; null (logged) without a template.
  QvStory_PrefabMasterController* StoryController();
  // The story player made last, while it lives (made by nobody here).
  QvStory_PrefabMasterController* CurrentStoryController() const;

 private:
  engine::Ref<QvStory_PrefabMasterController> _StoryController;
};

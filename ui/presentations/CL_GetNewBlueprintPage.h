#pragma once
// The page that announces a newly obtained blueprint's recipe. Every call plays; plays asked for
// while one runs follow it in order, each ending with its own callback.
#include <functional>
#include <string>

#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "ui/presentations/PlayCallbackQueue.h"
#include "ui/presentations/QvNewBluePrintUnlockedPrefab.h"

class CL_GetNewBlueprintPage : public CSingleton<CL_GetNewBlueprintPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_GetNewBlueprint";

  CL_GetNewBlueprintPage() = default;
  CL_GetNewBlueprintPage(const CL_GetNewBlueprintPage& other) : CSingleton(other), GetNewBlueprint(other.GetNewBlueprint) {}

  engine::Ref<QvNewBluePrintUnlockedPrefab> GetNewBlueprint;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_GetNewBlueprintPage, GetNewBlueprint)}; }

  // Makes the page from its template unless one lives; ends with no page when the template is missing.
  static engine::IEnumerator CreateInstance();

  // Announces the recipe; a page without its announcement calls back at once.
  void Play(const std::string& recipeId, std::function<void()> callback);

 protected:
  void OnDestroy() override;

 private:
  void OnFinish();

  PlayCallbackQueue callbacks_;
  engine::Ref<QvNewBluePrintUnlockedPrefab> subscribed_;
  int finishHandler_ = 0;
};

#pragma once
// The page that announces a newly opened function of the game, at most once per function while
// the application runs. The set of functions shown is keyed by the function's text id, so a
// change of language does not announce a function again. Plays asked for while one runs follow it
// in order, each ending with its own callback.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/render/Sprite.h"
#include "ui/presentations/PlayCallbackQueue.h"
#include "ui/presentations/QvFunctionUnlockPrefab.h"

class CL_FunctionUnlockPage : public CSingleton<CL_FunctionUnlockPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_FunctionUnlock";

  CL_FunctionUnlockPage() = default;
  CL_FunctionUnlockPage(const CL_FunctionUnlockPage& other) : CSingleton(other), Prefab(other.Prefab) {}

  engine::Ref<QvFunctionUnlockPrefab> Prefab;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_FunctionUnlockPage, Prefab)}; }

  // Makes the page from its template unless one lives; ends with no page when the template is missing.
  static engine::IEnumerator CreateInstance();

  // Announces the function of that text id (its name is the text at "Lobby" / "FunctionUnlock" /
  // id) with its icon; a function announced before, or a page without its announcement, calls
  // back at once and shows nothing.
  void Play(const std::string& functionTextId, std::shared_ptr<const engine::Sprite> sprite,
            std::function<void()> callback);

  // The function text ids announced since the application started.
  static const std::unordered_set<std::string>& map() { return Shown(); }
  static void ResetShown() { Shown().clear(); }

 protected:
  void OnDestroy() override;

 private:
  static std::unordered_set<std::string>& Shown();
  void OnFinish();

  PlayCallbackQueue callbacks_;
  engine::Ref<QvFunctionUnlockPrefab> subscribed_;
  int finishHandler_ = 0;
};

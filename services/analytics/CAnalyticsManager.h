#pragma once
// Analytics of the game: its providers and the game-loading-finished event.
#include <string>

#include "engine/base/Event.h"
#include "engine/object/MonoBehaviour.h"

class CAnalyticsManager : public engine::MonoBehaviour {
 public:
  // (scene name, kind)
  engine::Event<const std::string&, const std::string&> OnLoadFinished;

  // Raises the game-loading-finished event with both texts when it has subscribers.
  void InvokeOnLoadFinished(const std::string& sceneName, const std::string& type) {
    if (OnLoadFinished.HasSubscribers()) OnLoadFinished.Invoke(sceneName, type);
  }
};

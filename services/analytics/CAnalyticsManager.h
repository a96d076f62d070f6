#pragma once
// Analytics of the game: its providers and the game-loading-finished event.
#include <map>
#include <string>

#include "engine/base/Event.h"
#include "engine/object/MonoBehaviour.h"

class CAnalyticsManager : public engine::MonoBehaviour {
 public:
  using EventParams = std::map<std::string, std::string>;
  // A game event for the providers: (name, parameters). No provider is attached yet; subscribers
  // see every event.
  engine::Event<const std::string&, const EventParams&> OnEventSent;
  void OnEvent(const std::string& name, const EventParams& params) {
    if (OnEventSent.HasSubscribers()) OnEventSent.Invoke(name, params);
  }

  // (scene name, kind)
  engine::Event<const std::string&, const std::string&> OnLoadFinished;

  // Raises the game-loading-finished event with both texts when it has subscribers.
  void InvokeOnLoadFinished(const std::string& sceneName, const std::string& type) {
    if (OnLoadFinished.HasSubscribers()) OnLoadFinished.Invoke(sceneName, type);
  }
};

#pragma once
// What the lobby asks of the tutorial player, which stands above it: the tutorials drive the
// lobby's pages, so the lobby only names this. The composition root installs the tutorial
// manager's side at start-up; a program that has not installed it has no tutorial layer and plays
// no chapter, as a lobby without a tutorial manager did.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

class ILobbyTutorialPlayer {
 public:
  virtual ~ILobbyTutorialPlayer() = default;

  // Whether the scene has a tutorial manager already.
  virtual bool HasManager() const = 0;
  // Whether an object made from the tutorial layer's template carries the manager.
  virtual bool IsLayer(const engine::GameObject* made) const = 0;
  // A bare layer: the manager goes on the layer, then the container it shows while a chapter plays.
  virtual void AddManager(engine::GameObject* layer) = 0;
  virtual void SetContainer(engine::GameObject* layer, engine::GameObject* container) = 0;

  // The current manager's chapter ends: a subscription, 0 while the scene has no manager.
  virtual int32_t AddChapterFinishListener(std::function<void()> listener) = 0;
  virtual void RemoveChapterFinishListener(int32_t subscription) = 0;
  // Plays the chapter on the current manager; nothing while the scene has none.
  virtual void StartPlayChapterNow(const std::string& chapterId) = 0;

  // The installed player, or none.
  static ILobbyTutorialPlayer* Installed() { return installed_.get(); }
  static void Install(std::shared_ptr<ILobbyTutorialPlayer> player) { installed_ = std::move(player); }

 private:
  inline static std::shared_ptr<ILobbyTutorialPlayer> installed_;
};

#pragma once
// What the scripted modes (stories, tutorials, cinematics) ask of the battle's presentation:
// hiding the battle UI, blocking the screen, the player's camera and battle input, the overlay
// popup that the back key closes first. The battle UI installs its answer; a headless battle has
// none and the modes go on without one.
namespace engine {
class GameObject;
}

class IB_ModePresentation {
 public:
  virtual ~IB_ModePresentation() = default;
  virtual void ShowAllUI(bool show) = 0;
  // A full-screen blocker over the battle that swallows every tap while shown.
  virtual void BlockAllScreenInput(bool block) = 0;
  virtual void ViewControlEnabled(bool enabled) = 0;
  virtual void BattleInputEnabled(bool enabled) = 0;
  virtual void RegisterOverlayItem(engine::GameObject* item) = 0;
  virtual void UnregisterOverlayItem(engine::GameObject* item) = 0;

  // The installed answer, or null. The installer keeps it alive and removes it before it goes.
  static IB_ModePresentation* Current() { return current_; }
  static void Install(IB_ModePresentation* presentation) { current_ = presentation; }

 private:
  static inline IB_ModePresentation* current_ = nullptr;
};

#pragma once
// What the scripted modes (stories, tutorials, cinematics) ask of the battle's presentation:
// hiding the battle UI, blocking the screen, the player's camera and battle input, the overlay
// popup that the back key closes first. The battle UI installs its answer; a headless battle has
// none and the modes go on without one.
#include <cstdint>
#include <functional>

#include "battle/core/IB_BattleUI.h"
#include "engine/base/ResetRegistry.h"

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

  // A mode screen on the battle's overlay stack: the back key asks it to close (false keeps it),
  // and auto play stays off while any registered screen asks for that.
  class IOverlayScreen {
   public:
    virtual ~IOverlayScreen() = default;
    virtual bool Dismiss() = 0;
    virtual bool StopAutoMode() = 0;
  };
  virtual void RegisterOverlayScreen(IOverlayScreen* screen) { (void)screen; }
  virtual void UnregisterOverlayScreen(IOverlayScreen* screen) { (void)screen; }
  virtual void DismissAllOverlayItem() {}
  // The units' field overlays.
  virtual void ShowFieldUI(bool show) { (void)show; }
  // Hears every change of the battle UI state; a listener that answers false refuses the change.
  // The id removes it again (-1 when nothing was added).
  virtual int32_t AddUIStateListener(std::function<bool(IB_BattleUI::EUIState)> listener) {
    (void)listener;
    return -1;
  }
  virtual void RemoveUIStateListener(int32_t id) { (void)id; }

  // The installed answer, or null. The installer keeps it alive and removes it before it goes.
  static IB_ModePresentation* Current() { return current_; }
  static void Install(IB_ModePresentation* presentation) { current_ = presentation; }

 private:
  static inline IB_ModePresentation* current_ = nullptr;
};

// A fresh start (every test) has no presentation installed.
inline const engine::ResetRegistry::Registration kModePresentationReset{"IB_ModePresentation",
                                                                        [] { IB_ModePresentation::Install(nullptr); }};

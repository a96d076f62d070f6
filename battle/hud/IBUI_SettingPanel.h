#pragma once
// The settings panel as the battle's menu bar opens it. The panel is the game's one settings panel
// (the lobby's and the title's too), which stands above the battle and implements this. A HUD
// whose panel part carries no panel gets a bare one from the maker installed at start-up; without
// a maker the part stays empty and the menu's settings entry does nothing.
#include <functional>

namespace engine {
class GameObject;
}

class IBUI_SettingPanel {
 public:
  virtual ~IBUI_SettingPanel() = default;
  virtual void Show(bool show, bool animated) = 0;
  // Replaces what the panel's back action does (the menu bar closes the panel itself).
  virtual void SetBackAction(std::function<void()> back) = 0;

  // Puts a bare panel on the part and answers it.
  using Maker = std::function<IBUI_SettingPanel*(engine::GameObject* part)>;
  static void SetMaker(Maker maker) { maker_ = std::move(maker); }
  // The maker's panel, or none when no maker is installed.
  static IBUI_SettingPanel* Make(engine::GameObject* part) { return maker_ ? maker_(part) : nullptr; }

 private:
  inline static Maker maker_;
};

/*
 * Creates one button control per key and turns key names into queued presses and releases. No
 * control changes here, so IsKeyPressed sees a Press only after the next InputSystem::Update.
 */
#include "engine/input/Keyboard.h"

#include <string>

#include "engine/base/Debug.h"

namespace engine {

Keyboard::Keyboard() : InputDevice("Keyboard") {
  // Lookup ignores case, so key names must differ in more than case; "A" finds the key "a".
  for (char c = 'a'; c <= 'z'; ++c) AddControl(std::string(1, c), InputControl::Kind::Button);
  for (char c = '0'; c <= '9'; ++c) AddControl(std::string(1, c), InputControl::Kind::Button);
  for (int i = 1; i <= 12; ++i) AddControl("f" + std::to_string(i), InputControl::Kind::Button);
  for (const char* key :
       {"space", "enter", "escape", "tab", "backspace", "leftShift", "rightShift", "leftCtrl", "rightCtrl",
        "leftAlt", "rightAlt", "upArrow", "downArrow", "leftArrow", "rightArrow", "pageUp", "pageDown", "home",
        "end", "insert", "delete", "capsLock", "minus", "equals", "comma", "period", "slash", "backslash",
        "semicolon", "quote", "leftBracket", "rightBracket", "backquote"}) {
    AddControl(key, InputControl::Kind::Button);
  }
}

void Keyboard::Press(std::string_view key) {
  if (InputControl* c = TryGetControl(key)) {
    Queue(*c, {1.0f, 0.0f});
  } else {
    Debug::LogWarning("Keyboard has no key " + std::string(key));
  }
}

void Keyboard::Release(std::string_view key) {
  if (InputControl* c = TryGetControl(key)) {
    Queue(*c, {0.0f, 0.0f});
  } else {
    Debug::LogWarning("Keyboard has no key " + std::string(key));
  }
}

void Keyboard::Tap(std::string_view key) {
  // The press must be queued first; in the reverse order the key would stay held after the update.
  Press(key);
  Release(key);
}

bool Keyboard::IsKeyPressed(std::string_view key) const {
  InputControl* c = TryGetControl(key);
  // An unknown key reads as not pressed, without the warning that Press and Release log.
  return c && c->IsPressed();
}

}  // namespace engine

/*
 * Holds one shared list of drawn boxes and one table of handlers for the program. RunPass empties
 * the list and then calls the handlers, whose Box, Button and text field calls fill it again.
 * Controls keep no state between passes: a button is tested against the mouse at the moment it is
 * drawn.
 */
#include "engine/ui/GUI.h"

#include <map>

#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {
struct GuiState {
  std::vector<GUI::DrawnBox> boxes;
  std::map<int32_t, std::function<void()>> handlers;
  int32_t next = 1;
};
// Built on first use, so a static initialiser elsewhere can add a handler whatever the
// initialisation order.
GuiState& S() {
  static GuiState s;
  return s;
}
}  // namespace

void GUI::Box(Rect position, std::string content, const GUIStyle& style) {
  S().boxes.push_back({position, std::move(content), style.background});
}
bool GUI::Button(Rect position, std::string content) {
  Box(position, std::move(content));
  Mouse& mouse = InputSystem::mouse();
  const InputControl* left = mouse.TryGetControl("leftButton");
  if (!left || !left->wasPressedThisFrame()) return false;
  const Vector2 at = mouse.position();
  // With a screen height of 600, a pointer at y 580 gives a guiY of 20.
  const float guiY = static_cast<float>(Screen::height()) - at.y;
  // The far edges are excluded, so a click on the border of two adjoining buttons presses one.
  return at.x >= position.x && at.x < position.x + position.width && guiY >= position.y &&
         guiY < position.y + position.height;
}

std::string GUI::TextField(Rect position, const std::string& text, size_t maxLength) {
  // Cut on a character, never inside one: a UTF-8 continuation byte never starts the tail.
  size_t end = 0, chars = 0;
  while (end < text.size() && chars < maxLength) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    ++chars;
  }
  std::string shown = text.substr(0, end);
  Box(position, shown);
  return shown;
}
std::string GUI::TextArea(Rect position, const std::string& text, size_t maxLength) {
  return TextField(position, text, maxLength);
}

const std::vector<GUI::DrawnBox>& GUI::drawnBoxes() { return S().boxes; }

int32_t GUI::AddHandler(std::function<void()> onGUI) {
  // Ids grow with each call, so the map runs handlers in the order they were added.
  int32_t id = S().next++;
  S().handlers[id] = std::move(onGUI);
  return id;
}
void GUI::RemoveHandler(int32_t id) { S().handlers.erase(id); }

void GUI::RunPass() {
  S().boxes.clear();
  // A snapshot: handlers may add or remove handlers.
  std::vector<std::function<void()>> handlers;
  for (auto& [id, h] : S().handlers) handlers.push_back(h);
  for (auto& h : handlers) h();
}

void GUI::ResetForTests() { S() = GuiState{}; }

namespace {
const ResetRegistry::Registration kReset_GUI{"engine.GUI", &GUI::ResetForTests};
}  // namespace

}  // namespace engine

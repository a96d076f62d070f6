#pragma once
// Immediate-mode drawing: handlers run once per frame in the GUI pass and draw boxes. Nothing is
// rasterised; the boxes drawn in the last pass are kept for whoever inspects the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct GUIStyle {
  std::shared_ptr<const Texture2D> background;
};

class GUI {
 public:
  struct DrawnBox {
    Rect position;  // GUI coordinates: from the top left
    std::string content;
    std::shared_ptr<const Texture2D> background;
  };

  static void Box(Rect position, std::string content, const GUIStyle& style = {});
  // Draws a box and tells whether the left mouse button went down inside it this frame (the
  // pointer's screen position, from the bottom left, turned into GUI coordinates).
  static bool Button(Rect position, std::string content);
  // A single-line and a multi-line text field: draws the text, cut to maxLength characters, and
  // returns it as the field holds it after this pass. The headless GUI has no keyboard text stream,
  // so nothing is typed into them; a caller keeps what comes back as the field's new text.
  static std::string TextField(Rect position, const std::string& text, size_t maxLength);
  static std::string TextArea(Rect position, const std::string& text, size_t maxLength);
  // The boxes of the last GUI pass.
  static const std::vector<DrawnBox>& drawnBoxes();

  static int32_t AddHandler(std::function<void()> onGUI);
  static void RemoveHandler(int32_t id);
  // The frame loop's GUI pass: forgets the last pass's boxes and runs every handler.
  static void RunPass();
  static void ResetForTests();
};

}  // namespace engine

#pragma once
// A titled panel of longer text (rules, explanations) that the player closes with its close
// button, by tapping the dark background or with the back action. It answers from its first
// frame; the caller dismisses it.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "ui/popups/CUI_OverlayItem.h"

namespace engine {
class Text;
class Animator;
}  // namespace engine
class IUI_Button;

class CUI_ContentBox : public CUI_OverlayItem {
 public:
  enum class Result : int32_t { EXIT = 0 };
  using Callback = std::function<void(CUI_ContentBox*, Result)>;

  engine::Ref<IUI_Button> Exit;
  engine::Ref<IUI_Button> BlackScreen;
  engine::Ref<engine::Text> Content;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Animator> anim;

  // The content's two-character sequences "\n" become line breaks.
  void Set(const std::string& title, const std::string& content, Callback callback);
  void Dismiss() override;
  void OnBackBtn() override;

 protected:
  void Start() override;
  // A text that scrolls follows its view's size (a window resized, the screen turned).
  void LateUpdate() override;

 private:
  void Answer();
  Callback _callback;
  bool subscribed_ = false;
  engine::Vector2 fittedView_{-1.0f, -1.0f};  // the view's size the text was last fitted to
};

#pragma once
// The open chat screen's place in the popup stack. While it is there the lobby's own back key
// stands aside, a box opened over the chat answers the back key first, and the chat answers it
// only when no popup is up: one press leaves the chat once, and a popup over it closes first.
#include "engine/base/Ref.h"
#include "ui/popups/CUI_OverlayItem.h"

class CChatPage;

class CChatPageOverlay : public CUI_OverlayItem {
 public:
  engine::Ref<CChatPage> Page;

  // Hides the chat screen, animated.
  void Dismiss() override;
  // The back key leaves the chat as its exit button does.
  void OnBackBtn() override;
  // Draws nothing: it only stands for the screen.
  float ZHeight() const override { return 0.0f; }
  // The chat is a lobby screen, drawn under the popup layer: every popup on the stack stands over
  // it, one that came before the chat opened too, and answers the back key before it.
  bool CanBeLastLayer() const override;
};

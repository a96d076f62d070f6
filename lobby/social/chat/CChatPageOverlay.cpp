/*
 * Keeps the chat screen last in line for the back key: it counts as the last layer only while no
 * other live item does, and a dead page ignores both exits.
 */
#include "lobby/social/chat/CChatPageOverlay.h"

#include "lobby/social/chat/CChatPage.h"
#include "ui/popups/CUI_OverlayManager.h"

bool CChatPageOverlay::CanBeLastLayer() const {
  const CUI_OverlayManager* m = UIOverlayManager.Get();
  if (!m) return true;
  for (const auto& r : m->AllItems)
    if (const CUI_OverlayItem* item = r.Get(); item && item != this && item->CanBeLastLayer()) return false;
  return true;
}

void CChatPageOverlay::Dismiss() {
  if (CChatPage* page = Page.Get()) page->Show(false, true);
}

void CChatPageOverlay::OnBackBtn() {
  if (CChatPage* page = Page.Get()) page->ExitIfShowing();
}

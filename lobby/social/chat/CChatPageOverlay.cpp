#include "lobby/social/chat/CChatPageOverlay.h"

#include "lobby/social/chat/CChatPage.h"

void CChatPageOverlay::Dismiss() {
  if (CChatPage* page = Page.Get()) page->Show(false, true);
}

void CChatPageOverlay::OnBackBtn() {
  if (CChatPage* page = Page.Get()) page->ExitIfShowing();
}

#pragma once
// The mailbox, drawn over the lobby. Until its screens are built it is a placeholder page: the router
// opens it, it keeps its address and shows its object.
#include "lobby/shell/CLobbyPlaceholderPage.h"

class CL_MessagePage : public CLobbyPlaceholderPage {
 public:
  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
};

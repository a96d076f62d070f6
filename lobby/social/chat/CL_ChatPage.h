#pragma once
// The chat page, drawn over the lobby. Until its screens are built it is a placeholder page: the router
// opens it, it keeps its address and shows its object.
#include "lobby/shell/CLobbyPlaceholderPage.h"

class CL_ChatPage : public CLobbyPlaceholderPage {
 public:
  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
};

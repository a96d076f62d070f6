#pragma once
// The team edit page: a team's members before a battle. Until its screens are built it is a placeholder page: the router
// opens it, it keeps its address and shows its object.
#include "lobby/shell/CLobbyPlaceholderPage.h"

class CL_TeamEditPage : public CLobbyPlaceholderPage {
 public:
  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
};

#pragma once
// The mission page, drawn over the lobby. Until its screens are built it is a placeholder page: the router
// opens it, it keeps its address and shows its object.
#include <array>

#include "lobby/shell/CLobbyPlaceholderPage.h"

class CL_MissionPage : public CLobbyPlaceholderPage {
 public:
  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  // The mission categories the page lists; the lobby's quest badge counts these only.
  static constexpr std::array<const char*, 4> Categories = {"REGULAR", "DAILY", "WEEKLY", "ACHIEVEMENT"};
};

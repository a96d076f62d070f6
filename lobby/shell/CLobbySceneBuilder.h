#pragma once
// Builds the lobby scene's shell: the page layers, the top strip (menu, title bar, back button,
// help button, player panel, resources bar), the bottom menu, the lobby camera, the announcement
// notices, the promotions after entering and the page manager that ties them together.
class CLobbyManager;

class CLobbySceneBuilder {
 public:
  // The built-in template of the shell's canvas and views.
  static constexpr const char* kShellTemplateId = "Lobby_Shell";
  // Builds the shell into the scene being loaded and returns its page manager.
  static CLobbyManager* Build();
};

#pragma once
// Whether the next entry into the lobby shows its login-event promotions (the daily login page,
// the news, the bundle-sale boxes). The ways into the lobby arm or clear it: the title and the
// opening, the story player's end, the battle modes' ways back. Some of them stand below the lobby,
// so the flag stands below them all; the lobby's login event reads and clears it as
// CLobbyLoginEvent::ShouldShow.
struct LobbyLoginEventFlag {
  inline static bool ShouldShow = false;
};

#pragma once
// The wiring of the publish kits and the services to the rooms above them: the login and game
// servers, the server list, the player's account, analytics, localised texts, the language switch
// and the lobby pages' music. Installed once by the global manager as it starts.
namespace PublishAndServicesHooks {

void Install();

}  // namespace PublishAndServicesHooks

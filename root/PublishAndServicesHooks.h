#pragma once
// The wiring of the publish kits to the rooms above them: the login and game servers, the server
// list, the player's account, analytics, localised texts and the language switch. Installed once
// by the global manager as it starts.
namespace PublishAndServicesHooks {

void Install();

}  // namespace PublishAndServicesHooks

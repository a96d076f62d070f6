#pragma once
// How the player's state takes in the save-data sections of the game server's replies. Each
// section's writer (the API modules in net/) reads its section and hands it to the merge of the
// part of the player's state it belongs to: the item, unit and weapon inventories, the teams, the
// account, the friend list, the mailbox, the login events, the forge, the branches and the
// treasure boxes. A merge finds the player's state through the global manager each time it goes
// on (the state may be replaced while it waits) and does nothing without one.
#include <functional>

namespace ServerSections {

// Installs every merge on its section writer; called once at start-up.
void Install();

// What refreshes the counts the lobby shows of the player's resources (coins, magic bars and
// other counted items), run after every merge of an "_inventory" section. The composition root
// installs it; without one (a test of the player's state alone) a merge refreshes nothing.
void SetResourcesRefresh(std::function<void()> refresh);

}  // namespace ServerSections

#pragma once
// How the player's state takes in the save-data sections of the game server's replies. Each
// section's writer (the API modules in net/) reads its section and hands it to the merge of the
// part of the player's state it belongs to: the item, unit and weapon inventories, the teams, the
// account, the friend list, the mailbox, the login events, the forge, the branches and the
// treasure boxes. A merge finds the player's state through the global manager each time it goes
// on (the state may be replaced while it waits) and does nothing without one.
namespace ServerSections {

// Installs every merge on its section writer; called once at start-up.
void Install();

}  // namespace ServerSections

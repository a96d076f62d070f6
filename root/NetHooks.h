#pragma once
// What the game-server protocol (net/) asks of the rooms above it, wired in once at start-up:
// the player's state takes in the replies' save-data sections and answers what the player
// holds; the chat starts on the sign-in's token; the arena keeps the replies' matches and
// seasons; the interface presents what a battle pass redeem gave.
namespace NetHooks {

void Install();

}  // namespace NetHooks

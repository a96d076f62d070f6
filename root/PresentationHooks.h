#pragma once
// The ways the views, boxes, battle HUD and lobby reach the rooms above them, wired at start-up:
// the tutorial manager for the lobby, the settings panel for the battle's menu bar, the battle's
// units for the weapon cards, the lobby's game events for the unit thumbnails, the inventory's
// item detail popup for the UI utility, and the store's magic-bar offer for the cost box, and the arena's
// season records for the arena battle.
// The global manager installs them when it wakes; a test that runs without it installs them itself.
namespace PresentationHooks {

void Install();

}  // namespace PresentationHooks

#pragma once
// Wires the bundles, the asset loading and the design tables to what they need of the rooms above
// them (boxes and texts, the download overlay, analytics, the player's state, the running events,
// the server's clock, the battle's buffs). Installed once the global manager starts; a test that
// runs these rooms without the global manager installs it itself.
class AssetsDataHooks {
 public:
  static void Install();

  AssetsDataHooks() = delete;
};

#pragma once
// What the rooms of core/ ask of the rooms above them, wired in at start-up: the game constants
// and their readiness (the design data's settings) and the physical screen size (the graphics
// settings' first reading).
class CoreHooks {
 public:
  // Installs every hook; installing again replaces them with the same.
  static void Install();
};

#pragma once
// Battle constants that code outside the battle needs: how many world units make one grid unit.

class CB_Setting {
 public:
  static constexpr float kDefaultGameToWorldUnit = 0.5f;
  // The game constant "GameToWorldUnit" when the game settings give a positive one; 0.5 otherwise.
  static float GAME_TO_WORLD_UNIT();
};

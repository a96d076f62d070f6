#pragma once
// The questions the login sequence asks of systems that are built elsewhere: whether a saved
// battle can be resumed (and resuming or dropping it), and the game-progress check, which sends a
// new player to the opening scene before the lobby. The saved-battle answers hold what is true while
// nothing keeps saved battles; their owner replaces them here, in one place.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/loop/IEnumerator.h"

class CTitleLoginHooks {
 public:
  // The state of a saved battle: NONE when the question got no answer.
  enum class EStageState : int32_t { NONE = 0, EXIST = 1, NOT_EXIST = 2 };

  struct SavedBattle {
    std::function<EStageState()> State;
    std::function<void()> Resume;
    std::function<void()> Clear;
    // The question asked of the game server, when there is one; it takes the place of State.
    std::function<engine::IEnumerator(std::shared_ptr<EStageState>)> Query;
  };

  // Whether a saved battle exists that the server can resume. NONE while nothing keeps one.
  static engine::IEnumerator GetSavedBattleState(std::shared_ptr<EStageState> out);
  static void ResumeSavedBattle();
  static void ClearSavedGameState();

  // Whether a new player sees the opening cinematic before the lobby: the opening's progress flag
  // is not yet owned and the opening scene is in the build (tests may decide otherwise).
  static bool ShouldPlayOpening();
  static bool OpeningSceneInBuild();
  // Forgets the previous player's progress flags before a login.
  static void CleanGameProgressCache();

  // Grants the prologue's flags that the login road passes over: all of them once the opening has
  // been seen, else only those before the opening.
  static engine::IEnumerator JumpOpening();
  // The game-progress check: runs normalAction unless progress leads elsewhere. A player who is to
  // see the opening goes to its scene instead; the opening runs the check when it has played.
  static engine::IEnumerator CheckFlag(std::function<void()> normalAction);

  // Replaces the saved-battle answers (the battle scene's owner; tests).
  static void SetSavedBattle(SavedBattle savedBattle);
  static void SetShouldPlayOpening(std::function<bool()> decide);
  static void Reset();
};

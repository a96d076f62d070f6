#pragma once
// The component of the battle loader scene: once the global manager is up it makes sure the
// battle system object (the carrier of the battle manager) exists, opens the level's field scene,
// sets the battle up from the battle controller's parameters and uncovers the screen. Every wait
// has an end: a battle that cannot be set up sends the player back to the lobby with one line.
#include <string>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_BattleLoader : public engine::MonoBehaviour {
 public:
  // Frames the loader waits for the global manager, the battle manager and the set-up.
  static constexpr int32_t kWaitFrames = 1200;

  void Start() override;
  engine::IEnumerator Load();

  // Whether the last load set a battle up (tests and the client's run read it).
  static bool LastLoadStarted() { return lastLoadStarted_; }

 private:
  void GiveUp(const std::string& why);
  inline static bool lastLoadStarted_ = false;
};

// The part of the battle system template that gives its object the battle manager (which, owning
// the live battle, is made on the object rather than copied from the template).
class CB_BattleSystem : public engine::MonoBehaviour {
 public:
  void Awake() override;
};

#pragma once
// The frame loop: named phases, each a list of named systems, run in order once per frame.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PlayerLoopSystem {
  std::string name;
  std::function<void()> updateDelegate;
  std::vector<PlayerLoopSystem> subSystemList;
};

class PlayerLoop {
 public:
  // Phase names, in frame order.
  static constexpr const char* kInitialization = "Initialization";
  static constexpr const char* kEarlyUpdate = "EarlyUpdate";
  static constexpr const char* kFixedUpdate = "FixedUpdate";
  static constexpr const char* kPreUpdate = "PreUpdate";
  static constexpr const char* kUpdate = "Update";
  static constexpr const char* kPreLateUpdate = "PreLateUpdate";
  static constexpr const char* kPostLateUpdate = "PostLateUpdate";
  static constexpr const char* kEndOfFrame = "EndOfFrame";

  // The engine's own loop: a root whose sub-systems are the phases.
  static PlayerLoopSystem GetDefaultPlayerLoop();
  static PlayerLoopSystem GetCurrentPlayerLoop();
  static void SetPlayerLoop(const PlayerLoopSystem& loop);

  // Runs every phase's systems once (the root's and a phase's own delegate run before its list).
  static void Run();
};

}  // namespace engine

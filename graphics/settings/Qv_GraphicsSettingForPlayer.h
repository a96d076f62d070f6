#pragma once
// The player's graphics choices that the game may raise for a moment: holding the frame rate at
// 60 (through the 60-fps requesters, under this setting's own id) and letting skinned meshes
// blend with their highest bone count. One instance for the process; it starts with both off.
#include <string_view>

class Qv_GraphicsSettingForPlayer {
 public:
  static constexpr std::string_view kForce60FpsId = "Qv_GraphicsSettingForPlayer";

  static Qv_GraphicsSettingForPlayer& Instance();

  bool ShouldForce60Fps() const { return force60_; }
  void ShouldForce60Fps(bool on);
  bool ShouldForceHighestBoneCountForSkinninfBlendWeight() const { return highestBones_; }
  void ShouldForceHighestBoneCountForSkinninfBlendWeight(bool on) { highestBones_ = on; }

  static void ResetForTests();

 private:
  bool force60_ = false;
  bool highestBones_ = false;
};

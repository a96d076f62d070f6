#pragma once
// The furnace level panel of the forge request page: the level, the experience within it over the
// level's span and a bar of that share. The shown experience moves towards the player's forge
// experience by a share of the distance each frame, so after a redeem the counter rolls through
// every level in between, the bar starting again from empty at each new level.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/weapons/forge/ForgePanelClip.h"

class CL_ForgeRequest_FurnaceLevel : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> ForgeLevelNumber, ForgeExpNumber;
  engine::Ref<engine::RectTransform> ProgressFill;
  // The panel's show and hide clip.
  engine::Ref<engine::Animator> animator;
  int32_t currentForgeLevelCache = -1;
  float expFrom = 0.0f;
  float expTo = 0.0f;
  float currentForgeExpCache = -1.0f;

  // Moves the experience shown towards the player's and writes the panel.
  void SetForgeLevel();
  void SetForgeLevel(float exp);
  void UpdateForgeLevel(bool force);
  void Show(bool show, bool animated);
  // The share of the level the bar shows.
  float Progress() const { return progress_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Bind();
  void WriteLevel(int32_t level);
  float progress_ = 0.0f;
  ForgePanelClip clip_;
  bool enabledOnce_ = false;
};

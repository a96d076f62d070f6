#pragma once
// The two faces through which the battle UI manager drives the HUD: screen parts that follow the
// battle UI state, and overlays drawn on units and on the field.
#include "battle/core/IB_BattleUI.h"

class IBUI_Component {
 public:
  virtual ~IBUI_Component() = default;
  // Shows or hides the part; anim false switches at once.
  virtual void Show(bool show, bool anim) = 0;
  // The battle UI state changed.
  virtual void OnUIState(IB_BattleUI::EUIState state, bool anim) = 0;
};

class IBFI_Component {
 public:
  virtual ~IBFI_Component() = default;
  // The overlay's own visibility (hidden for panels and presentations).
  virtual void Show(bool show) = 0;
  // Every graphic of the overlay, switched with the UI camera.
  virtual void ShowAllGraphics(bool show) = 0;
};

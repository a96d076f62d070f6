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
  // The overlay's own visibility (hidden for panels and presentations). It reaches the overlay
  // through FieldShow, so an overlay may keep a Show(bool) of its own that means something else
  // (the unit HUD's hides its circle when the unit dies): a call through this face never lands
  // there, and a call on the overlay itself never lands here.
  void Show(bool show) { FieldShow(show); }
  // Every graphic of the overlay, switched with the UI camera.
  virtual void ShowAllGraphics(bool show) = 0;

 protected:
  virtual void FieldShow(bool show) = 0;
};

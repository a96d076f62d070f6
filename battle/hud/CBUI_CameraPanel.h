#pragma once
// Two buttons that cycle the battle camera's zoom and heading through three settings each; the
// choice is a player setting, so it carries over into the next battle.
#include <cstdint>

#include "battle/hud/CBUI_Component_Genernal.h"
#include "engine/loop/IEnumerator.h"

class CUI_UGUIButton;

class CBUI_CameraPanel : public CBUI_Component_Genernal {
 public:
  void Start() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;

  // The camera values of the settings 0, 1 and 2 (others read as 0).
  static float realCameraRot(int32_t camRot);
  static float realCameraZoom(int32_t camRot);

  void OnZoomPressed();
  void OnRotPressed();
  int32_t cameraRot = 0;
  int32_t cameraZoom = 0;
  bool IsShown() const { return m_shown; }
  bool Applied() const { return m_applied; }

 private:
  engine::IEnumerator ApplyWhenCameraExists();
  void Apply();
  CUI_UGUIButton* ButtonAt(const char* name) const;
  bool m_wired = false;
  bool m_shown = true;
  bool m_applied = false;
};

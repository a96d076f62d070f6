#pragma once
// The auto-play switch of the battle screen: one face while auto play is off, one while it is on,
// and a lock face while the stage does not offer it or the player has not unlocked it, with a
// pulsing halo around it. The "AutoMode" input does what a press of the face in view does.
#include <cstdint>
#include <optional>

#include "battle/hud/CBUI_Component_Genernal.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Ref.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine
class CUI_UGUIButton;

class CBUI_AutoBtn : public CBUI_Component_Genernal {
 public:
  CBUI_AutoBtn();

  void Start() override;
  void Update() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;

  // Whether the small controls are shown in a battle UI state; none leaves them as they are.
  static std::optional<bool> ShownInState(IB_BattleUI::EUIState state);
  // A level parameter that hides a control for the whole battle (true when absent, or while no
  // battle or level exists).
  static bool LevelAllows(const char* key);

  // Locked while the stage offers no auto play or the player has not unlocked it.
  bool IsAutoModeLocked() const;
  // A press of the on or off face: shows the face of the mode about to start and asks the
  // player's turn to switch.
  void OnButtonPress();
  // A press of the lock face: explains why auto play cannot be used.
  void OnLockBtnPressed();

  bool IsShown() const { return m_shown; }
  // The faces in view.
  bool OnFaceShown() const;
  bool OffFaceShown() const;
  bool LockFaceShown() const;
  // The halo as drawn now: its radius, alpha and thickness on the pulse.
  float HaloRadius() const { return m_haloRadius; }
  float HaloAlpha() const { return m_haloAlpha; }
  float HaloThickness() const { return m_haloThickness; }

  // The halo's pulse, over length seconds of game time.
  engine::AnimationCurve radiusCurve;
  engine::AnimationCurve alphaCurve;
  engine::AnimationCurve thicknessCurve;
  float length = 1.2f;
  float t = 0.0f;

 private:
  CUI_UGUIButton* Face(const char* name) const;
  void SetFaces();
  bool m_wired = false;
  bool m_shown = true;
  float m_haloRadius = 0.0f;
  float m_haloAlpha = 0.0f;
  float m_haloThickness = 0.0f;
};

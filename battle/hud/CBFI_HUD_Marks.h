#pragma once
// The small marks of a unit's field HUD and of the placement: the blinking level warning, the
// tint of the move mark, the turn locator with its start and end, and the smoothed grid cursor.
#include <cstdint>
#include <vector>

#include "player/EB_Team.h"
#include "engine/anim/Animator.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"

// Blinks its sprite in real time: alpha min(|sin 2t| × 4, 1), so it stays lit most of the time
// and dips out briefly twice a period.
class CBFI_HUD_LevelWarning : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> spriteWarning;
  static float BlinkAlpha(float unscaledTime);
  void Update() override;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBFI_HUD_LevelWarning, spriteWarning)}; }
};

// Carries the move mark's tint to its meshes: one material, the first renderer's own copy, that
// every renderer of the mark shares, set only when the tint changes. The mark's images on the
// screen piece take the same tint.
class CBFI_HUD_Movable : public engine::MonoBehaviour {
 public:
  engine::Color _tintColor{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Color tintColor{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<engine::Ref<engine::MeshRenderer>> MeshRenderers;
  std::vector<engine::Ref<engine::Image>> Graphics;
  static int32_t TintColorPropertyId();
  void Start() override;
  void LateUpdate() override;
  static constexpr auto Fields() {
    using C = CBFI_HUD_Movable;
    return record::FieldList{CLIENT_FIELD(C, tintColor), CLIENT_FIELD(C, MeshRenderers), CLIENT_FIELD(C, Graphics)};
  }

 private:
  bool materialShared_ = false;
  void ShareMaterial();
};

// The arrow over the acting unit. Showing plays its "Start" state (it grows in); hiding sets the
// "End" trigger (it shrinks away) and switches the object off a second of game time later, unless
// it was shown again meanwhile.
class CBFI_Locator : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Animator> anim;
  static constexpr float HIDE_SECONDS = 1.0f;
  void Show(bool show, EB_Team team);
  bool Showing() const { return _show; }
  void _InnerSelect(int32_t selectionMode) { (void)selectionMode; }
  // The locator's size as its animation draws it: growing through "Start", shrinking through
  // "End", whole otherwise.
  float AnimatedScale() const;
  void Start() override;
  void Update() override;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBFI_Locator, anim)}; }

 private:
  static engine::IEnumerator HideLater(engine::Ref<CBFI_Locator> self, uint32_t request);
  bool _show = false;
  uint32_t hideRequest_ = 0;
};

// A grid cursor that glides to its target: each frame it covers clamp(dt × 30, 0, 1) of the way
// left. Without a target it stays where it was placed; the first target clears the grid particles.
class CBFI_Cursor : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::ParticleSystem> gridps;
  engine::Vector3 l{999.0f, 999.0f, 999.0f};
  void setLoc(engine::Vector3 v);
  bool HasTarget() const { return l.y != 999.0f; }
  void Update() override;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBFI_Cursor, gridps)}; }
};

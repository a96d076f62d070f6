#pragma once
// Plays one state of an animation state machine forwards or backwards from wherever it stands, or
// freezes it at a point. A panel whose show and hide are one clip plays it at +1 to open and -1 to
// close, so an interrupted opening reverses smoothly. A plain object, not a component.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class GameObject;
}

class CUI_AnimatorController {
 public:
  CUI_AnimatorController(engine::Animator* anim, int32_t layer, std::string_view speedParameter, std::string_view stateName);

  // +1 forwards, -1 backwards, other values scale; a state that ran past an end restarts there.
  void Play(float speed);
  // Jumps to the normalised time of the state and holds it.
  void SetLocation(float normalizedTime);
  // For a clip that runs from the shown layout (0) to the hidden one (1): plays it backwards to
  // show and forwards to hide, from wherever it stands, or jumps to that end when not animated. A
  // show of a panel that was hidden (`fromHidden`) starts at the hidden end, so the show plays.
  void ShowClip(bool show, bool animated, bool fromHidden = false);
  float speed() const { return _speed; }
  // Whether the state stands at the end it was last played towards (the end for a forward play,
  // the start for a backward one, anywhere for a jump), or cannot play at all: a panel that hides
  // by the clip is switched off once this holds.
  bool ReachedEnd() const;
  // A step task for the object that owns this controller: waits until the clip has reached its end
  // (at most kSwitchOffBoundSeconds of real time, for a clip that never moves) and then switches
  // `go` off, unless `stillHiding` says the panel was shown again meanwhile.
  static constexpr float kSwitchOffBoundSeconds = 5.0f;
  engine::IEnumerator SwitchOffAtEnd(engine::Ref<engine::GameObject> go, std::function<bool()> stillHiding);

 private:
  bool Usable() const;

  int32_t _paramHash = 0;
  int32_t _statNamehash = 0;
  int32_t _layer = 0;
  float _speed = 0.0f;
  engine::Ref<engine::Animator> anim;
};

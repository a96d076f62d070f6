#pragma once
// How the forge's panels show and hide: through one clip each, the state "Play" of the panel's
// animator with its speed in the float "Speed", driven from the first show or hide on. Showing
// switches the panel on and plays the clip back to its start, from wherever it stands (or jumps
// there); hiding plays it on to its end (or jumps there) and switches the panel off once it stands
// there, unless the panel was shown again meanwhile. A panel whose object carries no animator
// shows and hides at once.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_AnimatorController.h"

class ForgePanelClip {
 public:
  static constexpr const char* kSpeed = "Speed";
  static constexpr const char* kState = "Play";

  // `animator` is the panel's own field: taken from the panel's object when still unset.
  void Show(engine::MonoBehaviour& panel, engine::Ref<engine::Animator>& animator, bool show, bool animated);
  // Shown by the last call (a panel whose hide still plays is not shown).
  bool Shown() const { return shown_; }
  // Whether the panel's hide is still playing towards its switch-off.
  bool Hiding(const engine::MonoBehaviour& panel) const;

 private:
  std::optional<CUI_AnimatorController> controller_;
  // Counts the calls, so that a switch-off waiting for the end of one hide lets go once the
  // panel is shown or hidden again.
  std::shared_ptr<int32_t> calls_ = std::make_shared<int32_t>(0);
  bool shown_ = false;
};

#pragma once
// The small panels of the battle screen: the clock that shows time passing between turns.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/MonoBehaviour.h"

class CBUI_TimeMovingPanel : public engine::MonoBehaviour {
 public:
  // Registers with the battle UI manager; the clock stays hidden until shown.
  void Start() override;
  void Show();
  // Both hands jump to tick tickF and turn to tick tickT in 0.3 s of real time.
  void SetTick(int32_t tickF, int32_t tickT);
  // Takes the clock away once it has stood for at least a second.
  void Hide();
  bool Shown() const { return show; }
  // The hands' angles of a tick: a twelfth of a turn per tick for the large hand, a full turn
  // per 144 ticks for the small one, both between -360 and 0.
  static float LargeHandAngle(int32_t tick);
  static float SmallHandAngle(int32_t tick);

 private:
  engine::IEnumerator HideAfterAShow();
  bool show = false;
  float showTime = 0.0f;
  bool m_registered = false;
  engine::Coroutine cor;
};

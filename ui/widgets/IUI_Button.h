#pragma once
// The button of every page: its five events, the shared press and hold frame locks, and the
// enable switch its implementations provide.
#include <cstdint>

#include "engine/base/Event.h"
#include "engine/base/ResultEvent.h"
#include "engine/object/MonoBehaviour.h"

class IUI_Button : public engine::MonoBehaviour {
 public:
  // Frame of the last press (click or submit) and of the last hold accepted by any UI button.
  static int32_t OnPressFrameLock;
  static int32_t OnHoldFrameLock;

  // Handlers get the button.
  engine::Event<IUI_Button*> OnPressed;
  engine::Event<IUI_Button*> OnDown;
  engine::Event<IUI_Button*> OnUp;
  engine::Event<IUI_Button*> OnExit;
  // True from the last handler run: the hold consumed the press and the click is cancelled.
  engine::ResultEvent<bool, IUI_Button*> OnHold;

  void CallOnDown() { OnDown.Invoke(this); }
  void CallOnUp() { OnUp.Invoke(this); }
  void CallOnExit() { OnExit.Invoke(this); }
  void CallOnPressed() { OnPressed.Invoke(this); }
  bool CallOnHold() { return OnHold.Invoke(this); }

  // Raises OnPressed now: no lock test or stamp, no enable test, no state change.
  void SimulateClickOnce() { OnPressed.Invoke(this); }
  bool IsPressedEvtReg() const { return OnPressed.HasSubscribers(); }
  void CleanPressedEvt() { OnPressed.Clear(); }
  // Drops the OnUp handlers only.
  void CleanOnEvt() { OnUp.Clear(); }
  void unSubAllEvent() {
    OnPressed.Clear();
    OnHold.Clear();
    OnDown.Clear();
    OnUp.Clear();
    OnExit.Clear();
  }
  // Both locks back to -1.
  static void EditorStaticReset() {
    OnPressFrameLock = -1;
    OnHoldFrameLock = -1;
  }

  virtual void SetEnable(bool value) = 0;
  virtual bool IsEnabled() const = 0;
};

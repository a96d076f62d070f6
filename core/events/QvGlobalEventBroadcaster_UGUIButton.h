#pragma once
// Broadcasts its event ids each time the UI toolkit's button of its scene object is clicked, with
// the button as the parameter.
#include "core/events/QvGlobalEventBroadcaster_ComponentBase.h"
#include "engine/ui/Button.h"
#include "engine/base/Ref.h"

class QvGlobalEventBroadcaster_UGUIButton : public QvGlobalEventBroadcaster_ComponentBase {
 public:
  using QvGlobalEventBroadcaster_ComponentBase::BroadcastNewEventToTheWorld;
  void BroadcastNewEventToTheWorld();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Button* button();

  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Button> subscribed_;
  int subscription_ = 0;
};

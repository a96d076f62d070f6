#pragma once
// Broadcasts its event ids each time the button of its scene object is pressed, with the button as
// the parameter.
#include "core/events/QvGlobalEventBroadcaster_ComponentBase.h"
#include "engine/base/Ref.h"
#include "ui/widgets/CUI_Button.h"

class QvGlobalEventBroadcaster_CUIButton : public QvGlobalEventBroadcaster_ComponentBase {
 public:
  using QvGlobalEventBroadcaster_ComponentBase::BroadcastNewEventToTheWorld;
  void BroadcastNewEventToTheWorld();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  CUI_Button* button();

  engine::Ref<CUI_Button> _button;
  engine::Ref<CUI_Button> subscribed_;
  int subscription_ = 0;
};

#pragma once
// Broadcasts its event ids each time the button of its scene object is pressed, with the button as
// the parameter.
#include "engine/assets/ComponentRegistry.h"
#include "core/events/QvGlobalEventBroadcaster_ComponentBase.h"
#include "engine/base/Ref.h"
#include "ui/widgets/CUI_Button.h"

class QvGlobalEventBroadcaster_CUIButton
    : public engine::Cloneable<QvGlobalEventBroadcaster_CUIButton, QvGlobalEventBroadcaster_ComponentBase> {
 public:
  using QvGlobalEventBroadcaster_ComponentBase::BroadcastNewEventToTheWorld;
  void BroadcastNewEventToTheWorld();

  static constexpr auto Fields() {
    using Q = QvGlobalEventBroadcaster_CUIButton;
    return record::FieldList{CLIENT_FIELD(Q, EventIDList), CLIENT_FIELD(Q, _button)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  CUI_Button* button();

  engine::Ref<CUI_Button> _button;
  engine::Ref<CUI_Button> subscribed_;
  int subscription_ = 0;
};

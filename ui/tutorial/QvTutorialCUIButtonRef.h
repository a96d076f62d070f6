#pragma once
// The tutorial reference of a lobby button whose copy must not keep the page's own handlers: the
// copy's button is emptied of every handler and reports only to the copy's reference.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "ui/tutorial/QvTutorialButtonRef.h"
#include "ui/widgets/IUI_Button.h"

class QvTutorialCUIButtonRef : public engine::Cloneable<QvTutorialCUIButtonRef, QvTutorialButtonRef> {
 public:
  // When unset, the button on the reference's own object, then kept here.
  engine::Ref<IUI_Button> ButtonRef;

  static constexpr auto Fields() {
    return record::Concat(QvTutorialButtonRef::Fields(), record::FieldList{CLIENT_FIELD(QvTutorialCUIButtonRef, ButtonRef)});
  }

  IUI_Button* Button();
  void ForceClickableButtonComponentEnable() override;
  void HookReceiveClonerClick() override;
  void TriggerClickToRealButton() override;
};

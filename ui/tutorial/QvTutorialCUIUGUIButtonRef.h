#pragma once
// The tutorial reference of a lobby button: placed on (or beside) the button, it carries the id
// the scripts use; a press on a copy of the button adds the copy's report to the copy's own handlers.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "ui/tutorial/QvTutorialButtonRef.h"
#include "ui/widgets/IUI_Button.h"

class QvTutorialCUIUGUIButtonRef : public engine::Cloneable<QvTutorialCUIUGUIButtonRef, QvTutorialButtonRef> {
 public:
  // When unset, the button on the reference's own object, looked up on each use.
  engine::Ref<IUI_Button> buttonRef;

  static constexpr auto Fields() {
    return record::Concat(QvTutorialButtonRef::Fields(),
                          record::FieldList{CLIENT_FIELD(QvTutorialCUIUGUIButtonRef, buttonRef)});
  }

  // The reference on the button's object, added when it has none; null without a button.
  static QvTutorialCUIUGUIButtonRef* On(IUI_Button* target);

  IUI_Button* Button();
  void ForceClickableButtonComponentEnable() override;
  void HookReceiveClonerClick() override;
  void TriggerClickToRealButton() override;
};

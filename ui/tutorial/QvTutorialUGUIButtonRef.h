#pragma once
// The tutorial reference of a plain toolkit button: a click on its copy reports to the copy's
// reference, and the real button's click event is raised for it.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/ui/Button.h"
#include "ui/tutorial/QvTutorialButtonRef.h"

class QvTutorialUGUIButtonRef : public engine::Cloneable<QvTutorialUGUIButtonRef, QvTutorialButtonRef> {
 public:
  // When unset, the button on the reference's own object, looked up on each use.
  engine::Ref<engine::Button> buttonRef;

  static constexpr auto Fields() {
    return record::Concat(QvTutorialButtonRef::Fields(), record::FieldList{CLIENT_FIELD(QvTutorialUGUIButtonRef, buttonRef)});
  }

  engine::Button* Button();
  void ForceClickableButtonComponentEnable() override;
  void HookReceiveClonerClick() override;
  void TriggerClickToRealButton() override;
};

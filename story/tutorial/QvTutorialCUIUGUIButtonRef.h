#pragma once
// The name by which tutorial scripts find a UI button: placed on (or beside) the button, carrying
// the id the scripts use and how many parents up a copy of the button's tree names its clone.
#include <cstdint>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class QvTutorialCUIUGUIButtonRef : public engine::Cloneable<QvTutorialCUIUGUIButtonRef, engine::MonoBehaviour> {
 public:
  std::string ID;
  engine::Ref<IUI_Button> button;
  int32_t CloneParentLevel = 0;

  static constexpr auto Fields() {
    using R = QvTutorialCUIUGUIButtonRef;
    return record::FieldList{CLIENT_FIELD(R, ID), CLIENT_FIELD(R, button), CLIENT_FIELD(R, CloneParentLevel)};
  }

  // The reference on the button's object, added when it has none; null without a button.
  static QvTutorialCUIUGUIButtonRef* On(IUI_Button* target);
};

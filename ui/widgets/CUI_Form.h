#pragma once
// A form: a submit on any of its input fields reaches one submit handler, which a page's form
// overrides.
#include <vector>

#include "engine/assets/ComponentRegistry.h"

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"

class CUI_Form : public engine::Cloneable<CUI_Form, engine::MonoBehaviour> {
 public:
  std::vector<engine::Ref<engine::InputField>> _inputFields;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CUI_Form, _inputFields)}; }

  virtual void OnSubmit(engine::BaseEventData& eventData) {}

 protected:
  void Awake() override;
};

/*
 * When the form wakes, it adds a Submit entry to the event trigger of each input field, and every
 * entry leads to the form's virtual OnSubmit.
 */
#include "ui/widgets/CUI_Form.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventTrigger.h"

CLIENT_REGISTER_COMPONENT(CUI_Form);

void CUI_Form::Awake() {
  engine::Ref<CUI_Form> self(this);
  for (auto& field : _inputFields) {
    engine::InputField* input = field.Get();
    // Empty slots in the list are skipped.
    if (!input) continue;
    engine::EventTrigger* trigger = input->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = input->gameObject()->AddComponent<engine::EventTrigger>();
    engine::EventTrigger::Entry entry;
    entry.eventID = engine::EventTriggerType::Submit;
    entry.callback.Add([self](engine::BaseEventData& data) {
      // A virtual call, so a derived form's override runs.
      if (CUI_Form* form = self.Get()) form->OnSubmit(data);
    });
    trigger->triggers.push_back(std::move(entry));
  }
}

#pragma once
// A dropdown whose owner always knows whether its list is open: an open flag with OnShow and
// OnHide, where a second tap on the control, a choice and a cancel on any list entry all count as
// closing.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventInterfaces.h"

class CUI_Dropdown : public engine::Cloneable<CUI_Dropdown, engine::Dropdown> {
 public:
  // Put on each list entry while the list is shown: a cancel there closes the dropdown.
  class DropdownItemCancelHandler : public engine::MonoBehaviour, public engine::ICancelHandler {
   public:
    engine::Ref<CUI_Dropdown> Dropdown;
    void OnCancel(engine::BaseEventData& eventData) override {
      if (CUI_Dropdown* d = Dropdown.Get()) d->OnCancel(eventData);
    }
  };

  engine::Event<CUI_Dropdown*> OnHide;
  engine::Event<CUI_Dropdown*> OnShow;

  // The dropdown's settings as a template gives them, by the dropdown's own names; applied when
  // it wakes, only where the template set them.
  static constexpr auto Fields() {
    return record::FieldList{record::Member<CUI_Dropdown>("options", &CUI_Dropdown::templateOptions_),
                             record::Member<CUI_Dropdown>("value", &CUI_Dropdown::templateValue_),
                             record::Member<CUI_Dropdown>("captionText", &CUI_Dropdown::templateCaption_)};
  }

  bool IsOpen() const { return _isOpen; }
  void Show() override;
  void Hide() override;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;
  void OnCancel(engine::BaseEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  bool _isOpen = false;
  std::vector<std::string> templateOptions_;
  int32_t templateValue_ = 0;
  engine::Ref<engine::Text> templateCaption_;
};

#pragma once
// A dropdown whose owner always knows whether its list is open: an open flag with OnShow and
// OnHide, where a second tap on the control, a choice and a cancel on any list entry all count as
// closing.
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventInterfaces.h"

class CUI_Dropdown : public engine::Dropdown {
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

  bool IsOpen() const { return _isOpen; }
  void Show() override;
  void Hide() override;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;
  void OnCancel(engine::BaseEventData& eventData) override;

 private:
  bool _isOpen = false;
};
